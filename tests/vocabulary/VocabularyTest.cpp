/*
 * Checks how a vocabulary is parsed, written back, applied to text and cut down to a prompt, then
 * how a store keeps it in a file. The first four tests work on strings in memory, with expected
 * values written out by hand. The last uses real files in a temporary directory and waits for each
 * asynchronous store call before going on, since each step builds on the file state left by the
 * one before.
 */
#include "base/Error.h"
#include "support/Async.h"
#include "vocabulary/Replacements.h"
#include "vocabulary/VocabularyStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace scrivo;

namespace {

// ASSERT_TRUE returns only from this helper, so a failed open marks the test failed but the caller
// carries on. It also needs the function to return void. The file is closed when the QFile goes
// out of scope, so the bytes are written out before the caller reads the path.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(VocabularyTest, ParsesEntriesCommentsAndReplacements)
{
    const Vocabulary v = Vocabulary::parse(QStringLiteral("# my words\r\n"
                                                          "Kubernetes\n"
                                                          "  Grafana   Labs  \n"
                                                          "\n"
                                                          "C# # the language, not a comment\n"
                                                          "Kubernetes\n"
                                                          "kay eight s => k8s\n"
                                                          "Kay Eight S => something else\n"
                                                          "um =>\n"
                                                          " => nothing spoken\n"));
    // The second Kubernetes is dropped and runs of spaces shrink to one. In "C# # the language"
    // the first # belongs to the word, while the one after a space starts a comment.
    EXPECT_EQ(v.entries(), (QStringList{QStringLiteral("Kubernetes"), QStringLiteral("Grafana Labs"), QStringLiteral("C#")}));
    ASSERT_EQ(v.replacements().size(), 2u);
    // Spoken forms are compared without case and the first one wins, so "Kay Eight S => something
    // else" adds nothing.
    EXPECT_EQ(v.replacements()[0], (Replacement{QStringLiteral("kay eight s"), QStringLiteral("k8s")}));
    // An empty right side is a valid rule that deletes the word; an empty left side is ignored.
    EXPECT_EQ(v.replacements()[1], (Replacement{QStringLiteral("um"), QString()}));
    // Written back and read again: the same vocabulary, the comment kept.
    EXPECT_EQ(Vocabulary::parse(v.serialized()), v);
    EXPECT_TRUE(v.serialized().startsWith(QLatin1String("# my words\n")));
    EXPECT_TRUE(Vocabulary::parse(QStringLiteral("# only a comment\n\n")).entries().isEmpty());
}

TEST(VocabularyTest, ReplacementsMatchWholeWordsLongestFirstIgnoringCase)
{
    // "post gres" stands before the longer "post gres q l" on purpose: taking the rules in list
    // order would give "Postgres q l".
    const std::vector<Replacement> rules = {
        {QStringLiteral("kay eight s"), QStringLiteral("k8s")},
        {QStringLiteral("post gres"), QStringLiteral("Postgres")},
        {QStringLiteral("post gres q l"), QStringLiteral("PostgreSQL")},
        {QStringLiteral("cat"), QStringLiteral("dog")},
        {QStringLiteral("dog"), QStringLiteral("bird")},
        {QStringLiteral("c++"), QStringLiteral("C++")},
        {QStringLiteral("um"), QString()},
    };
    // The c++ row covers a rule that ends in punctuation, and the Über row text outside ASCII with
    // an apostrophe as a word end.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"Deploy it on Kay Eight S today.", "Deploy it on k8s today."},
        {"KAY   EIGHT\nS", "k8s"},                                // any white space between words
        {"We use post gres q l and post gres.", "We use PostgreSQL and Postgres."}, // longest first
        {"The cat concatenates catalogues.", "The dog concatenates catalogues."},  // never inside a word
        {"cat dog", "dog bird"},                                   // one pass: no chains
        {"cats and bobcat", "cats and bobcat"},
        {"Über cat's toy", "Über dog's toy"},
        {"write c++ code", "write C++ code"},
        {"umbrella", "umbrella"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(applyReplacements(QString::fromUtf8(c.in), rules), QString::fromUtf8(c.out)) << c.in;
    // Deleting a word takes one neighbouring space with it, otherwise two would remain between
    // "say" and "hello".
    EXPECT_EQ(applyReplacements(QStringLiteral("say um hello"), rules), QStringLiteral("say hello"));
    // Punctuation stays: the first "Um" leaves its comma, and the last takes the space before it,
    // so the full stop follows "hello".
    EXPECT_EQ(applyReplacements(QStringLiteral("Um, hello um."), rules), QStringLiteral(", hello."));
}

TEST(VocabularyTest, DecoderPromptKeepsWholeEntriesInFileOrderWithinBudget)
{
    Vocabulary v = Vocabulary::parse(QStringLiteral("Kubernetes\nGrafana\nPrometheus\nok => okay\n"));
    EXPECT_EQ(v.decoderPrompt(), QStringLiteral("Kubernetes, Grafana, Prometheus."));
    // The full prompt has 10 + 2 + 7 + 2 + 10 + 1 = 32 characters, one over the budget, so the
    // last name goes as a whole.
    EXPECT_EQ(v.decoderPrompt(31), QStringLiteral("Kubernetes, Grafana."));
    EXPECT_EQ(v.entriesInDecoderPrompt(31), 2);
    // Even "Kubernetes." needs 11 characters, and a name is never cut, so nothing is left.
    EXPECT_EQ(v.decoderPrompt(5), QString());
    // The glossary also lists the written side of replacements, here "okay", which the decoder
    // prompt leaves out.
    EXPECT_EQ(v.glossary(), QStringLiteral("Kubernetes\nGrafana\nPrometheus\nokay"));
    EXPECT_TRUE(Vocabulary().decoderPrompt().isEmpty());
    EXPECT_TRUE(Vocabulary().glossary().isEmpty());

    Vocabulary many;
    for (int i = 0; i < 200; ++i)
        many.addEntry(QStringLiteral("Name%1").arg(i));
    const QString prompt = many.decoderPrompt();
    EXPECT_LE(prompt.size(), Vocabulary::decoderPromptBudget);
    EXPECT_TRUE(prompt.startsWith(QLatin1String("Name0, Name1,")));
    // Counting commas works because no generated name contains one: n names are joined by n - 1
    // commas.
    EXPECT_EQ(prompt.count(QLatin1Char(',')) + 1, many.entriesInDecoderPrompt());
}

TEST(VocabularyTest, CsvImportTakesEntriesAndReplacements)
{
    // Covers a header row, a quoted comma, doubled quotes, a semicolon as separator and a row with
    // both fields empty. One field makes an entry, two make a replacement.
    const Vocabulary v = VocabularyStore::parseCsv(QStringLiteral("spoken,written\r\n"
                                                                  "Grafana\n"
                                                                  "\"Smith, John\"\n"
                                                                  "kay eight s,k8s\n"
                                                                  "\"say \"\"hi\"\"\";Hi\n"
                                                                  ",\n"));
    EXPECT_EQ(v.entries(), (QStringList{QStringLiteral("Grafana"), QStringLiteral("Smith, John")}));
    ASSERT_EQ(v.replacements().size(), 2u);
    EXPECT_EQ(v.replacements()[1], (Replacement{QStringLiteral("say \"hi\""), QStringLiteral("Hi")}));
}

TEST(VocabularyTest, StoreReadsChangesMadeByAnotherEditor)
{
    // Declared before the store, so the directory is removed only after the store is destroyed.
    QTemporaryDir dir;
    // The scrivo subdirectory does not exist yet; it must by the time writeFile opens this path,
    // as QFile creates no directories.
    const QString path = dir.filePath(QStringLiteral("scrivo/vocabulary.txt"));
    VocabularyStore store(path);
    EXPECT_TRUE(test::await(store.current()).isEmpty()); // no file yet

    Vocabulary v;
    v.addEntry(QStringLiteral("Grafana"));
    test::await(store.save(v));
    EXPECT_EQ(test::await(store.current()), v);

    // Another editor: a new size is noticed at the next look.
    writeFile(path, "\xEF\xBB\xBFGrafana\nPrometheus\n");
    // The file begins with a UTF-8 byte order mark, which must not become part of the first entry.
    EXPECT_EQ(test::await(store.current()).entries(), (QStringList{QStringLiteral("Grafana"), QStringLiteral("Prometheus")}));
    // The same size, a later time.
    QThread::msleep(20);
    writeFile(path, "Grafana\nPrometheuz\n");
    // value(1) gives an empty string when the list is too short, so the check fails instead of
    // reading out of range.
    EXPECT_EQ(test::await(store.current()).entries().value(1), QStringLiteral("Prometheuz"));

    // Import and export.
    const QString csv = dir.filePath(QStringLiteral("words.csv"));
    writeFile(csv, "Kubernetes\nkay eight s,k8s\n");
    const Vocabulary imported = test::await(store.importFrom(csv));
    EXPECT_EQ(imported.entries(), QStringList{QStringLiteral("Kubernetes")});
    const QString exported = dir.filePath(QStringLiteral("out.txt"));
    test::await(store.exportTo(imported, exported));
    QFile out(exported);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Read without text mode, so this compares exact bytes: entries first, then replacements, each
    // line ending in a single newline.
    EXPECT_EQ(out.readAll(), QByteArray("Kubernetes\nkay eight s => k8s\n"));
    // The failure of the asynchronous import reaches the caller as an exception out of await.
    EXPECT_THROW(test::await(store.importFrom(dir.filePath(QStringLiteral("missing.txt")))), ScrivoError);
}
