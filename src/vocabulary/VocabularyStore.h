#pragma once

#include "base/SerialExecutor.h"
#include "vocabulary/Vocabulary.h"

#include <QCoro/QCoroTask>
#include <QFileSystemWatcher>
#include <QObject>

#include <memory>

namespace scrivo {

// The vocabulary file, $XDG_CONFIG_HOME/scrivo/vocabulary.txt (UTF-8). Every
// file access runs on the store's worker. `current()` looks at the file's
// size and modification time and reads it again only when they changed, so a
// change made by another editor applies to the next dictation; a file that
// cannot be read keeps the last good vocabulary. The watcher tells the
// settings tab when the file changed under it. Main thread.
class VocabularyStore : public QObject {
    Q_OBJECT
public:
    explicit VocabularyStore(QString path = defaultPath(), QObject *parent = nullptr);
    ~VocabularyStore() override;

    static QString defaultPath();
    const QString &path() const { return m_path; }

    // The vocabulary as the file holds it now; never fails (none: empty).
    QCoro::Task<Vocabulary> current();
    // Writes the file whole (through a temporary file and a rename); throws
    // ScrivoError with the reason when it cannot.
    QCoro::Task<void> save(Vocabulary vocabulary);

    // Reads a list to import: the vocabulary format, or CSV (a row of one
    // field is an entry, of two a replacement "spoken,written"; a header row
    // "spoken,written" is skipped). Throws ScrivoError when unreadable.
    QCoro::Task<Vocabulary> importFrom(QString file);
    // Writes the vocabulary in the file's own format to another file.
    QCoro::Task<void> exportTo(Vocabulary vocabulary, QString file);

    static Vocabulary parseCsv(const QString &text);

signals:
    // The file was changed (by Scrivo or by another program).
    void changed();

private:
    void watch();

    struct Cache;
    QString m_path;
    std::shared_ptr<Cache> m_cache;
    QFileSystemWatcher m_watcher;
    SerialExecutor m_executor;
};

} // namespace scrivo
