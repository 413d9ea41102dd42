#pragma once

#include <QString>

#include <optional>

namespace scrivo {

// Where a model variant's ggml file comes from and where it lives on disk.
namespace ModelFiles {

// Where Whisper files come from; Parakeet files come from ggml-org's repository.
inline const QString repositoryOwner = QStringLiteral("ggerganov");
inline const QString repositoryName = QStringLiteral("whisper.cpp");

struct RemoteFile {
    QString fileName;
    QString sha1;        // empty where no published digest could be established
    qint64 sizeBytes = 0;
    QString repository = repositoryOwner + QLatin1Char('/') + repositoryName; // <owner>/<name>
};

// The ggml file of a catalogue id, as its project publishes it.
std::optional<RemoteFile> remoteFile(const QString &modelId);

// An id from preferences or a folder name becomes a path only when it is a
// plain name: no "/", not "." or "..", not empty.
bool isPlainModelId(const QString &modelId);

// models/<owner>/<name>/<model id> below the models directory, <owner>/<name>
// being the entry's repository; none for an id that is not a plain name.
std::optional<QString> localModelFolder(const QString &modelId, const QString &modelsDirectory);

// The model file inside a folder: the catalogue file when present, otherwise
// the first *.bin with a ggml header; none when there is no such file.
std::optional<QString> modelFileIn(const QString &folder, const QString &modelId = {});

bool hasGgmlHeader(const QString &path);

// Why the model's own file in its folder cannot be a model ("it is empty", "it
// is a folder", "it is not a Whisper model file"); none when there is no such
// file or it starts like one. What a hand-placed or half-copied file is
// called, instead of "not on this computer". Reads 4 bytes; any thread.
std::optional<QString> damagedFileProblem(const QString &modelId, const QString &folder);

// The URL a file downloads from: <endpoint>/<owner>/<name>/resolve/main/<file>,
// the endpoint being HF_ENDPOINT when set.
QString downloadUrl(const QString &fileName, const QString &repository = repositoryOwner + QLatin1Char('/') + repositoryName);

} // namespace ModelFiles
} // namespace scrivo
