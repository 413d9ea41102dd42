/*
 * Walks through a ggml model file before an engine loads it and returns a description of the first
 * problem, or nothing when it finds none. Both entry points read in file order: magic, header,
 * filter tables, vocabulary, then tensors to the end. Since the format has no index, each count
 * decides where the next part begins, so counts are checked before they are used to move on.
 * Reader keeps the moves within the file, and tensorsProblem() serves both formats. Weight data is
 * measured and skipped, so its values are not checked.
 */
#include "speech/ModelFileCheck.h"

#include <ggml.h>

#include <QCoreApplication>
#include <QFile>

#include <array>
#include <cstdint>

namespace scrivo {

namespace {

constexpr std::uint32_t ggmlMagic = 0x67676d6c; // "lmgg" read little-endian
// An ftype of 2007, for instance, is type 7 in quantisation version 2.
constexpr int qntVersionFactor = 1000;           // ftype carries the quantisation version in its thousands

// A cursor over the open file, with the size taken once at the start. Numbers are read as raw
// bytes in the machine's own order.
struct Reader {
    QFile &file;
    qint64 size;

    bool read(void *out, qint64 bytes) { return file.read(static_cast<char *>(out), bytes) == bytes; }
    bool i32(std::int32_t &value) { return read(&value, 4); }
    // The bound is needed because QFile can seek beyond the end without an error. Landing exactly
    // on the end is allowed: the last tensor's data does.
    bool skip(qint64 bytes) { return bytes >= 0 && file.pos() + bytes <= size && file.seek(file.pos() + bytes); }
    qint64 left() const { return size - file.pos(); }
};

// Both limits are inclusive. The name goes into the message as it stands, untranslated.
struct Range {
    const char *name;
    std::int32_t min;
    std::int32_t max;
};

// Generous bounds around the real models (tiny to large-v3), so the memory
// whisper.cpp sets aside from them stays that of a real model.
constexpr std::array<Range, 10> hyperParameters = {{
    {"vocabulary size", 1, 100000},
    {"audio context", 1, 3000},
    {"audio state", 1, 4096},
    {"audio heads", 1, 128},
    {"audio layers", 1, 128},
    {"text context", 1, 2048},
    {"text state", 1, 4096},
    {"text heads", 1, 128},
    {"text layers", 1, 128},
    {"mel bands", 1, 256},
}};

// Expects the quantisation version to be taken off already.
bool knownWeightType(std::int32_t ftype)
{
    // The ggml_ftype values whisper.cpp maps to a tensor type; 4 and the
    // unknown -1 make ggml assert.
    return ftype == 0 || ftype == 1 || ftype == 2 || ftype == 3 || (ftype >= 7 && ftype <= 27);
}

bool usableTensorType(std::int32_t type)
{
    // Must come first: ggml looks the type up in a table by this number.
    if (type < 0 || type >= GGML_TYPE_COUNT)
        return false;
    // A block size above zero also keeps tensorsProblem() from dividing by zero.
    return ggml_blck_size(ggml_type(type)) > 0 && ggml_type_size(ggml_type(type)) > 0; // removed types have no size
}

// Every tensor's header, with its data inside the file, up to the end.
std::optional<QString> tensorsProblem(Reader &in, qint64 &tensors, qint64 &elementsInFile, QList<qint64> *tensorHeaders)
{
    // There is no tensor count in the file, so the end of the file ends the list. Stray bytes
    // after the last tensor are read as another header and reported.
    while (in.left() > 0) {
        // Noted before the header is checked, so after a problem the list can end with the faulty
        // tensor.
        if (tensorHeaders)
            tensorHeaders->append(in.file.pos());
        // The order in the file is dimension count, name length, type, extents, name, data.
        std::int32_t dims = 0, nameLength = 0, type = 0;
        if (!in.i32(dims) || !in.i32(nameLength) || !in.i32(type))
            return QCoreApplication::translate("ModelFileCheck", "the file ends inside the header of tensor %1").arg(tensors + 1);
        if (dims < 1 || dims > GGML_MAX_DIMS)
            return QCoreApplication::translate("ModelFileCheck", "tensor %1 has %2 dimensions").arg(tensors + 1).arg(dims);
        if (nameLength < 1 || nameLength > 256)
            return QCoreApplication::translate("ModelFileCheck", "tensor %1 has a damaged name").arg(tensors + 1);
        if (!usableTensorType(type))
            return QCoreApplication::translate("ModelFileCheck", "tensor %1 has an unknown type (%2)").arg(tensors + 1).arg(type);
        qint64 elements = 1;
        std::int32_t firstDim = 0;
        for (std::int32_t d = 0; d < dims; ++d) {
            std::int32_t extent = 0;
            if (!in.i32(extent))
                return QCoreApplication::translate("ModelFileCheck", "the file ends inside the header of tensor %1").arg(tensors + 1);
            if (extent < 1 || extent > 1000000)
                return QCoreApplication::translate("ModelFileCheck", "tensor %1 has a dimension of %2").arg(tensors + 1).arg(extent);
            if (d == 0)
                firstDim = extent;
            elements *= extent;
            // Tested after each factor, so the product stays far from overflowing: at most 2^31 -
            // 1 times 1,000,000 in 64 bits. A tensor of 100,000 × 30,000 is refused, as
            // 3,000,000,000 exceeds 2,147,483,647.
            if (elements > (qint64(1) << 31) - 1) // whisper.cpp counts elements in 32 bits
                return QCoreApplication::translate("ModelFileCheck", "tensor %1 is too large").arg(tensors + 1);
        }
        const qint64 block = ggml_blck_size(ggml_type(type));
        // Quantised rows consist of whole blocks along the first dimension. With blocks of 32, a
        // row of 384 fits and one of 100 does not.
        if (firstDim % block != 0)
            return QCoreApplication::translate("ModelFileCheck", "tensor %1 does not fit its type's blocks").arg(tensors + 1);
        if (!in.skip(nameLength))
            return QCoreApplication::translate("ModelFileCheck", "the file ends inside the name of tensor %1").arg(tensors + 1);
        // A Q4_0 tensor of 384 × 10 has 3840 elements in 120 blocks of 18 bytes, so 2160 bytes.
        // Dividing first is exact because the first dimension is a multiple of the block.
        const qint64 bytes = elements / block * qint64(ggml_type_size(ggml_type(type)));
        if (!in.skip(bytes))
            return QCoreApplication::translate("ModelFileCheck", "the file ends inside the data of tensor %1 (it is incomplete)").arg(tensors + 1);
        // Raised only after a tensor has passed, which is why the messages above add 1.
        ++tensors;
        elementsInFile += elements;
    }
    return std::nullopt;
}

} // namespace

// `tensorHeaders` may be null; otherwise the file position of each tensor's header is appended to
// it, in file order.
std::optional<QString> ggmlModelProblem(const QString &path, QList<qint64> *tensorHeaders)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("ModelFileCheck", "the file cannot be read (%1)").arg(file.errorString());
    Reader in{file, file.size()};
    if (in.size == 0)
        return QCoreApplication::translate("ModelFileCheck", "the file is empty");

    std::uint32_t magic = 0;
    if (!in.read(&magic, 4) || magic != ggmlMagic)
        return QCoreApplication::translate("ModelFileCheck", "it is not a whisper.cpp (ggml) model");

    std::array<std::int32_t, 10> params{};
    // The values lie in the file in the order of hyperParameters, so one index serves both arrays.
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (!in.i32(params[i]))
            return QCoreApplication::translate("ModelFileCheck", "the file ends inside its header");
        const Range &r = hyperParameters[i];
        if (params[i] < r.min || params[i] > r.max)
            return QCoreApplication::translate("ModelFileCheck", "its %1 (%2) is out of range").arg(QLatin1String(r.name)).arg(params[i]);
    }
    // The names must keep the order of hyperParameters; a swap would compile and check the wrong
    // values.
    const auto [nVocab, nAudioCtx, nAudioState, nAudioHead, nAudioLayer, nTextCtx, nTextState, nTextHead, nTextLayer,
                nMels] = params;
    // The ranges above guarantee at least one head, so there is no division by zero. A state of
    // 384 with 6 heads gives 64 each; with 5 heads, 4 would be left over.
    if (nAudioState % nAudioHead != 0 || nTextState % nTextHead != 0)
        return QCoreApplication::translate("ModelFileCheck", "its attention heads do not divide its state size");
    std::int32_t ftype = 0;
    if (!in.i32(ftype))
        return QCoreApplication::translate("ModelFileCheck", "the file ends inside its header");
    // The sign is tested first because C++ keeps it in the remainder: -1000 % 1000 is 0, which
    // would pass as a known type.
    if (ftype < 0 || !knownWeightType(ftype % qntVersionFactor))
        return QCoreApplication::translate("ModelFileCheck", "its weight type (%1) is unknown").arg(ftype);

    // Mel filters.
    std::int32_t nMel = 0, nFft = 0;
    if (!in.i32(nMel) || !in.i32(nFft))
        return QCoreApplication::translate("ModelFileCheck", "the file ends before its mel filters");
    if (nMel < 1 || nMel > 256 || nFft < 1 || nFft > 4096)
        return QCoreApplication::translate("ModelFileCheck", "its mel filter table (%1 × %2) is out of range").arg(nMel).arg(nFft);
    // One 4-byte float per cell: a table of 80 × 201 takes 64,320 bytes. The limits above cap it
    // at 4 MiB.
    if (!in.skip(qint64(nMel) * nFft * 4))
        return QCoreApplication::translate("ModelFileCheck", "the file ends inside its mel filters");

    // Vocabulary.
    std::int32_t words = 0;
    if (!in.i32(words))
        return QCoreApplication::translate("ModelFileCheck", "the file ends before its vocabulary");
    // This is the number of words stored in the file, and it is not compared with the header's
    // vocabulary size. Zero is accepted.
    if (words < 0 || words > 200000)
        return QCoreApplication::translate("ModelFileCheck", "its vocabulary size (%1) is out of range").arg(words);
    // The buffer also sets the limit for one entry: a length above 1024 is refused before the
    // read, which would otherwise run past it. An empty word is fine.
    char word[1024];
    for (std::int32_t i = 0; i < words; ++i) {
        std::uint32_t length = 0;
        if (!in.read(&length, 4))
            return QCoreApplication::translate("ModelFileCheck", "the file ends inside its vocabulary");
        // Read, not seek: tens of thousands of short words stay in the read buffer.
        if (length > sizeof word || !in.read(word, length))
            return QCoreApplication::translate("ModelFileCheck", "vocabulary entry %1 is damaged").arg(i);
    }

    // Tensors, up to the end of the file.
    qint64 tensors = 0, elementsInFile = 0;
    if (auto problem = tensorsProblem(in, tensors, elementsInFile, tensorHeaders))
        return problem;
    if (tensors == 0)
        return QCoreApplication::translate("ModelFileCheck", "it holds no weights");

    // whisper.cpp sets memory aside for the model its header describes: the
    // weights in the file must be that model's, not a small file claiming a
    // large model.
    const qint64 described = qint64(nVocab) * nTextState + qint64(nAudioCtx) * nAudioState + qint64(nTextCtx) * nTextState
                             + qint64(nAudioLayer) * 12 * nAudioState * nAudioState
                             + qint64(nTextLayer) * 16 * nTextState * nTextState + qint64(nMels) * nAudioState * 3;
    // The sum estimates embeddings, the encoder's 12 and the decoder's 16 state-squared matrices
    // per layer, and the first convolution. Half as much again is allowed for the estimate's
    // error. A tiny model (vocabulary 51865, state 384, 4 + 4 layers, 80 mel bands) comes to
    // 37,271,424, so its file must hold at least 24,847,616 elements.
    if (described > elementsInFile + elementsInFile / 2)
        return QCoreApplication::translate("ModelFileCheck", "its header describes a larger model than the weights it holds");
    return std::nullopt;
}

// The same walk for the Parakeet layout, which has a longer header and two more tables. The
// header's claims are not compared with the number of weights here. An empty file fails at the
// magic.
std::optional<QString> parakeetModelProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("ModelFileCheck", "the file cannot be read (%1)").arg(file.errorString());
    Reader in{file, file.size()};
    std::uint32_t magic = 0;
    if (!in.read(&magic, 4) || magic != ggmlMagic)
        return QCoreApplication::translate("ModelFileCheck", "it is not a ggml model");
    // Generous bounds around Parakeet TDT 0.6B, in the order of the header.
    constexpr std::array<Range, 15> parakeetParameters = {{
        {"vocabulary size", 1, 100000}, {"audio context", 1, 100000}, {"audio state", 1, 4096},
        {"audio heads", 1, 128},        {"audio layers", 1, 128},     {"mel bands", 1, 256},
        {"weight type", 0, 1000 * 100}, {"FFT size", 1, 4096},        {"subsampling factor", 1, 64},
        {"subsampling channels", 1, 4096}, {"convolution kernel", 1, 64}, {"predictor size", 1, 4096},
        {"predictor layers", 1, 16},    {"durations", 1, 64},         {"tokens per step", 1, 1000},
    }};
    // Later checks pick values by position in the table above: 2 is the audio state, 3 its heads,
    // 6 the weight type, 13 the number of durations.
    std::array<std::int32_t, 15> params{};
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (!in.i32(params[i]))
            return QCoreApplication::translate("ModelFileCheck", "the file ends inside its header");
        const Range &r = parakeetParameters[i];
        if (params[i] < r.min || params[i] > r.max)
            return QCoreApplication::translate("ModelFileCheck", "its %1 (%2) is out of range").arg(QLatin1String(r.name)).arg(params[i]);
    }
    if (params[2] % params[3] != 0)
        return QCoreApplication::translate("ModelFileCheck", "its attention heads do not divide its state size");
    // No test for a negative value is needed here, as the range above starts at 0.
    if (!knownWeightType(params[6] % qntVersionFactor))
        return QCoreApplication::translate("ModelFileCheck", "its weight type (%1) is unknown").arg(params[6]);
    std::int32_t nMel = 0, nBins = 0, nWindow = 0;
    // The order matters: the counts are read, then bounded, and only then multiplied for the skip.
    if (!in.i32(nMel) || !in.i32(nBins) || nMel < 1 || nMel > 256 || nBins < 1 || nBins > 4096 || !in.skip(qint64(nMel) * nBins * 4))
        return QCoreApplication::translate("ModelFileCheck", "its mel filters are damaged");
    // The window has its own count in front: 400 entries take 1600 bytes.
    if (!in.i32(nWindow) || nWindow < 1 || nWindow > 65536 || !in.skip(qint64(nWindow) * 4))
        return QCoreApplication::translate("ModelFileCheck", "its window function is damaged");
    // This table has no count of its own; the header gives it. Five durations take 20 bytes.
    if (!in.skip(qint64(params[13]) * 4))
        return QCoreApplication::translate("ModelFileCheck", "the file ends inside its durations");
    std::int32_t words = 0;
    if (!in.i32(words) || words < 0 || words > 200000)
        return QCoreApplication::translate("ModelFileCheck", "its vocabulary is damaged");
    char word[1024];
    for (std::int32_t i = 0; i < words; ++i) {
        std::uint32_t length = 0;
        if (!in.read(&length, 4) || length > sizeof word || !in.read(word, length))
            return QCoreApplication::translate("ModelFileCheck", "vocabulary entry %1 is damaged").arg(i);
    }
    qint64 tensors = 0, elements = 0;
    // No list of header positions is kept for this format.
    if (auto problem = tensorsProblem(in, tensors, elements, nullptr))
        return problem;
    // A file that ends right after its vocabulary passes the tensor walk with nothing found, so it
    // is caught here.
    if (tensors == 0)
        return QCoreApplication::translate("ModelFileCheck", "it holds no weights");
    return std::nullopt;
}

} // namespace scrivo
