#include "ui/GeneralHotkeyTab.h"

#include "appstate/AppState.h"
#include "ui/Pickers.h"
#include "ui/ScrollingPage.h"
#include "ui/ShortcutRecorder.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace scrivo {

GeneralHotkeyTab::GeneralHotkeyTab(AppState &appState, std::function<void()> onOpenOnboarding, QWidget *parent)
    : QWidget(parent), m_appState(appState)
{
    setObjectName(QStringLiteral("generalHotkeyTab"));
    QVBoxLayout *column = scrollingColumn(this);
    QWidget *content = column->parentWidget();

    auto *language = formSection(QStringLiteral("Dictation Language"), column, content);
    auto *languagePicker = Pickers::language(appState, content);
    languagePicker->setObjectName(QStringLiteral("speakingLanguage"));
    language->addRow(QStringLiteral("Speaking Language"), languagePicker);

    m_microphonePicker = new QComboBox(content);
    m_microphonePicker->setObjectName(QStringLiteral("microphone"));
    m_microphonePicker->setAccessibleName(QStringLiteral("Microphone"));
    language->addRow(QStringLiteral("Microphone"), m_microphonePicker);
    connect(m_microphonePicker, &QComboBox::activated, this,
            [this](int index) { m_appState.setMicrophone(m_microphonePicker->itemData(index).toString()); });
    fillMicrophones({});

    auto *hotkey = formSection(QStringLiteral("Push-to-Talk Hotkey"), column, content);
    auto *modifier = new QComboBox(content);
    modifier->setObjectName(QStringLiteral("holdToTalkModifier"));
    for (const auto &key : PushToTalkModifier::allCases())
        modifier->addItem(key.displayName(), key.rawValue());
    auto syncModifier = [modifier, &appState] {
        const QSignalBlocker quiet(modifier);
        modifier->setCurrentIndex(modifier->findData(appState.selectedModifier().rawValue()));
    };
    syncModifier();
    connect(&appState, &AppState::preferencesChanged, modifier, syncModifier);
    connect(modifier, &QComboBox::activated, this, [modifier, &appState](int index) {
        if (const auto key = PushToTalkModifier::fromRawValue(modifier->itemData(index).toString()))
            appState.setSelectedModifier(*key);
    });
    hotkey->addRow(QStringLiteral("Hold-to-Talk Modifier"), modifier);
    auto *doubleTap = new QCheckBox(QStringLiteral("Double-Tap to Toggle Recording"), content);
    doubleTap->setObjectName(QStringLiteral("doubleTap"));
    doubleTap->setChecked(appState.doubleTapToggleEnabled());
    connect(&appState, &AppState::preferencesChanged, doubleTap, [doubleTap, &appState] {
        const QSignalBlocker quiet(doubleTap);
        doubleTap->setChecked(appState.doubleTapToggleEnabled());
    });
    connect(doubleTap, &QCheckBox::toggled, this, [&appState](bool on) { appState.setDoubleTapToggleEnabled(on); });
    hotkey->addRow(doubleTap);
    hotkey->addRow(QStringLiteral("Combo Shortcut"), new ShortcutRecorder(appState, content));

    auto *memory = formSection(QStringLiteral("Memory && Idle Unload"), column, content); // && shows one "&"
    auto *idle = Pickers::idleUnload(appState, content);
    idle->setObjectName(QStringLiteral("idleUnload"));
    memory->addRow(QStringLiteral("Unload Model When Idle"), idle);
    auto *login = new QCheckBox(QStringLiteral("Start Scrivo when I log in"), content);
    login->setObjectName(QStringLiteral("startAtLogin"));
    login->setChecked(appState.startsAtLogin());
    connect(login, &QCheckBox::toggled, this, [&appState](bool on) { appState.setStartsAtLogin(on); });
    auto *startup = formSection(QStringLiteral("Startup"), column, content);
    startup->addRow(login);

    auto *permissions = formSection(QStringLiteral("Permissions"), column, content);
    auto permissionRow = [&](const QString &name, QLabel *&status, QPushButton *&enable, std::function<void()> action) {
        auto *row = new QHBoxLayout;
        status = new QLabel(content);
        status->setObjectName(name.toLower() + QStringLiteral("Status"));
        enable = new QPushButton(QStringLiteral("Enable…"), content);
        enable->setObjectName(QStringLiteral("enable") + name);
        enable->setAccessibleName(QStringLiteral("Enable ") + name);
        connect(enable, &QPushButton::clicked, this, std::move(action));
        row->addWidget(status, 1);
        row->addWidget(enable);
        permissions->addRow(name, row);
    };
    permissionRow(QStringLiteral("Microphone"), m_microphone, m_enableMicrophone,
                  [&appState] { appState.requestMicrophonePermission(); });
    permissionRow(QStringLiteral("Accessibility"), m_accessibility, m_enableAccessibility,
                  [&appState] { appState.openAccessibilitySettings(); });
    auto *explain = new QLabel(appState.pastePathDescription(), content);
    explain->setObjectName(QStringLiteral("pastePathDescription"));
    explain->setWordWrap(true);
    explain->setForegroundRole(QPalette::PlaceholderText);
    permissions->addRow(explain);
    auto *buttons = new QHBoxLayout;
    auto *wizard = new QPushButton(QStringLiteral("Re-open Setup Wizard…"), content);
    connect(wizard, &QPushButton::clicked, this, [onOpenOnboarding] { onOpenOnboarding(); });
    auto *refresh = new QPushButton(QStringLiteral("Refresh Status"), content);
    connect(refresh, &QPushButton::clicked, this, [&appState] { appState.refreshPermissions(); });
    buttons->addWidget(wizard);
    buttons->addWidget(refresh);
    buttons->addStretch();
    permissions->addRow(buttons);

    auto *computer = formSection(tr("This Computer"), column, content);
    auto *computerIntro = new QLabel(tr("Checks the session, push-to-talk, pasting, the clipboard, the microphone, the "
                                        "speech model, the keyring, the tray and autostart, and says what to do where "
                                        "something is missing. The same checks run with \"scrivo --doctor\"."),
                                     content);
    computerIntro->setWordWrap(true);
    computer->addRow(computerIntro);
    m_checkComputer = new QPushButton(tr("Check This Computer"), content);
    m_checkComputer->setObjectName(QStringLiteral("checkThisComputer"));
    connect(m_checkComputer, &QPushButton::clicked, this, [this] { checkThisComputer(); });
    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(m_checkComputer);
    checkRow->addStretch();
    computer->addRow(checkRow);
    m_checks = new QListWidget(content);
    m_checks->setObjectName(QStringLiteral("computerChecks"));
    m_checks->setAccessibleName(tr("Results of the checks"));
    m_checks->setWordWrap(true);
    m_checks->setSelectionMode(QAbstractItemView::NoSelection);
    m_checks->setFocusPolicy(Qt::TabFocus);
    m_checks->setSpacing(3);
    m_checks->setMinimumHeight(320);
    m_checks->setVisible(false);
    computer->addRow(m_checks);
    column->addStretch();

    connect(&appState, &AppState::permissionsChanged, this, &GeneralHotkeyTab::refreshPermissionRows);
    refreshPermissionRows();
}

void GeneralHotkeyTab::refreshPermissionRows()
{
    Pickers::showGrant(m_microphone, m_appState.microphoneGranted(), QStringLiteral("Granted"), QStringLiteral("Not Granted"));
    m_enableMicrophone->setVisible(!m_appState.microphoneGranted());
    Pickers::showGrant(m_accessibility, m_appState.accessibilityGranted(), QStringLiteral("Trusted"),
                       QStringLiteral("Not Trusted"));
    m_enableAccessibility->setVisible(!m_appState.accessibilityGranted());
}

void GeneralHotkeyTab::fillMicrophones(const std::vector<AudioSource> &sources)
{
    const QSignalBlocker quiet(m_microphonePicker);
    m_microphonePicker->clear();
    m_microphonePicker->addItem(QStringLiteral("System default"), QString());
    for (const auto &source : sources)
        m_microphonePicker->addItem(source.description, source.name);
    int index = m_microphonePicker->findData(m_appState.microphone());
    if (index < 0) { // chosen before, not connected now
        m_microphonePicker->addItem(QStringLiteral("%1 (not connected)").arg(m_appState.microphone()), m_appState.microphone());
        index = m_microphonePicker->count() - 1;
    }
    m_microphonePicker->setCurrentIndex(index);
}

QCoro::Task<void> GeneralHotkeyTab::reloadMicrophones()
{
    QPointer<GeneralHotkeyTab> self(this);
    QCoro::Task<std::vector<AudioSource>> asking = m_appState.availableMicrophones();
    const std::vector<AudioSource> sources = co_await asking;
    if (self)
        fillMicrophones(sources);
}

QCoro::Task<void> GeneralHotkeyTab::checkThisComputer()
{
    QPointer<GeneralHotkeyTab> self(this);
    m_checkComputer->setEnabled(false);
    m_checks->clear();
    m_checks->addItem(tr("Checking… (a small window may appear for a moment)"));
    m_checks->setVisible(true);
    QCoro::Task<QList<DiagnosticResult>> checking = m_appState.checkThisComputer();
    const QList<DiagnosticResult> results = co_await checking;
    if (!self)
        co_return;
    m_checks->clear();
    for (const DiagnosticResult &result : results) {
        const QStyle::StandardPixmap icon = result.level == DiagnosticResult::Level::ok     ? QStyle::SP_DialogApplyButton
                                            : result.level == DiagnosticResult::Level::warn ? QStyle::SP_MessageBoxWarning
                                                                                            : QStyle::SP_MessageBoxCritical;
        const QString level = result.level == DiagnosticResult::Level::ok     ? tr("OK")
                              : result.level == DiagnosticResult::Level::warn ? tr("Warning")
                                                                              : tr("Problem");
        QString text = QStringLiteral("%1 — %2: %3").arg(level, result.check, result.found);
        if (!result.action.isEmpty())
            text += QLatin1Char('\n') + tr("What to do: %1").arg(result.action);
        auto *item = new QListWidgetItem(style()->standardIcon(icon), text, m_checks);
        item->setToolTip(result.line());
    }
    m_checkComputer->setEnabled(true);
}

void GeneralHotkeyTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_appState.refreshAndWatchPermissions();
    reloadMicrophones();
}

} // namespace scrivo
