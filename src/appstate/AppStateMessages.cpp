/*
 * Each function looks its English text up with tr() when called and fills in the caller's values,
 * keeping no state between calls. The English text and the class name are the lookup key, so
 * rewording a sentence or renaming the class loses its translation until the translation files
 * follow. A returned string is finished: a later change of language does not alter it.
 */
#include "appstate/AppStateMessages.h"

#include <QLocale>

namespace scrivo {

QString AppStateMessages::holdKeyUnseen(const QString &unseen, const QString &instead)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the first name is
    // left as it is.
    return tr("%1 can't be seen by applications on this desktop, so Scrivo now listens to %2 instead.").arg(unseen, instead);
}

QString AppStateMessages::toggleShortcutUnavailable(const QString &shortcut, const QString &problem)
{
    return tr("The hands-free shortcut %1 is not available: %2").arg(shortcut, problem);
}

QString AppStateMessages::dictationsRecovered(int count)
{
    // The count only picks the plural form in a translation; without one, the text is the same for
    // 1 and 3.
    return tr("Scrivo was stopped before it had saved your last dictation; it is in the history now.", nullptr, count);
}

QString AppStateMessages::pasteNotTaken(bool inHistory)
{
    return inHistory ? tr("The application did not take the last dictation: it is on the clipboard and in the history.")
                     : tr("The application did not take the last dictation: it is on the clipboard.");
}

QString AppStateMessages::preferencesUnreadable(const QString &path, const QString &keptAs)
{
    return keptAs.isEmpty()
               ? tr("Your settings in %1 could not be read, so Scrivo starts with its defaults and the setup; "
                    "the file could not be moved aside, so changes may not be kept.")
                     .arg(path)
               : tr("Your settings could not be read, so Scrivo starts with its defaults and the setup. The "
                    "unreadable file is kept as %1.")
                     .arg(keptAs);
}

QString AppStateMessages::modelStillDownloading(double progress)
{
    // Expects a fraction from 0 to 1 and cuts off decimals: 0.426 shows 42, and 0.999 shows 99, so
    // 100 appears only at 1.0.
    return tr("The speech model is still downloading (%1).").arg(QLocale().toString(int(progress * 100)) + QLocale().percent());
}

QString AppStateMessages::noModelYet() { return tr("No speech model on this computer yet."); }

QString AppStateMessages::modelFileDamaged() { return tr("The speech model's file is damaged."); }

QString AppStateMessages::modelNotOnThisComputer(const QString &modelName)
{
    return tr("%1 is not on this computer: download it or choose another model in Settings → Models.").arg(modelName);
}

QString AppStateMessages::switchedModel(const QString &modelName, const QString &languageName)
{
    return tr("Switched model to %1 for %2.").arg(modelName, languageName);
}

QString AppStateMessages::modelLacksLanguage(bool multilingualModel, const QString &modelName, const QString &languageName)
{
    // Both texts need %1 and %2, because the one arg() call below serves either; it fills every
    // %2, also the repeated one.
    const QString message = multilingualModel
                                ? tr("%1 does not transcribe %2. Download Small Multilingual (~190 MB) to dictate in %2.")
                                : tr("%1 is English-only. Download Small Multilingual (~190 MB) to dictate in %2.");
    return message.arg(modelName, languageName);
}

QString AppStateMessages::multilingualModelReady(const QString &languageName)
{
    return tr("Ready: Small Multilingual (Fast) active for %1.").arg(languageName);
}

QString AppStateMessages::cleanupOff() { return tr("Off"); }

QString AppStateMessages::cleanupOn() { return tr("Enabled"); }

} // namespace scrivo
