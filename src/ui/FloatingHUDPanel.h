#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <functional>

namespace scrivo {

class AppState;

// The capsule near the bottom of the screen while a dictation runs: level
// meter, phase, hint and language badge. A frameless, translucent, always-on-
// top tool window that never takes focus.
class FloatingHUDView : public QWidget {
    Q_OBJECT
public:
    explicit FloatingHUDView(AppState &appState, QWidget *parent = nullptr);

    // The title line: the dictation's activity or phase, or a notice.
    QString titleText() const;
    QString hintText() const;
    bool showsNotice() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Widens the capsule to fit its texts (larger fonts, longer languages) and
    // tells screen readers the state and hint.
    void followText();
    // What the view shows has changed: repaint (a view painted off screen
    // hands on a frame instead).
    virtual void contentChanged() { update(); }
    // Room for the preview when there is one; the panel keeps its bottom edge.
    virtual void followPreview();
    AppState &m_appState;

private:
    // The meter as painted: whole half pixels, so that a level change the eye
    // cannot see (room noise, silence) costs no repaint.
    std::array<double, 5> meterBars(double level) const;
    void showLevel(double level);

    double m_shownLevel = 0; // eased towards the state's level
    std::array<double, 5> m_shownBars{};
    QVariantAnimation m_levelAnimation;
};

// Follows the dictation: shown from the start request until the dictation is
// back to idle, hidden at once.
class FloatingHUDPanel : public FloatingHUDView {
    Q_OBJECT
public:
    explicit FloatingHUDPanel(AppState &appState);
    void showNearBottomCenter();

    // Called with the window id once the window exists, so the platform can
    // make it sticky on all workspaces and keep it out of the task bar.
    std::function<void(WId)> onFirstShow;
    // A click on a notice (no model yet): open where it can be fixed.
    std::function<void()> onNoticeClicked;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void followState();
    void followPreview() override;
    // Centred above the bottom of the primary screen.
    void place();
    bool m_shownOnce = false;
};

} // namespace scrivo
