#include "ui/AICleanupTab.h"

#include "ui/ThemeColours.h"
#include "appstate/AppState.h"
#include "ui/PresetEditor.h"
#include "ui/ScrollingPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace scrivo {

namespace {

QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    ThemeColours::useSecondaryText(label);
    QFont caption = label->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    label->setFont(caption);
    return label;
}

void setTextQuietly(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text); // textEdited is not emitted for programmatic changes
}

} // namespace

AICleanupTab::AICleanupTab(AppState &appState, AsyncKeychain &keychain, QWidget *parent)
    : QWidget(parent), m_appState(appState), m_keychain(keychain)
{
    setObjectName(QStringLiteral("aiCleanupTab"));
    QVBoxLayout *column = scrollingColumn(this);
    QWidget *content = column->parentWidget();

    auto *general = formSection(tr("AI Cleanup"), column, content);
    m_enabled = new QCheckBox(tr("&Clean up each dictation with a language model"), content);
    m_enabled->setObjectName(QStringLiteral("cleanupEnabled"));
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) { edit([on](auto &s) { s.isEnabled = on; }); });
    general->addRow(m_enabled);
    m_provider = new QComboBox(content);
    m_provider->setObjectName(QStringLiteral("provider"));
    for (const AIProvider &provider : AIProvider::allCases())
        m_provider->addItem(provider.displayName(), provider.rawValue());
    connect(m_provider, &QComboBox::activated, this, [this](int index) {
        if (const auto provider = AIProvider::fromRawValue(m_provider->itemData(index).toString()))
            edit([provider](auto &s) { s.provider = *provider; });
    });
    general->addRow(tr("&Provider:"), m_provider);
    general->addRow(note(tr("Off unless you turn it on. If the language model takes longer than 8 seconds or fails, "
                            "Scrivo pastes what it heard, uncleaned."),
                         content));

    m_providerForm = formSection(tr("Provider"), column, content);
    auto textRow = [&](const QString &label, const char *name, QString PostProcessingSettings::*field) {
        auto *line = new QLineEdit(content);
        line->setObjectName(QLatin1String(name));
        line->setAccessibleName(label);
        connect(line, &QLineEdit::textEdited, this,
                [this, field](const QString &text) { edit([&](auto &s) { s.*field = text; }); });
        m_providerForm->addRow(label, line);
        return line;
    };
    m_ollamaBaseURL = textRow(tr("Ollama address:"), "ollamaBaseURL", &PostProcessingSettings::ollamaBaseURL);
    m_ollamaModel = textRow(tr("Model name:"), "ollamaModel", &PostProcessingSettings::ollamaModel);
    m_openAIBaseURL = textRow(tr("Server address:"), "openAIBaseURL", &PostProcessingSettings::openAIBaseURL);
    m_openAIModel = textRow(tr("Model:"), "openAIModel", &PostProcessingSettings::openAIModel);
    m_anthropicModel = textRow(tr("Model:"), "anthropicModel", &PostProcessingSettings::anthropicModel);

    // One key field for both cloud providers: text typed for one and not yet
    // saved stays when the provider changes.
    m_keyRow = new QWidget(content);
    auto *keyLine = new QHBoxLayout(m_keyRow);
    keyLine->setContentsMargins(0, 0, 0, 0);
    m_apiKey = new QLineEdit(m_keyRow);
    m_apiKey->setObjectName(QStringLiteral("apiKey"));
    m_apiKey->setEchoMode(QLineEdit::Password);
    m_apiKey->setAttribute(Qt::WA_InputMethodEnabled, false);
    keyLine->addWidget(m_apiKey);
    m_saveKey = new QPushButton(tr("Sa&ve"), m_keyRow);
    m_saveKey->setObjectName(QStringLiteral("saveKey"));
    keyLine->addWidget(m_saveKey);
    m_clearKey = new QPushButton(tr("Remo&ve Key"), m_keyRow);
    m_clearKey->setObjectName(QStringLiteral("clearKey"));
    keyLine->addWidget(m_clearKey);
    m_providerForm->addRow(tr("API key:"), m_keyRow);
    m_keyringProblem = note(QString(), content);
    m_keyringProblem->setObjectName(QStringLiteral("keyringProblem"));
    m_keyringProblem->hide();
    m_providerForm->addRow(m_keyringProblem);
    connect(m_apiKey, &QLineEdit::textChanged, this, [this] { showKeyState(); });
    connect(m_apiKey, &QLineEdit::returnPressed, m_saveKey, &QPushButton::click);
    connect(m_saveKey, &QPushButton::clicked, this, [this] { saveKey(); });
    connect(m_clearKey, &QPushButton::clicked, this, [this] { clearKey(); });

    m_test = new QPushButton(tr("&Test Cleanup"), content);
    m_test->setObjectName(QStringLiteral("testCleanup"));
    connect(m_test, &QPushButton::clicked, this, [this] { testCleanup(); });
    m_providerForm->addRow(m_test);
    m_testResult = note(QString(), content);
    m_testResult->setObjectName(QStringLiteral("testResult"));
    m_testResult->setMaximumHeight(2 * m_testResult->fontMetrics().lineSpacing() + 2);
    m_testResult->hide();
    m_providerForm->addRow(m_testResult);

    auto *presets = formSection(tr("Instructions"), column, content);
    m_activePreset = new QComboBox(content);
    m_activePreset->setObjectName(QStringLiteral("activePreset"));
    connect(m_activePreset, &QComboBox::activated, this, [this](int index) {
        const QUuid id = m_activePreset->itemData(index).toUuid();
        edit([id](auto &s) { s.selectPreset(id); });
    });
    presets->addRow(tr("Us&e:"), m_activePreset);
    auto *editors = new QWidget(content);
    m_presetEditors = new QVBoxLayout(editors);
    m_presetEditors->setContentsMargins(0, 0, 0, 0);
    presets->addRow(editors);
    auto *add = new QPushButton(tr("Add &Instructions"), content);
    add->setObjectName(QStringLiteral("addPreset"));
    connect(add, &QPushButton::clicked, this, [this] { edit([](auto &s) { s.addPreset(); }); });
    presets->addRow(add);
    column->addStretch();

    appState.settings().postProcessingSettings.onChange(this, [this] { syncFromSettings(); });
    syncFromSettings();
    showKeyState();
}

void AICleanupTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    checkKeyring();
    refreshKeyState();
}

void AICleanupTab::edit(const std::function<void(PostProcessingSettings &)> &change)
{
    PostProcessingSettings settings = m_appState.postProcessingSettings();
    change(settings);
    m_appState.setPostProcessingSettings(settings);
}

void AICleanupTab::syncFromSettings()
{
    const PostProcessingSettings &s = m_appState.postProcessingSettings();
    {
        const QSignalBlocker quiet(m_enabled);
        m_enabled->setChecked(s.isEnabled);
    }
    m_provider->setCurrentIndex(m_provider->findData(s.provider.rawValue()));
    setTextQuietly(m_ollamaBaseURL, s.ollamaBaseURL);
    setTextQuietly(m_ollamaModel, s.ollamaModel);
    setTextQuietly(m_openAIBaseURL, s.openAIBaseURL);
    setTextQuietly(m_openAIModel, s.openAIModel);
    setTextQuietly(m_anthropicModel, s.anthropicModel);
    const bool ollama = s.provider == AIProvider::ollama, openAI = s.provider == AIProvider::openAI;
    m_providerForm->setRowVisible(m_ollamaBaseURL, ollama);
    m_providerForm->setRowVisible(m_ollamaModel, ollama);
    m_providerForm->setRowVisible(m_openAIBaseURL, openAI);
    m_providerForm->setRowVisible(m_openAIModel, openAI);
    m_providerForm->setRowVisible(m_anthropicModel, s.provider == AIProvider::anthropic);
    m_providerForm->setRowVisible(m_keyRow, !ollama);
    m_providerForm->setRowVisible(m_keyringProblem, !ollama && !m_keyringAvailable);
    if (m_lastProvider && *m_lastProvider != s.provider) {
        m_lastProvider = s.provider;
        refreshKeyState();
    }
    m_lastProvider = s.provider;
    showKeyState();
    syncPresetEditors();
}

void AICleanupTab::syncPresetEditors()
{
    const PostProcessingSettings &s = m_appState.postProcessingSettings();
    QList<QUuid> ids;
    for (const PromptPreset &preset : s.presets)
        ids.append(preset.id);
    if (ids != m_shownPresetIds) {
        // The list itself changed: rebuild. Edits within a preset only update
        // the texts, so typing keeps its focus and cursor.
        // Later: the click that removed a preset may still be on its way out
        // of that preset's own button.
        while (QLayoutItem *item = m_presetEditors->takeAt(0)) {
            QWidget *old = item->widget();
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
            delete item;
        }
        for (const PromptPreset &preset : s.presets) {
            auto *editor = new PresetEditor(preset, m_presetEditors->parentWidget());
            connect(editor, &PresetEditor::nameEdited, this,
                    [this](QUuid id, QString name) { edit([&](auto &st) { st.renamePreset(id, name); }); });
            connect(editor, &PresetEditor::promptEdited, this,
                    [this](QUuid id, QString prompt) { edit([&](auto &st) { st.setPresetPrompt(id, prompt); }); });
            connect(editor, &PresetEditor::removeRequested, this,
                    [this](QUuid id) { edit([&](auto &st) { st.removePreset(id); }); });
            m_presetEditors->addWidget(editor);
        }
        m_shownPresetIds = ids;
    }
    for (int i = 0; i < m_presetEditors->count(); ++i)
        static_cast<PresetEditor *>(m_presetEditors->itemAt(i)->widget())->display(s.presets[i], s.presets.size() >= 2);

    const QSignalBlocker quiet(m_activePreset);
    m_activePreset->clear();
    for (const PromptPreset &preset : s.presets)
        m_activePreset->addItem(preset.name, preset.id);
    m_activePreset->setCurrentIndex(s.selectedPresetId ? m_activePreset->findData(*s.selectedPresetId) : -1);
}

std::optional<QString> AICleanupTab::currentAccount() const
{
    switch (m_appState.postProcessingSettings().provider.value()) {
    case AIProvider::openAI: return openAIKeyAccount;
    case AIProvider::anthropic: return anthropicKeyAccount;
    case AIProvider::ollama: break;
    }
    return std::nullopt;
}

void AICleanupTab::showKeyState()
{
    const AIProvider provider = m_appState.postProcessingSettings().provider;
    const QString title = m_hasSavedKey ? tr("Saved in system keyring")
                          : provider == AIProvider::anthropic ? tr("Anthropic API key")
                                                              : tr("OpenAI API key");
    m_apiKey->setPlaceholderText(title);
    m_apiKey->setAccessibleName(title);
    if (auto *label = qobject_cast<QLabel *>(m_providerForm->labelForField(m_keyRow)))
        label->setText(provider == AIProvider::anthropic ? tr("Anthropic API key:") : tr("OpenAI API key:"));
    m_apiKey->setEnabled(m_keyringAvailable);
    m_saveKey->setEnabled(m_keyringAvailable && !m_apiKey->text().isEmpty());
    m_clearKey->setVisible(m_hasSavedKey);
    m_clearKey->setEnabled(m_keyringAvailable);
}

QCoro::Task<void> AICleanupTab::refreshKeyState()
{
    const quint64 generation = ++m_keyStateGeneration;
    const std::optional<QString> account = currentAccount();
    bool saved = false;
    if (account) {
        QCoro::Task<std::optional<QString>> lookup = m_tasks(m_keychain.getString(*account));
        const std::optional<QString> key = co_await lookup;
        saved = key.has_value();
    }
    // A later refresh (the provider changed again) wins over this one.
    if (generation != m_keyStateGeneration)
        co_return;
    m_hasSavedKey = saved;
    showKeyState();
}

QCoro::Task<void> AICleanupTab::checkKeyring()
{
    QCoro::Task<std::optional<QString>> probe = m_tasks(m_keychain.availabilityProblem());
    const std::optional<QString> problem = co_await probe;
    m_keyringAvailable = !problem;
    m_keyringProblem->setText(problem.value_or(QString()));
    syncFromSettings();
}

QCoro::Task<void> AICleanupTab::saveKey()
{
    const std::optional<QString> account = currentAccount();
    const QString typed = m_apiKey->text();
    if (!account || typed.isEmpty())
        co_return;
    m_apiKey->clear(); // the key leaves the window at once; it is never shown again
    try {
        QCoro::Task<void> store = m_tasks(m_keychain.setString(typed, *account));
        co_await store;
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (...) {
        // The row shows what the keyring then holds.
    }
    co_await refreshKeyState();
}

QCoro::Task<void> AICleanupTab::clearKey()
{
    const std::optional<QString> account = currentAccount();
    if (!account)
        co_return;
    try {
        QCoro::Task<void> removal = m_tasks(m_keychain.remove(*account));
        co_await removal;
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (...) {
    }
    co_await refreshKeyState();
}

QCoro::Task<void> AICleanupTab::testCleanup()
{
    if (m_isTesting)
        co_return;
    m_isTesting = true;
    m_test->setText(tr("Testing…"));
    m_test->setEnabled(false);
    QCoro::Task<PostProcessingOutcome> cleaning = m_tasks(m_appState.runPostProcessing(QString::fromLatin1(sampleText)));
    const PostProcessingOutcome outcome = co_await cleaning;
    m_testResult->setText(outcome.didFallbackToRaw
                              ? tr("Not cleaned, the dictation would be pasted as heard: %1")
                                    .arg(outcome.fallbackReason.value_or(tr("error")))
                              : tr("Cleaned: %1").arg(outcome.text));
    m_testResult->show();
    m_isTesting = false;
    m_test->setText(tr("&Test Cleanup"));
    m_test->setEnabled(true);
}

} // namespace scrivo
