#pragma once

#include "base/SerialExecutor.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace scrivo {

// The user's preference file: QSettings INI at
// $XDG_CONFIG_HOME/scrivo/preferences.ini. It is read once, at construction;
// every write updates the in-memory copy at once and reaches the file in
// order on a worker of its own, so the GUI thread never waits for the disk.
class Preferences {
public:
    static QString defaultPath();
    explicit Preferences(const QString &path = defaultPath());
    ~Preferences(); // pending writes finish first
    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;

    // The stored value as read (or last written); none when the key is missing.
    std::optional<QVariant> value(const QString &key) const;
    void write(const QString &key, const QVariant &value);
    // Waits until every write so far is in the file.
    void flush();

    // Extra terminal window classes that paste with Control+Shift+V.
    QStringList extraTerminalClasses() const;
    const QString &path() const { return m_path; }

    // A file that was there but could not be read (not INI, not readable, a
    // folder) gives the defaults, and is not taken for a first start in
    // silence: `keepUnreadableAside` (the app at start, not --doctor) moves it
    // to <path>.unreadable-<date and time>, so writes do not go into it.
    struct Unreadable {
        QString keptAs; // empty until moved, or when it could not be
    };
    void keepUnreadableAside();
    const std::optional<Unreadable> &unreadable() const { return m_unreadable; }

private:
    QString m_path;
    QHash<QString, QVariant> m_values;
    std::optional<Unreadable> m_unreadable;
    SerialExecutor m_writer;
};

} // namespace scrivo
