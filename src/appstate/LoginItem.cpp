#include "appstate/LoginItem.h"

#include "base/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace scrivo {

namespace {

// Exec= quoting of the desktop entry specification.
QString quotedForExec(const QString &path)
{
    QString escaped = path;
    for (const char *special : {"\\", "\"", "`", "$"})
        escaped.replace(QLatin1String(special), QLatin1String("\\") + QLatin1String(special));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString LoginItem::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/app.scrivo.Scrivo.desktop");
}

LoginItem::LoginItem(QString path, QString command, QObject *parent)
    : QObject(parent), m_path(std::move(path)), m_command(std::move(command))
{
    if (m_command.isEmpty())
        m_command = QCoreApplication::applicationFilePath();
    m_enabled = !m_path.isEmpty() && QFileInfo::exists(m_path);
}

LoginItem::~LoginItem() { m_writer.waitForIdle(); }

void LoginItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
    if (m_path.isEmpty())
        return;
    m_writer.post([path = m_path, command = m_command, enabled] {
        if (!enabled) {
            if (QFileInfo::exists(path) && !QFile::remove(path))
                qCWarning(lcApp).noquote() << "Could not remove the autostart entry" << path;
            return;
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral("[Desktop Entry]\n"
                                      "Type=Application\n"
                                      "Name=Scrivo\n"
                                      "Comment=Push-to-talk dictation\n"
                                      "Exec=%1\n"
                                      "Icon=app.scrivo.Scrivo\n"
                                      "Terminal=false\n"
                                      "X-GNOME-Autostart-enabled=true\n")
                           .arg(quotedForExec(command))
                           .toUtf8());
            if (file.commit())
                return;
        }
        qCWarning(lcApp).noquote() << "Could not write the autostart entry" << path;
    });
}

} // namespace scrivo
