#include "app/DoctorChecks.h"

#include "app/Platform.h"
#include "appstate/Preferences.h"
#include "audio/AudioInput.h"
#include "cleanup/KeychainStoring.h"
#include "diagnostics/DesktopServiceChecks.h"
#include "diagnostics/MicrophoneCheck.h"
#include "diagnostics/ModelCheck.h"
#include "diagnostics/PasteCheck.h"
#include "speech/WhisperModelInfo.h"

#include <QCoreApplication>

namespace scrivo {

namespace {

QCoro::Task<QList<DiagnosticResult>> answered(QList<DiagnosticResult> results) { co_return results; }

QCoro::Task<QList<DiagnosticResult>> mediaPlayersFound(std::shared_ptr<MediaPlayers> players, bool enabled)
{
    QCoro::Task<DiagnosticResult> checking = checkMediaPlayers(*players, enabled);
    const DiagnosticResult result = co_await checking;
    co_return QList<DiagnosticResult>{result};
}

} // namespace

SessionChecks::SessionChecks(const Platform &platform, const Preferences &preferences, QString modelsDirectory)
    : m_platform(platform), m_preferences(preferences), m_modelsDirectory(std::move(modelsDirectory))
{
}

QList<DiagnosticCheck> SessionChecks::make()
{
    const Platform &platform = m_platform;
    QList<DiagnosticCheck> checks;
    const DiagnosticResult session = platform.sessionFinding;
    checks << DiagnosticCheck{QCoreApplication::translate("Doctor", "session"), [session] { return QList<DiagnosticResult>{session}; }, {}};

    if (platform.pushToTalkCheck) {
        const QString arrivedOn = m_preferences.value(QString::fromLatin1(Platform::portalKeyArrivedOnKey))
                                      .value_or(QVariant())
                                      .toString();
        checks << DiagnosticCheck{QCoreApplication::translate("Doctor", "push-to-talk"),
                                  [check = platform.pushToTalkCheck, arrivedOn] {
                                      return QList<DiagnosticResult>{check->run(arrivedOn)};
                                  }, {}};
    }

    if (platform.pastePermissionCheck) {
        const QString consent = m_preferences.value(QString::fromLatin1(Platform::remoteDesktopConsentKey))
                                    .value_or(QVariant())
                                    .toString();
        checks << DiagnosticCheck{QCoreApplication::translate("Doctor", "paste permission"),
                                  [check = platform.pastePermissionCheck, consent] { return QList<DiagnosticResult>{check(consent)}; }, {}};
    }

    PasteCheckSetup paste;
    paste.injector = platform.textInjector;
    paste.clipboard = platform.clipboard;
    paste.path = platform.pastePath;
    paste.pathMissing = platform.pastePathMissing;
    paste.notVerifiedWhy = platform.pasteNotVerifiedWhy;
    checks << DiagnosticCheck{QCoreApplication::translate("Doctor", "paste"), {}, [paste] { return checkPaste(paste); }};

    checks << DiagnosticCheck{QCoreApplication::translate("Doctor", "microphone"),
                              [audio = platform.audio] { return QList<DiagnosticResult>{checkMicrophone(*audio)}; }, {}};
    const QString modelId = m_preferences.value(QStringLiteral("scrivo.selectedModelId"))
                                .value_or(QVariant(WhisperModelInfo::defaultModelId))
                                .toString();
    // As the setting reads it: only a stored false turns the GPU off.
    const bool useGpu = m_preferences.value(QStringLiteral("scrivo.useGpu")).value_or(QVariant(true)).toString()
                        != QLatin1String("false");
    checks << DiagnosticCheck{QCoreApplication::translate("Doctor", "speech model"), [modelId, useGpu, dir = m_modelsDirectory] {
                                  return QList<DiagnosticResult>{checkModel(modelId, dir, useGpu)};
                              }, {}};
    checks << DiagnosticCheck{QCoreApplication::translate("Doctor", "secret store"),
                              [keychain = platform.secrets] { return QList<DiagnosticResult>{checkSecretStore(*keychain)}; }, {}};
    checks << DiagnosticCheck{QCoreApplication::translate("Doctor", "tray"), {},
                              [tray = platform.tray] { return answered({checkTray(tray->isAvailable(), tray->isShown())}); }};
    const bool pauseMedia = m_preferences.value(QStringLiteral("scrivo.pauseMediaWhileDictating")).value_or(QVariant(true)).toString()
                            != QLatin1String("false");
    checks << DiagnosticCheck{QCoreApplication::translate("Doctor", "media players"), {}, [players = platform.mediaPlayers, pauseMedia] {
                                  return mediaPlayersFound(players, pauseMedia);
                              }};
    const bool playSounds = m_preferences.value(QStringLiteral("scrivo.playSounds")).value_or(QVariant(false)).toBool();
    checks << DiagnosticCheck{QCoreApplication::translate("Doctor", "sounds"), [sounds = platform.sounds, playSounds] {
                                  return QList<DiagnosticResult>{checkSounds(*sounds, playSounds)};
                              }, {}};
    checks << DiagnosticCheck{QCoreApplication::translate("Doctor", "autostart"),
                              [autostart = platform.autostart] { return QList<DiagnosticResult>{autostart->check()}; }, {}};
    return checks;
}

} // namespace scrivo
