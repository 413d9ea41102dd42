// Loads one model file with whisper.cpp after Scrivo's check, in a process of
// its own, so a test can see whether a file would have killed the app.
// Exit status: 0 loaded, 1 refused by the check, 2 refused by whisper.cpp.
#include "speech/CpuBackend.h"
#include "speech/ModelFileCheck.h"

#include <whisper.h>

#include <QString>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 64;
    whisper_log_set([](enum ggml_log_level, const char *, void *) {}, nullptr);
    if (scrivo::ggmlModelProblem(QString::fromLocal8Bit(argv[1])))
        return 1;
    scrivo::CpuBackend::ensureLoaded();
    whisper_context_params params = whisper_context_default_params();
    params.use_gpu = false;
    whisper_context *context = whisper_init_from_file_with_params(argv[1], params);
    if (!context)
        return 2;
    whisper_free(context);
    return 0;
}
