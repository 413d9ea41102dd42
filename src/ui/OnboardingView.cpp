#include "ui/OnboardingView.h"

#include "appstate/AppState.h"
#include "ui/TrayIcons.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace scrivo {

namespace {

QLabel *symbol(const QString &text, const QString &colour, int size, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(size);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return label;
}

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

QLabel *body(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setForegroundRole(QPalette::PlaceholderText);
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

const QString accent = QStringLiteral("#1e6fd9");
const QString green = QStringLiteral("#2e9d48");
const QString orange = QStringLiteral("#d9822b");

} // namespace

OnboardingView::OnboardingView(AppState &appState, std::function<void()> onFinish, QWidget *parent)
    : QWidget(parent), m_appState(appState), m_onFinish(std::move(onFinish))
{
    setObjectName(QStringLiteral("onboarding"));
    setMinimumSize(520, 380);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    auto *indicator = new QHBoxLayout;
    indicator->setContentsMargins(40, 0, 40, 0);
    for (int i = 0; i < 5; ++i) {
        auto *capsule = new QWidget(this);
        capsule->setFixedHeight(4);
        m_capsules << capsule;
        indicator->addWidget(capsule);
    }
    column->addLayout(indicator);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(welcomeStep());
    m_pages->addWidget(microphoneStep());
    m_pages->addWidget(accessibilityStep());
    m_pages->addWidget(modelStep());
    m_pages->addWidget(testStep());
    column->addWidget(m_pages, 1);

    auto *navigation = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("Back"), this);
    m_next = new QPushButton(QStringLiteral("Continue"), this);
    m_next->setDefault(true);
    navigation->addWidget(m_back);
    navigation->addStretch();
    navigation->addWidget(m_next);
    column->addLayout(navigation);
    connect(m_back, &QPushButton::clicked, this, [this] { goTo(m_step - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_step < 4) {
            goTo(m_step + 1);
            return;
        }
        m_appState.stopAccessibilityPolling();
        if (m_onFinish)
            m_onFinish();
    });

    for (auto signal : {&AppState::permissionsChanged, &AppState::preferencesChanged})
        connect(&appState, signal, this, &OnboardingView::refresh);
    connect(&appState.modelManager(), &ModelManager::statusesChanged, this, &OnboardingView::refresh);
    appState.refreshPermissions();
    refresh();
}

QWidget *OnboardingView::welcomeStep()
{
    QVBoxLayout *column = nullptr;
    QWidget *widget = page(this, column);
    auto *logo = new QLabel(widget);
    logo->setPixmap(TrayIcons::application().pixmap(QSize(52, 52), logo->devicePixelRatioF()));
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo);
    column->addWidget(title(QStringLiteral("Welcome to Scrivo"), 1.6, widget));
    column->addWidget(body(QStringLiteral("100% local audio. Zero cloud uploads."), widget));
    column->addStretch();
    return widget;
}

QWidget *OnboardingView::microphoneStep()
{
    QVBoxLayout *column = nullptr;
    QWidget *widget = page(this, column);
    m_micSymbol = symbol(QString(), orange, 40, widget);
    column->addWidget(m_micSymbol);
    column->addWidget(title(QStringLiteral("Microphone Permission"), 1.3, widget));
    column->addWidget(body(QStringLiteral("Scrivo needs microphone access to capture your voice locally on this computer."), widget));
    m_micButton = new QPushButton(widget);
    m_micButton->setObjectName(QStringLiteral("grantMicrophone"));
    connect(m_micButton, &QPushButton::clicked, this, [this] { m_appState.requestMicrophonePermission(); });
    column->addWidget(m_micButton, 0, Qt::AlignCenter);
    column->addStretch();
    return widget;
}

QWidget *OnboardingView::accessibilityStep()
{
    QVBoxLayout *column = nullptr;
    QWidget *widget = page(this, column);
    m_pasteSymbol = symbol(QString(), orange, 40, widget);
    column->addWidget(m_pasteSymbol);
    column->addWidget(title(QStringLiteral("Accessibility Permission"), 1.3, widget));
    column->addWidget(body(QStringLiteral("Required to paste transcribed text directly at your cursor without altering "
                                          "your clipboard."),
                           widget));
    column->addWidget(body(m_appState.pastePathDescription(), widget));
    m_pasteButton = new QPushButton(widget);
    m_pasteButton->setObjectName(QStringLiteral("openAccessibility"));
    connect(m_pasteButton, &QPushButton::clicked, this, [this] { m_appState.openAccessibilitySettings(); });
    column->addWidget(m_pasteButton, 0, Qt::AlignCenter);
    column->addStretch();
    return widget;
}

QWidget *OnboardingView::modelStep()
{
    QVBoxLayout *column = nullptr;
    QWidget *widget = page(this, column);
    column->addWidget(symbol(QStringLiteral("⬇"), accent, 40, widget));
    column->addWidget(title(QStringLiteral("Local Whisper Model"), 1.3, widget));

    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_profile = new QButtonGroup(widget);
    const QList<std::pair<QString, QString>> profiles = {
        {WhisperModelInfo::defaultModelId, QStringLiteral("English Only (~140 MB)")},
        {WhisperModelInfo::recommendedMultilingualModelId, QStringLiteral("Multilingual · 99 Languages (~216 MB)")},
    };
    for (int i = 0; i < profiles.size(); ++i) {
        auto *segment = new QPushButton(profiles[i].second, widget);
        segment->setCheckable(true);
        segment->setProperty("modelId", profiles[i].first);
        segment->setAccessibleName(QStringLiteral("Model Profile: ") + profiles[i].second);
        m_profile->addButton(segment, i);
        segments->addWidget(segment);
    }
    m_profile->setExclusive(true);
    connect(m_profile, &QButtonGroup::idClicked, this, [this](int id) {
        const QString modelId = m_profile->button(id)->property("modelId").toString();
        m_appState.selectModel(modelId);
        m_appState.selectLanguage(WhisperModelInfo::isMultilingualModel(modelId) ? DictationLanguage::automatic
                                                                                 : DictationLanguage::english);
    });
    auto *segmentRow = new QWidget(widget);
    segmentRow->setLayout(segments);
    segmentRow->setAccessibleName(QStringLiteral("Model Profile"));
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
    m_ready = symbol(QStringLiteral("✔ Model Ready on Disk"), green, 14, widget);
    column->addWidget(m_ready);
    m_error = body(QString(), widget);
    m_error->setStyleSheet(QStringLiteral("color: #c62828;"));
    column->addWidget(m_error);
    m_retry = new QPushButton(QStringLiteral("Retry Download"), widget);
    m_download = new QPushButton(widget);
    m_download->setObjectName(QStringLiteral("downloadModel"));
    for (QPushButton *button : {m_retry, m_download}) {
        connect(button, &QPushButton::clicked, this, [this] { m_appState.modelManager().downloadModel(profileId()); });
        column->addWidget(button, 0, Qt::AlignCenter);
    }
    column->addStretch();
    return widget;
}

QWidget *OnboardingView::testStep()
{
    QVBoxLayout *column = nullptr;
    QWidget *widget = page(this, column);
    column->addWidget(title(QStringLiteral("Live Test Box"), 1.3, widget));
    m_testHint = body(QString(), widget);
    column->addWidget(m_testHint);
    auto *box = m_testBox = new QPlainTextEdit(widget);
    box->setObjectName(QStringLiteral("liveTestBox"));
    box->setAccessibleName(QStringLiteral("Live Test Box"));
    box->setMinimumHeight(110);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid rgba(128,128,128,90); border-radius: 8px; padding: 6px; }"));
    column->addWidget(box);
    column->addStretch();
    return widget;
}

QString OnboardingView::profileId() const
{
    return m_appState.isSelectedModelMultilingual() ? WhisperModelInfo::recommendedMultilingualModelId
                                                    : WhisperModelInfo::defaultModelId;
}

void OnboardingView::goTo(int step)
{
    m_step = std::clamp(step, 0, 4);
    refresh();
    if (m_step == 4)
        m_testBox->setFocus(); // ready for the dictation
}

void OnboardingView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_testBox->hasFocus()) {
        m_next->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingView::refresh()
{
    using Kind = ModelManager::ModelStatus::Kind;
    for (int i = 0; i < m_capsules.size(); ++i)
        m_capsules[i]->setStyleSheet(i <= m_step ? QStringLiteral("background: %1; border-radius: 2px;").arg(accent)
                                                 : QStringLiteral("background: rgba(128,128,128,64); border-radius: 2px;"));
    m_pages->setCurrentIndex(m_step);
    m_back->setVisible(m_step >= 1);
    m_next->setText(m_step == 4 ? QStringLiteral("Done") : QStringLiteral("Continue"));

    const bool mic = m_appState.microphoneGranted();
    m_micSymbol->setPixmap(TrayIcons::symbol(mic ? QStringLiteral("mic-granted") : QStringLiteral("mic-missing"))
                               .pixmap(QSize(48, 48), devicePixelRatioF()));
    m_micButton->setText(mic ? QStringLiteral("Microphone Granted") : QStringLiteral("Grant Microphone Access"));
    m_micButton->setEnabled(!mic);
    const bool paste = m_appState.accessibilityGranted();
    m_pasteSymbol->setText(paste ? QStringLiteral("✔") : QStringLiteral("⚠"));
    m_pasteSymbol->setStyleSheet(QStringLiteral("color: %1;").arg(paste ? green : orange));
    m_pasteButton->setText(paste ? QStringLiteral("Accessibility Enabled") : QStringLiteral("Open Accessibility Settings"));
    m_pasteButton->setEnabled(!paste);

    const QString id = profileId();
    m_profile->button(WhisperModelInfo::isMultilingualModel(id) ? 1 : 0)->setChecked(true);
    const auto info = WhisperModelInfo::info(id);
    const QString size = info ? info->sizeLabel : QStringLiteral("~140 MB");
    m_selected->setText(QStringLiteral("Selected: %1 (%2)").arg(id, size));
    const auto status = m_appState.modelManager().status(id);
    const bool downloading = status.kind == Kind::downloading;
    m_progress->setVisible(downloading);
    m_progressText->setVisible(downloading);
    m_progress->setValue(int(status.progress * 1000));
    m_progressText->setText(QStringLiteral("%1% downloaded").arg(int(status.progress * 100)));
    m_ready->setVisible(status.kind == Kind::downloaded || status.kind == Kind::loading || status.kind == Kind::loaded);
    m_error->setVisible(status.kind == Kind::error);
    m_error->setText(status.message);
    m_retry->setVisible(status.kind == Kind::error);
    m_download->setVisible(status.kind == Kind::notDownloaded);
    m_download->setText(QStringLiteral("Download Model (%1)").arg(size));

    m_testHint->setText(QStringLiteral("Hold %1, speak a sentence, and release to test pasting here.")
                            .arg(m_appState.selectedModifier().shortName()));
}

void OnboardingWindowController::show(AppState &appState)
{
    if (!m_window) {
        auto *view = new OnboardingView(appState, nullptr);
        view->setOnFinish([this, &appState] {
            appState.setHasCompletedOnboarding(true);
            if (QWidget *window = m_window) {
                window->close();
                window->deleteLater();
            }
            m_window = nullptr;
        });
        view->setWindowTitle(QStringLiteral("Scrivo Setup"));
        view->setWindowIcon(TrayIcons::application());
        // Titled and closable only; its size follows its content.
        view->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        view->adjustSize();
        view->setFixedSize(view->size());
        if (QScreen *screen = QGuiApplication::primaryScreen())
            view->move(screen->availableGeometry().center() - view->rect().center());
        m_window = view;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool OnboardingWindowController::isShowing() const { return m_window && m_window->isVisible(); }

} // namespace scrivo
