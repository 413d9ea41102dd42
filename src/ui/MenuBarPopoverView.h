#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace scrivo {

class AppState;
class ModelManager;

// The everyday control surface that opens from the tray icon: state, status
// line, language and model, cleanup preset, incognito, the three newest
// transcripts (a click copies one) and the window buttons. A popup: it closes
// when it loses focus or on Escape.
class MenuBarPopoverView : public QWidget {
    Q_OBJECT
public:
    // No "Check for Updates…" without `onCheckForUpdates` (the package manager updates Scrivo).
    MenuBarPopoverView(AppState &appState, ModelManager &models, std::function<void()> onOpenOnboarding,
                       std::function<void()> onOpenSettings, std::function<void()> onCheckForUpdates,
                       QWidget *parent = nullptr);

    // Next to the tray icon's rectangle, or near the cursor when it is unknown.
    void showNear(const QRect &anchor);

private:
    void refresh();
    void rebuildRecent();

    AppState &m_appState;
    ModelManager &m_models;
    QWidget *m_statusDot = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_warning = nullptr;
    QLabel *m_warningTitle = nullptr;
    QWidget *m_warningButtons = nullptr;
    QWidget *m_warningProgressRow = nullptr;
    QProgressBar *m_warningProgress = nullptr;
    QLabel *m_warningPercent = nullptr;
    QLabel *m_cleanup = nullptr;
    QCheckBox *m_incognito = nullptr;
    QWidget *m_recentSection = nullptr;
    QVBoxLayout *m_recentList = nullptr;
};

} // namespace scrivo
