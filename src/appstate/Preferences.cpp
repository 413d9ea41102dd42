/*
 * Loads the preference file into memory once and answers reads from there. A write changes memory
 * first and then queues the file update on a worker, so reads never wait for the disk. Flushing
 * and destruction wait for that queue.
 */
#include "appstate/Preferences.h"

#include "base/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace scrivo {

QString Preferences::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/scrivo/preferences.ini");
}

Preferences::Preferences(const QString &path) : m_path(path)
{
    const QFileInfo file(m_path);
    QSettings settings(m_path, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    // A file that does not exist is no error, just an empty set of values. One that exists but
    // cannot be parsed or read leaves the map empty and is marked, so it can be moved aside later.
    if (file.exists() && (settings.status() != QSettings::NoError || !file.isFile() || !file.isReadable())) {
        qCWarning(lcApp).noquote() << "The preference file" << m_path << "could not be read; the defaults apply";
        m_unreadable = Unreadable{};
        return;
    }
    for (const QString &key : keys)
        m_values.insert(key, settings.value(key));
}

void Preferences::keepUnreadableAside()
{
    // Does nothing for a readable file, or once the move has succeeded; after a failed move the
    // next call tries again.
    if (!m_unreadable || !m_unreadable->keptAs.isEmpty())
        return;
    // Queued writes open the same path, so they must end before the rename.
    m_writer.waitForIdle();
    const QString aside = m_path + QStringLiteral(".unreadable-")
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QDir().rename(m_path, aside)) {
        m_unreadable->keptAs = aside;
        qCWarning(lcApp).noquote() << "The unreadable preference file is kept as" << aside;
    } else {
        qCWarning(lcApp).noquote() << "The unreadable preference file" << m_path << "could not be moved aside";
    }
}

Preferences::~Preferences() { m_writer.waitForIdle(); }

std::optional<QVariant> Preferences::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

void Preferences::write(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
    // The job owns copies and opens its own QSettings, sharing nothing with the map. If it fails,
    // the new value still holds in memory for this run.
    m_writer.post([path = m_path, key, value] {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(key, value);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            qCWarning(lcApp).noquote() << "Could not write the preference" << key << "to" << path;
    });
}

void Preferences::flush() { m_writer.waitForIdle(); }

QStringList Preferences::extraTerminalClasses() const
{
    // An unset key becomes an invalid QVariant, which converts to an empty list.
    return value(QStringLiteral("scrivo.terminalWindowClasses")).value_or(QVariant()).toStringList();
}

} // namespace scrivo
