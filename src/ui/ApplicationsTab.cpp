#include "ui/ApplicationsTab.h"

#include "appstate/AppState.h"
#include "ui/ScrollingPage.h"
#include "ui/ThemeColours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUuid>

namespace scrivo {

namespace {

void selectData(QComboBox *box, const QString &data)
{
    const int index = box->findData(data);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

ApplicationsTab::ApplicationsTab(AppState &appState, QWidget *parent) : QWidget(parent), m_appState(appState)
{
    setObjectName(QStringLiteral("applicationsTab"));
    QVBoxLayout *column = scrollingColumn(this);

    QFormLayout *pasting = formSection(tr("Between Dictations"), column, this);
    m_spaceAfter = new QCheckBox(tr("Add a space a&fter each dictation"), this);
    m_spaceAfter->setObjectName(QStringLiteral("spaceAfterDictation"));
    pasting->addRow(m_spaceAfter);
    auto *spaceNote = new QLabel(tr("Used where Scrivo cannot read the text before the cursor; never in terminals. "
                                    "Where it can, one space goes between the last text and a new dictation."),
                                 this);
    spaceNote->setWordWrap(true);
    ThemeColours::useSecondaryText(spaceNote);
    pasting->addRow(spaceNote);

    auto *box = new QGroupBox(tr("Settings for Single Applications"), this);
    auto *inBox = new QVBoxLayout(box);
    auto *intro = new QLabel(tr("An application listed here is dictated into with its own settings; what is left "
                                "at the general setting follows the other tabs."),
                             box);
    intro->setWordWrap(true);
    inBox->addWidget(intro);
    auto *lastRow = new QHBoxLayout;
    m_addLast = new QPushButton(tr("Add the applicati&on I used last"), box);
    m_addLast->setObjectName(QStringLiteral("addLastApplication"));
    m_lastName = new QLabel(box);
    m_lastName->setWordWrap(true); // the hint is long in some languages: it must not widen the tab
    ThemeColours::useSecondaryText(m_lastName);
    lastRow->addWidget(m_addLast);
    lastRow->addWidget(m_lastName, 1);
    inBox->addLayout(lastRow);
    auto *addRow = new QHBoxLayout;
    m_newId = new QLineEdit(box);
    m_newId->setObjectName(QStringLiteral("newApplicationId"));
    m_newId->setPlaceholderText(tr("An application id, e.g. org.gnome.Terminal or firefox"));
    auto *add = new QPushButton(tr("Add"), box);
    add->setObjectName(QStringLiteral("addApplication"));
    addRow->addWidget(m_newId, 1);
    addRow->addWidget(add);
    inBox->addLayout(addRow);
    m_list = new QListWidget(box);
    m_list->setObjectName(QStringLiteral("applications"));
    m_list->setMinimumHeight(90);
    m_list->setMaximumHeight(130);
    inBox->addWidget(m_list);
    m_remove = new QPushButton(tr("Remove"), box);
    m_remove->setObjectName(QStringLiteral("removeApplication"));
    inBox->addWidget(m_remove, 0, Qt::AlignLeft);

    m_editor = new QWidget(box);
    auto *form = new QFormLayout(m_editor);
    form->setContentsMargins(0, 0, 0, 0);
    m_language = new QComboBox(m_editor);
    m_language->setObjectName(QStringLiteral("applicationLanguage"));
    m_language->addItem(tr("General setting"), QString());
    for (const DictationLanguage &language : DictationLanguage::allCases())
        m_language->addItem(language.displayName(), language.rawValue());
    form->addRow(tr("&Language:"), m_language);
    m_cleanup = new QComboBox(m_editor);
    m_cleanup->setObjectName(QStringLiteral("applicationCleanup"));
    form->addRow(tr("AI &cleanup:"), m_cleanup);
    m_pasteKey = new QComboBox(m_editor);
    m_pasteKey->setObjectName(QStringLiteral("applicationPasteKey"));
    m_pasteKey->addItem(tr("Automatic"), QStringLiteral("auto"));
    m_pasteKey->addItem(tr("Ctrl+V"), QStringLiteral("ctrl+v"));
    m_pasteKey->addItem(tr("Ctrl+Shift+V"), QStringLiteral("ctrl+shift+v"));
    m_pasteKey->addItem(tr("Shift+Insert"), QStringLiteral("shift+insert"));
    form->addRow(tr("Past&e with:"), m_pasteKey);
    m_after = new QComboBox(m_editor);
    m_after->setObjectName(QStringLiteral("applicationAfter"));
    m_after->addItem(tr("Nothing"), QStringLiteral("none"));
    m_after->addItem(tr("Enter (sends a chat message)"), QStringLiteral("enter"));
    m_after->addItem(tr("Space"), QStringLiteral("space"));
    form->addRow(tr("After the te&xt, press:"), m_after);
    inBox->addWidget(m_editor);
    auto *afterNote = new QLabel(tr("The key after the text is pressed only when the text arrived, and never in a "
                                    "password field."),
                                 box);
    afterNote->setWordWrap(true);
    ThemeColours::useSecondaryText(afterNote);
    inBox->addWidget(afterNote);
    m_problems = new QLabel(box);
    m_problems->setObjectName(QStringLiteral("applicationProblems"));
    m_problems->setWordWrap(true);
    ThemeColours::useTextColour(m_problems, ThemeColours::warning(palette()));
    inBox->addWidget(m_problems);
    column->addWidget(box);
    column->addStretch();

    connect(m_spaceAfter, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_appState.setSpaceAfterDictation(on);
    });
    connect(m_addLast, &QPushButton::clicked, this, [this] {
        if (const auto &last = m_appState.lastTargetApplication())
            addApplication(*last);
    });
    auto addTyped = [this] {
        addApplication(m_newId->text().trimmed());
        m_newId->clear();
    };
    connect(add, &QPushButton::clicked, this, addTyped);
    connect(m_newId, &QLineEdit::returnPressed, this, addTyped);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const int row = m_list->currentRow();
        AppProfiles profiles = m_appState.appProfiles();
        if (row < 0 || row >= int(profiles.profiles.size()))
            return;
        profiles.profiles.erase(profiles.profiles.begin() + row);
        m_appState.setAppProfiles(profiles);
    });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { showSelected(); });
    for (QComboBox *combo : {m_language, m_cleanup, m_pasteKey, m_after})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_showing)
                editSelected();
        });
    m_appState.settings().appProfiles.onChange(this, [this] { showProfiles(); });
    m_appState.settings().spaceAfterDictation.onChange(this, [this] { showProfiles(); });
    connect(&m_appState, &AppState::lastTargetApplicationChanged, this, &ApplicationsTab::followLastTarget);
    showProfiles();
}

void ApplicationsTab::showProfiles()
{
    m_showing = true;
    m_spaceAfter->setChecked(m_appState.spaceAfterDictation());
    const AppProfiles &profiles = m_appState.appProfiles();
    const int row = m_list->currentRow();
    m_list->clear();
    for (const AppProfile &profile : profiles.profiles)
        m_list->addItem(profile.appId);
    m_list->setCurrentRow(std::min(std::max(row, 0), m_list->count() - 1));
    m_problems->setText(profiles.problems.join(QLatin1Char('\n')));
    m_problems->setVisible(!profiles.problems.isEmpty());
    m_showing = false;
    showSelected();
    followLastTarget();
}

void ApplicationsTab::showSelected()
{
    const AppProfiles &profiles = m_appState.appProfiles();
    const int row = m_list->currentRow();
    const bool selected = row >= 0 && row < int(profiles.profiles.size());
    m_editor->setEnabled(selected);
    m_remove->setEnabled(selected);
    m_showing = true;
    m_cleanup->clear();
    m_cleanup->addItem(tr("General setting"), QStringLiteral("default"));
    m_cleanup->addItem(tr("Off"), QStringLiteral("off"));
    for (const PromptPreset &preset : m_appState.postProcessingSettings().presets)
        m_cleanup->addItem(tr("On, with \"%1\"").arg(preset.name), preset.id.toString(QUuid::WithoutBraces));
    if (selected) {
        const AppProfile &profile = profiles.profiles[std::size_t(row)];
        selectData(m_language, profile.language ? profile.language->rawValue() : QString());
        QString cleanup = profile.cleanup;
        if (const QUuid id = QUuid::fromString(cleanup); !id.isNull())
            cleanup = id.toString(QUuid::WithoutBraces);
        if (m_cleanup->findData(cleanup) < 0) // kept as written, though no preset has it
            m_cleanup->addItem(tr("Preset \"%1\" (not found)").arg(cleanup), cleanup);
        selectData(m_cleanup, cleanup);
        selectData(m_pasteKey, AppProfile::pasteKeyName(profile.pasteKey));
        selectData(m_after, AppProfile::afterName(profile.after));
    } else {
        for (QComboBox *combo : {m_language, m_cleanup, m_pasteKey, m_after})
            combo->setCurrentIndex(0);
    }
    m_showing = false;
}

void ApplicationsTab::editSelected()
{
    AppProfiles profiles = m_appState.appProfiles();
    const int row = m_list->currentRow();
    if (row < 0 || row >= int(profiles.profiles.size()))
        return;
    AppProfile &profile = profiles.profiles[std::size_t(row)];
    profile.language = DictationLanguage::fromRawValue(m_language->currentData().toString());
    profile.cleanup = m_cleanup->currentData().toString();
    profile.pasteKey = AppProfile::pasteKeyFromName(m_pasteKey->currentData().toString()).value_or(std::nullopt);
    profile.after = AppProfile::afterFromName(m_after->currentData().toString()).value_or(KeyAfterPaste::none);
    profiles.problems.clear();
    m_appState.setAppProfiles(profiles);
}

void ApplicationsTab::addApplication(const QString &appId)
{
    if (appId.isEmpty())
        return;
    AppProfiles profiles = m_appState.appProfiles();
    if (!profiles.forApplication(appId)) {
        AppProfile profile;
        profile.appId = appId;
        profiles.profiles.push_back(profile);
        m_appState.setAppProfiles(profiles);
    }
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text().compare(appId, Qt::CaseInsensitive) == 0)
            m_list->setCurrentRow(i);
}

void ApplicationsTab::followLastTarget()
{
    const auto &last = m_appState.lastTargetApplication();
    // The previous dictation's target, named so the user sees what is added.
    m_lastName->setText(last ? *last : tr("Dictate into an application first; it can then be added here."));
    m_addLast->setEnabled(last && !m_appState.appProfiles().forApplication(*last));
}

} // namespace scrivo
