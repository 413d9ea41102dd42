/*
 * Lets the user choose between transcribing on this computer and on a server, and edits the
 * server's address, model and API key. Place, address and model go through AppState, whose change
 * callbacks lead back to syncFromSettings(), so the controls follow changes made elsewhere too.
 * The key takes another path: it goes to the keychain through coroutines, and the window keeps
 * only whether one is saved. The connection test stores the typed address and model first, then
 * shows the answer or the error below its button.
 */
#include "ui/TranscriptionServerSection.h"

#include "ui/ThemeColours.h"

#include "appstate/AppState.h"
#include "base/HttpExchange.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace scrivo {

namespace {

// Wraps long explanations to the width available and colours them as secondary text.
QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    ThemeColours::useSecondaryText(label);
    return label;
}

// Red from the palette's own family: the link colour of a warning would be blue.
void markAsProblem(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xc6, 0x28, 0x28));
    label->setPalette(palette);
}

} // namespace

TranscriptionServerSection::TranscriptionServerSection(AppState &appState, AsyncKeychain &keychain, QWidget *parent)
    : QGroupBox(tr("Transcription"), parent), m_appState(appState), m_keychain(keychain)
{
    setObjectName(QStringLiteral("transcriptionSection"));
    auto *column = new QVBoxLayout(this);

    auto *choice = new QHBoxLayout;
    m_place = new QButtonGroup(this);
    auto *local = new QRadioButton(tr("On this computer"), this);
    local->setObjectName(QStringLiteral("transcribeLocally"));
    auto *remote = new QRadioButton(tr("On a server"), this);
    remote->setObjectName(QStringLiteral("transcribeOnServer"));
    // The enum values serve as button ids, so a click converts straight back to a place and
    // syncFromSettings() can find the button for a place.
    m_place->addButton(local, int(TranscriptionPlace::local));
    m_place->addButton(remote, int(TranscriptionPlace::remote));
    choice->addWidget(local);
    choice->addWidget(remote);
    choice->addStretch();
    column->addLayout(choice);
    // idClicked comes from user clicks, not from setChecked(), so syncFromSettings() can check a
    // button without writing the setting again.
    connect(m_place, &QButtonGroup::idClicked, this,
            [this](int id) { m_appState.setTranscriptionPlace(TranscriptionPlace(id)); });

    // Everything that concerns the server sits in this one widget, so a single setVisible() hides
    // or shows it with the place.
    m_server = new QWidget(this);
    auto *form = new QFormLayout(m_server);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    m_url = new QLineEdit(m_server);
    m_url->setObjectName(QStringLiteral("serverAddress"));
    m_url->setPlaceholderText(QStringLiteral("https://transcribe.example.com/v1"));
    m_url->setAccessibleName(tr("Server Address"));
    form->addRow(tr("Server Address"), m_url);
    m_urlProblem = new QLabel(m_server);
    m_urlProblem->setObjectName(QStringLiteral("serverAddressProblem"));
    m_urlProblem->setWordWrap(true);
    markAsProblem(m_urlProblem);
    form->addRow(m_urlProblem);
    // Checked on each change, while the address is stored only once editing finishes; the user
    // sees a problem before leaving the field.
    connect(m_url, &QLineEdit::textChanged, this, &TranscriptionServerSection::showAddressProblem);
    // editingFinished also fires when the field loses focus without a change, so the comparison
    // avoids storing the same address again.
    connect(m_url, &QLineEdit::editingFinished, this, [this] {
        if (m_url->text().trimmed() != m_appState.remoteTranscriptionURL())
            m_appState.setRemoteTranscriptionURL(m_url->text().trimmed());
    });

    m_model = new QLineEdit(m_server);
    m_model->setObjectName(QStringLiteral("serverModel"));
    m_model->setPlaceholderText(QStringLiteral("whisper-1"));
    m_model->setAccessibleName(tr("Model on the Server"));
    form->addRow(tr("Model"), m_model);
    connect(m_model, &QLineEdit::editingFinished, this, [this] {
        if (m_model->text().trimmed() != m_appState.remoteTranscriptionModel())
            m_appState.setRemoteTranscriptionModel(m_model->text().trimmed());
    });

    auto *keyRow = new QWidget(m_server);
    auto *keyLine = new QHBoxLayout(keyRow);
    keyLine->setContentsMargins(0, 0, 0, 0);
    m_apiKey = new QLineEdit(keyRow);
    m_apiKey->setObjectName(QStringLiteral("serverApiKey"));
    m_apiKey->setEchoMode(QLineEdit::Password);
    // Keeps input methods out of the key field, so the key is typed without composition or
    // suggestions.
    m_apiKey->setAttribute(Qt::WA_InputMethodEnabled, false);
    keyLine->addWidget(m_apiKey);
    m_saveKey = new QPushButton(tr("Save"), keyRow);
    m_saveKey->setObjectName(QStringLiteral("saveServerKey"));
    keyLine->addWidget(m_saveKey);
    m_clearKey = new QPushButton(tr("Clear"), keyRow);
    m_clearKey->setObjectName(QStringLiteral("clearServerKey"));
    keyLine->addWidget(m_clearKey);
    form->addRow(tr("API Key"), keyRow);
    connect(m_apiKey, &QLineEdit::textChanged, this, &TranscriptionServerSection::showKeyState);
    // click() does nothing on a disabled button, so Enter in an empty field saves nothing.
    connect(m_apiKey, &QLineEdit::returnPressed, m_saveKey, &QPushButton::click);
    // The returned task is dropped on purpose of running on its own: a QCoro task starts at once
    // and continues from the event loop after its first wait.
    connect(m_saveKey, &QPushButton::clicked, this, [this] { saveKey(); });
    connect(m_clearKey, &QPushButton::clicked, this, [this] { clearKey(); });

    auto *testRow = new QHBoxLayout;
    m_test = new QPushButton(tr("Test Connection"), m_server);
    m_test->setObjectName(QStringLiteral("testServer"));
    testRow->addWidget(m_test);
    testRow->addStretch();
    form->addRow(testRow);
    m_testResult = new QLabel(m_server);
    m_testResult->setObjectName(QStringLiteral("serverTestResult"));
    m_testResult->setWordWrap(true);
    // Lets the user copy an error message or the server's answer.
    m_testResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_testResult->hide();
    form->addRow(m_testResult);
    connect(m_test, &QPushButton::clicked, this, [this] { testConnection(); });

    form->addRow(note(tr("Any server with the OpenAI audio API will do: whisper.cpp's server, vLLM, speaches or a "
                         "hosted service. Scrivo sends each recording to the address followed by "
                         "/audio/transcriptions, over https unless the server runs on this computer. When the "
                         "server cannot be reached, the model chosen below transcribes here if it is downloaded."),
                      m_server));
    column->addWidget(m_server);

    // Each of the three settings refreshes the whole section; the comparisons in
    // syncFromSettings() keep unchanged controls untouched.
    appState.settings().transcriptionEngine.onChange(this, [this] { syncFromSettings(); });
    appState.settings().remoteTranscriptionURL.onChange(this, [this] { syncFromSettings(); });
    appState.settings().remoteTranscriptionModel.onChange(this, [this] { syncFromSettings(); });
    syncFromSettings();
    // The keyring answers later, so the constructor returns before the key's state is known.
    refreshKeyState();
}

// Copies the settings into the controls. Setting a value here leads to no store, because the
// handlers that store react to clicks and finished editing.
void TranscriptionServerSection::syncFromSettings()
{
    const TranscriptionPlace place = m_appState.transcriptionPlace();
    if (QAbstractButton *button = m_place->button(int(place)); button && !button->isChecked())
        button->setChecked(true);
    m_server->setVisible(place == TranscriptionPlace::remote);
    // A field with the focus is left alone, so a change arriving while the user types does not
    // replace the text or move the cursor.
    if (!m_url->hasFocus() && m_url->text() != m_appState.remoteTranscriptionURL())
        m_url->setText(m_appState.remoteTranscriptionURL());
    if (!m_model->hasFocus() && m_model->text() != m_appState.remoteTranscriptionModel())
        m_model->setText(m_appState.remoteTranscriptionModel());
    // Called directly because textChanged stays silent when the address was already the same.
    showAddressProblem();
}

// Builds the address a recording would be sent to and shows why it would be refused. An empty
// field counts as not filled in yet and shows no problem.
void TranscriptionServerSection::showAddressProblem()
{
    QString problem;
    // Outer spaces and slashes are trimmed before the path is appended.
    const QString typed = trimSlashes(m_url->text().trimmed());
    if (!typed.isEmpty()) {
        try {
            // Two kinds of failure end in the same label: formUrl() throws for an address it
            // cannot use, while plainHttpRefusal() returns its reason as text, empty if there is
            // none.
            problem = plainHttpRefusal(formUrl(typed, QStringLiteral("/audio/transcriptions")), HttpPost::Privacy::recording);
        } catch (const ScrivoError &e) {
            problem = e.description();
        }
    }
    // The first character may only be touched if there is one; an empty text means no problem.
    if (!problem.isEmpty())
        problem[0] = problem[0].toUpper();
    m_urlProblem->setText(problem);
    m_urlProblem->setVisible(!problem.isEmpty());
}

// Runs on each change of the key field and after each keyring lookup, since the Save button
// depends on the text and the other parts on the lookup.
void TranscriptionServerSection::showKeyState()
{
    const QString title = m_hasSavedKey ? tr("Saved in system keyring") : tr("Optional; sent as a bearer token");
    // The placeholder tells whether a key is saved; the saved key itself is not put into the
    // field.
    m_apiKey->setPlaceholderText(title);
    m_apiKey->setAccessibleName(tr("Server API Key"));
    m_saveKey->setEnabled(!m_apiKey->text().isEmpty());
    m_clearKey->setVisible(m_hasSavedKey);
}

// Asks the keychain for the key but keeps only whether there is one. The lookup runs through
// m_tasks, so a section that is gone ends the coroutine with OwnerGone before the members below
// are touched.
QCoro::Task<void> TranscriptionServerSection::refreshKeyState()
{
    QCoro::Task<std::optional<QString>> lookup = m_tasks(m_keychain.getString(remoteTranscriptionKeyAccount));
    const std::optional<QString> key = co_await lookup;
    m_hasSavedKey = key.has_value();
    showKeyState();
}

QCoro::Task<void> TranscriptionServerSection::saveKey()
{
    // A key of spaces only becomes empty here and is not stored, although the Save button was
    // enabled for it.
    const QString typed = m_apiKey->text().trimmed();
    if (typed.isEmpty())
        co_return;
    m_apiKey->clear(); // the key leaves the window at once; it is never shown again
    try {
        QCoro::Task<void> store = m_tasks(m_keychain.setString(typed, remoteTranscriptionKeyAccount));
        co_await store;
    } catch (const TaskScope::OwnerGone &) {
        // Must come before the general handler: swallowing OwnerGone would let the coroutine go on
        // to use a destroyed section.
        throw;
    } catch (...) {
        // The row shows what the keyring then holds.
    }
    // Reads the keyring again after success and failure alike, so a key that could not be stored
    // is not shown as saved.
    co_await refreshKeyState();
}

// Removes the key with the same error handling as saveKey(). After a failed removal the new lookup
// still finds the key, so the row keeps saying that one is saved and the Clear button stays.
QCoro::Task<void> TranscriptionServerSection::clearKey()
{
    try {
        QCoro::Task<void> removal = m_tasks(m_keychain.remove(remoteTranscriptionKeyAccount));
        co_await removal;
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (...) {
    }
    co_await refreshKeyState();
}

// Tests with the values now in the fields, and stores them to do so. One test runs at a time; the
// button is disabled and relabelled until it ends.
QCoro::Task<void> TranscriptionServerSection::testConnection()
{
    if (m_isTesting)
        co_return;
    // What is typed counts, also before the field loses focus (read both
    // first: storing one refreshes the other from the settings).
    const QString url = m_url->text().trimmed(), model = m_model->text().trimmed();
    m_appState.setRemoteTranscriptionURL(url);
    m_appState.setRemoteTranscriptionModel(model);
    // Set before the first wait, so a second call arriving while the server is being asked returns
    // at once.
    m_isTesting = true;
    m_test->setText(tr("Testing…"));
    m_test->setEnabled(false);
    QString result;
    bool failed = false;
    try {
        QCoro::Task<RemoteAnswer> asking = m_tasks(m_appState.testRemoteTranscription());
        const RemoteAnswer answer = co_await asking;
        // An empty transcript still counts as connected, because the server answered; only an
        // exception counts as a failure.
        result = answer.text.isEmpty()
                     ? tr("Connected: the server answered in %1 ms, with no words for the second of silence Scrivo sent.")
                           .arg(answer.roundTrip.count())
                     : tr("Connected: the server answered in %1 ms: “%2”").arg(answer.roundTrip.count()).arg(answer.text);
    } catch (const TaskScope::OwnerGone &) {
        // Leaves without resetting the button, since the widgets it would touch are gone.
        throw;
    } catch (...) {
        // Any other error becomes text in the result label, so the code after the block runs and
        // the button becomes usable again.
        failed = true;
        QString reason = describeError(std::current_exception());
        if (!reason.isEmpty())
            reason[0] = reason[0].toUpper();
        result = tr("Failed: %1").arg(reason);
    }
    m_testResult->setText(result);
    // The label is reused between tests. A failure leaves red in its palette, so a later success
    // has to put the default palette back.
    if (failed)
        markAsProblem(m_testResult);
    else
        m_testResult->setPalette(QPalette());
    m_testResult->show();
    // Reached after success and failure alike; without it one failed test would block all later
    // ones.
    m_isTesting = false;
    m_test->setText(tr("Test Connection"));
    m_test->setEnabled(true);
}

} // namespace scrivo
