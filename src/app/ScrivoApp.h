#pragma once

#include <QObject>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace scrivo {

// The application shell: the tray icon and its menu. Closing a window never
// quits; only Quit does.
class ScrivoApp : public QObject {
    Q_OBJECT
public:
    explicit ScrivoApp(QObject *parent = nullptr);
    ~ScrivoApp() override;

private:
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon *m_tray = nullptr;
};

} // namespace scrivo
