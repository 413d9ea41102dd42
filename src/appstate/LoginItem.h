#pragma once

#include "base/SerialExecutor.h"

#include <QObject>
#include <QString>

namespace scrivo {

// "Start Scrivo when I log in": an XDG autostart entry. Whether it exists is
// read once; writing and removing it happen on a worker of its own.
class LoginItem : public QObject {
    Q_OBJECT
public:
    // $XDG_CONFIG_HOME/autostart/app.scrivo.Scrivo.desktop
    static QString defaultPath();

    LoginItem(QString path, QString command, QObject *parent = nullptr);
    ~LoginItem() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    void waitForIdle() { m_writer.waitForIdle(); }

signals:
    void changed();

private:
    QString m_path;
    QString m_command;
    bool m_enabled = false;
    SerialExecutor m_writer;
};

} // namespace scrivo
