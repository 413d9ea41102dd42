#pragma once

#include "base/Clock.h"

#include <QCoreApplication>
#include <QString>

#include <exception>
#include <optional>

namespace scrivo {

// Every text the dictation shows the user (status line, HUD activity, quit
// notice), in one place for translators and readers. The pipeline decides
// when; these say what.
class DictationMessages {
    Q_DECLARE_TR_FUNCTIONS(DictationMessages)
public:
    // The recording.
    static QString microphoneLost(const QString &reason);
    static QString microphoneLostActivity();
    static QString microphoneFailed(const std::exception_ptr &failure);
    static QString stillFinishing();

    // The model and the transcription.
    static QString downloadingModel(int percent);
    static QString loadingModel();
    // A failed transcription whose recording is kept: the server's reason when
    // the server failed with nothing local to fall back on, else the failure;
    // `stretches` > 1 names the one that failed.
    struct TranscriptionFailure {
        std::optional<QString> serverProblem;
        std::exception_ptr failure;
        int failedStretch = 0;
        int stretches = 1;
    };
    static QString transcriptionFailed(const TranscriptionFailure &what);
    // `reason`: the server's failure as described ("the server answered with HTTP 500").
    static QString transcribedLocallyInstead(const QString &reason);
    static QString englishOnlyModel(const QString &modelName, const QString &languageName);
    // The server answered, with no words, for a recording in which speech was heard.
    static QString serverHeardNothing(Seconds speech);

    // Cleanup and paste.
    static QString cleanupFellBack(const QString &reason);
    static QString pasteFailed(const std::exception_ptr &failure, bool incognito);
    static QString nothingToPasteAgain();
    static QString busyForPasteAgain();

    // Quit.
    static QString quitBeforePaste(bool incognito);
    static QString quitBeforeTranscribed();
};

} // namespace scrivo
