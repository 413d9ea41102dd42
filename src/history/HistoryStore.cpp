/*
 * Stores dictation transcripts in a SQLite database and finds them again by text. Each entry is a
 * row in transcript_entry plus a row of folded text in transcript_search, tied together by the
 * same row number, so writes to both run inside one transaction. Opening checks that the file
 * belongs to this application before changing it, and creates the tables when it is empty. A
 * search may use the trigram table to pick candidates, but the SQL function backed by
 * LocalizedMatcher decides what matches. SQLite errors reach the caller as ScrivoError.
 */
#include "history/HistoryStore.h"

#include "base/Error.h"
#include "base/Text.h"
#include "history/LocalizedMatcher.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace scrivo {

namespace {

// "SCRV": marks a SQLite file as a Scrivo history.
constexpr int applicationId = 0x53435256;

// Copies the message into a QString before throwing, so it outlives the connection that open
// closes while the error passes through. Without a connection, only the code can be turned into
// text.
[[noreturn]] void fail(sqlite3 *db, int code)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    throw ScrivoError(ErrorKind::history, message);
}

// SQLITE_ROW and SQLITE_DONE are the normal results of a step, so they count as success next to
// SQLITE_OK.
void check(sqlite3 *db, int code)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        fail(db, code);
}

// A prepared statement with bound parameters, finalized on scope exit.
class Statement {
public:
    // Compiles only the first statement in the text; scripts with several go through exec. If this
    // throws, the destructor does not run, but SQLite leaves the handle null on failure, so
    // nothing leaks.
    Statement(sqlite3 *db, const char *sql) : m_db(db) { check(db, sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr)); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which it needs because utf8 is gone
        // when bind returns. Parameters count from 1, while result columns count from 0.
        check(m_db, sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    }
    void bind(int index, const std::optional<QString> &text)
    {
        if (text)
            bind(index, *text);
        else
            check(m_db, sqlite3_bind_null(m_stmt, index));
    }
    void bind(int index, double value) { check(m_db, sqlite3_bind_double(m_stmt, index, value)); }
    void bind(int index, qint64 value) { check(m_db, sqlite3_bind_int64(m_stmt, index, value)); }
    void bind(int index, int value) { check(m_db, sqlite3_bind_int(m_stmt, index, value)); }

    // True means a row is ready to read, false that the statement is done. Any other result
    // throws, including a lock that outlasts the busy timeout.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        check(m_db, rc);
        return rc == SQLITE_ROW;
    }
    qint64 int64(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double real(int column) const { return sqlite3_column_double(m_stmt, column); }
    std::optional<QString> optionalText(int column) const
    {
        if (sqlite3_column_type(m_stmt, column) == SQLITE_NULL)
            return std::nullopt;
        return text(column);
    }
    QString text(int column) const
    {
        // The text is fetched before its length, since this call may convert the value to UTF-8
        // and the length must be that of the converted bytes.
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

void exec(sqlite3 *db, const char *sql) { check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr)); }

// Anything finer than a microsecond is cut off. Saving and containsEntryCreatedAt both convert
// here, so equal times still compare equal in the database.
qint64 toMicroseconds(WallTime t)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

WallTime fromMicroseconds(qint64 us) { return WallTime(std::chrono::microseconds(us)); }

// readEntry reads these columns by position, so a change of order here must be made there too. The
// trailing space lets callers append their clauses directly.
const char *selectColumns =
    "SELECT id, createdAt, rawText, cleanedText, durationSeconds, modelId, presetName, targetAppBundleId "
    "FROM transcript_entry ";

TranscriptEntry readEntry(const Statement &s)
{
    return {QUuid::fromString(s.text(0)), fromMicroseconds(s.int64(1)), s.text(2), s.optionalText(3), s.real(4),
            s.text(5), s.optionalText(6), s.optionalText(7)};
}

// SQL function matches(rawText, cleanedText): the search of the history.
void matchesFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    // This is the matcher that page registered together with the function.
    const auto *matcher = static_cast<const LocalizedMatcher *>(sqlite3_user_data(context));
    for (int i = 0; i < 2; ++i) {
        // An entry without cleaned text has NULL here; its raw text alone can still match.
        if (sqlite3_value_type(args[i]) == SQLITE_NULL)
            continue;
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(args[i]));
        if (matcher->matches(text, sqlite3_value_bytes(args[i]))) {
            sqlite3_result_int(context, 1);
            return;
        }
    }
    sqlite3_result_int(context, 0);
}

} // namespace

QString HistoryStore::defaultPath()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return dataHome + QStringLiteral("/Scrivo/history.sqlite3");
}

HistoryStore::HistoryStore(const QString &path) { open(path); }

HistoryStore::HistoryStore(bool inMemory) { open(inMemory ? QStringLiteral(":memory:") : defaultPath()); }

// Accepts a null handle, and puts off the real close if a statement is still unfinalized.
HistoryStore::~HistoryStore() { sqlite3_close_v2(m_db); }

void HistoryStore::open(const QString &path)
{
    // An in-memory database must skip this step, or a real file named ":memory:" would appear in
    // the working directory.
    if (path != QLatin1String(":memory:")) {
        const QFileInfo info(path);
        QDir().mkpath(info.absolutePath());
        // Create the file owner-only before SQLite does; its journals inherit the mode.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // The descriptor is closed before SQLite opens the file, because closing one drops the
        // locks this process holds on that file. A failure to create it is left for SQLite to
        // report.
        if (fd >= 0)
            ::close(fd);
    }
    // SQLITE_OPEN_NOMUTEX turns off locking inside the connection, so two threads must not use it
    // at the same time.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The destructor does not run when a constructor throws, so the handle is closed here. SQLite
    // can hand one back even when opening failed.
    try {
        check(m_db, rc);
        // Waits up to two seconds for another connection's lock before reporting the database as
        // busy.
        sqlite3_busy_timeout(m_db, 2000);
        prepareSchema();
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

void HistoryStore::prepareSchema()
{
    // Reading the header first reports a corrupt or foreign file as SQLite does.
    auto scalar = [this](const char *sql) {
        Statement statement(m_db, sql);
        statement.step();
        return statement.int64(0);
    };
    const qint64 foundApplicationId = scalar("PRAGMA application_id");
    const qint64 foundVersion = scalar("PRAGMA user_version");
    const bool empty = scalar("SELECT count(*) FROM sqlite_schema") == 0;

    // A new file has no application id yet, so the id counts only once the database holds
    // something.
    if (!empty && foundApplicationId != applicationId)
        throw ScrivoError(ErrorKind::history,
                          QCoreApplication::translate("HistoryStore", "The file is a database of another application, not a Scrivo history."));
    if (foundVersion > schemaVersion)
        throw ScrivoError(ErrorKind::history,
                          QCoreApplication::translate("HistoryStore", "The history was written by a newer version of Scrivo."));

    // Comes after the checks, because switching to WAL writes to the file and a rejected one must
    // stay as it was. It also has to stay outside a transaction, where SQLite does not change the
    // journal mode.
    exec(m_db, "PRAGMA journal_mode=WAL");
    // Unlike WAL mode, this setting is not stored in the file, so it is set on each opening.
    exec(m_db, "PRAGMA synchronous=FULL");
    if (empty) {
        // Tables and both header numbers are committed together. If creation is interrupted, the
        // file is still empty and the next opening starts afresh.
        exec(m_db, "BEGIN IMMEDIATE");
        exec(m_db,
             "CREATE TABLE transcript_entry ("
             " pk INTEGER PRIMARY KEY,"
             " id TEXT NOT NULL,"
             " createdAt INTEGER NOT NULL," // microseconds since the Unix epoch
             " rawText TEXT NOT NULL,"
             " cleanedText TEXT,"
             " durationSeconds REAL NOT NULL,"
             " modelId TEXT NOT NULL,"
             " presetName TEXT,"
             " targetAppBundleId TEXT);"
             "CREATE INDEX transcript_entry_createdAt ON transcript_entry(createdAt);"
             "CREATE INDEX transcript_entry_id ON transcript_entry(id);"
             // Trigram index over the folded texts, used to narrow a search
             // before the exact test.
             "CREATE VIRTUAL TABLE transcript_search USING fts5(rawFolded, cleanedFolded,"
             " tokenize='trigram case_sensitive 1');");
        exec(m_db, ("PRAGMA application_id=" + std::to_string(applicationId)).c_str());
        exec(m_db, ("PRAGMA user_version=" + std::to_string(schemaVersion)).c_str());
        exec(m_db, "COMMIT");
    }
}

void HistoryStore::save(const QString &rawText, const std::optional<QString> &cleanedText, double durationSeconds,
                        const QString &modelId, const std::optional<QString> &presetName,
                        const std::optional<QString> &targetAppBundleId, bool incognito, WallTime createdAt)
{
    if (incognito)
        return;
    transaction([&] {
        Statement insert(m_db,
                         "INSERT INTO transcript_entry (id, createdAt, rawText, cleanedText, durationSeconds, modelId,"
                         " presetName, targetAppBundleId) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        // The id is stored as text and compared as text, so remove must spell it the same way:
        // upper case, without braces.
        insert.bind(1, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        insert.bind(2, toMicroseconds(createdAt));
        insert.bind(3, rawText);
        insert.bind(4, cleanedText);
        insert.bind(5, durationSeconds);
        insert.bind(6, modelId);
        insert.bind(7, presetName);
        insert.bind(8, targetAppBundleId);
        insert.step();

        Statement index(m_db, "INSERT INTO transcript_search (rowid, rawFolded, cleanedFolded) VALUES (?1, ?2, ?3)");
        // pk is an alias of the rowid, so this is the new entry's pk. It has to be read before
        // index.step() inserts a row of its own and changes the value.
        index.bind(1, qint64(sqlite3_last_insert_rowid(m_db)));
        index.bind(2, LocalizedMatcher::indexFold(rawText));
        // A missing cleaned text stays NULL in the index too, rather than becoming an empty
        // string.
        index.bind(3, cleanedText ? std::optional(LocalizedMatcher::indexFold(*cleanedText)) : std::nullopt);
        index.step();
    });
}

// Takes the write lock at the start, so body does not first read and then fail to become a writer.
// An exception from body or from COMMIT undoes everything and is passed on. Calls must not be
// nested, as SQLite refuses a BEGIN inside a transaction.
void HistoryStore::transaction(const std::function<void()> &body)
{
    exec(m_db, "BEGIN IMMEDIATE");
    try {
        body();
        exec(m_db, "COMMIT");
    } catch (...) {
        // Calls SQLite directly instead of exec, so a failing rollback cannot replace the error
        // being reported.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool HistoryStore::containsEntryCreatedAt(WallTime createdAt) const
{
    Statement query(m_db, "SELECT 1 FROM transcript_entry WHERE createdAt = ?1 LIMIT 1");
    query.bind(1, toMicroseconds(createdAt));
    return query.step();
}

QList<TranscriptEntry> HistoryStore::recent(int limit) const
{
    Statement query(m_db, (std::string(selectColumns) + "ORDER BY createdAt DESC LIMIT ?1").c_str());
    // SQLite reads a negative LIMIT as no limit, so a negative value is raised to 0 and gives an
    // empty list.
    query.bind(1, qint64(std::max(0, limit)));
    QList<TranscriptEntry> entries;
    while (query.step())
        entries.append(readEntry(query));
    return entries;
}

QList<TranscriptEntry> HistoryStore::all(const QString &searchQuery) const { return page(searchQuery, 0, -1); }

// A blank query lists everything, newest first. Otherwise up to two searches run: one over the
// newest rows, then, if that does not fill the page, one over the whole history. A negative limit
// means no limit, and a negative offset counts as 0.
QList<TranscriptEntry> HistoryStore::page(const QString &searchQuery, int offset, int limit) const
{
    const QString trimmed = trimmedWhitespaceAndNewlines(searchQuery);
    QList<TranscriptEntry> entries;
    const char *window = " LIMIT ?2 OFFSET ?3";
    auto bindWindow = [&](Statement &query) {
        query.bind(2, qint64(limit < 0 ? -1 : limit));
        query.bind(3, qint64(std::max(0, offset)));
    };
    if (trimmed.isEmpty()) {
        // ?1 is unused here; numbering the window alike keeps one binder.
        Statement query(m_db, (std::string(selectColumns) + "WHERE ?1 IS NULL ORDER BY createdAt DESC" + window).c_str());
        query.bind(1, std::optional<QString>());
        bindWindow(query);
        while (query.step())
            entries.append(readEntry(query));
        return entries;
    }
    // The exact test runs as a SQL function, so rows that fail it are never
    // decoded. When the trigram index can only over-approximate the test, it
    // narrows the rows first.
    LocalizedMatcher matcher(trimmed);
    // The function keeps a pointer to the local matcher, so it may run only during this call. Each
    // search registers it again before use, replacing the previous one.
    check(m_db, sqlite3_create_function_v2(m_db, "scrivo_matches", 2, SQLITE_UTF8, &matcher, matchesFunction,
                                           nullptr, nullptr, nullptr));
    // A word that many entries hold is found among the newest rows long before
    // the index has listed all its rows: look there first, and ask the index
    // only when that window does not fill the page.
    const bool narrowed = matcher.canUseTrigramIndex();
    if (narrowed && limit > 0) {
        // For offset 40 and limit 20 this looks at (40 + 20) * 20 = 1200 rows. Widening to 64 bits
        // before the sum keeps large values from overflowing.
        const qint64 newestRows = (qint64(std::max(0, offset)) + limit) * 20;
        // The inner LIMIT picks the newest rows before the match test, which bounds the work; the
        // outer window then counts matches only.
        Statement recentRows(m_db, (std::string("SELECT * FROM (") + selectColumns
                                    + "WHERE ?1 IS NULL ORDER BY createdAt DESC LIMIT ?4)"
                                      " WHERE scrivo_matches(rawText, cleanedText)" + window).c_str());
        recentRows.bind(1, std::optional<QString>());
        bindWindow(recentRows);
        recentRows.bind(4, newestRows);
        while (recentRows.step())
            entries.append(readEntry(recentRows));
        // A full page is final, since older rows could only add matches that come after it. A
        // short one cannot tell whether older matches exist, so its rows are thrown away and the
        // full search starts from the beginning.
        if (entries.size() == limit)
            return entries;
        entries.clear();
    }
    std::string sql = selectColumns;
    if (narrowed)
        sql += "WHERE pk IN (SELECT rowid FROM transcript_search WHERE transcript_search MATCH ?1) AND ";
    else
        sql += "WHERE ?1 IS NULL AND ";
    sql += std::string("scrivo_matches(rawText, cleanedText) ORDER BY createdAt DESC") + window;
    Statement query(m_db, sql.c_str());
    // Both forms of the query use ?1: as the phrase for the index, or as a NULL that makes its
    // condition true for each row.
    if (narrowed)
        query.bind(1, matcher.trigramPhrase());
    else
        query.bind(1, std::optional<QString>());
    bindWindow(query);
    while (query.step())
        entries.append(readEntry(query));
    return entries;
}

void HistoryStore::remove(const TranscriptEntry &entry)
{
    transaction([&] {
        // The index rows go first, because finding them needs the pk from transcript_entry. An
        // unknown id deletes nothing and is not an error.
        Statement index(m_db, "DELETE FROM transcript_search WHERE rowid IN"
                              " (SELECT pk FROM transcript_entry WHERE id = ?1)");
        index.bind(1, entry.id.toString(QUuid::WithoutBraces).toUpper());
        index.step();
        Statement del(m_db, "DELETE FROM transcript_entry WHERE id = ?1");
        del.bind(1, entry.id.toString(QUuid::WithoutBraces).toUpper());
        del.step();
    });
}

// Both tables are emptied together. SQLite can hand out the same pk again after a deletion, so a
// leftover index row would clash with a later entry.
void HistoryStore::clearAll()
{
    transaction([&] {
        exec(m_db, "DELETE FROM transcript_entry");
        exec(m_db, "DELETE FROM transcript_search");
    });
}

} // namespace scrivo
