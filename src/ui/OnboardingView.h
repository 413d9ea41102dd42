#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace scrivo {

class AppState;
class MicrophoneLevel;
class FittingScrollArea;
class ModelManager;

// The five-step setup wizard: welcome, microphone, paste permission, a first
// model, and a live test box. Every step can be passed without completing it.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    OnboardingView(AppState &appState, ModelManager &models, MicrophoneLevel &microphoneLevel, std::function<void()> onFinish,
                   QWidget *parent = nullptr);

    void setOnFinish(std::function<void()> onFinish) { m_onFinish = std::move(onFinish); }
    int currentStep() const { return m_step; }
    void goTo(int step);
    ~OnboardingView() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Return moves on, as a dialog's default button would (not inside the test box).
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *welcomeStep();
    QWidget *microphoneStep();
    QWidget *accessibilityStep();
    QWidget *modelStep();
    QWidget *testStep();
    void refresh();
    void growToContent();
    // Listens to the microphone while its step is on screen.
    void updateListening();
    void restartListening();
    void showLevel();
    QString profileId() const;

    AppState &m_appState;
    ModelManager &m_models;
    MicrophoneLevel &m_microphoneLevel;
    std::function<void()> m_onFinish;
    int m_step = 0;
    QList<QWidget *> m_capsules;
    QLabel *m_stepText = nullptr;
    QStackedWidget *m_pages = nullptr;
    FittingScrollArea *m_pagesArea = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QLabel *m_micSymbol = nullptr;
    QPushButton *m_micButton = nullptr;
    QLabel *m_micStatus = nullptr;
    QLabel *m_levelHint = nullptr;
    QProgressBar *m_level = nullptr;
    bool m_listening = false;
    bool m_heard = false;
    QLabel *m_pasteStatus = nullptr;
    QLabel *m_pasteSymbol = nullptr;
    QPushButton *m_pasteButton = nullptr;
    QButtonGroup *m_profile = nullptr;
    QLabel *m_selected = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QLabel *m_ready = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_retry = nullptr;
    QPushButton *m_download = nullptr;
    QLabel *m_testHint = nullptr;
    QPlainTextEdit *m_testBox = nullptr;
};

// Owns the wizard's window: kept across closing it with the close button (the
// next show brings back the same step) and released by "Done".
class OnboardingWindowController {
public:
    OnboardingWindowController() = default;
    OnboardingWindowController(const OnboardingWindowController &) = delete;
    OnboardingWindowController &operator=(const OnboardingWindowController &) = delete;
    ~OnboardingWindowController() { delete m_window.data(); }
    void show(AppState &appState, ModelManager &models, MicrophoneLevel &microphoneLevel);
    bool isShowing() const;
    QWidget *window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
};

} // namespace scrivo
