#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>

class QMenu;

namespace scrivo {

// Platform seam for Scrivo's icon in the desktop's tray: its picture, tooltip
// and menu, where it sits (the popover opens next to it), and short messages
// beside it. GUI thread.
class SystemTray : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether the desktop shows tray icons at all; without one Scrivo opens
    // its settings window instead of running unseen.
    virtual bool isAvailable() const = 0;
    virtual void show() = 0;
    virtual bool isShown() const = 0;
    virtual void setIcon(const QIcon &icon) = 0;
    virtual void setToolTip(const QString &text) = 0;
    virtual void setMenu(QMenu *menu) = 0;
    // On screen; empty where the tray does not say.
    virtual QRect geometry() const = 0;
    // A message beside the icon; false where this tray shows none.
    virtual bool showMessage(const QString &title, const QString &message) = 0;

signals:
    // Clicked or double-clicked (the menu opens on its own).
    void activated();
};

// No tray: nothing shows, and Scrivo says so in its settings window.
class NoSystemTray : public SystemTray {
    Q_OBJECT
public:
    using SystemTray::SystemTray;
    bool isAvailable() const override { return false; }
    void show() override {}
    bool isShown() const override { return false; }
    void setIcon(const QIcon &) override {}
    void setToolTip(const QString &) override {}
    void setMenu(QMenu *) override {}
    QRect geometry() const override { return {}; }
    bool showMessage(const QString &, const QString &) override { return false; }
};

} // namespace scrivo
