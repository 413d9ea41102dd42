#include "appstate/Preferences.h"

#include "base/Logging.h"

#include <QSettings>
#include <QStandardPaths>

namespace scrivo {

QString Preferences::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/scrivo/preferences.ini");
}

Preferences::Preferences(const QString &path) : m_path(path)
{
    QSettings settings(m_path, QSettings::IniFormat);
    for (const QString &key : settings.allKeys())
        m_values.insert(key, settings.value(key));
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
    return value(QStringLiteral("scrivo.terminalWindowClasses")).value_or(QVariant()).toStringList();
}

} // namespace scrivo
