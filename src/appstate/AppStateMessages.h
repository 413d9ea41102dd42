#pragma once

#include <QCoreApplication>
#include <QString>

namespace scrivo {

// The texts AppState puts in the status line and the HUD, in one place for
// translators and readers. AppState decides when; these say what.
class AppStateMessages {
    Q_DECLARE_TR_FUNCTIONS(AppStateMessages)
public:
    // Start.
    static QString holdKeyUnseen(const QString &unseen, const QString &instead);
    static QString toggleShortcutUnavailable(const QString &shortcut, const QString &problem);
    static QString dictationsRecovered(int count);
    // The preference file could not be read; `keptAs` is where it was set aside (empty: it could not be).
    static QString preferencesUnreadable(const QString &path, const QString &keptAs);

    // A paste whose application never took the text; `inHistory`: not incognito.
    static QString pasteNotTaken(bool inHistory);

    // A dictation refused for want of a model.
    static QString modelStillDownloading(double progress);
    static QString noModelYet();
    static QString modelNotOnThisComputer(const QString &modelName);
    static QString modelFileDamaged();

    // Languages and models.
    static QString switchedModel(const QString &modelName, const QString &languageName);
    static QString modelLacksLanguage(bool multilingualModel, const QString &modelName, const QString &languageName);
    static QString multilingualModelReady(const QString &languageName);

    // The cleanup's state as the tray shows it.
    static QString cleanupOff();
    static QString cleanupOn();
};

} // namespace scrivo
