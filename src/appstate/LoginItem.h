#pragma once

#include "appstate/Autostart.h"
#include "base/SerialExecutor.h"

#include <QObject>
#include <QString>

#include <memory>

namespace scrivo {

// "Start Scrivo when I log in", over the platform's autostart. Whether it is
// on is read once; turning it on and off happens on a worker of its own.
class LoginItem : public QObject {
    Q_OBJECT
public:
    explicit LoginItem(std::shared_ptr<Autostart> autostart, QObject *parent = nullptr);
    ~LoginItem() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    void waitForIdle() { m_writer.waitForIdle(); }

signals:
    void changed();

private:
    std::shared_ptr<Autostart> m_autostart;
    bool m_enabled = false;
    SerialExecutor m_writer;
};

} // namespace scrivo
