#include "base/Error.h"
#include "history/HistoryStore.h"
#include "history/LocalizedMatcher.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace scrivo;

namespace {

// A fixed base, 56 years of 365 days after the zero of WallTime, so stored times do not depend on
// the clock and can be compared exactly.
const WallTime t0 = WallTime{} + std::chrono::hours(24 * 365 * 56);
WallTime at(double seconds) { return addSeconds(t0, seconds); }

// The `false` is the incognito flag, so the entry is really stored. Duration and model are the
// same for each entry, which leaves text and time to tell them apart.
void add(HistoryStore &store, const QString &raw, std::optional<QString> cleaned, double t)
{
    store.save(raw, cleaned, 2.5, QStringLiteral("openai_whisper-base.en"), std::nullopt, std::nullopt, false, at(t));
}

QStringList raws(const QList<TranscriptEntry> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out << e.rawText;
    return out;
}

// Five entries, one per second, oldest first.
void fill(HistoryStore &store)
{
    // Lists come back newest first, so after fill() index 0 is the entry of second 5 and index 4
    // the one of second 1.
    add(store, QStringLiteral("hello world"), std::nullopt, 1);
    add(store, QStringLiteral("um the meeting is at noon"), QStringLiteral("The Meeting is at noon."), 2);
    add(store, QStringLiteral("Straße und Ärger"), std::nullopt, 3);
    add(store, QStringLiteral("nothing here"), QStringLiteral("nothing here"), 4);
    add(store, QStringLiteral("HELLO AGAIN"), std::nullopt, 5);
}

// Reads the first column of the first row through a connection of its own, so the file is checked
// without the store's code. A query that yields no row returns -1, which no caller here expects.
int sqliteScalar(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    int value = -1;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

} // namespace

TEST(HistoryStore, SaveRecentAndIncognito)
{
    HistoryStore store(true);
    fill(store);
    store.save(QStringLiteral("secret"), std::nullopt, 1, QStringLiteral("m"), std::nullopt, std::nullopt, true);
    EXPECT_EQ(store.all().size(), 5) << "incognito saves nothing";
    EXPECT_EQ(raws(store.recent(3)),
              (QStringList{"HELLO AGAIN", "nothing here", QStringLiteral("Straße und Ärger")}));
    EXPECT_EQ(store.recent(10).size(), 5);
    EXPECT_TRUE(store.recent(0).isEmpty());

    const auto entries = store.all();
    const TranscriptEntry &cleaned = entries[3];
    EXPECT_EQ(cleaned.displayText(), QStringLiteral("The Meeting is at noon."));
    EXPECT_EQ(cleaned.createdAt, at(2));
    EXPECT_EQ(cleaned.durationSeconds, 2.5);
    EXPECT_EQ(cleaned.modelId, QStringLiteral("openai_whisper-base.en"));
    EXPECT_FALSE(cleaned.presetName);
    EXPECT_EQ(entries[4].displayText(), QStringLiteral("hello world"));
    EXPECT_EQ(entries[1].displayText(), QStringLiteral("nothing here")) << "cleaned text wins even when equal";
    EXPECT_EQ(store.all()[0], entries[0]) << "entries compare by stored identity";
    EXPECT_FALSE(entries[0] == entries[1]);
}

TEST(HistoryStore, SearchCases)
{
    HistoryStore store(true);
    fill(store);
    // The query is trimmed, so one of only white space lists everything. Case is ignored outside
    // ASCII too, but ß is not expanded, so "STRASSE" does not find "Straße". A hit in the cleaned
    // text still appears here under its raw text, because raws() reads that.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral(" \n\t "), {"HELLO AGAIN", "nothing here", QStringLiteral("Straße und Ärger"), "um the meeting is at noon", "hello world"}},
        {QStringLiteral("HELLO"), {"HELLO AGAIN", "hello world"}},
        {QStringLiteral("  hello \n"), {"HELLO AGAIN", "hello world"}},
        {QStringLiteral("Meeting is at noon."), {"um the meeting is at noon"}}, // only the cleaned text has the period
        {QStringLiteral("ärger"), {QStringLiteral("Straße und Ärger")}},
        {QStringLiteral("STRASSE"), {}},
        {QStringLiteral("absent"), {}},
    };
    for (const auto &[query, expected] : cases)
        EXPECT_EQ(raws(store.all(query)), expected) << query.toStdString();
}

// Pages of the same search add up to the whole search, with and without the
// trigram index and past the end.
TEST(HistoryStore, PagesOfASearch)
{
    HistoryStore store(true);
    fill(store);
    for (const QString query : {QString(), QStringLiteral("e"), QStringLiteral("hello")}) {
        const QList<TranscriptEntry> whole = store.all(query);
        QList<TranscriptEntry> paged;
        // Offsets 0, 2, 4 and 6 give pages of 2, 2, 1 and 0 entries when all five match; the last
        // one starts past the end and must add nothing.
        for (int offset = 0; offset < 8; offset += 2)
            paged += store.page(query, offset, 2);
        EXPECT_EQ(raws(paged), raws(whole)) << query.toStdString();
    }
    EXPECT_EQ(raws(store.page(QStringLiteral("hello"), 1, 5)), QStringList{"hello world"});
    EXPECT_TRUE(store.page(QString(), 5, 5).isEmpty());
}

TEST(HistoryStore, MatcherFollowsTheLocale)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    EXPECT_TRUE(LocalizedMatcher(QStringLiteral("ı"), turkish).matches(QByteArrayLiteral("DIŞ"), 4));
    EXPECT_TRUE(LocalizedMatcher(QStringLiteral("istanbul"), turkish).matches(QStringLiteral("İSTANBUL")));
    EXPECT_TRUE(LocalizedMatcher(QStringLiteral("cafe\u0301")).matches(QStringLiteral("CAFÉ")))
        << "composed and decomposed forms are equal";
    EXPECT_TRUE(LocalizedMatcher(QStringLiteral("ab")).matches("xxABxx", 6));
}

TEST(HistoryStore, DeleteAndClearAll)
{
    HistoryStore store(true);
    store.clearAll();
    fill(store);
    const auto entries = store.all();
    store.remove(entries[1]);
    EXPECT_EQ(store.all().size(), 4);
    EXPECT_FALSE(store.all().contains(entries[1]));
    store.clearAll();
    EXPECT_TRUE(store.all().isEmpty());
}

TEST(HistoryStore, FileIsOwnerOnlyAndVersionedAndReopens)
{
    QTemporaryDir dir;
    // The directory Scrivo does not exist yet, so opening the store has to create it.
    const QString path = dir.filePath(QStringLiteral("Scrivo/history.sqlite3"));
    {
        HistoryStore store(path);
        fill(store);
    }
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(sqliteScalar(path, "PRAGMA user_version"), HistoryStore::schemaVersion);
    HistoryStore reopened(path);
    EXPECT_EQ(reopened.all().size(), 5);
}

TEST(HistoryStore, FilesThatAreNotAReadableHistoryFailToOpen)
{
    QTemporaryDir dir;
    auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };
    const QString corrupt = write("corrupt.sqlite3", QByteArray(8192, 'x'));
    const QString foreign = dir.filePath(QStringLiteral("foreign.sqlite3"));
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(foreign).constData(), &db);
    sqlite3_exec(db, "CREATE TABLE notes(body TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const QString newer = dir.filePath(QStringLiteral("newer.sqlite3"));
    {
        // Lets the store build a valid file first, so the version number set below is all that can
        // make it refuse.
        HistoryStore store(newer);
    }
    sqlite3_open(QFile::encodeName(newer).constData(), &db);
    sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    const std::pair<QString, const char *> cases[] = {
        {corrupt, "file is not a database"}, {foreign, "another application"}, {newer, "newer version"}};
    for (const auto &[path, message] : cases) {
        try {
            HistoryStore store(path);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const ScrivoError &e) {
            EXPECT_EQ(e.kind(), ErrorKind::history);
            EXPECT_TRUE(e.description().contains(QLatin1String(message))) << e.description().toStdString();
        }
    }
}

TEST(HistoryStore, LockedDatabaseReportsTheError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    HistoryStore store(path);
    sqlite3 *other = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &other);
    // The second connection holds the lock until the rollback, so the save has to throw rather
    // than drop the entry silently.
    sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    try {
        add(store, QStringLiteral("blocked"), std::nullopt, 1);
        ADD_FAILURE() << "saved into a locked database";
    } catch (const ScrivoError &e) {
        EXPECT_TRUE(e.description().contains(QLatin1String("locked"))) << e.description().toStdString();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    add(store, QStringLiteral("after unlock"), std::nullopt, 2);
    // One entry: the blocked save left nothing behind, and the same store object works again after
    // the failure.
    EXPECT_EQ(store.all().size(), 1);
}

TEST(HistoryStore, ReadOnlyFileReportsTheError)
{
    QTemporaryDir dir;
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    const QString readOnly = dir.filePath(QStringLiteral("ro.sqlite3"));
    { HistoryStore created(readOnly); }
    ::chmod(QFile::encodeName(readOnly).constData(), 0400);
    EXPECT_THROW({ HistoryStore ro(readOnly); add(ro, QStringLiteral("x"), std::nullopt, 1); }, ScrivoError);
}

TEST(HistoryStore, KilledWriterLeavesEveryCommittedEntry)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    { HistoryStore create(path); }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The store above is closed before the fork because an SQLite connection must not be carried
    // into a child process. The child opens its own.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        HistoryStore store(path);
        for (int i = 0;; ++i) {
            add(store, QStringLiteral("entry %1").arg(i), QStringLiteral("cleaned %1").arg(i), i);
            // The byte goes out only after save() has returned, so each byte the parent reads
            // stands for an entry reported as stored.
            const char byte = 1;
            if (::write(pipeFds[1], &byte, 1) != 1)
                ::_exit(1);
        }
    }
    ::close(pipeFds[1]);
    // The parent has closed its write end, so read() returns 0 once the child is gone; with that
    // end open the second loop below would wait forever.
    int committed = 0;
    char byte;
    while (committed < 40 && ::read(pipeFds[0], &byte, 1) == 1)
        ++committed;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Counts the bytes the child had written before it died but the first loop had not read.
    while (::read(pipeFds[0], &byte, 1) == 1)
        ++committed;
    ::close(pipeFds[0]);

    EXPECT_EQ(sqliteScalar(path, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"), 1);
    HistoryStore store(path);
    const auto entries = store.all();
    // The child can die between save() and write(), so the file may hold one entry more than was
    // counted. The index runs from the oldest: with 42 entries, i = 0 looks at entries[41].
    EXPECT_GE(entries.size(), committed);
    for (int i = 0; i < committed; ++i)
        EXPECT_EQ(entries[entries.size() - 1 - i].rawText, QStringLiteral("entry %1").arg(i));
}
