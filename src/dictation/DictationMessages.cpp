/*
 * Builds the texts from tr() templates and the values given, keeping no state. Reasons arrive as
 * finished descriptions that may end in a full stop, which the texts about server and cleanup
 * failures take off before the sentence goes on. Where incognito decides whether the words were
 * kept, the caller's flag picks between two wordings.
 */
#include "dictation/DictationMessages.h"

#include "base/Error.h"
#include "insertion/TextInjector.h"

#include <QLocale>

namespace scrivo {

QString DictationMessages::microphoneLost(const QString &reason)
{
    return tr("Microphone error: %1 — what was heard until then is transcribed.").arg(reason);
}

QString DictationMessages::microphoneLostActivity() { return tr("Microphone lost — transcribing…"); }

QString DictationMessages::microphoneFailed(const std::exception_ptr &failure)
{
    return tr("Microphone error: ") + describeError(failure);
}

QString DictationMessages::stillFinishing() { return tr("Still finishing the last dictation — speak again in a moment"); }

// The last percent sign has no digit after it, so arg() leaves it in the text: 42 gives "42 %".
QString DictationMessages::downloadingModel(int percent) { return tr("Downloading model… %1 %").arg(percent); }

QString DictationMessages::loadingModel() { return tr("Loading model…"); }

QString DictationMessages::transcriptionFailed(const TranscriptionFailure &what)
{
    QString message;
    if (what.serverProblem) {
        QString reason = *what.serverProblem;
        // The template goes on with its own full stop; "timed out." would otherwise end in two.
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        message = tr("The server could not transcribe: %1. No model is on this computer to fall back on").arg(reason);
    } else {
        message = tr("Transcription failed: ") + describeError(what.failure);
    }
    // failedStretch counts from 0: 1 with 3 stretches reads "part 2 of 3". The brackets around the
    // choice let arg() fill this suffix alone, so a %1 inside the reason above stays as it is.
    if (what.stretches > 1)
        message += (what.serverProblem ? tr(" (part %1 of %2 of this dictation; nothing was pasted)")
                                       : tr(" (part %1 of %2 of this dictation failed twice; nothing was pasted)"))
                       .arg(what.failedStretch + 1)
                       .arg(what.stretches);
    // The server text has no full stop of its own, while a described failure may have one; this
    // puts one before the last sentence without doubling it.
    if (!message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    return message + QLatin1Char(' ') + tr("The recording is kept — choose Retry to transcribe it again.");
}

QString DictationMessages::transcribedLocallyInstead(const QString &reason)
{
    QString why = reason;
    // One full stop is taken off, on a copy, as the reason stands in brackets here.
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return tr("The transcription server failed (%1) — transcribed on this computer.").arg(why);
}

QString DictationMessages::serverHeardNothing(Seconds speech)
{
    // Whole seconds in the user's number format: 2.4 shows as 2.
    return tr("The transcription server returned no words for %1 s of speech, so nothing was pasted. Check the server's "
              "model and language, or transcribe on this computer.")
        .arg(QLocale().toString(speech.count(), 'f', 0));
}

QString DictationMessages::englishOnlyModel(const QString &modelName, const QString &languageName)
{
    // Both values go into one arg() call, so a %2 inside the model name is not filled with the
    // language.
    return tr("%1 is English-only. Download Small Multilingual (~190 MB) for %2.").arg(modelName, languageName);
}

QString DictationMessages::cleanupFellBack(const QString &reason)
{
    QString why = reason;
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return tr("Cleanup failed: %1 — the text is as you said it.").arg(why);
}

// Rethrows the failure to sort it by type, so it must not be null. TextInjectionError cases
// without a text of their own show their description; other exceptions go through describeError().
QString DictationMessages::pasteFailed(const std::exception_ptr &failure, bool incognito)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TextInjectionError &e) {
        switch (e.errorCase()) {
        case TextInjectionError::Case::secureFieldActive:
            return tr("Skipped paste into secure password field.");
        case TextInjectionError::Case::accessibilityDeniedCopiedToClipboard:
            // No way to paste here: the text waits on the clipboard, and the
            // checks of this computer say what this desktop needs.
            return tr("Can't type into this application — transcript copied to clipboard. "
                      "\"Check This Computer\" in the settings (or scrivo --doctor) says why.");
        case TextInjectionError::Case::clipboardNotRestorable:
            // The text is kept only where the history keeps it.
            return incognito ? tr("Not pasted: your clipboard holds something Scrivo could not copy "
                                  "whole (too large, or its program did not answer), so Scrivo left it "
                                  "alone. Incognito mode is on, so the text was not kept; turn it off "
                                  "to find such dictations in the history.")
                             : tr("Not pasted: your clipboard holds something Scrivo could not copy whole "
                                  "(too large, or its program did not answer), so Scrivo left it alone. "
                                  "The text is in the history; copy it from there.");
        default:
            return tr("Paste error: ") + e.description();
        }
    } catch (...) {
        return tr("Paste error: ") + describeError(std::current_exception());
    }
}

QString DictationMessages::nothingToPasteAgain() { return tr("There is no dictation to paste yet."); }

QString DictationMessages::busyForPasteAgain()
{
    return tr("A dictation is in progress; paste the last one again when it has finished.");
}

QString DictationMessages::quitBeforePaste(bool incognito)
{
    // DictationDelivery::keepUnpasted() waits for record() before it asks for this text, which is
    // what lets it point to the history.
    return incognito ? tr("Scrivo quit before it could paste your dictation. Incognito "
                          "mode is on, so the text was not kept.")
                     : tr("Scrivo quit before it could paste your dictation. The text "
                          "is in the history: open Settings → History to copy it.");
}

QString DictationMessages::quitBeforeTranscribed()
{
    // For a quit whose wait ran out while the dictation was still busy; unlike quitBeforePaste()
    // it has no text to point to.
    return tr("Scrivo quit before it had finished transcribing your "
              "dictation, so its words were lost.");
}

} // namespace scrivo
