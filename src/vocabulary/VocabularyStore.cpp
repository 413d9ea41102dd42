/*
 * Loads, saves, imports and exports vocabularies as files and reports when the store's own file
 * changes. File contents are read and written in jobs on m_executor, which take copies of the path
 * and the shared cache rather than the store itself. current() parses the file again only when its
 * size or modification time differs from the cached ones, and save() marks the cache as out of
 * date. The watcher follows both the file and its folder, so that a file created or replaced later
 * is noticed too.
 */
#include "vocabulary/VocabularyStore.h"

#include "base/Error.h"
#include "base/Logging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <mutex>

namespace scrivo {

namespace {

// More than anyone types by hand; a bigger file is not a word list.
constexpr qint64 maxFileSize = 4 * 1024 * 1024;

ScrivoError fileError(const QString &message)
{
    return ScrivoError(ErrorKind::vocabularyFile, message);
}

// The size is tested before anything is read, so a huge file is never loaded into memory. Failures
// are thrown as ScrivoError with a text that names the file.
QString readText(const QString &file)
{
    QFile in(file);
    if (in.size() > maxFileSize)
        throw fileError(QCoreApplication::translate("VocabularyStore", "%1 is larger than 4 MB; that is not a word list.").arg(file));
    if (!in.open(QIODevice::ReadOnly))
        throw fileError(QCoreApplication::translate("VocabularyStore", "%1 could not be read: %2").arg(file, in.errorString()));
    QString text = QString::fromUtf8(in.readAll());
    // A byte order mark left at the start would become part of the first word.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return text;
}

void writeText(const QString &file, const QString &text)
{
    // The result is not tested: if the folder cannot be made, open() below fails and reports it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile replaces the target only at commit(), so a failed write leaves the old file as it
    // was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
        throw fileError(QCoreApplication::translate("VocabularyStore", "%1 could not be written: %2").arg(file, out.errorString()));
}

// Splits one line into trimmed fields; comma, semicolon and tab all separate, except inside
// quotes. Empty fields at the end are dropped, so "Grafana,," gives one field and a blank line
// gives none.
QStringList csvRow(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // A doubled quote inside quotes stands for one: "say ""hi""" becomes say "hi". The
            // second is skipped here, or it would end the quoted part.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"'))
                field += c, ++i;
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\t')) {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no separator after it and is added here.
    fields << field.trimmed();
    while (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

} // namespace

// What current() last read, with the file's size and time at that point. Jobs share it through a
// shared_ptr and hold the mutex while they use it; size -1 stands for a file that does not exist.
struct VocabularyStore::Cache {
    std::mutex mutex;
    bool known = false;
    qint64 size = -1;
    QDateTime modified;
    Vocabulary vocabulary;
};

VocabularyStore::VocabularyStore(QString path, QObject *parent)
    : QObject(parent), m_path(std::move(path)), m_cache(std::make_shared<Cache>())
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        watch(); // an editor that saves by rename replaces the watched file
        emit changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // True when the file has just appeared or come back. Other changes in the folder, and
        // those to a file already watched, are ignored here, the latter because fileChanged
        // reports them.
        if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path)) {
            watch();
            emit changed();
        }
    });
    watch();
}

// Waits for outstanding jobs before the members are destroyed.
VocabularyStore::~VocabularyStore() { m_executor.waitForIdle(); }

QString VocabularyStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/scrivo/vocabulary.txt");
}

// Can be called at any time, as it adds only what exists and is not yet watched. It has to be
// called again whenever the file or folder may have been created or replaced, because the watcher
// drops a path that is removed.
void VocabularyStore::watch()
{
    // inotify: no disk wait on this thread.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (QFileInfo::exists(folder) && !m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}

QCoro::Task<Vocabulary> VocabularyStore::current()
{
    QCoro::Task<Vocabulary> reading = m_executor.run([path = m_path, cache = m_cache] {
        const QFileInfo info(path);
        std::lock_guard lock(cache->mutex);
        // Size and time are taken before the text is read. If the file changes in between, the
        // recorded values no longer match it and the next call reads again.
        const qint64 size = info.exists() ? info.size() : -1;
        const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
        if (cache->known && size == cache->size && modified == cache->modified)
            return cache->vocabulary;
        try {
            // A missing file gives an empty vocabulary, while one that cannot be read leaves the
            // last good one in place.
            cache->vocabulary = size < 0 ? Vocabulary() : Vocabulary::parse(readText(path));
        } catch (const ScrivoError &e) {
            qCWarning(lcVocabulary).noquote() << "The vocabulary stays as it was:" << e.description();
        }
        // Recorded after a failed read as well, so the same file is not tried and logged at every
        // call, only once its size or time has changed or save() has run.
        cache->known = true;
        cache->size = size;
        cache->modified = modified;
        return cache->vocabulary;
    });
    co_return co_await reading;
}

QCoro::Task<void> VocabularyStore::save(Vocabulary vocabulary)
{
    QCoro::Task<void> writing = m_executor.run([path = m_path, cache = m_cache, vocabulary] {
        writeText(path, vocabulary.serialized());
        std::lock_guard lock(cache->mutex);
        // Comparing size and time could miss a write that changes neither. If writeText() throws,
        // this is not reached and the cache stays valid.
        cache->known = false; // read back at the next look
    });
    co_await writing;
    // The write has replaced the watched file, and a first save may have created its folder, which
    // could not be watched before.
    watch();
}

// Leaves the store's own file and cache alone and just returns what was read. A name ending in
// .csv, in any letter case, selects the CSV reader.
QCoro::Task<Vocabulary> VocabularyStore::importFrom(QString file)
{
    QCoro::Task<Vocabulary> reading = m_executor.run([file] {
        const QString text = readText(file);
        return file.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? parseCsv(text) : Vocabulary::parse(text);
    });
    co_return co_await reading;
}

QCoro::Task<void> VocabularyStore::exportTo(Vocabulary vocabulary, QString file)
{
    QCoro::Task<void> writing = m_executor.run([file, vocabulary] { writeText(file, vocabulary.serialized()); });
    co_await writing;
}

// Two filled fields make a replacement, one makes an entry: "k8s,Kubernetes" replaces, "Grafana"
// or "Grafana," adds a word. Rows with an empty first field are skipped.
Vocabulary VocabularyStore::parseCsv(const QString &text)
{
    Vocabulary vocabulary;
    bool first = true;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList fields = csvRow(line.trimmed());
        // Only the first row that is not blank can be a header, and it needs a second field: a
        // lone "spoken" is a word like any other.
        const bool header = first && fields.size() >= 2 && fields.at(0).compare(QLatin1String("spoken"), Qt::CaseInsensitive) == 0;
        // Blank rows at the top keep `first` true, so a header after them is still recognized.
        first = first && fields.isEmpty();
        if (header || fields.isEmpty() || fields.at(0).isEmpty())
            continue;
        if (fields.size() >= 2 && !fields.at(1).isEmpty())
            vocabulary.addReplacement({fields.at(0), fields.at(1)});
        else
            vocabulary.addEntry(fields.at(0));
    }
    return vocabulary;
}

} // namespace scrivo
