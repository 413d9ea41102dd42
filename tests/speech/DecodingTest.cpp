/*
 * Pins down the pure rules around decoding: which language a model is asked for, how raw
 * transcripts are tidied, and how model ids turn into folders and download addresses. A last test
 * builds a model folder step by step to find when it counts as complete. Most expectations are
 * tables or direct calls, while the address test also changes an environment variable that the
 * whole process shares and must put it back.
 */
#include "speech/DecodingOptions.h"
#include "speech/ModelFiles.h"
#include "speech/ModelManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace scrivo;

TEST(DecodingOptions, LanguageAndDetectionByModelAndLanguage)
{
    // `code` is the language handed to the decoder and `detect` whether it must find the language
    // itself. An id ending in ".en" gives "en" even when Spanish or German is chosen. Otherwise
    // the chosen language counts, and automatic leaves the code empty and turns detection on, also
    // with no model.
    struct Case { DictationLanguage language; std::optional<QString> model; std::optional<QString> code; bool detect; };
    const Case cases[] = {
        {DictationLanguage::automatic, QStringLiteral("openai_whisper-base.en"), QStringLiteral("en"), false},
        {DictationLanguage::spanish, QStringLiteral("openai_whisper-small.en"), QStringLiteral("en"), false},
        {DictationLanguage::automatic, QStringLiteral("openai_whisper-base"), std::nullopt, true},
        {DictationLanguage::spanish, QStringLiteral("openai_whisper-base"), QStringLiteral("es"), false},
        {DictationLanguage::automatic, std::nullopt, std::nullopt, true},
        {DictationLanguage::german, QStringLiteral("custom.en"), QStringLiteral("en"), false},
    };
    for (const Case &c : cases) {
        const auto options = makeDecodingOptions(c.language, c.model);
        EXPECT_EQ(options.language, c.code) << c.language.rawValue().toStdString();
        EXPECT_EQ(options.detectLanguage, c.detect);
        // The remaining options must be the same for every row, whatever the language or model.
        EXPECT_EQ(options.temperature, 0.0f);
        EXPECT_EQ(options.temperatureFallbackCount, 5);
        EXPECT_EQ(options.sampleLength, 224);
        EXPECT_FALSE(options.skipSpecialTokens);
        EXPECT_EQ(options.noSpeechThreshold, 0.6f);
    }
}

TEST(DecodingOptions, SanitizeTranscript)
{
    // Markers for silence go whatever their case and inner spaces, and so do the <|...|> tokens.
    // Other bracketed text such as "[music]" stays. Removing a marker between words must leave one
    // space, not two.
    const std::pair<const char *, const char *> cases[] = {
        {"[BLANK_AUDIO] hello", "hello"},
        {"hello ( silence ) world", "hello world"},
        {"[no_speech]", ""},
        {"<|en|><|0.00|> Hello there.<|2.40|>", "Hello there."},
        {"  one \n\t two  ", "one two"},
        {"[BLANK_AUDIO] (SILENCE) [ no_speech ]", ""},
        {"[music] stays", "[music] stays"},
        {"first second.", "first second."},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(sanitizeTranscript(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // A no-break space and an em space count as whitespace too, so the pair becomes one plain
    // space.
    EXPECT_EQ(sanitizeTranscript(QStringLiteral("a\u00a0\u2003b")), QStringLiteral("a b"));
}

TEST(ModelFiles, FoldersOnlyForPlainIds)
{
    EXPECT_EQ(ModelFiles::localModelFolder(QStringLiteral("openai_whisper-base"), QStringLiteral("/m")),
              QStringLiteral("/m/models/ggerganov/whisper.cpp/openai_whisper-base"));
    // The id becomes a folder name, so separators, dot names and an empty id must give no path;
    // otherwise "../x" would lead out of the models folder.
    for (const char *bad : {"", ".", "..", "../x", "a/b", "/etc", "a\\b"})
        EXPECT_FALSE(ModelFiles::localModelFolder(QString::fromLatin1(bad), QStringLiteral("/m"))) << bad;
    // The file name cannot be derived from the id: "small_216MB" maps to a file named after its
    // quantization.
    EXPECT_EQ(ModelFiles::remoteFile(QStringLiteral("openai_whisper-small_216MB"))->fileName, QStringLiteral("ggml-small-q5_1.bin"));
    // Parakeet files live under the repository they come from.
    const QString parakeet = QStringLiteral("nvidia_parakeet-tdt-0.6b-v3-q8_0");
    EXPECT_EQ(ModelFiles::localModelFolder(parakeet, QStringLiteral("/m")), QStringLiteral("/m/models/ggml-org/parakeet-GGUF/") + parakeet);
    EXPECT_EQ(ModelFiles::downloadUrl(QStringLiteral("p.bin"), ModelFiles::remoteFile(parakeet)->repository),
              QStringLiteral("https://huggingface.co/ggml-org/parakeet-GGUF/resolve/main/p.bin"));
    EXPECT_FALSE(ModelFiles::remoteFile(QStringLiteral("nope")));
    // The trailing slash is deliberate: the joined address must not contain a double slash after
    // the host.
    qputenv("HF_ENDPOINT", "http://mirror.test/");
    EXPECT_EQ(ModelFiles::downloadUrl(QStringLiteral("ggml-base.bin")),
              QStringLiteral("http://mirror.test/ggerganov/whisper.cpp/resolve/main/ggml-base.bin"));
    // The next expectation needs the default host back, which also shows that the variable is read
    // on each call rather than remembered.
    qunsetenv("HF_ENDPOINT");
    EXPECT_EQ(ModelFiles::downloadUrl(QStringLiteral("f.bin")),
              QStringLiteral("https://huggingface.co/ggerganov/whisper.cpp/resolve/main/f.bin"));
}

TEST(ModelFiles, FolderIntegrityNeedsAGgmlFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("m"));
    EXPECT_FALSE(ModelManager::verifyModelFolderIntegrity(folder)) << "missing folder";
    QDir().mkpath(folder);
    EXPECT_FALSE(ModelManager::verifyModelFolderIntegrity(folder)) << "empty folder";
    // The file closes when the lambda returns, so its bytes are on disk before the next check
    // reads the folder.
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    // This one starts with the ggml magic as stored on disk, "lmgg", but its name marks an
    // unfinished download; the next has a .bin name without the magic. Neither may make the folder
    // valid.
    write("ggml-base.bin.part", "lmgg partial");
    write("notes.bin", "not a model");
    EXPECT_FALSE(ModelManager::verifyModelFolderIntegrity(folder));
    write("ggml-base.bin", QByteArray("lmgg") + QByteArray(100, 'x'));
    EXPECT_TRUE(ModelManager::verifyModelFolderIntegrity(folder));
    // The size counts all three files, including the partial one: 12 and 11 bytes of text, then 4
    // of magic plus 100 of filler.
    EXPECT_EQ(ModelManager::directorySize(folder), 12 + 11 + 104);
}
