/*
 * Maps a model id to the file fetched for it, the folder it is kept in and the URL it comes from,
 * and tells from a file's first four bytes whether it may be a model. The table in remoteFile
 * feeds the rest: localModelFolder takes the repository part of its path from there, modelFileIn
 * and damagedFileProblem the file name. No results are kept between calls, so a file that appears
 * or changes on disk is seen by the next call.
 */
#include "speech/ModelFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace scrivo::ModelFiles {

std::optional<RemoteFile> remoteFile(const QString &modelId)
{
    // Digests and sizes as the model hosts publish them; the 8- and 5-bit
    // Whisper files and Parakeet have no digest that could be checked here,
    // so they are taken on the engine's own check of the file (sizes are
    // those of the same files quantized from the f16 ones).
    static const struct {
        // An empty sha1 means that no digest is known; a null repository keeps RemoteFile's
        // default.
        const char *id, *file, *sha1;
        qint64 mib;
        const char *repository;
    } files[] = {
        {"openai_whisper-base.en", "ggml-base.en.bin", "137c40403d78fd54d454da0f9bd998f78703390c", 142, nullptr},
        {"openai_whisper-base.en-q8_0", "ggml-base.en-q8_0.bin", "", 78, nullptr},
        {"openai_whisper-base.en-q5_1", "ggml-base.en-q5_1.bin", "", 57, nullptr},
        {"openai_whisper-base", "ggml-base.bin", "465707469ff3a37a2b9b8d8f89f2f99de7299dac", 142, nullptr},
        {"openai_whisper-base-q8_0", "ggml-base-q8_0.bin", "", 78, nullptr},
        {"openai_whisper-base-q5_1", "ggml-base-q5_1.bin", "", 57, nullptr},
        {"openai_whisper-small_216MB", "ggml-small-q5_1.bin", "6fe57ddcfdd1c6b07cdcc73aaf620810ce5fc771", 181, nullptr},
        {"openai_whisper-small.en", "ggml-small.en.bin", "db8a495a91d927739e50b3fc1cc4c6b8f6c2d022", 466, nullptr},
        {"openai_whisper-small.en-q8_0", "ggml-small.en-q8_0.bin", "", 252, nullptr},
        {"openai_whisper-small.en-q5_1", "ggml-small.en-q5_1.bin", "", 181, nullptr},
        {"openai_whisper-large-v3-v20240930_turbo_632MB", "ggml-large-v3-turbo-q5_0.bin",
         "e050f7970618a659205450ad97eb95a18d69c9ee", 547, nullptr},
        {"openai_whisper-large-v3_turbo", "ggml-large-v3-turbo-q8_0.bin", "01bf15bedffe9f39d65c1b6ff9b687ea91f59e0e", 834, nullptr},
        {"nvidia_parakeet-tdt-0.6b-v3-q8_0", "ggml-parakeet-tdt-0.6b-v3-q8_0.bin", "", 670, "ggml-org/parakeet-GGUF"},
    };
    for (const auto &f : files)
        if (modelId == QLatin1String(f.id)) {
            // The product is computed in 64 bits. Sizes are whole mebibytes, so 142 becomes
            // 148897792 bytes: an estimate of the length, not a value to compare a file with
            // exactly.
            RemoteFile remote{QString::fromLatin1(f.file), QString::fromLatin1(f.sha1), f.mib * 1024 * 1024};
            if (f.repository)
                remote.repository = QString::fromLatin1(f.repository);
            return remote;
        }
    return std::nullopt;
}

bool isPlainModelId(const QString &modelId)
{
    // Only the whole names "." and ".." are refused, so dots inside an id, as in "base.en", pass.
    // The backslash is refused on every platform, although it separates folders only on Windows.
    return !modelId.isEmpty() && modelId != QLatin1String(".") && modelId != QLatin1String("..")
           && !modelId.contains(QLatin1Char('/')) && !modelId.contains(QLatin1Char('\\'))
           && !modelId.contains(QChar(0));
}

std::optional<QString> localModelFolder(const QString &modelId, const QString &modelsDirectory)
{
    if (!isPlainModelId(modelId))
        return std::nullopt;
    // An id outside the table still gets a folder, under the default repository: "abc" gives
    // models/ggerganov/whisper.cpp/abc. A result therefore does not mean that the model is known.
    const auto remote = remoteFile(modelId);
    const QString repository = remote ? remote->repository : RemoteFile().repository;
    return QDir(modelsDirectory).filePath(QStringLiteral("models/%1/%2").arg(repository, modelId));
}

bool hasGgmlHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than four bytes yields a shorter array, which fails the comparison without a
    // length check of its own.
    const QByteArray magic = file.read(4);
    return magic == QByteArrayLiteral("lmgg"); // 0x67676d6c, little-endian
}

std::optional<QString> damagedFileProblem(const QString &modelId, const QString &folder)
{
    // The checks run from the most specific reason to the most general. hasGgmlHeader is also
    // false for an empty or unreadable file, so asked earlier it would hide those reasons behind
    // the last message.
    const auto remote = remoteFile(modelId);
    if (!remote)
        return std::nullopt;
    const QFileInfo file(QDir(folder).filePath(remote->fileName));
    if (!file.exists())
        return std::nullopt;
    if (file.isDir())
        return QCoreApplication::translate("ModelFiles", "it is a folder, not a file");
    if (file.size() == 0)
        return QCoreApplication::translate("ModelFiles", "it is empty");
    if (!file.isReadable())
        return QCoreApplication::translate("ModelFiles", "it cannot be read");
    if (!hasGgmlHeader(file.filePath()))
        return QCoreApplication::translate("ModelFiles", "it is not a Whisper model file");
    return std::nullopt;
}

std::optional<QString> modelFileIn(const QString &folder, const QString &modelId)
{
    // The catalogue file wins even when another *.bin sorts before it. If it is missing or lacks
    // the header, the search goes on below.
    if (auto remote = remoteFile(modelId)) {
        const QString path = QDir(folder).filePath(remote->fileName);
        if (hasGgmlHeader(path))
            return path;
    }
    // Sorting by name makes the choice repeatable: with a.bin and b.bin both valid, a.bin is
    // returned.
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (hasGgmlHeader(entry.filePath()))
            return entry.filePath();
    return std::nullopt;
}

QString downloadUrl(const QString &fileName, const QString &repository)
{
    QString endpoint = qEnvironmentVariable("HF_ENDPOINT", QStringLiteral("https://huggingface.co"));
    // An endpoint may be set with one or more trailing slashes; left in place they would double
    // the separator in the URL.
    while (endpoint.endsWith(QLatin1Char('/')))
        endpoint.chop(1);
    return QStringLiteral("%1/%2/resolve/main/%3").arg(endpoint, repository, fileName);
}

} // namespace scrivo::ModelFiles
