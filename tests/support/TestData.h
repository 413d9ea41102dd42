/*
 * Supplies speech tests with a model, audio and a way to compare transcripts. speak() runs
 * espeak-ng and then sox, and hands the resulting file to readWav16k(), so both tools must be
 * installed. A model or WAV file that cannot be had throws std::runtime_error, which fails the
 * test at its cause.
 */
#pragma once

#include "speech/ModelFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cstring>
#include <stdexcept>
#include <vector>

#ifndef SCRIVO_TEST_DATA_DIR
#error "SCRIVO_TEST_DATA_DIR must name the prepared test data folder"
#endif

namespace scrivo::test {

inline QString dataPath(const char *name) { return QStringLiteral(SCRIVO_TEST_DATA_DIR "/") + QString::fromLatin1(name); }

// Copies the converted tiny model into the folder of `modelId`.
inline void installTinyModel(const QString &modelsDirectory, const QString &modelId)
{
    // The result is dereferenced unchecked, so modelId must be one that has a local folder.
    const QString folder = *ModelFiles::localModelFolder(modelId, modelsDirectory);
    QDir().mkpath(folder);
    const auto remote = ModelFiles::remoteFile(modelId);
    const QString target = QDir(folder).filePath(remote ? remote->fileName : QStringLiteral("ggml-model.bin"));
    // QFile::copy() does not overwrite, so a second install would fail if the earlier copy stayed.
    QFile::remove(target);
    if (!QFile::copy(dataPath("ggml-tiny.bin"), target))
        throw std::runtime_error("the tiny model is missing: run scripts/prepare-test-data.sh");
}

// 16-bit mono 16 kHz PCM WAV (44-byte header) as float samples.
inline std::vector<float> readWav16k(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    // The header is skipped without being checked; a file of 44 bytes or fewer gives no samples.
    const QByteArray bytes = file.readAll().mid(44);
    std::vector<float> samples(std::size_t(bytes.size() / 2));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::int16_t v;
        std::memcpy(&v, bytes.constData() + 2 * i, 2);
        // Scales to -1.0 up to just below 1.0: -32768 becomes -1.0 and 16384 becomes 0.5.
        samples[i] = v / 32768.0f;
    }
    return samples;
}

// A sentence spoken by espeak-ng, as 16 kHz mono float samples.
// `wordsPerMinute` 0 is espeak-ng's own speed.
inline std::vector<float> speak(const char *sentence, const char *voice = "en", int wordsPerMinute = 0)
{
    // Deleted with both WAV files on return, when the samples are already in memory.
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("s.wav")), out = dir.filePath(QStringLiteral("s16.wav"));
    QStringList args{"-v", voice, "-w", wav};
    if (wordsPerMinute > 0)
        args << "-s" << QString::number(wordsPerMinute);
    QProcess::execute(QStringLiteral("espeak-ng"), args << QString::fromUtf8(sentence));
    // readWav16k() takes the format on trust, so rate, channels and sample size are fixed here. If
    // a tool fails and leaves no output, its open throws.
    QProcess::execute(QStringLiteral("sox"), {wav, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", out});
    return readWav16k(out);
}

// Lower-case words without punctuation, for comparing transcripts.
inline QStringList words(const QString &text)
{
    // Keeps apostrophes and, through the Unicode option, accented letters: "Don't go, Zoë!" gives
    // "don't", "go", "zoë".
    static const QRegularExpression nonWord(QStringLiteral("[^\\w']+"), QRegularExpression::UseUnicodePropertiesOption);
    return text.toLower().split(nonWord, Qt::SkipEmptyParts);
}
inline QStringList words(const char *text) { return words(QString::fromUtf8(text)); }
// The same as one readable string, for assertions.
inline std::string joinedWords(const QString &text) { return words(text).join(QLatin1Char(' ')).toStdString(); }
inline std::string joinedWords(const char *text) { return joinedWords(QString::fromUtf8(text)); }

} // namespace scrivo::test
