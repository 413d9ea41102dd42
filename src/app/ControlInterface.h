#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>

#include <functional>

namespace scrivo {

class AppState;

// Scrivo's control interface on the session bus, for compositor key bindings
// and scripts: the push-to-talk key going down and up, the toggle shortcut,
// Escape, pasting the last dictation again, the dictation's state (with change
// notification), and the ways back to a Scrivo that has no tray icon: showing
// its settings, quitting.
class ControlInterface : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.scrivo.Scrivo1")
    Q_PROPERTY(QString State READ state)
public:
    static constexpr auto serviceName = "app.scrivo.Scrivo";
    static constexpr auto objectPath = "/app/scrivo/Scrivo";
    static constexpr auto interfaceName = "app.scrivo.Scrivo1";

    enum class NameClaim { owned, heldByAnother, noSessionBus };
    // Takes the bus name that makes this the one running Scrivo. A bus that is
    // not a local one (a TCP address) counts as none: the interface is only
    // offered to the user's own session.
    static NameClaim claimName();

    // Exports the interface for `appState` on the session bus (after claimName);
    // ShowSettings calls `showSettings`, Quit `quit` (the same careful quit as
    // the tray's and the signals').
    static void exportFor(AppState &appState, std::function<void()> showSettings, std::function<void()> quit,
                          QObject *owner);

    QString state() const;

public Q_SLOTS:
    void StartDictation();
    void StopDictation();
    void ToggleDictation();
    void CancelDictation();
    void PasteLastDictation();
    void ShowSettings();
    void Quit();

private:
    ControlInterface(AppState &appState, std::function<void()> showSettings, std::function<void()> quit,
                     QObject *exported);
    void announceState();

    AppState &m_appState;
    std::function<void()> m_showSettings;
    std::function<void()> m_quit;
    QString m_announcedState;
};

} // namespace scrivo
