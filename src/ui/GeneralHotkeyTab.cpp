/*
 * Builds a scrolling settings page and keeps it in step with AppState. A user's change goes
 * straight to an AppState setter, and for several settings an onChange callback brings changes
 * made elsewhere back to the control. The constructor creates the widgets once; after that the
 * permission rows are rewritten on permissionsChanged, and the microphone list and the computer
 * checks are filled by coroutines that wait through m_tasks. Showing the page refreshes the
 * permissions and asks for the microphones again.
 */
#include "ui/GeneralHotkeyTab.h"

#include "appstate/AppState.h"
#include "ui/Pickers.h"
#include "ui/ScrollingPage.h"
#include "ui/ShortcutRecorder.h"
#include "ui/ThemeColours.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace scrivo {

// The slots capture appState by reference, so it must outlive the tab. The order of the body
// matters: fillMicrophones needs m_microphonePicker, and refreshPermissionRows at the end needs
// the four labels and buttons that checkRow creates.
GeneralHotkeyTab::GeneralHotkeyTab(AppState &appState, ComputerCheck &computerCheck, std::function<void()> onOpenOnboarding,
                                   QWidget *parent)
    : QWidget(parent), m_appState(appState), m_computerCheck(computerCheck)
{
    setObjectName(QStringLiteral("generalHotkeyTab"));
    QVBoxLayout *column = scrollingColumn(this);
    // The widget that carries the column; the controls below are created as its children so that
    // they scroll with it.
    QWidget *content = column->parentWidget();

    auto *dictation = formSection(tr("Dictation"), column, content);
    auto *languagePicker = Pickers::language(appState, content);
    languagePicker->setObjectName(QStringLiteral("speakingLanguage"));
    dictation->addRow(tr("Dictation &language:"), languagePicker);

    m_microphonePicker = new QComboBox(content);
    m_microphonePicker->setObjectName(QStringLiteral("microphone"));
    dictation->addRow(tr("Micro&phone:"), m_microphonePicker);
    // activated fires only when the user picks an entry, so filling the list from code does not
    // write the setting. The stored value is the item's data (the source's name), not the text on
    // show.
    connect(m_microphonePicker, &QComboBox::activated, this,
            [this](int index) { m_appState.setMicrophone(m_microphonePicker->itemData(index).toString()); });
    // Nothing has been asked yet, so the list starts with the default and the stored choice. A
    // stored "usb" reads "usb (not connected)" until reloadMicrophones has its answer.
    fillMicrophones({});
    auto *pauseMedia = new QCheckBox(tr("Pause media pla&yers while dictating"), content);
    pauseMedia->setObjectName(QStringLiteral("pauseMedia"));
    pauseMedia->setToolTip(tr("Music and videos that are playing pause when you start dictating and play on when you stop."));
    pauseMedia->setChecked(appState.pauseMediaWhileDictating());
    appState.settings().pauseMediaWhileDictating.onChange(pauseMedia, [pauseMedia](bool on) {
        // setChecked emits toggled, which would send the value that just arrived back to the
        // setter.
        const QSignalBlocker quiet(pauseMedia);
        pauseMedia->setChecked(on);
    });
    // Connected after the first setChecked, so that showing the stored value does not count as a
    // change.
    connect(pauseMedia, &QCheckBox::toggled, this, [&appState](bool on) { appState.setPauseMediaWhileDictating(on); });
    dictation->addRow(pauseMedia);
    auto *sounds = new QCheckBox(tr("Play a sound when recording &begins and ends"), content);
    sounds->setObjectName(QStringLiteral("playSounds"));
    sounds->setToolTip(tr("The sounds come from your desktop's sound theme and are never part of the recording."));
    sounds->setChecked(appState.playSounds());
    appState.settings().playSounds.onChange(sounds, [sounds](bool on) {
        // Blocked for the same reason as the media box: toggled also fires for changes made by
        // code.
        const QSignalBlocker quiet(sounds);
        sounds->setChecked(on);
    });
    connect(sounds, &QCheckBox::toggled, this, [&appState](bool on) { appState.setPlaySounds(on); });
    dictation->addRow(sounds);

    auto *hotkey = formSection(tr("Keys"), column, content);
    auto *modifier = new QComboBox(content);
    modifier->setObjectName(QStringLiteral("holdToTalkModifier"));
    // Only keys this session can report (Fn reaches no X11 or Wayland client).
    for (const auto &key : PushToTalkModifier::selectableCases())
        modifier->addItem(key.displayName(), key.rawValue());
    // Used for the first display and for later changes of the setting. When the stored key is not
    // among the selectable ones, findData gives -1 and the box shows no selection, while the
    // setting keeps its value.
    auto syncModifier = [modifier, &appState] {
        const QSignalBlocker quiet(modifier);
        modifier->setCurrentIndex(modifier->findData(appState.selectedModifier().rawValue()));
    };
    syncModifier();
    appState.settings().selectedModifier.onChange(modifier, syncModifier);
    // The item data is text and has to be turned back into a key; text that names no key leaves
    // the setting as it was.
    connect(modifier, &QComboBox::activated, this, [modifier, &appState](int index) {
        if (const auto key = PushToTalkModifier::fromRawValue(modifier->itemData(index).toString()))
            appState.setSelectedModifier(*key);
    });
    hotkey->addRow(tr("&Hold to dictate:"), modifier);
    auto *doubleTap = new QCheckBox(tr("&Double-tap the key for hands-free dictation"), content);
    doubleTap->setObjectName(QStringLiteral("doubleTap"));
    doubleTap->setChecked(appState.doubleTapToggleEnabled());
    appState.settings().doubleTapToggleEnabled.onChange(doubleTap, [doubleTap, &appState] {
        // Keeps the toggled handler below from writing the setting again while the box follows it.
        const QSignalBlocker quiet(doubleTap);
        doubleTap->setChecked(appState.doubleTapToggleEnabled());
    });
    connect(doubleTap, &QCheckBox::toggled, this, [&appState](bool on) { appState.setDoubleTapToggleEnabled(on); });
    hotkey->addRow(doubleTap);
    auto *recorder = new ShortcutRecorder(appState, content);
    hotkey->addRow(tr("Hands-free shor&tcut:"), recorder);
    // The label's shortcut letter moves the focus to its buddy. The recorder hands its focus to an
    // inner widget, so the label points straight at that one.
    if (auto *label = qobject_cast<QLabel *>(hotkey->labelForField(recorder)))
        label->setBuddy(recorder->focusProxy());

    auto *memory = formSection(tr("Memory"), column, content);
    auto *idle = Pickers::idleUnload(appState, content);
    idle->setObjectName(QStringLiteral("idleUnload"));
    memory->addRow(tr("&Free the model's memory:"), idle);
    auto *login = new QCheckBox(tr("Start Scrivo when I log &in"), content);
    login->setObjectName(QStringLiteral("startAtLogin"));
    login->setChecked(appState.startsAtLogin());
    connect(login, &QCheckBox::toggled, this, [&appState](bool on) { appState.setStartsAtLogin(on); });
    auto *startup = formSection(tr("Startup"), column, content);
    startup->addRow(login);

    auto *check = formSection(tr("Microphone and Typing"), column, content);
    // status and fix are references to the member pointers, which is how refreshPermissionRows
    // later finds the widgets. The object names are built from objectName: "Typing" gives
    // "TypingStatus" for the label and "fixTyping" for the button.
    auto checkRow = [&](const QString &name, const QString &objectName, QLabel *&status, QPushButton *&fix,
                        const QString &fixText, std::function<void()> action) {
        // In a widget of its own: a nested layout in a form row does not pass on
        // the wrapped label's height, and a second line would be clipped.
        auto *field = new QWidget(content);
        auto *row = new QHBoxLayout(field);
        // Without its own margins the row lines up with the plain fields of the form.
        row->setContentsMargins(0, 0, 0, 0);
        status = new QLabel(content);
        status->setObjectName(objectName + QStringLiteral("Status"));
        status->setWordWrap(true);
        fix = new QPushButton(fixText, content);
        fix->setObjectName(QStringLiteral("fix") + objectName);
        connect(fix, &QPushButton::clicked, this, std::move(action));
        // The stretch gives the text all spare width, so it wraps as late as possible and the
        // button keeps its natural size.
        row->addWidget(status, 1);
        row->addWidget(fix);
        check->addRow(name, field);
        // The button's own words do not say which row they belong to, so a screen reader gets the
        // row's name as well.
        fix->setAccessibleDescription(name);
    };
    checkRow(tr("Microphone:"), QStringLiteral("Microphone"), m_microphone, m_enableMicrophone, tr("S&ound Settings…"),
             [&appState] { appState.requestMicrophonePermission(); });
    checkRow(tr("Typing into applications:"), QStringLiteral("Typing"), m_accessibility, m_enableAccessibility,
             tr("&What to Do…"), [&appState] { appState.openAccessibilitySettings(); });
    auto *explain = new QLabel(appState.pastePathDescription(), content);
    explain->setObjectName(QStringLiteral("pastePathDescription"));
    explain->setWordWrap(true);
    ThemeColours::useSecondaryText(explain);
    check->addRow(explain);
    auto *buttons = new QHBoxLayout;
    auto *wizard = new QPushButton(tr("&Run Setup Again…"), content);
    // The lambda keeps its own copy of the callback, since the parameter is gone once the
    // constructor returns. It is called without a test, and an empty std::function throws, so the
    // caller has to pass a real one.
    connect(wizard, &QPushButton::clicked, this, [onOpenOnboarding] { onOpenOnboarding(); });
    auto *refresh = new QPushButton(tr("&Check Again"), content);
    // The click only asks for a new look; the rows change when permissionsChanged arrives.
    connect(refresh, &QPushButton::clicked, this, [&appState] { appState.refreshPermissions(); });
    buttons->addWidget(wizard);
    buttons->addWidget(refresh);
    buttons->addStretch();
    check->addRow(buttons);

    auto *computer = formSection(tr("This Computer"), column, content);
    auto *computerIntro = new QLabel(tr("Checks the session, push-to-talk, pasting, the clipboard, the microphone, the "
                                        "speech model, the keyring, the tray and autostart, and says what to do where "
                                        "something is missing. The same checks run with \"scrivo --doctor\"."),
                                     content);
    computerIntro->setWordWrap(true);
    computer->addRow(computerIntro);
    m_checkComputer = new QPushButton(tr("Chec&k This Computer"), content);
    m_checkComputer->setObjectName(QStringLiteral("checkThisComputer"));
    // The returned task is dropped on purpose of the click handler being a plain slot; the
    // coroutine runs on without it.
    connect(m_checkComputer, &QPushButton::clicked, this, [this] { checkThisComputer(); });
    auto *checkButtonRow = new QHBoxLayout;
    checkButtonRow->addWidget(m_checkComputer);
    checkButtonRow->addStretch();
    computer->addRow(checkButtonRow);
    m_checks = new QListWidget(content);
    m_checks->setObjectName(QStringLiteral("computerChecks"));
    m_checks->setAccessibleName(tr("Results of the checks"));
    m_checks->setWordWrap(true);
    // The rows are only for reading, so none can be selected, yet the list stays within reach of
    // the Tab key for scrolling from the keyboard.
    m_checks->setSelectionMode(QAbstractItemView::NoSelection);
    m_checks->setFocusPolicy(Qt::TabFocus);
    m_checks->setSpacing(3);
    // Room for 16 lines in the current font: a line spacing of 18 pixels gives 288.
    m_checks->setMinimumHeight(m_checks->fontMetrics().lineSpacing() * 16);
    // Hidden until the first run, when checkThisComputer shows it for good.
    m_checks->setVisible(false);
    computer->addRow(m_checks);
    auto *version = new QLabel(tr("Scrivo version %1").arg(QCoreApplication::applicationVersion()), content);
    version->setObjectName(QStringLiteral("version"));
    ThemeColours::useSecondaryText(version);
    column->addWidget(version);
    // Takes the height left over, so the sections stay together at the top.
    column->addStretch();

    // The signal reports later changes only, hence the direct call after it for the first display.
    connect(&appState, &AppState::permissionsChanged, this, &GeneralHotkeyTab::refreshPermissionRows);
    refreshPermissionRows();
}

// Reads both permissions anew and rewrites both rows, so it can be called at any time after the
// constructor has made the widgets. A fix button is visible only while its permission is missing.
void GeneralHotkeyTab::refreshPermissionRows()
{
    // Screen readers get the row's name with the words ("Microphone: Working"), not the name alone.
    const auto show = [](QLabel *label, const QString &row, bool working, const QString &workingText, const QString &missingText) {
        Pickers::showCheck(label, working, workingText, missingText);
        label->setAccessibleName(row + QLatin1Char(' ') + (working ? workingText : missingText));
    };
    show(m_microphone, tr("Microphone:"), m_appState.microphoneGranted(), tr("Working"),
         tr("Not available here: the sound server reports no microphone."));
    m_enableMicrophone->setVisible(!m_appState.microphoneGranted());
    show(m_accessibility, tr("Typing into applications:"), m_appState.accessibilityGranted(), tr("Working"),
         tr("Not available here: Scrivo can't type into other applications in this session."));
    m_enableAccessibility->setVisible(!m_appState.accessibilityGranted());
}

// Rebuilds the list from scratch and always ends with a row selected. With sources "a" and "b" and
// a stored "usb", rows 0 to 2 hold the default, a and b; findData gives -1, the missing device
// becomes row 3, and count 4 minus 1 selects it.
void GeneralHotkeyTab::fillMicrophones(const std::vector<AudioSource> &sources)
{
    // Clearing and refilling moves the current index several times; none of these passing values
    // should be announced.
    const QSignalBlocker quiet(m_microphonePicker);
    m_microphonePicker->clear();
    m_microphonePicker->addItem(tr("System Default"), QString());
    for (const auto &source : sources)
        m_microphonePicker->addItem(source.description, source.name);
    // Looks for the source's name rather than its description, so two devices described alike are
    // still told apart.
    int index = m_microphonePicker->findData(m_appState.microphone());
    if (index < 0) { // chosen before, not connected now
        m_microphonePicker->addItem(tr("%1 (not connected)").arg(m_appState.microphone()), m_appState.microphone());
        index = m_microphonePicker->count() - 1;
    }
    m_microphonePicker->setCurrentIndex(index);
}

// The old list stays on show while the question is open. If two reloads overlap, each one refills
// the whole list, so the one that finishes last decides what is shown.
QCoro::Task<void> GeneralHotkeyTab::reloadMicrophones()
{
    // The lines after the wait use members of the tab, so the wait goes through m_tasks, which
    // ends with it.
    QCoro::Task<std::vector<AudioSource>> asking = m_tasks(m_appState.availableMicrophones());
    const std::vector<AudioSource> sources = co_await asking;
    fillMicrophones(sources);
}

// Shows a placeholder row, waits for the checks and then replaces it with one row per result.
QCoro::Task<void> GeneralHotkeyTab::checkThisComputer()
{
    // Stays disabled until the results are in, so a second click cannot start a run that fills the
    // same list.
    m_checkComputer->setEnabled(false);
    m_checks->clear();
    m_checks->addItem(tr("Checking… (a small window may appear for a moment)"));
    m_checks->setVisible(true);
    QCoro::Task<QList<DiagnosticResult>> checking = m_tasks(m_computerCheck.run());
    const QList<DiagnosticResult> results = co_await checking;
    // Removes the placeholder before the first result is added.
    m_checks->clear();
    for (const DiagnosticResult &result : results) {
        // A level other than ok and warn is drawn as critical, and the words below follow the same
        // rule; a new level needs a case in both.
        const QStyle::StandardPixmap icon = result.level == DiagnosticResult::Level::ok     ? QStyle::SP_DialogApplyButton
                                            : result.level == DiagnosticResult::Level::warn ? QStyle::SP_MessageBoxWarning
                                                                                            : QStyle::SP_MessageBoxCritical;
        // The level is also written out, so that it does not depend on seeing the icon.
        const QString level = result.level == DiagnosticResult::Level::ok     ? tr("OK")
                              : result.level == DiagnosticResult::Level::warn ? tr("Warning")
                                                                              : tr("Problem");
        // Gives for example "Warning — Tray: not found". The three values go in with one arg call,
        // so a "%1" inside a result is not taken for a placeholder.
        QString text = QStringLiteral("%1 — %2: %3").arg(level, result.check, result.found);
        if (!result.action.isEmpty())
            text += QLatin1Char('\n') + tr("What to do: %1").arg(result.action);
        // Naming the list as parent appends the item and gives it to the list, whose clear()
        // deletes it on the next run.
        auto *item = new QListWidgetItem(style()->standardIcon(icon), text, m_checks);
        item->setToolTip(result.line());
    }
    m_checkComputer->setEnabled(true);
}

// Runs every time the page appears, so a microphone plugged in while it was hidden turns up
// without a restart.
void GeneralHotkeyTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_appState.refreshAndWatchPermissions();
    reloadMicrophones();
}

} // namespace scrivo
