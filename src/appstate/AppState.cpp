/*
 * Joins the services, the settings and the dictation pipeline into the one object the views watch.
 * Hotkeys call the trigger methods, which check the model and pass the request on to the pipeline;
 * the pipeline's state changes come back as signals that drive the views, the paused players, the
 * microphone's name and the HUD notice. The pipeline reaches settings, history and cleanup through
 * functions given to it in the constructor. Questions that go through the probe executor and other
 * long work are coroutines, so state may have changed when they resume. Construction and
 * destruction depend on order: the hotkeys start last and stop first.
 */
#include "appstate/AppState.h"

#include "dictation/DictationMessages.h"

#include "appstate/AppStateMessages.h"
#include "appstate/TargetResolution.h"
#include "base/Logging.h"
#include "cleanup/CleanupChain.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <QPointer>

namespace scrivo {

// Many members are built from m_services, so it has to be declared before them: C++ initializes
// members in the order of their declaration, not of this list.
AppState::AppState(AppServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_settings(*m_services.preferences),
      m_keychain(std::make_shared<AsyncKeychain>(m_services.keychain)),
      m_loginItem(m_services.autostart), m_permissions(m_services.microphone, m_services.pasteAccess, m_services.permissionPollInterval),
      m_history(m_services.openHistory, m_services.journalFolder), m_softwareUpdater(std::move(m_services.updateChecker)),
      m_quietMedia(m_services.mediaPlayers), m_microphoneLevel(m_services.levelMeter), m_computerCheck(m_services.diagnosticChecks)
{
    // Runs before the settings are wired up. The unreadable file is put aside first, because the
    // notice names the place it was kept under.
    if (m_services.preferences->unreadable()) {
        m_services.preferences->keepUnreadableAside();
        const auto &unreadable = m_services.preferences->unreadable();
        m_preferencesNotice = AppStateMessages::preferencesUnreadable(m_services.preferences->path(), unreadable->keptAs);
        m_status.set(m_preferencesNotice); // the setup opens as for a new user, with a word why
    }
    wireSettings();
    m_hudNoticeTimer.setSingleShot(true);
    m_hudNoticeTimer.setInterval(m_services.noticeDuration);
    connect(&m_hudNoticeTimer, &QTimer::timeout, this, [this] {
        m_hudNotice.clear();
        emit hudNoticeChanged();
    });
    // A key chosen on another system that no client sees here: say so once and
    // use the default (the stored choice then is the default).
    if (!PushToTalkModifier::selectableCases().contains(selectedModifier())) {
        // The old key's name is taken before the setting is replaced, since the message names both
        // keys.
        const QString unseen = selectedModifier().displayName();
        setSelectedModifier(PushToTalkModifier::rightOption);
        m_status.set(AppStateMessages::holdKeyUnseen(unseen, selectedModifier().displayName()));
    }
    connect(&m_status, &StatusLine::changed, this, &AppState::lastStatusMessageChanged);
    connect(&m_permissions, &Permissions::changed, this, &AppState::permissionsChanged);
    connect(&m_history, &HistoryModel::recentEntriesChanged, this, &AppState::recentEntriesChanged);
    connect(&m_history, &HistoryModel::problemReported, this, [this](const QString &message) { m_status.set(message); });
    // Comes after the connections above, so a problem reported while the history is read reaches
    // the status line.
    reloadRecentEntries();
    refreshPermissions();

    // Address, model and key are passed as functions, not values, so a change in the settings
    // needs no new engine.
    m_remoteEngine = std::make_shared<RemoteTranscriptionEngine>(
        [this] { return RemoteTranscriptionSettings{remoteTranscriptionURL(), remoteTranscriptionModel()}; },
        [keys = m_keychain] { return keys->getString(remoteTranscriptionKeyAccount); }, m_services.network,
        m_services.remoteTranscriptionLimits);

    DictationServices dictation;
    // The cues around the recording, never inside it.
    dictation.audioCapture = std::make_shared<CuedCapture>(m_services.audioCapture, m_services.sounds, [this] { return playSounds(); });
    dictation.transcriptionEngine = m_services.transcriptionEngine;
    // Without a network the pipeline gets no remote engine at all, though m_remoteEngine itself
    // exists for the connection test.
    if (m_services.network)
        dictation.remoteTranscriptionEngine = m_remoteEngine;
    dictation.voiceActivity = m_services.voiceActivity;
    dictation.modelManager = m_services.modelManager.get();
    dictation.textInjector = m_services.textInjector;
    dictation.settings = [this] {
        // The values are matched to the fields by position. Two texts and two switches are among
        // them, so a swapped pair would still compile.
        return DictationSettings{selectedModelId(),    selectedLanguage(),          postProcessingSettings(),
                                 incognitoMode(),      transcriptionPlace(),        remoteTranscriptionModel(),
                                 spaceAfterDictation()};
    };
    // This function and several below hold a plain `this`. The destructor therefore destroys the
    // pipeline while the rest of the object still stands.
    dictation.resetLatch = [this] { m_services.hotkeyManager->resetLatch(); };
    dictation.frontmostApplicationId = [this] { return askFrontmostApplication(); };
    dictation.runPostProcessing = [this](QString raw, QString glossary, PostProcessingSettings cleanup) {
        return runPostProcessing(std::move(raw), std::move(glossary), std::move(cleanup));
    };
    // Profiles and cleanup settings are read at the call, so an edited profile counts from the
    // next question on.
    dictation.targetSettings = [this](const QString &appId) {
        return resolveTarget(appProfiles(), postProcessingSettings(), appId);
    };
    // Left unset when there is no vocabulary store.
    if (m_services.vocabulary)
        dictation.vocabulary = [store = m_services.vocabulary] { return store->current(); };
    dictation.record = [this](DictationRecord record) { return m_history.save(std::move(record)); };
    dictation.keepPending = [this](DictationRecord record) { return m_history.keepPending(std::move(record)); };
    dictation.forgetPending = [this](DictationRecord record) { return m_history.forgetPending(std::move(record)); };
    dictation.clock = m_services.clock;
    dictation.wallClock = m_services.wallClock;
    dictation.onStage = m_services.onStage;
    m_pipeline = std::make_unique<DictationPipeline>(std::move(dictation));
    // Several slots follow stateChanged, and Qt calls them in the order they were connected: the
    // views hear of the new state before followRecording() and the notice timer act on it.
    connect(m_pipeline.get(), &DictationPipeline::stateChanged, this, &AppState::stateChanged);
    // The model is not unloaded under a dictation; the idle time counts from its end.
    connect(m_pipeline.get(), &DictationPipeline::stateChanged, this,
            [this] { m_services.modelManager->setDictationUnderWay(m_pipeline->stateMachine().state().isBusy()); });
    connect(m_pipeline.get(), &DictationPipeline::stateChanged, this, &AppState::followRecording);
    connect(m_pipeline.get(), &DictationPipeline::audioLevelChanged, this, &AppState::audioLevelChanged);
    connect(m_pipeline.get(), &DictationPipeline::activityChanged, this, &AppState::dictationActivityChanged);
    connect(m_pipeline.get(), &DictationPipeline::previewChanged, this, &AppState::dictationPreviewChanged);
    connect(m_pipeline.get(), &DictationPipeline::statusMessage, &m_status, &StatusLine::set);
    // A cleanup that fell back: the HUD says so for a moment once the paste is done.
    connect(m_pipeline.get(), &DictationPipeline::cleanupFallbackNotice, this, [this](const QString &message) {
        m_hudNotice = message;
        m_hudNoticeKind = HudNoticeKind::cleanup;
        m_hudNoticeUntilRelease = false;
        // The timer may still run for an earlier notice and would take this one away too soon. The
        // next slot starts it again once the pipeline is no longer busy.
        m_hudNoticeTimer.stop(); // counts from the dictation's end
        emit hudNoticeChanged();
    });
    connect(m_pipeline.get(), &DictationPipeline::stateChanged, this, [this] {
        // A running timer is left alone, since start() would begin its time anew with each state
        // change. A notice bound to a held key waits for the release instead.
        if (!m_pipeline->stateMachine().state().isBusy() && !m_hudNotice.isEmpty() && !m_hudNoticeTimer.isActive()
            && !m_hudNoticeUntilRelease)
            m_hudNoticeTimer.start();
    });
    connect(m_pipeline.get(), &DictationPipeline::keptRecordingChanged, this, &AppState::keptRecordingChanged);
    connect(m_pipeline.get(), &DictationPipeline::lastTargetApplicationChanged, this, &AppState::lastTargetApplicationChanged);
    if (m_services.textInjector) {
        // The injector is a shared service and may call back after this object is gone; the
        // QPointer is then null.
        QPointer<AppState> status(this);
        m_services.textInjector->setNotTakenHandler([status] {
            if (status)
                status->m_status.set(AppStateMessages::pasteNotTaken(!status->incognitoMode()));
        });
    }

    // From here on a key press can arrive, so the pipeline has to exist already. Modifier, double
    // tap and callbacks are set before start().
    HotkeyManager &hotkeys = *m_services.hotkeyManager;
    hotkeys.selectedModifier = selectedModifier();
    hotkeys.doubleTapToggleEnabled = doubleTapToggleEnabled();
    QPointer<AppState> self(this);
    hotkeys.onStartRecording = [self](bool t) { if (self) self->triggerStartRecording(t); };
    hotkeys.onStopRecording = [self](bool t) { if (self) self->triggerStopRecording(t); };
    hotkeys.onCancelRecording = [self] { if (self) self->triggerCancelRecording(); };
    hotkeys.start();
    // A shortcut that cannot be registered is reported but stays stored, so the next start tries
    // it again.
    if (!toggleDictationShortcut().isEmpty())
        if (const auto problem = hotkeys.setToggleShortcut(toggleDictationShortcut()))
            m_status.set(AppStateMessages::toggleShortcutUnavailable(toggleDictationShortcut(), *problem));
}

QCoro::Task<void> AppState::pasteLastDictation()
{
    // One paste at a time: a second request while the first is suspended is dropped, not queued.
    if (m_pastingAgain)
        co_return;
    // With no dictation to paste, the pipeline is asked only as long as the status line does not
    // yet show the matching message.
    if (!m_pipeline->hasLastDictation() && m_status.message() == DictationMessages::nothingToPasteAgain())
        co_return; // said already
    m_pastingAgain = true;
    QCoro::Task<void> pasting = m_tasks(m_pipeline->pasteLastDictation());
    co_await pasting;
    m_pastingAgain = false;
}

AppState::~AppState()
{
    // Stopped first, so that no key press reaches a pipeline that is going away.
    m_services.hotkeyManager->stop();
    // Reset by hand rather than left to the order of the members: its functions use the settings,
    // the history and the services.
    m_pipeline.reset();
}

// Called once, by the constructor. Values a service needs from the start are pushed here as well
// as followed; modifier and double tap are followed here, but the constructor pushes them just
// before the hotkeys start.
void AppState::wireSettings()
{
    // What the services take from a setting follows it; views listen to the settings themselves.
    m_settings.selectedModifier.onChange([this](const PushToTalkModifier &key) {
        // The manager has the new key before holdKeyChanged goes out, so a listener that asks it
        // sees the same key as the setting.
        m_services.hotkeyManager->selectedModifier = key;
        emit holdKeyChanged();
    });
    m_settings.doubleTapToggleEnabled.onChange(
        [this](const bool &enabled) { m_services.hotkeyManager->doubleTapToggleEnabled = enabled; });
    m_services.modelManager->setIdleUnloadMinutes(idleUnloadMinutes());
    m_settings.idleUnloadMinutes.onChange([this](const int &minutes) { m_services.modelManager->setIdleUnloadMinutes(minutes); });
    m_services.modelManager->setUseGpu(useGpu());
    m_settings.useGpu.onChange([this](const bool &use) { m_services.modelManager->setUseGpu(use); });
    connect(&m_loginItem, &LoginItem::changed, this, [this] { emit startsAtLoginChanged(startsAtLogin()); });
    m_services.microphone->setPreferredSource(microphone());
    m_settings.microphone.onChange([this](const QString &name) { m_services.microphone->setPreferredSource(name); });
}

// Runs on each state change of the pipeline, so it has to tell the start of a recording from a
// further change during it.
void AppState::followRecording()
{
    const auto &state = m_pipeline->stateMachine().state();
    // Players are paused when a recording starts and play on when it ends (released, cancelled, refused).
    m_quietMedia.setQuiet(state.isRecording() && pauseMediaWhileDictating());
    // True only on the step into recording: idle to recording gives true, a second change while
    // still recording gives false.
    const bool started = state.isRecording() && !m_wasRecording;
    m_wasRecording = state.isRecording();
    if (started) {
        // The raised number makes answers to earlier questions outdated. The task is not awaited;
        // a QCoro task starts at once and runs on without its handle.
        noteMicrophoneInUse(++m_microphoneAsk);
    } else if (!state.isBusy() && !m_microphoneInUse.isEmpty()) {
        // Waits for the end of the whole dictation, not of the recording: the name stays while the
        // text is still being worked on.
        m_microphoneInUse.clear();
        emit microphoneInUseChanged();
    }
}

// Asks which microphone is recording, if it is not the default one. `ask` is the number this
// question was given and is compared once the answer is there.
QCoro::Task<void> AppState::noteMicrophoneInUse(std::uint64_t ask)
{
    // The function holds its own copy of the microphone service and does not touch this object, as
    // it runs on the executor.
    QCoro::Task<std::optional<AudioSource>> asking = m_tasks(m_probeExecutor.run(
        [microphone = m_services.microphone] { return microphone->sourceInUseIfNotDefault(); }));
    const std::optional<AudioSource> source = co_await asking;
    // If question 4 is answered after question 5 was put, 4 is not 5 and the answer is dropped.
    // The same goes for an answer that comes after the dictation's end.
    if (ask != m_microphoneAsk || !stateMachine().state().isBusy())
        co_return; // a later recording asks for itself
    // No source means the default is in use, and the empty name then removes one left from before.
    const QString name = source ? source->description : QString();
    if (name != m_microphoneInUse) {
        m_microphoneInUse = name;
        emit microphoneInUseChanged();
    }
}

// Ends the dictation, then lets the players go on and waits until that has settled; otherwise the
// process could end while they are still paused. The pipeline's message is passed through for the
// caller to show.
QCoro::Task<std::optional<QString>> AppState::finishForQuit(std::chrono::milliseconds bound)
{
    QCoro::Task<std::optional<QString>> finishing = m_tasks(m_pipeline->finishForQuit(bound));
    const std::optional<QString> message = co_await finishing;
    m_quietMedia.setQuiet(false);
    QCoro::Task<void> resuming = m_tasks(m_quietMedia.settled());
    co_await resuming;
    co_return message;
}

QCoro::Task<std::vector<AudioSource>> AppState::availableMicrophones()
{
    // Nothing of this object is read after the wait; the answer goes straight to the caller.
    // askFrontmostApplication() works the same way.
    QCoro::Task<std::vector<AudioSource>> asking =
        m_probeExecutor.run([microphone = m_services.microphone] { return microphone->sources(); });
    co_return co_await asking;
}

QCoro::Task<QString> AppState::askFrontmostApplication()
{
    QCoro::Task<QString> asking = m_probeExecutor.run([focus = m_services.focus] { return focus->focusedApplicationId(); });
    co_return co_await asking;
}

void AppState::openAccessibilitySettings()
{
    reportStatus(m_services.pasteAccess->howToEnable());
    // The user grants the access outside this program, so polling has to notice it.
    m_permissions.startPolling();
}

std::optional<QString> AppState::setToggleDictationShortcut(const QString &value)
{
    // The manager decides first. A refused shortcut is neither stored nor announced, so the
    // setting keeps the old one and the caller gets the problem to show.
    if (const auto problem = m_services.hotkeyManager->setToggleShortcut(value))
        return problem;
    m_settings.toggleDictationShortcut.set(value);
    return std::nullopt;
}

QCoro::Task<void> AppState::refreshAndWatchPermissions()
{
    QCoro::Task<void> refreshing = m_tasks(m_permissions.refresh());
    co_await refreshing;
    // Asked after the refresh, so polling starts only if the access is missing now.
    if (!accessibilityGranted())
        startAccessibilityPolling();
}

// ---- derived -----------------------------------------------------------

std::optional<WhisperModelInfo> AppState::selectedModelInfo() const { return WhisperModelInfo::info(selectedModelId()); }

QString AppState::selectedModelDisplayName() const
{
    const auto info = selectedModelInfo();
    return info ? info->displayName : selectedModelId();
}

bool AppState::isSelectedModelMultilingual() const { return WhisperModelInfo::isMultilingualModel(selectedModelId()); }

bool AppState::needsMultilingualModelForSelectedLanguage() const { return !selectedModelSupports(selectedLanguage()); }

bool AppState::selectedModelSupports(const DictationLanguage &language) const
{
    // The server's model decides the languages; nothing here needs downloading.
    if (transcriptionPlace() == TranscriptionPlace::remote)
        return true;
    // The model list decides where it knows the model. For an unknown id only a language that
    // needs a multilingual model can be refused, and then the id itself is judged.
    if (const auto info = selectedModelInfo())
        return info->supports(language);
    return !language.requiresMultilingualModel() || isSelectedModelMultilingual();
}

QString AppState::activePresetName() const
{
    if (!postProcessingSettings().isEnabled)
        return AppStateMessages::cleanupOff();
    // Cleanup can be on without a preset to name; the general word for "on" stands in.
    const auto preset = postProcessingSettings().activePreset();
    return preset ? preset->name : AppStateMessages::cleanupOn();
}

// Starts a dictation, or explains in the HUD and the status line why it cannot start. Only a model
// known to be absent, broken or still downloading stops it, and only when this computer would
// transcribe and no dictation is under way.
void AppState::triggerStartRecording(bool toggleMode)
{
    ModelManager &models = *m_services.modelManager;
    const QString &id = selectedModelId();
    using Kind = ModelManager::ModelStatus::Kind;
    const auto status = models.status(id);
    // A status not yet known does not count as missing: the request goes to the pipeline instead
    // of being refused on a guess.
    const bool missing = models.knowsStatus(id) && (status.kind == Kind::notDownloaded || status.kind == Kind::error
                                                    || status.kind == Kind::downloading);
    // A server transcribes without a model here; the local one is only its fallback.
    const bool server = transcriptionPlace() == TranscriptionPlace::remote;
    // With a server chosen, a model that is not downloaded stops nothing. While busy, the pipeline
    // itself decides what a further start means.
    if (!missing || server || stateMachine().state().isBusy()) {
        if (!stateMachine().state().isBusy() && !m_hudNotice.isEmpty()) { // the last one's word is over
            m_hudNoticeTimer.stop();
            m_hudNotice.clear();
            emit hudNoticeChanged();
        }
        m_pipeline->triggerStartRecording(toggleMode);
        return;
    }
    // Nothing was started, so the manager must not go on as if a hands-free recording were
    // running.
    m_services.hotkeyManager->resetLatch();
    m_hudNoticeKind = HudNoticeKind::model;
    if (status.kind == Kind::downloading) {
        m_hudNotice = AppStateMessages::modelStillDownloading(status.progress);
        m_status.set(m_hudNotice);
    } else if (status.fileDamaged) {
        // The HUD gets the short word, the status line the full message. This test comes before
        // the general error, which would hide the damage.
        m_hudNotice = AppStateMessages::modelFileDamaged();
        m_status.set(status.message);
    } else {
        m_hudNotice = AppStateMessages::noModelYet();
        m_status.set(status.kind == Kind::error ? status.message : AppStateMessages::modelNotOnThisComputer(selectedModelDisplayName()));
    }
    // Each branch above has set a message, so the optional is filled.
    qCWarning(lcApp).noquote() << "The dictation did not start:" << *m_status.message();
    // While the key is held the notice stays; its time counts from the release.
    m_hudNoticeUntilRelease = !toggleMode && m_services.hotkeyManager->isModifierPressed();
    // A held key's notice gets its time from triggerStopRecording() or triggerCancelRecording().
    // In toggle mode there is no release to wait for, and the timer starts now.
    if (m_hudNoticeUntilRelease)
        m_hudNoticeTimer.stop();
    else
        m_hudNoticeTimer.start();
    emit hudNoticeChanged();
}

void AppState::triggerStopRecording(bool toggleMode)
{
    // Reads and clears the flag in one step, so the release starts the timer once and a later stop
    // does not prolong the notice.
    if (std::exchange(m_hudNoticeUntilRelease, false))
        m_hudNoticeTimer.start();
    m_pipeline->triggerStopRecording(toggleMode);
}

void AppState::triggerCancelRecording()
{
    // A cancelled press ends the hold as well; without this the notice would have no end.
    if (std::exchange(m_hudNoticeUntilRelease, false))
        m_hudNoticeTimer.start();
    m_pipeline->triggerCancelRecording();
}

// ---- models and languages ---------------------------------------------

void AppState::selectLanguage(const DictationLanguage &language)
{
    // Stored first, because the check below reads the selected language and not the parameter.
    setSelectedLanguage(language);
    if (needsMultilingualModelForSelectedLanguage()) {
        // Prefers a multilingual model that is already here; nothing is downloaded without being
        // asked for.
        if (const auto preferred = m_services.modelManager->preferredDownloadedMultilingualModelId()) {
            setSelectedModelId(*preferred);
            const auto info = WhisperModelInfo::info(*preferred);
            m_status.set(AppStateMessages::switchedModel(info ? info->displayName : *preferred, language.displayName()));
        } else {
            // Set with its own kind, so that a later fitting choice can take back this warning and
            // leave other messages alone.
            m_status.set(AppStateMessages::modelLacksLanguage(isSelectedModelMultilingual(), selectedModelDisplayName(),
                                                              language.displayName()),
                         StatusKind::englishOnlyWarning);
        }
        return;
    }
    m_status.clearEnglishOnlyWarning();
}

void AppState::selectModel(const QString &modelId)
{
    setSelectedModelId(modelId);
    // If the new model does not fit the language either, a warning already shown stays.
    if (selectedModelSupports(selectedLanguage()))
        m_status.clearEnglishOnlyWarning();
}

QCoro::Task<void> AppState::downloadAndActivateRecommendedMultilingualModel()
{
    const QString id = WhisperModelInfo::recommendedMultilingualModelId;
    QCoro::Task<void> downloading = m_tasks(m_services.modelManager->downloadModel(id));
    co_await downloading;
    // The download returns no result, so success is judged by the model being here. After a
    // failure the earlier model stays selected.
    if (!m_services.modelManager->isModelAvailableLocally(id))
        co_return;
    setSelectedModelId(id);
    // The language is read after the download, in case the user chose another one meanwhile.
    m_status.set(AppStateMessages::multilingualModelReady(selectedLanguage().displayName()));
}

QCoro::Task<void> AppState::recoverAfterKill()
{
    // The injector's recovery is awaited before the history's, so the two do not overlap; its
    // result is not used.
    if (m_services.textInjector) {
        QCoro::Task<bool> restoring = m_tasks(m_services.textInjector->recoverAfterKill());
        co_await restoring;
    }
    QCoro::Task<int> recovering = m_tasks(m_history.recoverPending());
    const int added = co_await recovering;
    // With nothing recovered, the status line keeps what it says.
    if (added > 0)
        m_status.set(AppStateMessages::dictationsRecovered(added));
}

QCoro::Task<RemoteAnswer> AppState::testRemoteTranscription()
{
    // The engine is shared: a test that outlives this object still has it.
    std::shared_ptr<RemoteTranscriptionEngine> engine = m_remoteEngine;
    // Does not look at the chosen transcription place, so a server can be tried before it is
    // selected.
    QCoro::Task<RemoteAnswer> asking =
        engine->request(RemoteTranscriptionEngine::connectionTestRecording(), selectedLanguage(), QString());
    co_return co_await asking;
}

// Without `cleanup` the general settings apply; the pipeline passes its own. The parameters are
// values because a coroutine may outlive its caller's variables, and references would then dangle.
QCoro::Task<PostProcessingOutcome> AppState::runPostProcessing(QString rawText, QString glossary,
                                                            std::optional<PostProcessingSettings> cleanup)
{
    QCoro::Task<PostProcessingOutcome> cleaning = runCleanupChain(cleanup ? *cleanup : postProcessingSettings(), rawText, m_keychain, m_services.network,
                                                                  m_services.cleanupTimeout, glossary);
    co_return co_await cleaning;
}

} // namespace scrivo
