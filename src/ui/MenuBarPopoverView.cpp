/*
 * Builds a popup of status, pickers, a model warning, recent transcripts and buttons, and keeps it
 * in step with the application state. The constructor creates the fixed widgets once and wires the
 * signals; after that refresh() re-reads the state into them, while rebuildRecent() throws away
 * and recreates the transcript buttons. User actions go to AppState or to the callbacks passed in,
 * and their effects come back through the same change signals. showNear() sizes, places and shows
 * the popup, so the two update methods resize it just when it is already visible.
 */
#include "ui/MenuBarPopoverView.h"

#include "ui/HudContent.h"
#include "ui/ThemeColours.h"
#include "appstate/AppState.h"
#include "ui/Pickers.h"

#include <QApplication>
#include <QCheckBox>
#include <QLocale>
#include <QClipboard>
#include <QCursor>
#include <QGridLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace scrivo {

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Sized relative to the label's own font, so it follows the user's font setting: 10 pt becomes 9
// pt.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

// Recording is tested first, which leaves amber for the states that are busy without recording;
// red means recording and green means not busy.
QColor dotColour(const DictationStateMachine::State &state)
{
    if (state.isRecording())
        return QColor(229, 57, 53);
    if (!state.isBusy())
        return QColor(46, 157, 72);
    return QColor(245, 166, 35);
}

} // namespace

MenuBarPopoverView::MenuBarPopoverView(AppState &appState, ModelManager &modelManager, std::function<void()> onOpenOnboarding,
                                       std::function<void()> onOpenSettings, std::function<void()> onCheckForUpdates,
                                       QWidget *parent)
    : QWidget(parent, Qt::Popup), m_appState(appState), m_models(modelManager)
{
    setObjectName(QStringLiteral("popover"));
    setWindowTitle(tr("Scrivo"));
    setAccessibleName(tr("Scrivo"));
    setMinimumWidth(320);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    // 1. Header.
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *title = new QLabel(tr("Scrivo"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    // Created empty, like the other labels whose text depends on the state; refresh() at the end
    // of the constructor fills them.
    m_subtitle = caption(QString(), this);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    ThemeColours::useSecondaryText(m_subtitle);
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles);
    header->addStretch();
    m_statusDot = new QWidget(this);
    m_statusDot->setObjectName(QStringLiteral("statusDot"));
    m_statusDot->setFixedSize(8, 8);
    m_statusDot->setAccessibleName(tr("Dictation state"));
    header->addWidget(m_statusDot, 0, Qt::AlignVCenter);
    column->addLayout(header);

    // 2. Status line.
    m_status = caption(QString(), this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_status->setWordWrap(true);
    ThemeColours::useTextColour(m_status, ThemeColours::warning(palette()));
    // A recording whose transcription failed is kept: one click tries again.
    m_retry = new QPushButton(tr("&Retry"), this);
    m_retry->setObjectName(QStringLiteral("retryRecording"));
    m_retry->setAccessibleName(tr("Retry the kept recording"));
    connect(m_retry, &QPushButton::clicked, this, [this] { m_appState.retryKeptRecording(); });
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_retry, 0, Qt::AlignTop);
    column->addLayout(statusRow);

    column->addWidget(divider(this));

    // 4. Settings block.
    // One grid, so the labels and pickers line up around the warning box.
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    auto *language = Pickers::language(appState, this);
    language->setObjectName(QStringLiteral("languagePicker"));
    language->setAccessibleName(tr("Dictation language"));
    auto *languageLabel = new QLabel(tr("Dictation &language:"), this);
    // The buddy makes the label's Alt shortcut move the focus to the picker.
    languageLabel->setBuddy(language);
    grid->addWidget(languageLabel, 0, 0);
    grid->addWidget(language, 0, 1);
    column->addLayout(grid);

    m_warning = new QFrame(this);
    m_warning->setObjectName(QStringLiteral("englishOnlyWarning"));
    // The selector names this one frame, so the background and border don't spread to the label
    // and buttons inside it.
    m_warning->setStyleSheet(QStringLiteral("#englishOnlyWarning { background: rgba(245, 140, 20, 30); border-radius: 8px; }"));
    auto *warningColumn = new QVBoxLayout(m_warning);
    warningColumn->setContentsMargins(8, 8, 8, 8);
    warningColumn->setSpacing(6);
    m_warningTitle = caption(QString(), m_warning);
    QFont bold = m_warningTitle->font();
    bold.setBold(true);
    m_warningTitle->setFont(bold);
    ThemeColours::useTextColour(m_warningTitle, ThemeColours::warning(palette()));
    m_warningTitle->setWordWrap(true);
    warningColumn->addWidget(m_warningTitle);
    // The buttons and the progress row below are each wrapped in a widget, so refresh() can swap
    // one for the other with a single setVisible() call each.
    m_warningButtons = new QWidget(m_warning);
    auto *buttons = new QHBoxLayout(m_warningButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    auto *download = new QPushButton(tr("&Download Small Multilingual (~190 MB)"), m_warningButtons);
    download->setObjectName(QStringLiteral("downloadRecommended"));
    download->setDefault(true);
    connect(download, &QPushButton::clicked, this, [this] { m_appState.downloadAndActivateRecommendedMultilingualModel(); });
    auto *models = new QPushButton(tr("&Models…"), m_warningButtons);
    // onOpenSettings is captured by copy, because the parameter itself is moved into the Settings
    // button further down. The popup hides before the callback runs, so it is gone when the
    // callback opens something.
    connect(models, &QPushButton::clicked, this, [this, onOpenSettings] {
        hide();
        onOpenSettings();
    });
    buttons->addWidget(download);
    buttons->addWidget(models);
    buttons->addStretch();
    warningColumn->addWidget(m_warningButtons);
    m_warningProgressRow = new QWidget(m_warning);
    auto *progressRow = new QHBoxLayout(m_warningProgressRow);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(8);
    m_warningProgress = new QProgressBar(m_warningProgressRow);
    // Counted in thousandths, so the bar moves more finely than whole percent; refresh() scales
    // the 0 to 1 progress to match.
    m_warningProgress->setRange(0, 1000);
    m_warningProgress->setTextVisible(false);
    m_warningProgress->setAccessibleName(tr("Download progress"));
    m_warningPercent = caption(QString(), m_warningProgressRow);
    progressRow->addWidget(m_warningProgress, 1);
    progressRow->addWidget(m_warningPercent);
    warningColumn->addWidget(m_warningProgressRow);
    // Row 1 spans both columns, between the language in row 0 and the model in row 2; while
    // hidden, it takes no height of its own.
    grid->addWidget(m_warning, 1, 0, 1, 2);

    auto *model = Pickers::model(appState, modelManager, this);
    model->setObjectName(QStringLiteral("modelPicker"));
    model->setAccessibleName(tr("Model"));
    auto *modelLabel = new QLabel(tr("M&odel:"), this);
    modelLabel->setBuddy(model);
    grid->addWidget(modelLabel, 2, 0);
    grid->addWidget(model, 2, 1);
    m_cleanup = caption(QString(), this);
    m_cleanup->setObjectName(QStringLiteral("cleanupPreset"));
    m_cleanup->setAccessibleName(tr("AI Cleanup"));
    grid->addWidget(new QLabel(tr("AI cleanup:"), this), 3, 0);
    grid->addWidget(m_cleanup, 3, 1);
    m_incognito = new QCheckBox(tr("&Incognito Mode (Skip History)"), this);
    m_incognito->setObjectName(QStringLiteral("incognito"));
    // toggled() also fires when code changes the box, so the value is written back just when it
    // differs from the stored one.
    connect(m_incognito, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_appState.incognitoMode())
            m_appState.setIncognitoMode(on);
    });
    column->addWidget(m_incognito);

    // 5. Recent transcripts.
    m_recentSection = new QWidget(this);
    auto *recentColumn = new QVBoxLayout(m_recentSection);
    recentColumn->setContentsMargins(0, 0, 0, 0);
    recentColumn->setSpacing(4);
    recentColumn->addWidget(divider(m_recentSection));
    auto *recentTitle = caption(tr("Recent (Click to Copy)"), m_recentSection);
    QFont semibold = recentTitle->font();
    semibold.setWeight(QFont::DemiBold);
    recentTitle->setFont(semibold);
    ThemeColours::useSecondaryText(recentTitle);
    recentColumn->addWidget(recentTitle);
    // Stays empty here; rebuildRecent() is what adds and removes its buttons.
    m_recentList = new QVBoxLayout;
    m_recentList->setSpacing(4);
    recentColumn->addLayout(m_recentList);
    column->addWidget(m_recentSection);

    column->addWidget(divider(this));

    // 7. Buttons.
    auto *row = new QHBoxLayout;
    // Each button hides the popup first and then runs its own copy of the action, which lives as
    // long as the connection. The lambda takes `row` by value, as a pointer to the layout that is
    // added to the column afterwards.
    auto addButton = [this, row](const QString &text, std::function<void()> action) {
        auto *button = new QPushButton(text, this);
        connect(button, &QPushButton::clicked, this, [this, action] {
            hide();
            action();
        });
        row->addWidget(button);
        return button;
    };
    addButton(tr("Se&tup…"), std::move(onOpenOnboarding));
    addButton(tr("&Settings…"), std::move(onOpenSettings));
    // An empty std::function would throw when called, so the button exists just when there is a
    // callback behind it.
    if (onCheckForUpdates)
        addButton(tr("Check for &Updates…"), std::move(onCheckForUpdates));
    row->addStretch();
    addButton(tr("&Quit Scrivo"), [] { QCoreApplication::quit(); });
    column->addLayout(row);

    // The loop works because these three signals have the same signature and so the same pointer
    // type. recentEntriesChanged is connected separately, since it leads to a different slot.
    for (auto signal : {&AppState::stateChanged, &AppState::lastStatusMessageChanged, &AppState::keptRecordingChanged})
        connect(&appState, signal, this, &MenuBarPopoverView::refresh);
    // The settings it shows: incognito, the model and language, the cleanup preset, where it transcribes.
    appState.settings().incognitoMode.onChange(this, [this] { refresh(); });
    appState.settings().selectedModelId.onChange(this, [this] { refresh(); });
    appState.settings().selectedLanguage.onChange(this, [this] { refresh(); });
    appState.settings().postProcessingSettings.onChange(this, [this] { refresh(); });
    appState.settings().transcriptionEngine.onChange(this, [this] { refresh(); });
    connect(&modelManager, &ModelManager::statusesChanged, this, &MenuBarPopoverView::refresh);
    connect(&appState, &AppState::recentEntriesChanged, this, &MenuBarPopoverView::rebuildRecent);
    // Nothing has been signalled yet, so both run once here; otherwise the labels would stay
    // blank, and the warning and the recent section would keep their default visibility until the
    // first change.
    refresh();
    rebuildRecent();
}

// Reads everything afresh on each call instead of tracking what changed, so any signal may trigger
// it, in any order and repeatedly. The transcripts are left out, so a state change doesn't
// recreate their buttons.
void MenuBarPopoverView::refresh()
{
    // A radius of 4 on the fixed 8 by 8 widget makes it a circle.
    m_statusDot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                                   .arg(dotColour(m_appState.stateMachine().state()).name()));
    m_statusDot->setToolTip(HudContent::title(m_appState.stateMachine().state()));
    // Gives the state to screen readers in words, since the dot itself shows it by colour alone.
    m_statusDot->setAccessibleDescription(m_statusDot->toolTip());
    // Not "local" when the recordings go to a server.
    m_subtitle->setText(m_appState.transcriptionPlace() == TranscriptionPlace::remote ? tr("Dictation on Your Server")
                                                                                     : tr("100% Local Dictation"));
    const auto &message = m_appState.lastStatusMessage();
    m_status->setVisible(message.has_value());
    m_status->setText(message.value_or(QString()));
    // Shown for as long as a recording is kept, but disabled while a dictation is busy, so a retry
    // can't be started from here in the middle of one.
    m_retry->setVisible(m_appState.hasKeptRecording());
    m_retry->setEnabled(!m_appState.stateMachine().state().isBusy());

    const bool warn = m_appState.needsMultilingualModelForSelectedLanguage();
    m_warning->setVisible(warn);
    m_warningTitle->setText(tr("%1 is English-only.").arg(m_appState.selectedModelDisplayName()));
    // The status of the recommended model, not of the selected one, because that is the model the
    // warning's button downloads.
    const auto status = m_models.status(WhisperModelInfo::recommendedMultilingualModelId);
    const bool downloading = status.kind == ModelManager::ModelStatus::Kind::downloading;
    m_warningButtons->setVisible(!downloading);
    m_warningProgressRow->setVisible(downloading);
    // Conversion to int cuts off the fraction: a progress of 0.4567 gives 456 on the bar and 45 in
    // the label, so 100 % appears only when the progress reaches 1.
    m_warningProgress->setValue(int(status.progress * 1000));
    m_warningPercent->setText(QLocale().toString(int(status.progress * 100)) + QLocale().percent());

    m_cleanup->setText(m_appState.activePresetName());
    // Keeps setChecked() from emitting toggled(), so showing the stored value doesn't run the
    // handler that stores it. The block lasts until the method returns.
    const QSignalBlocker quiet(m_incognito);
    m_incognito->setChecked(m_appState.incognitoMode());
    // Rows may have appeared or vanished. While hidden there is nothing to resize, as showNear()
    // adjusts the size before showing.
    if (isVisible())
        adjustSize();
}

void MenuBarPopoverView::rebuildRecent()
{
    // takeAt() hands over the layout item, and deleting that does not delete the widget it
    // manages, so both are deleted here. The widget goes first, while the item can still name it;
    // its label and inner layout go with it as children.
    while (QLayoutItem *item = m_recentList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto &entries = m_appState.recentEntries();
    m_recentSection->setVisible(!entries.isEmpty());
    // Takes the first three entries, or fewer when there are fewer; with none, the section was
    // hidden above and the loop does nothing.
    for (qsizetype i = 0; i < entries.size() && i < 3; ++i) {
        // A copy, which the click handler below captures as well: the click puts the whole text
        // with its line breaks on the clipboard, not the shortened label, and doesn't depend on
        // the entry still being in the list.
        const QString text = entries[i].displayText();
        auto *button = new QPushButton(m_recentSection);
        button->setObjectName(QStringLiteral("recentEntry"));
        button->setAccessibleName(tr("Copy: %1").arg(text.left(80)));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px; border-radius: 6px;"
                                             " background: rgba(128, 128, 128, 40); }"));
        // At most two lines of the text.
        const QFontMetrics metrics(button->font());
        // replace() changes a string in place, so it works on a temporary copy. The text is
        // measured as one line of up to 580 pixels, which the label then wraps.
        const QString elided = metrics.elidedText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                                  Qt::ElideRight, 2 * 290);
        auto *label = new QLabel(elided, button);
        label->setWordWrap(true);
        // Mouse events pass through the label to the button under it; otherwise a click on the
        // text would not count as a click on the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *inside = new QVBoxLayout(button);
        inside->setContentsMargins(6, 6, 6, 6);
        inside->addWidget(label);
        // A push button takes its size hint from its own text, which is empty here, and not from a
        // layout inside it. The height therefore comes from the label, plus the 6 + 6 pixels of
        // the margins.
        button->setMinimumHeight(label->sizeHint().height() + 12);
        connect(button, &QPushButton::clicked, this, [text] {
            QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
        });
        m_recentList->addWidget(button);
    }
    if (isVisible())
        adjustSize();
}

void MenuBarPopoverView::showNear(const QRect &anchor)
{
    // Must come first: width() and height() are used below, and the contents may have changed
    // while the popup was hidden.
    adjustSize();
    const QPoint point = anchor.isValid() ? anchor.center() : QCursor::pos();
    // No screen contains the point when it lies in a gap or outside them all; then the primary
    // screen is used, and a fixed rectangle when there is none either.
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // Below the icon when the panel is at the top, above it otherwise.
    int x = point.x() - width() / 2;
    // With an icon, the half of the screen it sits in decides: upper half opens downwards, lower
    // half upwards, with a gap of 4. Without one, the popup starts 8 below the cursor.
    int y = anchor.isValid() ? (point.y() < area.center().y() ? anchor.bottom() + 4 : anchor.top() - height() - 4)
                             : point.y() + 8;
    // Keeps 4 pixels to the screen edges. With an area of 0 to 1919, a width of 320 and an icon
    // centred at 1900, x starts at 1740 and is pulled back to 1919 - 320 - 4 = 1595. The inner
    // max() keeps the upper bound from falling below the lower one, which std::clamp requires; a
    // popup larger than the area then lines up with the left or top edge.
    x = std::clamp(x, area.left() + 4, std::max(area.left() + 4, area.right() - width() - 4));
    y = std::clamp(y, area.top() + 4, std::max(area.top() + 4, area.bottom() - height() - 4));
    move(x, y);
    show();
    raise();
    activateWindow();
}

} // namespace scrivo
