#include "appstate/AppState.h"

#include "cleanup/ProviderClients.h"
#include "cleanup/TimeoutFallbackPostProcessor.h"
#include "base/Error.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include <limits>

namespace scrivo {

using Event = DictationStateMachine::Event;
using Effect = DictationStateMachine::Effect;

namespace {

// A key source that reads the secret store afresh, off the GUI thread.
QCoro::Task<std::optional<QString>> readKey(KeychainStoring *store, QString account)
{
    co_return co_await getStringAsync(*store, account);
}

} // namespace

AppState::AppState(AppServices services, QObject *parent) : QObject(parent), m_services(std::move(services))
{
    m_prefs = m_services.preferences->read();

    try {
        if (m_services.openHistory)
            m_history = m_services.openHistory();
    } catch (...) {
        m_history.reset(); // runs without history
    }
    reloadRecentEntries();
    refreshPermissions();

    // Start-up wiring of the pipeline.
    if (m_services.makeHud)
        m_hud = m_services.makeHud(*this);
    HotkeyManager &hotkeys = *m_services.hotkeyManager;
    hotkeys.selectedModifier = m_prefs.selectedModifier;
    hotkeys.doubleTapToggleEnabled = m_prefs.doubleTapToggleEnabled;
    QPointer<AppState> self(this);
    hotkeys.onStartRecording = [self](bool t) { if (self) self->triggerStartRecording(t); };
    hotkeys.onStopRecording = [self](bool t) { if (self) self->triggerStopRecording(t); };
    hotkeys.onCancelRecording = [self] { if (self) self->triggerCancelRecording(); };
    hotkeys.start();
    m_services.audioCapture->setLevelHandler([self](float level) {
        QMetaObject::invokeMethod(qApp, [self, level] {
            if (self)
                self->setAudioLevel(level);
        }, Qt::QueuedConnection);
    });

    m_accessibilityPoll.setInterval(m_services.accessibilityPollInterval);
    connect(&m_accessibilityPoll, &QTimer::timeout, this, [this] {
        m_accessibilityGranted = m_services.inputInjectionAvailable && m_services.inputInjectionAvailable();
        emit permissionsChanged();
        if (m_accessibilityGranted)
            m_accessibilityPoll.stop();
    });
}

AppState::~AppState()
{
    m_services.hotkeyManager->stop();
    m_historyExecutor.waitForIdle();
    m_probeExecutor.waitForIdle();
}

// ---- preferences -------------------------------------------------------

void AppState::setIncognitoMode(bool value)
{
    m_prefs.incognitoMode = value;
    m_services.preferences->setIncognitoMode(value);
    emit preferencesChanged();
}

void AppState::setSelectedModelId(const QString &value)
{
    m_prefs.selectedModelId = value;
    m_services.preferences->setSelectedModelId(value);
    emit preferencesChanged();
}

void AppState::setSelectedLanguage(DictationLanguage value)
{
    m_prefs.selectedLanguage = value;
    m_services.preferences->setSelectedLanguage(value);
    emit preferencesChanged();
}

void AppState::setHasCompletedOnboarding(bool value)
{
    m_prefs.hasCompletedOnboarding = value;
    m_services.preferences->setHasCompletedOnboarding(value);
    emit preferencesChanged();
}

void AppState::setSelectedModifier(PushToTalkModifier value)
{
    m_prefs.selectedModifier = value;
    m_services.preferences->setSelectedModifier(value);
    m_services.hotkeyManager->selectedModifier = value;
    emit preferencesChanged();
}

void AppState::setDoubleTapToggleEnabled(bool value)
{
    m_prefs.doubleTapToggleEnabled = value;
    m_services.preferences->setDoubleTapToggleEnabled(value);
    m_services.hotkeyManager->doubleTapToggleEnabled = value;
    emit preferencesChanged();
}

void AppState::setPostProcessingSettings(const PostProcessingSettings &value)
{
    m_prefs.postProcessingSettings = value;
    m_services.preferences->setPostProcessingSettings(value);
    emit preferencesChanged();
}

// ---- derived -----------------------------------------------------------

std::optional<WhisperModelInfo> AppState::selectedModelInfo() const { return WhisperModelInfo::info(m_prefs.selectedModelId); }

QString AppState::selectedModelDisplayName() const
{
    const auto info = selectedModelInfo();
    return info ? info->displayName : m_prefs.selectedModelId;
}

bool AppState::isSelectedModelMultilingual() const { return WhisperModelInfo::isMultilingualModel(m_prefs.selectedModelId); }

bool AppState::needsMultilingualModelForSelectedLanguage() const
{
    return m_prefs.selectedLanguage.requiresMultilingualModel() && !isSelectedModelMultilingual();
}

QString AppState::activePresetName() const
{
    if (!m_prefs.postProcessingSettings.isEnabled)
        return QStringLiteral("Off");
    const auto preset = m_prefs.postProcessingSettings.activePreset();
    return preset ? preset->name : QStringLiteral("Enabled");
}

// ---- permissions -------------------------------------------------------

QCoro::Task<bool> AppState::checkMicrophone()
{
    if (!m_services.microphoneAvailable)
        co_return false;
    // Asking the sound server may take a while: never on the GUI thread.
    QCoro::Task<bool> probe = m_probeExecutor.run(m_services.microphoneAvailable);
    co_return co_await probe;
}

QCoro::Task<void> AppState::refreshPermissions()
{
    QPointer<AppState> self(this);
    m_accessibilityGranted = m_services.inputInjectionAvailable && m_services.inputInjectionAvailable();
    emit permissionsChanged();
    const bool microphone = co_await checkMicrophone();
    if (!self)
        co_return;
    m_microphoneGranted = microphone;
    emit permissionsChanged();
}

QCoro::Task<void> AppState::requestMicrophonePermission()
{
    // On Linux there is no prompt: re-check, and send the user to the sound
    // settings when there is still no input.
    QPointer<AppState> self(this);
    const bool microphone = co_await checkMicrophone();
    if (!self)
        co_return;
    m_microphoneGranted = microphone;
    emit permissionsChanged();
    if (!m_microphoneGranted && m_services.openMicrophoneSettings)
        m_services.openMicrophoneSettings();
}

void AppState::openAccessibilitySettings()
{
    if (m_services.openAccessibilitySettings)
        m_services.openAccessibilitySettings();
    startAccessibilityPolling();
}

void AppState::startAccessibilityPolling()
{
    m_accessibilityPoll.stop(); // replaced, never stacked
    m_accessibilityPoll.start();
}

void AppState::stopAccessibilityPolling() { m_accessibilityPoll.stop(); }

// ---- models and languages ---------------------------------------------

void AppState::selectLanguage(DictationLanguage language)
{
    setSelectedLanguage(language);
    if (language.requiresMultilingualModel() && !isSelectedModelMultilingual()) {
        if (const auto preferred = m_services.modelManager->preferredDownloadedMultilingualModelId()) {
            setSelectedModelId(*preferred);
            const auto info = WhisperModelInfo::info(*preferred);
            setStatus(QStringLiteral("Switched model to %1 for %2.")
                          .arg(info ? info->displayName : *preferred, language.displayName()));
        } else {
            setStatus(QStringLiteral("%1 is English-only. Download Small Multilingual (~216 MB) to dictate in %2.")
                          .arg(selectedModelDisplayName(), language.displayName()));
        }
        return;
    }
    if (m_lastStatusMessage && m_lastStatusMessage->contains(QLatin1String("English-only")))
        setStatus(std::nullopt);
}

void AppState::selectModel(const QString &modelId)
{
    setSelectedModelId(modelId);
    if (WhisperModelInfo::isMultilingualModel(modelId) && m_lastStatusMessage
        && m_lastStatusMessage->contains(QLatin1String("English-only")))
        setStatus(std::nullopt);
}

QCoro::Task<void> AppState::downloadAndActivateRecommendedMultilingualModel()
{
    QPointer<AppState> self(this);
    const QString id = WhisperModelInfo::recommendedMultilingualModelId;
    co_await m_services.modelManager->downloadModel(id);
    if (!self || !m_services.modelManager->isModelAvailableLocally(id))
        co_return;
    setSelectedModelId(id);
    setStatus(QStringLiteral("Ready: Small Multilingual (Fast) active for %1.").arg(m_prefs.selectedLanguage.displayName()));
}

QCoro::Task<void> AppState::reloadRecentEntries()
{
    QPointer<AppState> self(this);
    QList<TranscriptEntry> entries;
    if (HistoryStore *store = m_history.get()) {
        QCoro::Task<QList<TranscriptEntry>> fetch = m_historyExecutor.run([store] {
            try {
                return store->recent(3);
            } catch (...) {
                return QList<TranscriptEntry>(); // a failed fetch reads as empty
            }
        });
        entries = co_await fetch;
    }
    if (!self)
        co_return;
    m_recentEntries = entries;
    emit recentEntriesChanged();
}

// ---- the pipeline ------------------------------------------------------

DictationStateMachine::TransitionResult AppState::handle(const Event &event)
{
    const auto result = m_stateMachine.handle(event);
    emit stateChanged();
    return result;
}

void AppState::setStatus(std::optional<QString> message)
{
    m_lastStatusMessage = std::move(message);
    emit lastStatusMessageChanged();
}

void AppState::setAudioLevel(float level)
{
    m_audioLevel = level;
    emit audioLevelChanged();
}

void AppState::hideHud()
{
    if (m_hud)
        m_hud->hide();
}

void AppState::triggerStartRecording(bool toggleMode)
{
    const TimePoint now = m_services.clock();
    const auto result = handle(Event::hotkeyDown(now, toggleMode));
    if (result.effect.kind != Effect::Kind::startRecording) {
        if (toggleMode)
            m_services.hotkeyManager->resetLatch();
        return;
    }
    m_recordingSessionID = m_recordingSessionID == std::numeric_limits<std::uint64_t>::max() ? 0 : m_recordingSessionID + 1;
    m_activeRecordingStartedAt = now;
    QString app = m_services.frontmostApplicationId ? m_services.frontmostApplicationId() : QString();
    m_activeTargetBundleId = app.isEmpty() ? std::nullopt : std::optional<QString>(app);
    if (m_hud)
        m_hud->showNearBottomCenter();
    startCapture(m_recordingSessionID);
}

QCoro::Task<void> AppState::startCapture(std::uint64_t sessionID)
{
    QPointer<AppState> self(this);
    std::exception_ptr failure;
    try {
        co_await m_services.audioCapture->startCapture(sessionID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self || m_recordingSessionID != sessionID)
        co_return; // a failure of an older session changes nothing
    handle(Event::cancelPressed());
    m_services.hotkeyManager->resetLatch();
    hideHud();
    setStatus(QStringLiteral("Microphone error: ") + describeError(failure));
}

void AppState::triggerStopRecording(bool toggleMode)
{
    const std::uint64_t sid = m_recordingSessionID;
    const TimePoint now = m_services.clock();
    const auto result = handle(toggleMode ? Event::toggleOff(now) : Event::hotkeyUp(now));
    if (result.effect.kind == Effect::Kind::stopRecordingAndTranscribe) {
        stage(PipelineStage::stopRequested);
        const TimePoint startedAt = m_activeRecordingStartedAt.value_or(now);
        const double duration = std::max(0.0, secondsBetween(startedAt, now));
        transcriptionFlow(sid, duration);
    } else if (result.effect.kind == Effect::Kind::discardShortRecording) {
        if (!m_stateMachine.state().isBusy()) {
            hideHud();
            setAudioLevel(0);
        }
        cancelCapture(sid);
    }
}

void AppState::triggerCancelRecording()
{
    const std::uint64_t sid = m_recordingSessionID;
    const auto result = handle(Event::cancelPressed());
    m_services.hotkeyManager->resetLatch();
    if (result.effect.kind == Effect::Kind::cancelRecording) {
        hideHud();
        setAudioLevel(0);
        cancelCapture(sid);
    }
}

QCoro::Task<void> AppState::cancelCapture(std::uint64_t sessionID)
{
    co_await m_services.audioCapture->cancelCapture(sessionID);
}

QCoro::Task<void> AppState::transcriptionFlow(std::uint64_t sessionID, double duration)
{
    QPointer<AppState> self(this);
    std::vector<float> samples = co_await m_services.audioCapture->stopCapture(sessionID);
    if (!self)
        co_return;
    stage(PipelineStage::captureStopped);
    QString text;
    std::exception_ptr failure;
    try {
        // Tasks go into locals before co_await (GCC 12 loses temporaries otherwise).
        QCoro::Task<void> loading = m_services.modelManager->loadModel(m_prefs.selectedModelId);
        co_await loading;
        stage(PipelineStage::modelReady);
        if (self) {
            QCoro::Task<QString> transcribing = m_services.transcriptionEngine->transcribe(std::move(samples), m_prefs.selectedLanguage);
            text = co_await transcribing;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    stage(PipelineStage::transcribed);
    if (failure) {
        handle(Event::transcriptionFailed());
        hideHud();
        setStatus(QStringLiteral("Transcription failed: ") + describeError(failure));
        co_return;
    }
    if (m_prefs.selectedLanguage.requiresMultilingualModel() && !WhisperModelInfo::isMultilingualModel(m_prefs.selectedModelId))
        setStatus(QStringLiteral("%1 is English-only. Download Small Multilingual (~216 MB) for %2.")
                      .arg(selectedModelDisplayName(), m_prefs.selectedLanguage.displayName()));

    const auto result = handle(Event::transcriptionSucceeded(text, m_prefs.postProcessingSettings.isEnabled));
    if (result.effect.kind == Effect::Kind::insertText)
        co_await insertionStep(result.effect.text, std::nullopt, result.effect.text, duration);
    else if (result.effect.kind == Effect::Kind::runPostProcessing)
        co_await cleanupStep(result.effect.text, duration);
    else
        hideHud();
}

QCoro::Task<void> AppState::cleanupStep(QString raw, double duration)
{
    QPointer<AppState> self(this);
    const PostProcessingOutcome outcome = co_await runPostProcessing(raw);
    if (!self)
        co_return;
    stage(PipelineStage::cleanedUp);
    if (outcome.didFallbackToRaw && outcome.fallbackReason)
        setStatus(QStringLiteral("AI cleanup fell back to raw transcript (%1).").arg(*outcome.fallbackReason));
    const auto result = handle(Event::postProcessingFinished(outcome.text));
    if (result.effect.kind == Effect::Kind::insertText) {
        std::optional<QString> cleaned; // not inside the co_await: GCC 12 and ?: do not mix there
        if (!outcome.didFallbackToRaw)
            cleaned = outcome.text;
        co_await insertionStep(raw, cleaned, result.effect.text, duration);
    }
}

QCoro::Task<PostProcessingOutcome> AppState::runPostProcessing(QString rawText)
{
    const PostProcessingSettings settings = m_prefs.postProcessingSettings;
    const auto preset = settings.activePreset();
    const QString systemPrompt = preset ? preset->systemPrompt : PromptPreset::defaults().first().systemPrompt;
    KeychainStoring *store = m_services.keychain.get();
    std::shared_ptr<const PostProcessor> client;
    switch (settings.provider.value()) {
    case AIProvider::ollama:
        client = std::make_shared<OllamaPostProcessor>(settings.ollamaBaseURL, settings.ollamaModel, m_services.network);
        break;
    case AIProvider::openAI:
        client = std::make_shared<OpenAIPostProcessor>(settings.openAIBaseURL, settings.openAIModel,
                                                       [store] { return readKey(store, openAIKeyAccount); },
                                                       m_services.network);
        break;
    case AIProvider::anthropic:
        client = std::make_shared<AnthropicPostProcessor>(settings.anthropicModel,
                                                          [store] { return readKey(store, anthropicKeyAccount); },
                                                          m_services.network);
        break;
    }
    TimeoutFallbackPostProcessor limited(client, m_services.cleanupTimeoutSeconds);
    co_return co_await limited.processWithFallback(rawText, systemPrompt);
}

QCoro::Task<void> AppState::insertionStep(QString raw, std::optional<QString> cleaned, QString finalText, double duration)
{
    QPointer<AppState> self(this);
    std::exception_ptr failure;
    try {
        co_await m_services.textInjector->insertAtCursor(finalText);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    stage(PipelineStage::pasted);
    if (!failure) {
        setStatus(std::nullopt);
    } else {
        try {
            std::rethrow_exception(failure);
        } catch (const TextInjectionError &e) {
            if (e.errorCase() == TextInjectionError::Case::secureFieldActive)
                setStatus(QStringLiteral("Skipped paste into secure password field."));
            else if (e.errorCase() == TextInjectionError::Case::accessibilityDeniedCopiedToClipboard)
                setStatus(QStringLiteral("Accessibility disabled — transcript copied to clipboard."));
            else
                setStatus(QStringLiteral("Paste error: ") + e.description());
        } catch (...) {
            setStatus(QStringLiteral("Paste error: ") + describeError(std::current_exception()));
        }
    }

    if (HistoryStore *store = m_history.get()) {
        const auto preset = m_prefs.postProcessingSettings.activePreset();
        const std::optional<QString> presetName =
            m_prefs.postProcessingSettings.isEnabled && preset ? std::optional<QString>(preset->name) : std::nullopt;
        QCoro::Task<void> save = m_historyExecutor.run([store, raw, cleaned, duration, model = m_prefs.selectedModelId,
                                                        presetName, target = m_activeTargetBundleId,
                                                        incognito = m_prefs.incognitoMode, now = m_services.clock()] {
            try {
                store->save(raw, cleaned, duration, model, presetName, target, incognito, now);
            } catch (...) {
                // a failed save is not the user's problem mid-dictation
            }
        });
        co_await save;
        if (!self)
            co_return;
    }
    co_await reloadRecentEntries();
    if (!self)
        co_return;
    m_services.modelManager->scheduleIdleUnload(m_prefs.selectedModelId);
    handle(Event::insertionCompleted());
    hideHud();
    stage(PipelineStage::finished);
}

QCoro::Task<void> AppState::waitUntilIdle()
{
    while (m_stateMachine.state().isBusy())
        co_await qCoro(this, &AppState::stateChanged);
}

} // namespace scrivo
