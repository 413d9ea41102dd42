#include "ui/FloatingHUDPanel.h"

#include "appstate/AppState.h"
#include "ui/HudContent.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace scrivo {

FloatingHUDView::FloatingHUDView(AppState &appState, QWidget *parent) : QWidget(parent), m_appState(appState)
{
    setFixedSize(HudContent::panelWidth, HudContent::panelHeight);
    m_levelAnimation.setDuration(80);
    m_levelAnimation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_levelAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { showLevel(value.toDouble()); });
    connect(&appState, &AppState::audioLevelChanged, this, [this] {
        const double target = double(m_appState.audioLevel());
        m_levelAnimation.stop();
        if (meterBars(target) == m_shownBars) { // nothing to see: no animation frames either
            m_shownLevel = target;
            return;
        }
        m_levelAnimation.setStartValue(m_shownLevel);
        m_levelAnimation.setEndValue(target);
        m_levelAnimation.start();
    });
    for (auto signal : {&AppState::stateChanged, &AppState::holdKeyChanged, &AppState::dictationActivityChanged,
                        &AppState::hudNoticeChanged, &AppState::microphoneInUseChanged})
        connect(&appState, signal, this, [this] {
            m_shownBars = meterBars(m_shownLevel);
            followPreview();
        });
    appState.settings().selectedLanguage.onChange(this, [this] { update(); }); // the language badge
    // Screen readers find the state, the hint and the words so far as the window's description.
    setAccessibleName(tr("Scrivo dictation"));
    connect(&appState, &AppState::dictationPreviewChanged, this, [this] { followPreview(); });
    followText();
}

bool FloatingHUDView::showsNotice() const
{
    return !m_appState.stateMachine().state().isBusy() && !m_appState.hudNotice().isEmpty();
}

QString FloatingHUDView::hintText() const
{
    if (showsNotice())
        return m_appState.hudNoticeKind() == AppState::HudNoticeKind::cleanup ? tr("Click here to open the AI Cleanup settings.")
                                                                              : tr("Click here to open the Models settings.");
    return HudContent::hint(m_appState.stateMachine().state(), m_appState.holdKeyName());
}

QString FloatingHUDView::titleText() const
{
    if (showsNotice())
        return m_appState.hudNotice();
    const QString activity = m_appState.dictationActivity();
    return activity.isEmpty() ? HudContent::title(m_appState.stateMachine().state(), m_appState.microphoneInUse()) : activity;
}

void FloatingHUDView::followText()
{
    const QString hint = hintText();
    QFont titleFont = font(), hintFont = font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    hintFont.setPixelSize(11);
    const double text = std::max(QFontMetricsF(titleFont).horizontalAdvance(titleText()),
                                 QFontMetricsF(hintFont).horizontalAdvance(hint));
    // Meter and gap on the left (56), badge and gaps on the right (70).
    int width = std::max(HudContent::panelWidth, int(std::ceil(56 + text + 70)));
    width += width % 2; // even, so it centres exactly
    if (const QScreen *shown = screen())
        width = std::min(width, shown->availableGeometry().width() - 32);
    const QString &preview = m_appState.dictationPreview();
    const QSize size(width, HudContent::panelHeight + (preview.isEmpty() ? 0 : HudContent::previewHeight));
    if (size != this->size())
        setFixedSize(size);
    QString description = hint.isEmpty() ? titleText() : titleText() + QLatin1Char(' ') + hint;
    if (!preview.isEmpty())
        description += QLatin1Char('\n') + preview;
    if (description != accessibleDescription()) {
        setAccessibleDescription(description);
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

std::array<double, 5> FloatingHUDView::meterBars(double level) const
{
    auto bars = HudContent::barHeights(level, m_appState.stateMachine().state().isRecording());
    for (double &bar : bars)
        bar = std::round(bar * 2) / 2;
    return bars;
}

void FloatingHUDView::showLevel(double level)
{
    m_shownLevel = level;
    const auto bars = meterBars(level);
    if (bars == m_shownBars)
        return;
    m_shownBars = bars;
    contentChanged();
}

void FloatingHUDView::followPreview()
{
    followText();
    contentChanged();
}

namespace {

QFont previewFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(12);
    return font;
}

} // namespace

void FloatingHUDView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = HudContent::panelHeight / 2.0;

    // Dark translucent capsule with a thin light border.
    p.setPen(QPen(QColor(255, 255, 255, int(0.16 * 255)), 1));
    p.setBrush(QColor(28, 28, 32, 225));
    p.drawRoundedRect(frame, radius, radius);

    const auto &state = m_appState.stateMachine().state();
    const bool recording = state.isRecording();

    // Level meter: five bars, 3 wide, 3 apart, in a 28 x 26 box.
    const auto heights = meterBars(m_shownLevel);
    const QColor barColor = recording ? QColor(0, 255, 255) : QColor(255, 255, 255, 128);
    p.setPen(Qt::NoPen);
    p.setBrush(barColor);
    const double meterX = 16, meterCenterY = HudContent::panelHeight / 2.0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const QRectF bar(meterX + 1 + double(i) * 6, meterCenterY - heights[i] / 2, 3, heights[i]);
        p.drawRoundedRect(bar, 1.5, 1.5);
    }

    // Title and hint.
    const double textX = meterX + 28 + 12;
    const QString hint = hintText();
    QFont titleFont = font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    QFont hintFont = font();
    hintFont.setPixelSize(11); // 10.5 rounded: pixel sizes are whole
    p.setPen(Qt::white);
    p.setFont(titleFont);
    const QFontMetricsF titleMetrics(titleFont), hintMetrics(hintFont);
    const double block = titleMetrics.height() + (hint.isEmpty() ? 0 : 1 + hintMetrics.height());
    double y = (HudContent::panelHeight - block) / 2 + titleMetrics.ascent();
    p.drawText(QPointF(textX, y), titleText());
    if (!hint.isEmpty()) {
        p.setFont(hintFont);
        p.setPen(QColor(255, 255, 255, int(0.68 * 255)));
        y += titleMetrics.descent() + 1 + hintMetrics.ascent();
        p.drawText(QPointF(textX, y), hintMetrics.elidedText(hint, Qt::ElideRight, width() - textX - 70));
    }

    // Language badge on a light capsule, right-aligned.
    QFont badgeFont(QStringLiteral("monospace"));
    badgeFont.setStyleHint(QFont::Monospace);
    badgeFont.setPixelSize(10);
    badgeFont.setBold(true);
    const QString badge = m_appState.selectedLanguage().shortBadge();
    const QFontMetricsF badgeMetrics(badgeFont);
    const QSizeF badgeSize(badgeMetrics.horizontalAdvance(badge) + 14, badgeMetrics.height() + 6);
    const QRectF badgeRect(width() - 16 - badgeSize.width(), (HudContent::panelHeight - badgeSize.height()) / 2, badgeSize.width(),
                           badgeSize.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, int(0.14 * 255)));
    p.drawRoundedRect(badgeRect, badgeRect.height() / 2, badgeRect.height() / 2);
    p.setFont(badgeFont);
    p.setPen(QColor(255, 255, 255, int(0.85 * 255)));
    p.drawText(badgeRect, Qt::AlignCenter, badge);

    // The words so far, the latest at the bottom.
    const QString &preview = m_appState.dictationPreview();
    if (preview.isEmpty() || height() <= HudContent::panelHeight)
        return;
    const QFont font = previewFont(this->font());
    const QFontMetricsF metrics(font);
    const double previewX = 20, previewWidth = width() - 2 * previewX;
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, int(0.9 * 255)));
    double lineY = HudContent::panelHeight - 4 + metrics.ascent();
    for (const QString &line : HudContent::lastLines(preview, metrics, previewWidth)) {
        p.drawText(QPointF(previewX, lineY), line);
        lineY += HudContent::previewLineHeight;
    }
}

FloatingHUDPanel::FloatingHUDPanel(AppState &appState) : FloatingHUDView(appState)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                   | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    connect(&appState, &AppState::stateChanged, this, &FloatingHUDPanel::followState);
    connect(&appState, &AppState::hudNoticeChanged, this, &FloatingHUDPanel::followState);
}

void FloatingHUDPanel::mousePressEvent(QMouseEvent *event)
{
    if (showsNotice() && onNoticeClicked) {
        hide();
        onNoticeClicked();
    }
    FloatingHUDView::mousePressEvent(event);
}

void FloatingHUDPanel::followPreview()
{
    // Keeps its bottom edge and stays centred as it grows.
    FloatingHUDView::followPreview();
    if (isVisible())
        place();
}

void FloatingHUDPanel::place()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + area.height() - HudContent::bottomMargin - height());
}

void FloatingHUDPanel::followState()
{
    const bool busy = m_appState.stateMachine().state().isBusy() || showsNotice();
    if (busy && !isVisible())
        showNearBottomCenter();
    else if (!busy && isVisible())
        hide();
}

void FloatingHUDPanel::showNearBottomCenter()
{
    place();
    show();
    raise();
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (onFirstShow)
            onFirstShow(winId());
    }
}

} // namespace scrivo
