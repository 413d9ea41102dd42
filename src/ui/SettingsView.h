#pragma once

#include <QWidget>

#include <functional>

class QTabWidget;

namespace scrivo {

class AppState;

// The settings window: five tabs, opening on the first every time it is shown.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    SettingsView(AppState &appState, std::function<void()> onOpenOnboarding, QWidget *parent = nullptr);

    // Shows the window on its first tab (or `tab`), above the window the user was in.
    void present(int tab = 0);
    QTabWidget *tabs() const { return m_tabs; }

private:
    QTabWidget *m_tabs = nullptr;
};

} // namespace scrivo
