/*
 * Runs a five-page setup wizard and the window that holds it. The constructor builds the pages up
 * front and stores the widgets that change; refresh() then rewrites their text and visibility from
 * AppState, ModelManager and m_step. Navigation goes through goTo(), while permission, hold key,
 * model choice and download changes reach refresh() by signal or setting callback. The live
 * microphone level takes a path of its own: updateListening() starts and stops the stream, and
 * showLevel() draws what it reports. The controller at the end creates the window on demand,
 * reuses it after a plain close and drops it when the user finishes.
 */
#include "ui/OnboardingView.h"

#include "ui/ThemedIcon.h"
#include "ui/ThemeColours.h"
#include "appstate/AppState.h"
#include "ui/CloseKeys.h"
#include "ui/FittingScrollArea.h"
#include "ui/TrayIcons.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace scrivo {

namespace {

// The size is in pixels, so the glyph does not follow the desktop's font size as title() does.
QLabel *symbol(const QString &text, const QColor &colour, int size, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(size);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    ThemeColours::useTextColour(label, colour);
    return label;
}

// The scale multiplies the label's own point size, so headings follow the desktop font: 10 pt at
// 1.6 gives 16 pt. This relies on a font that is sized in points.
QLabel *title(const QString &text, double scale, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Word wrap makes the label's height depend on its width, which is why growToContent() asks the
// layout for a height at a given width.
QLabel *body(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    ThemeColours::useSecondaryText(label);
    return label;
}

// A step's column: centred vertically by the stretches around it (added by
// the caller's last addStretch and this first one); labels take the width.
QWidget *page(QWidget *parent, QVBoxLayout *&column)
{
    auto *widget = new QWidget(parent);
    column = new QVBoxLayout(widget);
    column->setSpacing(12);
    column->addStretch();
    return widget;
}


} // namespace

// The widgets come first and the connections after them, because refresh() uses widgets from all
// five pages without null checks.
OnboardingView::OnboardingView(AppState &appState, ModelManager &models, MicrophoneLevel &microphoneLevel,
                               std::function<void()> onFinish, QWidget *parent)
    : QWidget(parent), m_appState(appState), m_models(models), m_microphoneLevel(microphoneLevel), m_onFinish(std::move(onFinish))
{
    setObjectName(QStringLiteral("onboarding"));
    // The minimum width is measured in characters, about 70 of them, so it grows with the font.
    setMinimumWidth(fontMetrics().averageCharWidth() * 70);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    // The step as text (read by screen readers too), over a row of capsules.
    m_stepText = new QLabel(this);
    m_stepText->setObjectName(QStringLiteral("stepIndicator"));
    m_stepText->setAlignment(Qt::AlignCenter);
    ThemeColours::useSecondaryText(m_stepText);
    column->addWidget(m_stepText);
    auto *indicator = new QHBoxLayout;
    indicator->setContentsMargins(40, 0, 40, 0);
    // One capsule for each page. refresh() takes the total in "Step 1 of 5" from this list, so the
    // loop's count, the pages added below and the upper limit of 4 in goTo() and the Continue
    // handler have to change together.
    for (int i = 0; i < 5; ++i) {
        auto *capsule = new QFrame(this);
        capsule->setFixedHeight(4);
        capsule->setAutoFillBackground(true);
        m_capsules << capsule;
        indicator->addWidget(capsule);
    }
    column->addLayout(indicator);

    m_pages = new QStackedWidget(this);
    // The order of these calls defines the step numbers. updateListening() expects the microphone
    // page at 1, and goTo() and refresh() expect the test page at 4.
    m_pages->addWidget(welcomeStep());
    m_pages->addWidget(microphoneStep());
    m_pages->addWidget(accessibilityStep());
    m_pages->addWidget(modelStep());
    m_pages->addWidget(testStep());
    m_pagesArea = new FittingScrollArea(this);
    m_pagesArea->setWidget(m_pages);
    column->addWidget(m_pagesArea, 1);

    auto *navigation = new QHBoxLayout;
    m_back = new QPushButton(themedIcon(QStringLiteral("go-previous")), tr("&Back"), this);
    m_next = new QPushButton(tr("&Continue"), this);
    // Qt gives a default button its Enter key handling inside a QDialog, and this is a plain
    // QWidget, so keyPressEvent() supplies that behaviour.
    m_next->setDefault(true);
    navigation->addWidget(m_back);
    navigation->addStretch();
    navigation->addWidget(m_next);
    column->addLayout(navigation);
    connect(m_back, &QPushButton::clicked, this, [this] { goTo(m_step - 1); });
    // Steps 0 to 3 advance, and on step 4 the same button finishes. Polling is stopped before the
    // callback, because the callback may close this view and schedule its deletion.
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_step < 4) {
            goTo(m_step + 1);
            return;
        }
        m_appState.stopAccessibilityPolling();
        if (m_onFinish)
            m_onFinish();
    });

    // Both signals must have the same member pointer type, or the braced list would not compile. A
    // signal with other parameters needs a connect of its own.
    for (auto signal : {&AppState::permissionsChanged, &AppState::holdKeyChanged})
        connect(&appState, signal, this, &OnboardingView::refresh);
    appState.settings().selectedModelId.onChange(this, [this] { refresh(); });
    connect(&models, &ModelManager::statusesChanged, this, &OnboardingView::refresh);
    // Permissions are brought up to date before the first drawing. The direct refresh() fills the
    // labels that were created empty, even if no signal was emitted.
    appState.refreshPermissions();
    refresh();
}

QWidget *OnboardingView::welcomeStep()
{
    QVBoxLayout *column = nullptr;
    QWidget *widget = page(this, column);
    auto *logo = new QLabel(widget);
    // The pixmap is requested at the label's pixel ratio, so the logo stays sharp on a scaled
    // screen.
    logo->setPixmap(TrayIcons::application().pixmap(QSize(52, 52), logo->devicePixelRatioF()));
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo);
    column->addWidget(title(tr("Welcome to Scrivo"), 1.6, widget));
    column->addWidget(body(tr("Hold a key, speak, and let go: Scrivo types what you said. Your voice is "
                              "transcribed on this computer and never uploaded."),
                           widget));
    // Settings that could not be read: this is not a first start, and the user should know why it looks like one.
    if (!m_appState.preferencesNotice().isEmpty()) {
        // The notice is read once, while the page is built; refresh() does not update it.
        auto *notice = body(m_appState.preferencesNotice(), widget);
        notice->setObjectName(QStringLiteral("preferencesNotice"));
        notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ThemeColours::useTextColour(notice, ThemeColours::warning(palette()));
        column->addWidget(notice);
    }
    column->addStretch();
    return widget;
}

// The symbol, status and button start empty and are filled by refresh(). The hint and the bar
// belong to showLevel() and restartListening().
QWidget *OnboardingView::microphoneStep()
{
    QVBoxLayout *column = nullptr;
    QWidget *widget = page(this, column);
    m_micSymbol = symbol(QString(), ThemeColours::warning(palette()), 40, widget);
    column->addWidget(m_micSymbol);
    column->addWidget(title(tr("Microphone"), 1.3, widget));
    column->addWidget(body(tr("Scrivo records from the microphone that your desktop's sound settings choose. "
                              "The recording stays on this computer."),
                           widget));
    m_micStatus = body(QString(), widget);
    m_micStatus->setObjectName(QStringLiteral("microphoneStatus"));
    column->addWidget(m_micStatus);
    // "Say something": a live level from a stream of its own, off the GUI thread.
    m_levelHint = body(tr("Say something: the bar moves when Scrivo hears you."), widget);
    m_levelHint->setObjectName(QStringLiteral("microphoneLevelHint"));
    column->addWidget(m_levelHint);
    m_level = new QProgressBar(widget);
    m_level->setObjectName(QStringLiteral("microphoneLevel"));
    m_level->setAccessibleName(tr("Microphone level"));
    m_level->setRange(0, 100);
    m_level->setValue(0);
    m_level->setTextVisible(false);
    m_level->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
    column->addWidget(m_level, 0, Qt::AlignCenter);
    // This sets the initial visibility of the hint and the bar. updateListening() asks canShow()
    // again before it starts the stream.
    const bool canShowLevel = m_microphoneLevel.canShow();
    m_levelHint->setVisible(canShowLevel);
    m_level->setVisible(canShowLevel);
    connect(&m_microphoneLevel, &MicrophoneLevel::changed, this, &OnboardingView::showLevel);
    m_micButton = new QPushButton(widget);
    m_micButton->setObjectName(QStringLiteral("grantMicrophone"));
    connect(m_micButton, &QPushButton::clicked, this, [this] {
        m_appState.requestMicrophonePermission();
        restartListening(); // a microphone plugged in meanwhile is heard at once
    });
    column->addWidget(m_micButton, 0, Qt::AlignCenter);
    column->addStretch();
    return widget;
}

// The symbol, status and button text follow accessibilityGranted() in refresh(), while the
// description of the paste path is read once here. The button makes the same call in both states;
// just its label changes.
QWidget *OnboardingView::accessibilityStep()
{
    QVBoxLayout *column = nullptr;
    QWidget *widget = page(this, column);
    m_pasteSymbol = symbol(QString(), ThemeColours::warning(palette()), 40, widget);
    column->addWidget(m_pasteSymbol);
    column->addWidget(title(tr("Typing into Applications"), 1.3, widget));
    column->addWidget(body(tr("Scrivo puts the text at your cursor in any application by pasting it, and then "
                              "gives your clipboard back."),
                           widget));
    m_pasteStatus = body(QString(), widget);
    m_pasteStatus->setObjectName(QStringLiteral("typingStatus"));
    column->addWidget(m_pasteStatus);
    column->addWidget(body(m_appState.pastePathDescription(), widget));
    m_pasteButton = new QPushButton(widget);
    m_pasteButton->setObjectName(QStringLiteral("openAccessibility"));
    connect(m_pasteButton, &QPushButton::clicked, this, [this] { m_appState.openAccessibilitySettings(); });
    column->addWidget(m_pasteButton, 0, Qt::AlignCenter);
    column->addStretch();
    return widget;
}

// The lower half shows one state at a time: progress, the ready line, an error with Try Again, or
// the download button. refresh() chooses by the status kind, so a new kind has to be placed there
// or nothing is shown for it.
QWidget *OnboardingView::modelStep()
{
    QVBoxLayout *column = nullptr;
    QWidget *widget = page(this, column);
    column->addWidget(symbol(QStringLiteral("⬇"), ThemeColours::link(palette()), 40, widget));
    column->addWidget(title(tr("Speech Model"), 1.3, widget));
    column->addWidget(body(tr("Scrivo needs a speech model on this computer. Choose one for the languages you speak."),
                           widget));

    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_profile = new QButtonGroup(widget);
    const QList<std::pair<QString, QString>> profiles = {
        {WhisperModelInfo::defaultModelId, tr("&English only (~140 MB)")},
        {WhisperModelInfo::recommendedMultilingualModelId, tr("&Multilingual, 99 languages (~190 MB)")},
    };
    // Radio buttons: one choice of two, and announced as such.
    auto *choices = new QVBoxLayout;
    // The button id is the list index, 0 for English and 1 for multilingual. refresh() looks the
    // buttons up by these numbers, so reordering the list means changing it too.
    for (int i = 0; i < profiles.size(); ++i) {
        auto *choice = new QRadioButton(profiles[i].second, widget);
        choice->setProperty("modelId", profiles[i].first);
        m_profile->addButton(choice, i);
        choices->addWidget(choice);
    }
    segments->addLayout(choices);
    m_profile->setExclusive(true);
    // idClicked comes from a user's click and not from setChecked(), so refresh() can tick a
    // button without writing the settings back. The English-only model forces English. With the
    // multilingual one, a German desktop gives German and an English desktop gives Auto-Detect.
    connect(m_profile, &QButtonGroup::idClicked, this, [this](int id) {
        const QString modelId = m_profile->button(id)->property("modelId").toString();
        m_appState.selectModel(modelId);
        // Multilingual: the desktop's language when it is not English, else Auto-Detect.
        const DictationLanguage desktop = DictationLanguage::forLocale(QLocale());
        m_appState.selectLanguage(!WhisperModelInfo::isMultilingualModel(modelId) ? DictationLanguage(DictationLanguage::english)
                                  : desktop.requiresMultilingualModel()          ? desktop
                                                                                 : DictationLanguage(DictationLanguage::automatic));
    });
    auto *segmentRow = new QWidget(widget);
    segmentRow->setLayout(segments);
    segmentRow->setAccessibleName(tr("Speech model"));
    column->addWidget(segmentRow, 0, Qt::AlignCenter);

    m_selected = body(QString(), widget);
    column->addWidget(m_selected);
    auto *progressRow = new QHBoxLayout;
    m_progress = new QProgressBar(widget);
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setMinimumWidth(260);
    m_progressText = body(QString(), widget);
    progressRow->addStretch();
    progressRow->addWidget(m_progress);
    progressRow->addWidget(m_progressText);
    progressRow->addStretch();
    column->addLayout(progressRow);
    m_ready = symbol(tr("✔ The model is on this computer."), ThemeColours::positive(palette()), 14, widget);
    column->addWidget(m_ready);
    m_error = body(QString(), widget);
    m_error->setObjectName(QStringLiteral("modelError"));
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ThemeColours::useTextColour(m_error, ThemeColours::negative(palette()));
    column->addWidget(m_error);
    m_retry = new QPushButton(tr("&Try Again"), widget);
    m_download = new QPushButton(widget);
    m_download->setObjectName(QStringLiteral("downloadModel"));
    // Both buttons start the same download. The model id is worked out at the click, so it matches
    // the choice made by then.
    for (QPushButton *button : {m_retry, m_download}) {
        connect(button, &QPushButton::clicked, this, [this] { m_models.downloadModel(profileId()); });
        column->addWidget(button, 0, Qt::AlignCenter);
    }
    column->addStretch();
    return widget;
}

// The box is an ordinary editable field. It has to hold the focus to receive the dictated text,
// which goTo() takes care of on arrival.
QWidget *OnboardingView::testStep()
{
    QVBoxLayout *column = nullptr;
    QWidget *widget = page(this, column);
    column->addWidget(title(tr("Try It"), 1.3, widget));
    m_testHint = body(QString(), widget);
    column->addWidget(m_testHint);
    auto *box = m_testBox = new QPlainTextEdit(widget);
    box->setObjectName(QStringLiteral("liveTestBox"));
    box->setAccessibleName(tr("Test field"));
    box->setMinimumHeight(110);
    box->setTabChangesFocus(true); // Tab leaves the field, to Back and Done
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid rgba(128,128,128,90); border-radius: 8px; padding: 6px; }"));
    column->addWidget(box);
    column->addStretch();
    return widget;
}

// Reduces the selection to one of the two models offered here. If another multilingual model is
// selected, this still returns the recommended multilingual one, and that is what the page
// describes and downloads.
QString OnboardingView::profileId() const
{
    return m_appState.isSelectedModelMultilingual() ? WhisperModelInfo::recommendedMultilingualModelId
                                                    : WhisperModelInfo::defaultModelId;
}

// Deleting a view that is still visible does not reach hideEvent() below, since this class's part
// is gone by the time QWidget's destructor runs. The stream is therefore stopped here.
OnboardingView::~OnboardingView()
{
    if (m_listening)
        m_microphoneLevel.stop();
}

// Qt has already marked the widget visible at this point, so updateListening() sees the new state.
// The same holds for hideEvent(), where isVisible() is already false after a hide() or close.
void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateListening();
}

void OnboardingView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateListening();
}

// Safe to call after any change of step or visibility: m_listening remembers the last state, so
// start() and stop() come strictly in turn and repeated calls do nothing.
void OnboardingView::updateListening()
{
    const bool wanted = isVisible() && m_step == 1 && m_microphoneLevel.canShow();
    if (wanted == m_listening)
        return;
    // The flag is set before start(), so a level reported from within that call already passes the
    // check in showLevel().
    m_listening = wanted;
    if (wanted)
        m_microphoneLevel.start();
    else
        m_microphoneLevel.stop();
}

// Does nothing unless the stream is running. Clearing m_listening is what makes the final
// updateListening() see a difference and start again; with the flag left set it would return
// early. The hint, its colour and the bar are reset because an earlier problem may have changed or
// hidden them.
void OnboardingView::restartListening()
{
    if (!m_listening)
        return;
    m_microphoneLevel.stop();
    m_listening = false;
    m_heard = false;
    m_levelHint->setText(tr("Say something: the bar moves when Scrivo hears you."));
    ThemeColours::useSecondaryText(m_levelHint);
    m_level->setValue(0);
    m_level->show();
    updateListening();
}

// A problem is shown even when the view is no longer listening, which is why it is tested first. A
// late level after stop() is dropped by the second test, so it cannot move the bar.
void OnboardingView::showLevel()
{
    const QString problem = m_microphoneLevel.problem();
    if (!problem.isEmpty()) {
        m_level->hide();
        m_levelHint->setText(tr("Scrivo can't listen to the microphone: %1").arg(problem));
        ThemeColours::useTextColour(m_levelHint, ThemeColours::negative(palette()));
        return;
    }
    if (!m_listening)
        return;
    const float level = m_microphoneLevel.level();
    m_level->show();
    // The level is a fraction and the bar runs from 0 to 100: 0.037 is drawn as 4. From 0.05
    // upwards the hint changes to its success text, and m_heard keeps it there when the speaker
    // pauses.
    m_level->setValue(int(std::lround(level * 100)));
    if (!m_heard && level >= 0.05f) {
        m_heard = true;
        m_levelHint->setText(tr("✔ Scrivo hears you."));
        ThemeColours::useTextColour(m_levelHint, ThemeColours::positive(palette()));
    }
}

// Out-of-range steps are clamped, so -1 becomes 0 and 5 becomes 4. refresh() must come first: it
// switches the page, and the test box has to be on the current page before it can take the focus.
void OnboardingView::goTo(int step)
{
    m_step = std::clamp(step, 0, 4);
    refresh();
    updateListening();
    if (m_step == 4)
        m_testBox->setFocus(); // ready for the dictation
}

// Handles Enter that the focused child left unhandled. With a radio button focused, for example,
// it counts as Continue. The test box is excluded so that Enter there stays a line break.
void OnboardingView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_testBox->hasFocus()) {
        // Enter presses the focused button (Back goes back); elsewhere it is Continue.
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        (focused ? focused : m_next)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Redraws the whole wizard, hidden pages included, so that a page is up to date when it is
// reached. It also runs on each statusesChanged signal, so it should stay cheap and must not
// change settings.
void OnboardingView::refresh()
{
    using Kind = ModelManager::ModelStatus::Kind;
    // The current step counts as filled: on step 2 the capsules 0, 1 and 2 are highlighted.
    for (int i = 0; i < m_capsules.size(); ++i)
        m_capsules[i]->setBackgroundRole(i <= m_step ? QPalette::Highlight : QPalette::Mid);
    m_stepText->setText(tr("Step %1 of %2").arg(m_step + 1).arg(m_capsules.size()));
    m_pages->setCurrentIndex(m_step);
    m_back->setVisible(m_step >= 1);
    m_next->setText(m_step == 4 ? tr("&Done") : tr("&Continue"));

    const bool mic = m_appState.microphoneGranted();
    m_micSymbol->setPixmap(TrayIcons::symbol(mic ? QStringLiteral("mic-granted") : QStringLiteral("mic-missing"))
                               .pixmap(QSize(48, 48), devicePixelRatioF()));
    m_micStatus->setText(mic ? tr("Working: the sound server has a microphone for Scrivo.")
                             : tr("Not available here: the sound server reports no microphone. Connect one, or "
                                  "choose it in the sound settings."));
    m_micButton->setText(mic ? tr("Check &Again") : tr("Open &Sound Settings"));
    const bool paste = m_appState.accessibilityGranted();
    m_pasteSymbol->setText(paste ? QStringLiteral("✔") : QStringLiteral("⚠"));
    ThemeColours::useTextColour(m_pasteSymbol, paste ? ThemeColours::positive(palette()) : ThemeColours::warning(palette()));
    m_pasteStatus->setText(paste ? tr("Working: Scrivo can type into other applications in this session.")
                                 : tr("Not available here: Scrivo can't type into other applications in this "
                                      "session. Your words will wait on the clipboard for you to paste."));
    m_pasteButton->setText(paste ? tr("Check &Again") : tr("&What to Do"));

    const QString id = profileId();
    m_profile->button(WhisperModelInfo::isMultilingualModel(id) ? 1 : 0)->setChecked(true);
    // An id that is not in the catalogue yields no info; the raw id and a fixed size label stand
    // in for it.
    const auto info = WhisperModelInfo::info(id);
    const QString size = info ? info->sizeLabel : QStringLiteral("~140 MB");
    m_selected->setText(tr("Chosen: %1 (%2)").arg(info ? info->displayName : id, size));
    const auto status = m_models.status(id);
    const bool downloading = status.kind == Kind::downloading;
    m_progress->setVisible(downloading);
    m_progressText->setVisible(downloading);
    // Progress is a fraction. The bar has 1000 steps to move smoothly while the text shows whole
    // percent: 0.1234 gives 123 on the bar and 12 in the text, both rounded down.
    m_progress->setValue(int(status.progress * 1000));
    m_progressText->setText(tr("%1 downloaded").arg(QLocale().toString(int(status.progress * 100)) + QLocale().percent()));
    // A model that is loading or loaded is on disk as well, so the ready line stays while it goes
    // into memory.
    m_ready->setVisible(status.kind == Kind::downloaded || status.kind == Kind::loading || status.kind == Kind::loaded);
    m_error->setVisible(status.kind == Kind::error);
    m_error->setText(status.message);
    m_retry->setVisible(status.kind == Kind::error);
    m_download->setVisible(status.kind == Kind::notDownloaded);
    m_download->setText(tr("&Download Model (%1)").arg(size));

    m_testHint->setText(tr("Hold %1, speak a sentence, and let go: the text appears here.")
                            .arg(m_appState.holdKeyName()));
    growToContent();
}

// Grows the window but does not shrink it. As a child widget the view leaves its size to the
// parent, and before it is shown the controller sets the size.
void OnboardingView::growToContent()
{
    // A message that appears later (a failed download names a folder) takes
    // lines the window did not have when it opened: it grows, within the screen.
    if (!isWindow() || !isVisible() || !layout())
        return;
    // The sizes cached on the way up still hold the step's old height: drop them.
    if (QWidget *step = m_pages->currentWidget(); step && step->layout())
        step->layout()->invalidate();
    m_pages->updateGeometry();
    m_pagesArea->updateGeometry();
    layout()->invalidate();
    layout()->activate();
    auto neededAt = [this](int w) { return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : sizeHint().height(); };
    int w = width();
    int needed = neededAt(w);
    if (needed <= height())
        return;
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, w, needed);
    // On a 1280 by 720 area the limits are 648 high and 1152 wide. The max() keeps a window that
    // is already wider from being narrowed.
    const int tallest = int(room.height() * 0.9), widest = std::max(w, int(room.width() * 0.9));
    // On a short screen (a large scale) the text gets more width instead, so that no line is cut.
    while (needed > tallest && w < widest) {
        // Widens in steps of 40, and the min() ends the last step on the limit: from 1120 it goes
        // to 1152, not 1160, so the loop terminates.
        w = std::min(widest, w + 40);
        needed = neededAt(w);
    }
    // The height is capped at the limit but not reduced below its present value. The scroll to the
    // error is queued so that it runs after this resize has been laid out.
    resize(w, std::max(height(), std::min(needed, tallest)));
    // Where the screen is too short even so, the step scrolls: to its message, if it has one.
    if (m_error->isVisible())
        QMetaObject::invokeMethod(this, [this] { m_pagesArea->ensureWidgetVisible(m_error); }, Qt::QueuedConnection);
}

// The arguments are used when the window is built; a later call on an existing window just brings
// it forward. The view keeps references to them, so they must outlive it.
void OnboardingWindowController::show(AppState &appState, ModelManager &models, MicrophoneLevel &level)
{
    if (!m_window) {
        auto *view = new OnboardingView(appState, models, level, nullptr);
        // Finishing records completion; the close button alone does not. This runs inside a click
        // handler of the view, hence deleteLater() rather than delete. Clearing m_window makes the
        // next show() build a fresh wizard at step 0.
        view->setOnFinish([this, &appState] {
            appState.setHasCompletedOnboarding(true);
            if (QWidget *window = m_window) {
                window->close();
                window->deleteLater();
            }
            m_window = nullptr;
        });
        view->setWindowTitle(OnboardingView::tr("Scrivo Setup"));
        view->setWindowIcon(TrayIcons::application());
        addCloseKeys(view);
        // Titled and closable only; its size follows its content.
        view->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        // Its size follows its content, within the screen.
        view->adjustSize();
        // Centring uses the final size, so it follows adjustSize() and the 90 percent cap.
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            view->resize(view->size().boundedTo(screen->availableGeometry().size() * 0.9));
            view->move(screen->availableGeometry().center() - view->rect().center());
        }
        m_window = view;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// A window closed with its close button still exists but is hidden, so both checks are needed.
bool OnboardingWindowController::isShowing() const { return m_window && m_window->isVisible(); }

} // namespace scrivo
