#include "app/DoctorChecks.h"

#include "app/PlatformChoice.h"
#include "audio/AudioInput.h"
#include "cleanup/KeychainStoring.h"
#include "diagnostics/DesktopServiceChecks.h"
#include "diagnostics/MicrophoneCheck.h"
#include "diagnostics/ModelCheck.h"
#include "diagnostics/PasteCheck.h"

namespace scrivo {

namespace {

QCoro::Task<QList<DiagnosticResult>> answered(QList<DiagnosticResult> results) { co_return results; }

} // namespace

QList<DiagnosticCheck> doctorChecks(const DoctorInputs &in)
{
    const PlatformChoice &platform = *in.platform;
    QList<DiagnosticCheck> checks;
    const DiagnosticResult session = platform.sessionFinding;
    checks << DiagnosticCheck{QStringLiteral("session"), [session] { return QList<DiagnosticResult>{session}; }, {}};

    if (platform.checkPushToTalk)
        checks << DiagnosticCheck{QStringLiteral("push-to-talk"),
                                  [check = platform.checkPushToTalk] { return QList<DiagnosticResult>{check()}; }, {}};

    PasteCheckSetup paste;
    paste.injector = platform.textInjector;
    paste.readClipboard = platform.readClipboard;
    paste.path = platform.pastePath;
    paste.clipboardPath = platform.clipboardPath;
    paste.pathMissing = platform.pastePathMissing;
    paste.notVerifiedWhy = platform.pasteNotVerifiedWhy;
    checks << DiagnosticCheck{QStringLiteral("paste"), {}, [paste] { return checkPaste(paste); }};

    if (in.audio)
        checks << DiagnosticCheck{QStringLiteral("microphone"),
                                  [audio = in.audio] { return QList<DiagnosticResult>{checkMicrophone(*audio)}; }, {}};
    checks << DiagnosticCheck{QStringLiteral("speech model"), [id = in.modelId, dir = in.modelsDirectory] {
                                  return QList<DiagnosticResult>{checkModel(id, dir)};
                              }, {}};
    if (in.keychain)
        checks << DiagnosticCheck{QStringLiteral("secret store"),
                                  [keychain = in.keychain] { return QList<DiagnosticResult>{checkSecretStore(*keychain)}; }, {}};
    checks << DiagnosticCheck{QStringLiteral("tray"), {}, [] { return answered({checkTray()}); }};
    checks << DiagnosticCheck{QStringLiteral("autostart"),
                              [file = in.autostartFile] { return QList<DiagnosticResult>{checkAutostart(file)}; }, {}};
    return checks;
}

} // namespace scrivo
