// Times whisper_full on one recording with a fixed thread count, the minimum
// of several runs. Built twice by compare-cpu-dispatch.sh: against the static
// AVX2 libraries Scrivo used before, and against the shared libraries with
// the CPU module chosen at run time (DISPATCH).
// Usage: cpu-dispatch-driver <model> <16 kHz wav> <threads> <runs> [module folder]
#include <ggml-backend.h>
#include <whisper.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 5)
        return 64;
#ifdef DISPATCH
    if (argc < 6)
        return 64;
    ggml_backend_load_all_from_path(argv[5]);
#endif
    whisper_log_set([](ggml_log_level, const char *, void *) {}, nullptr);
    std::ifstream wav(argv[2], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
    std::vector<float> samples((bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::int16_t v;
        std::memcpy(&v, bytes.data() + 44 + 2 * i, 2);
        samples[i] = v / 32768.0f;
    }
    whisper_context_params cparams = whisper_context_default_params();
    cparams.use_gpu = false;
    whisper_context *context = whisper_init_from_file_with_params(argv[1], cparams);
    if (!context)
        return 1;
    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.n_threads = std::atoi(argv[3]);
    params.language = "en";
    params.no_timestamps = true;
    params.print_progress = params.print_realtime = params.print_timestamps = false;
    double best = 1e12;
    for (int r = 0, runs = std::atoi(argv[4]); r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        whisper_full(context, params, samples.data(), int(samples.size()));
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%.0f ms  %s\n", best, whisper_full_n_segments(context) > 0 ? whisper_full_get_segment_text(context, 0) : "");
    whisper_free(context);
    return 0;
}
