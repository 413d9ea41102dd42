<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
    <context>
        <name>AppStateMessages</name>
        <message>
            <source>%1 can't be seen by applications on this desktop, so Scrivo now listens to %2 instead.</source>
            <translation>Anwendungen können %1 in dieser Arbeitsumgebung nicht sehen, daher reagiert Scrivo jetzt stattdessen auf %2.</translation>
        </message>
        <message>
            <source>The hands-free shortcut %1 is not available: %2</source>
            <translation>Das Tastenkürzel für freihändiges Diktieren %1 ist nicht verfügbar: %2</translation>
        </message>
        <message numerus="yes">
            <source>Scrivo was stopped before it had saved your last dictation; it is in the history now.</source>
            <translation>
                <numerusform>Scrivo wurde beendet, bevor es Ihr letztes Diktat gespeichert hatte; es steht jetzt im Verlauf.</numerusform>
                <numerusform>Scrivo wurde beendet, bevor es Ihre letzten %n Diktate gespeichert hatte; sie stehen jetzt im Verlauf.</numerusform>
            </translation>
        </message>
        <message>
            <source>The speech model is still downloading (%1).</source>
            <translation>Das Sprachmodell wird noch heruntergeladen (%1).</translation>
        </message>
        <message>
            <source>No speech model on this computer yet.</source>
            <translation>Noch kein Sprachmodell auf diesem Computer.</translation>
        </message>
        <message>
            <source>%1 is not on this computer: download it or choose another model in Settings → Models.</source>
            <translation>%1 ist nicht auf diesem Computer: Laden Sie es herunter oder wählen Sie ein anderes Modell unter Einstellungen → Modelle.</translation>
        </message>
        <message>
            <source>Switched model to %1 for %2.</source>
            <translation>Modell für %2 auf %1 umgestellt.</translation>
        </message>
        <message>
            <source>Ready: Small Multilingual (Fast) active for %1.</source>
            <translation>Bereit: Small Multilingual (schnell) ist für %1 aktiv.</translation>
        </message>
        <message>
            <source>Off</source>
            <translation>Aus</translation>
        </message>
        <message>
            <source>Enabled</source>
            <translation>Eingeschaltet</translation>
        </message>
        <message>
            <source>Your settings in %1 could not be read, so Scrivo starts with its defaults and the setup; the file could not be moved aside, so changes may not be kept.</source>
            <translation>Ihre Einstellungen in %1 konnten nicht gelesen werden, daher startet Scrivo mit den Voreinstellungen und der Einrichtung; die Datei ließ sich nicht beiseitelegen, Änderungen bleiben daher womöglich nicht erhalten.</translation>
        </message>
        <message>
            <source>Your settings could not be read, so Scrivo starts with its defaults and the setup. The unreadable file is kept as %1.</source>
            <translation>Ihre Einstellungen konnten nicht gelesen werden, daher startet Scrivo mit den Voreinstellungen und der Einrichtung. Die unlesbare Datei ist als %1 aufbewahrt.</translation>
        </message>
        <message>
            <source>The speech model's file is damaged.</source>
            <translation>Die Datei des Sprachmodells ist beschädigt.</translation>
        </message>
        <message>
            <source>%1 does not transcribe %2. Download Small Multilingual (~190 MB) to dictate in %2.</source>
            <translation>%1 kann %2 nicht umwandeln. Laden Sie Small Multilingual (~190 MB) herunter, um auf %2 zu diktieren.</translation>
        </message>
        <message>
            <source>%1 is English-only. Download Small Multilingual (~190 MB) to dictate in %2.</source>
            <translation>%1 versteht nur Englisch. Laden Sie Small Multilingual (~190 MB) herunter, um auf %2 zu diktieren.</translation>
        </message>
        <message>
            <source>The application did not take the last dictation: it is on the clipboard and in the history.</source>
            <translation>Die Anwendung hat das letzte Diktat nicht übernommen: Es liegt in der Zwischenablage und im Verlauf.</translation>
        </message>
        <message>
            <source>The application did not take the last dictation: it is on the clipboard.</source>
            <translation>Die Anwendung hat das letzte Diktat nicht übernommen: Es liegt in der Zwischenablage.</translation>
        </message>
    </context>
    <context>
        <name>ControlClient</name>
        <message>
            <source>Scrivo is not running (there is no session bus to reach it).</source>
            <translation>Scrivo läuft nicht (es gibt keinen Sitzungsbus, über den es erreichbar wäre).</translation>
        </message>
        <message>
            <source>Scrivo is not running.</source>
            <translation>Scrivo läuft nicht.</translation>
        </message>
        <message>
            <source>Scrivo did not answer within %1 s.</source>
            <translation>Scrivo hat nicht innerhalb von %1 s geantwortet.</translation>
        </message>
        <message>
            <source>Scrivo did not take the request: %1</source>
            <translation>Scrivo hat die Anfrage nicht angenommen: %1</translation>
        </message>
    </context>
    <context>
        <name>CpuBackend</name>
        <message>
            <source>Scrivo's speech engine is incomplete: there is no CPU module in %1. Reinstall Scrivo.</source>
            <translation>Die Spracherkennung von Scrivo ist unvollständig: In %1 gibt es kein CPU-Modul. Installieren Sie Scrivo neu.</translation>
        </message>
        <message>
            <source>This processor is older than any of Scrivo's CPU modules in %1.</source>
            <translation>Dieser Prozessor ist älter als alle CPU-Module von Scrivo in %1.</translation>
        </message>
        <message>
            <source>The CPU module %1 could not be loaded.</source>
            <translation>Das CPU-Modul %1 konnte nicht geladen werden.</translation>
        </message>
    </context>
    <context>
        <name>DictationLanguage</name>
        <message>
            <source>Auto-Detect (Multilingual)</source>
            <translation>Automatisch erkennen (mehrsprachig)</translation>
        </message>
        <message>
            <source>English</source>
            <translation>Englisch (English)</translation>
        </message>
        <message>
            <source>Spanish (Español)</source>
            <translation>Spanisch (Español)</translation>
        </message>
        <message>
            <source>French (Français)</source>
            <translation>Französisch (Français)</translation>
        </message>
        <message>
            <source>German (Deutsch)</source>
            <translation>Deutsch</translation>
        </message>
        <message>
            <source>Portuguese (Português)</source>
            <translation>Portugiesisch (Português)</translation>
        </message>
        <message>
            <source>Italian (Italiano)</source>
            <translation>Italienisch (Italiano)</translation>
        </message>
        <message>
            <source>Japanese (日本語)</source>
            <translation>Japanisch (日本語)</translation>
        </message>
        <message>
            <source>Korean (한국어)</source>
            <translation>Koreanisch (한국어)</translation>
        </message>
        <message>
            <source>Chinese (中文)</source>
            <translation>Chinesisch (中文)</translation>
        </message>
        <message>
            <source>Dutch (Nederlands)</source>
            <translation>Niederländisch (Nederlands)</translation>
        </message>
        <message>
            <source>Russian (Русский)</source>
            <translation>Russisch (Русский)</translation>
        </message>
        <message>
            <source>Arabic (العربية)</source>
            <translation>Arabisch (العربية)</translation>
        </message>
        <message>
            <source>Hindi (हिन्दी)</source>
            <translation>Hindi (हिन्दी)</translation>
        </message>
        <message>
            <source>Polish (Polski)</source>
            <translation>Polnisch (Polski)</translation>
        </message>
        <message>
            <source>Turkish (Türkçe)</source>
            <translation>Türkisch (Türkçe)</translation>
        </message>
        <message>
            <source>Swedish (Svenska)</source>
            <translation>Schwedisch (Svenska)</translation>
        </message>
        <message>
            <source>Ukrainian (Українська)</source>
            <translation>Ukrainisch (Українська)</translation>
        </message>
        <message>
            <source>Vietnamese (Tiếng Việt)</source>
            <translation>Vietnamesisch (Tiếng Việt)</translation>
        </message>
        <message>
            <source>Indonesian (Bahasa Indonesia)</source>
            <translation>Indonesisch (Bahasa Indonesia)</translation>
        </message>
    </context>
    <context>
        <name>DictationMessages</name>
        <message>
            <source>Microphone error: %1 — what was heard until then is transcribed.</source>
            <translation>Mikrofonfehler: %1 – das bis dahin Gehörte wird umgewandelt.</translation>
        </message>
        <message>
            <source>Microphone lost — transcribing…</source>
            <translation>Mikrofon verloren – wird umgewandelt …</translation>
        </message>
        <message>
            <source>Microphone error: </source>
            <translation>Mikrofonfehler: </translation>
        </message>
        <message>
            <source>Still finishing the last dictation — speak again in a moment</source>
            <translation>Das letzte Diktat wird noch abgeschlossen – gleich noch einmal sprechen</translation>
        </message>
        <message>
            <source>Downloading model… %1 %</source>
            <translation>Modell wird heruntergeladen … %1 %</translation>
        </message>
        <message>
            <source>Loading model…</source>
            <translation>Modell wird geladen …</translation>
        </message>
        <message>
            <source>The server could not transcribe: %1. No model is on this computer to fall back on</source>
            <translation>Der Server konnte nicht umwandeln: %1. Auf diesem Computer gibt es kein Modell als Ersatz</translation>
        </message>
        <message>
            <source>Transcription failed: </source>
            <translation>Umwandlung fehlgeschlagen: </translation>
        </message>
        <message>
            <source> (part %1 of %2 of this dictation; nothing was pasted)</source>
            <translation> (Teil %1 von %2 dieses Diktats; nichts wurde eingefügt)</translation>
        </message>
        <message>
            <source> (part %1 of %2 of this dictation failed twice; nothing was pasted)</source>
            <translation> (Teil %1 von %2 dieses Diktats ist zweimal fehlgeschlagen; nichts wurde eingefügt)</translation>
        </message>
        <message>
            <source>The recording is kept — choose Retry to transcribe it again.</source>
            <translation>Die Aufnahme ist aufbewahrt – wählen Sie „Erneut versuchen“, um sie noch einmal umzuwandeln.</translation>
        </message>
        <message>
            <source>Skipped paste into secure password field.</source>
            <translation>Nicht in ein Passwortfeld eingefügt.</translation>
        </message>
        <message>
            <source>Can't type into this application — transcript copied to clipboard. "Check This Computer" in the settings (or scrivo --doctor) says why.</source>
            <translation>Scrivo kann in diese Anwendung nicht schreiben – der Text liegt in der Zwischenablage. „Diesen Computer prüfen“ in den Einstellungen (oder scrivo --doctor) sagt, warum.</translation>
        </message>
        <message>
            <source>Not pasted: your clipboard holds something Scrivo could not copy whole (too large, or its program did not answer), so Scrivo left it alone. Incognito mode is on, so the text was not kept; turn it off to find such dictations in the history.</source>
            <translation>Nicht eingefügt: Ihre Zwischenablage enthält etwas, das Scrivo nicht vollständig kopieren konnte (zu groß, oder das zugehörige Programm hat nicht geantwortet), daher hat Scrivo sie unverändert gelassen. Der Inkognito-Modus ist an, daher wurde der Text nicht aufbewahrt; schalten Sie ihn aus, um solche Diktate im Verlauf wiederzufinden.</translation>
        </message>
        <message>
            <source>Not pasted: your clipboard holds something Scrivo could not copy whole (too large, or its program did not answer), so Scrivo left it alone. The text is in the history; copy it from there.</source>
            <translation>Nicht eingefügt: Ihre Zwischenablage enthält etwas, das Scrivo nicht vollständig kopieren konnte (zu groß, oder das zugehörige Programm hat nicht geantwortet), daher hat Scrivo sie unverändert gelassen. Der Text steht im Verlauf; kopieren Sie ihn von dort.</translation>
        </message>
        <message>
            <source>Paste error: </source>
            <translation>Fehler beim Einfügen: </translation>
        </message>
        <message>
            <source>There is no dictation to paste yet.</source>
            <translation>Es gibt noch kein Diktat zum Einfügen.</translation>
        </message>
        <message>
            <source>A dictation is in progress; paste the last one again when it has finished.</source>
            <translation>Ein Diktat läuft gerade; fügen Sie das letzte erneut ein, wenn es fertig ist.</translation>
        </message>
        <message>
            <source>Scrivo quit before it could paste your dictation. Incognito mode is on, so the text was not kept.</source>
            <translation>Scrivo wurde beendet, bevor es Ihr Diktat einfügen konnte. Der Inkognito-Modus ist an, daher wurde der Text nicht aufbewahrt.</translation>
        </message>
        <message>
            <source>Scrivo quit before it could paste your dictation. The text is in the history: open Settings → History to copy it.</source>
            <translation>Scrivo wurde beendet, bevor es Ihr Diktat einfügen konnte. Der Text steht im Verlauf: Öffnen Sie Einstellungen → Verlauf, um ihn zu kopieren.</translation>
        </message>
        <message>
            <source>Scrivo quit before it had finished transcribing your dictation, so its words were lost.</source>
            <translation>Scrivo wurde beendet, bevor es Ihr Diktat fertig umgewandelt hatte; der Text ist daher verloren.</translation>
        </message>
        <message>
            <source>The transcription server failed (%1) — transcribed on this computer.</source>
            <translation>Der Umwandlungsserver hat versagt (%1) – auf diesem Computer umgewandelt.</translation>
        </message>
        <message>
            <source>%1 is English-only. Download Small Multilingual (~190 MB) for %2.</source>
            <translation>%1 versteht nur Englisch. Laden Sie Small Multilingual (~190 MB) für %2 herunter.</translation>
        </message>
        <message>
            <source>Cleanup failed: %1 — the text is as you said it.</source>
            <translation>Überarbeitung fehlgeschlagen: %1 – der Text steht da, wie Sie ihn gesagt haben.</translation>
        </message>
        <message>
            <source>The transcription server returned no words for %1 s of speech, so nothing was pasted. Check the server's model and language, or transcribe on this computer.</source>
            <translation>Der Umwandlungsserver lieferte für %1 s Sprache keine Wörter, daher wurde nichts eingefügt. Prüfen Sie Modell und Sprache des Servers oder wandeln Sie auf diesem Computer um.</translation>
        </message>
    </context>
    <context>
        <name>Doctor</name>
        <message numerus="yes">
            <source>what was on it (%n formats) came back after the test paste</source>
            <translation>
                <numerusform>was darin lag (%n Format), war nach dem Testeinfügen wieder da</numerusform>
                <numerusform>was darin lag (%n Formate), war nach dem Testeinfügen wieder da</numerusform>
            </translation>
        </message>
        <message>
            <source>the check itself failed: %1</source>
            <translation>die Prüfung selbst ist fehlgeschlagen: %1</translation>
        </message>
        <message numerus="yes">
            <source>no answer within %n s</source>
            <translation>
                <numerusform>keine Antwort innerhalb von %n s</numerusform>
                <numerusform>keine Antwort innerhalb von %n s</numerusform>
            </translation>
        </message>
        <message>
            <source>run the check again; if it keeps hanging, the service it asks does not answer</source>
            <translation>Prüfung erneut ausführen; hängt sie weiterhin, antwortet der gefragte Dienst nicht</translation>
        </message>
        <message>
            <source>microphone</source>
            <translation>Mikrofon</translation>
        </message>
        <message>
            <source>no sound server answers</source>
            <translation>kein Soundserver antwortet</translation>
        </message>
        <message>
            <source>start PipeWire (systemctl --user start pipewire pipewire-pulse) or PulseAudio (pulseaudio --start)</source>
            <translation>PipeWire starten (systemctl --user start pipewire pipewire-pulse) oder PulseAudio (pulseaudio --start)</translation>
        </message>
        <message>
            <source>%1 has no microphone as its default input</source>
            <translation>%1 hat kein Mikrofon als Standardeingang</translation>
        </message>
        <message>
            <source>connect a microphone, or choose one as the input in your desktop's sound settings</source>
            <translation>ein Mikrofon anschließen oder in den Klangeinstellungen als Eingang wählen</translation>
        </message>
        <message>
            <source>%1 would not record from %2: %3</source>
            <translation>%1 wollte nicht von %2 aufnehmen: %3</translation>
        </message>
        <message>
            <source>check that no other program holds the microphone, then try again</source>
            <translation>prüfen, dass kein anderes Programm das Mikrofon belegt, dann erneut versuchen</translation>
        </message>
        <message>
            <source>%1, default input %2</source>
            <translation>%1, Standardeingang %2</translation>
        </message>
        <message>
            <source>%1: the recording broke off</source>
            <translation>%1: die Aufnahme brach ab</translation>
        </message>
        <message>
            <source>check the microphone's connection and the sound server's log</source>
            <translation>den Anschluss des Mikrofons und das Protokoll des Soundservers prüfen</translation>
        </message>
        <message>
            <source>%1: no sound arrived in %2 s</source>
            <translation>%1: in %2 s kam kein Ton an</translation>
        </message>
        <message>
            <source>check that the microphone is switched on and not muted</source>
            <translation>prüfen, dass das Mikrofon eingeschaltet und nicht stummgeschaltet ist</translation>
        </message>
        <message>
            <source>%1: silent (peak %2 dBFS)</source>
            <translation>%1: still (Spitze %2 dBFS)</translation>
        </message>
        <message>
            <source>unmute the microphone or raise its level in the sound settings</source>
            <translation>das Mikrofon in den Klangeinstellungen einschalten oder lauter stellen</translation>
        </message>
        <message>
            <source>%1: peak level %2 dBFS over %3 s</source>
            <translation>%1: Spitzenpegel %2 dBFS über %3 s</translation>
        </message>
        <message>
            <source>paste</source>
            <translation>Einfügen</translation>
        </message>
        <message>
            <source>clipboard</source>
            <translation>Zwischenablage</translation>
        </message>
        <message>
            <source>Scrivo cannot set the clipboard while another window has the focus here</source>
            <translation>Scrivo kann hier die Zwischenablage nicht setzen, während ein anderes Fenster den Fokus hat</translation>
        </message>
        <message>
            <source>see the table of desktops in Scrivo's README for what this desktop needs</source>
            <translation>was diese Arbeitsumgebung braucht, steht in der Tabelle der Arbeitsumgebungen in Scrivos README</translation>
        </message>
        <message>
            <source>dictated text stays on the clipboard: paste it with Control+V. See the table of desktops in Scrivo's README</source>
            <translation>diktierter Text bleibt in der Zwischenablage: mit Strg+V einfügen. Siehe die Tabelle der Arbeitsumgebungen in Scrivos README</translation>
        </message>
        <message>
            <source>no display to open a test window on</source>
            <translation>kein Bildschirm, auf dem ein Testfenster geöffnet werden kann</translation>
        </message>
        <message>
            <source>%1 Not tried: %2.</source>
            <translation>%1 Nicht ausprobiert: %2.</translation>
        </message>
        <message>
            <source>dictate into a text field once to see it work</source>
            <translation>einmal in ein Textfeld diktieren, um es zu sehen</translation>
        </message>
        <message>
            <source>Scrivo: checking the paste</source>
            <translation>Scrivo: Einfügen wird geprüft</translation>
        </message>
        <message>
            <source>Scrivo is checking that it can paste here. This window closes by itself.</source>
            <translation>Scrivo prüft, ob es hier einfügen kann. Dieses Fenster schließt sich von selbst.</translation>
        </message>
        <message>
            <source>%1 Not tried: the test window did not get the keyboard focus.</source>
            <translation>%1 Nicht ausprobiert: Das Testfenster hat den Tastaturfokus nicht erhalten.</translation>
        </message>
        <message>
            <source>%1 A test paste into a window of Scrivo's own arrived.</source>
            <translation>%1 Ein Testeinfügen in ein eigenes Fenster von Scrivo ist angekommen.</translation>
        </message>
        <message>
            <source>%1 The test paste was refused: %2</source>
            <translation>%1 Das Testeinfügen wurde abgelehnt: %2</translation>
        </message>
        <message>
            <source>%1 A test paste into a window of Scrivo's own did not arrive.</source>
            <translation>%1 Ein Testeinfügen in ein eigenes Fenster von Scrivo ist nicht angekommen.</translation>
        </message>
        <message>
            <source>dictated text stays on the clipboard: paste it with Control+V. See the table of desktops in Scrivo's README for what this desktop needs</source>
            <translation>diktierter Text bleibt in der Zwischenablage: mit Strg+V einfügen. Was diese Arbeitsumgebung braucht, steht in der Tabelle der Arbeitsumgebungen in Scrivos README</translation>
        </message>
        <message>
            <source>empty before the test paste, and empty again after it</source>
            <translation>vor dem Testeinfügen leer und danach wieder leer</translation>
        </message>
        <message>
            <source>the clipboard differs after the test paste</source>
            <translation>die Zwischenablage ist nach dem Testeinfügen anders</translation>
        </message>
        <message>
            <source>if you copied something just now, run the check again; otherwise your clipboard is not put back after a dictation</source>
            <translation>wenn Sie gerade etwas kopiert haben, die Prüfung erneut ausführen; sonst wird Ihre Zwischenablage nach einem Diktat nicht wiederhergestellt</translation>
        </message>
        <message>
            <source>secret store</source>
            <translation>Schlüsselbund</translation>
        </message>
        <message>
            <source>no Secret Service answers, so API keys for AI cleanup cannot be saved</source>
            <translation>kein Secret Service antwortet, daher können API-Schlüssel für die KI-Überarbeitung nicht gespeichert werden</translation>
        </message>
        <message>
            <source>start a keyring (GNOME Keyring, KWallet or KeePassXC's Secret Service); dictation works without one</source>
            <translation>einen Schlüsselbund starten (GNOME Keyring, KWallet oder den Secret Service von KeePassXC); Diktieren funktioniert auch ohne</translation>
        </message>
        <message>
            <source>the Secret Service answers; API keys are kept there</source>
            <translation>der Secret Service antwortet; API-Schlüssel werden dort aufbewahrt</translation>
        </message>
        <message>
            <source>tray</source>
            <translation>Infobereich</translation>
        </message>
        <message>
            <source>not checked: no display</source>
            <translation>nicht geprüft: kein Bildschirm</translation>
        </message>
        <message>
            <source>a system tray shows Scrivo's icon</source>
            <translation>ein Infobereich zeigt das Symbol von Scrivo</translation>
        </message>
        <message>
            <source>this desktop shows no system tray, so Scrivo opens its settings window at start</source>
            <translation>diese Arbeitsumgebung zeigt keinen Infobereich, daher öffnet Scrivo beim Start sein Einstellungsfenster</translation>
        </message>
        <message>
            <source>autostart</source>
            <translation>Autostart</translation>
        </message>
        <message>
            <source>off: start Scrivo yourself after logging in</source>
            <translation>aus: Scrivo nach der Anmeldung selbst starten</translation>
        </message>
        <message>
            <source>the autostart entry %1 runs "%2", which is not there</source>
            <translation>der Autostart-Eintrag %1 startet „%2“, das es nicht gibt</translation>
        </message>
        <message>
            <source>on: %1 starts at login</source>
            <translation>an: %1 startet beim Anmelden</translation>
        </message>
        <message>
            <source>speech model</source>
            <translation>Sprachmodell</translation>
        </message>
        <message>
            <source>the selected model "%1" is not a model name</source>
            <translation>das gewählte Modell „%1“ ist kein Modellname</translation>
        </message>
        <message>
            <source>%1 is damaged: %2 (%3)</source>
            <translation>%1 ist beschädigt: %2 (%3)</translation>
        </message>
        <message>
            <source>use a panel with a system tray to get the icon (on GNOME, the AppIndicator extension: gnome-shell-extension-appindicator)</source>
            <translation>eine Leiste mit Infobereich verwenden, um das Symbol zu bekommen (unter GNOME die AppIndicator-Erweiterung: gnome-shell-extension-appindicator)</translation>
        </message>
        <message>
            <source>this processor lacks %1, which the speech engine needs</source>
            <translation>diesem Prozessor fehlt %1, das die Spracherkennung braucht</translation>
        </message>
        <message>
            <source>Scrivo needs an Intel Nehalem, AMD Bulldozer or newer processor</source>
            <translation>Scrivo braucht einen Prozessor ab Intel Nehalem oder AMD Bulldozer</translation>
        </message>
        <message>
            <source>reinstall Scrivo</source>
            <translation>Scrivo neu installieren</translation>
        </message>
        <message>
            <source>%1 is not downloaded yet (%2); the engine runs on the %3</source>
            <translation>%1 ist noch nicht heruntergeladen (%2); die Spracherkennung läuft auf der %3</translation>
        </message>
        <message>
            <source>it has %1 bytes instead of about %2</source>
            <translation>sie hat %1 Byte statt etwa %2</translation>
        </message>
        <message>
            <source>%1, %2 MB, intact; the engine runs on the %3</source>
            <translation>%1, %2 MB, intakt; die Spracherkennung läuft auf der %3</translation>
        </message>
        <message>
            <source>turn "Start Scrivo when I log in" off and on again in Settings → General</source>
            <translation>„Scrivo beim Anmelden starten“ unter Einstellungen → Allgemein aus- und wieder einschalten</translation>
        </message>
        <message>
            <source>choose a model in Settings → Models</source>
            <translation>ein Modell unter Einstellungen → Modelle wählen</translation>
        </message>
        <message>
            <source>download it (%1) in Settings → Models</source>
            <translation>unter Einstellungen → Modelle herunterladen (%1)</translation>
        </message>
        <message>
            <source>delete that file and download the model again in Settings → Models</source>
            <translation>diese Datei löschen und das Modell unter Einstellungen → Modelle erneut herunterladen</translation>
        </message>
        <message>
            <source>GPU (%1)</source>
            <translation>GPU (%1)</translation>
        </message>
        <message>
            <source>this session offers no way to start programs at login</source>
            <translation>diese Sitzung bietet keine Möglichkeit, Programme beim Anmelden zu starten</translation>
        </message>
        <message>
            <source>start Scrivo yourself after logging in</source>
            <translation>Scrivo nach der Anmeldung selbst starten</translation>
        </message>
        <message>
            <source>session</source>
            <translation>Sitzung</translation>
        </message>
        <message>
            <source>push-to-talk</source>
            <translation>Diktiertaste</translation>
        </message>
        <message>
            <source>a system tray is there for Scrivo's icon</source>
            <translation>ein Infobereich ist für das Symbol von Scrivo da</translation>
        </message>
        <message>
            <source>the selected model "%1" is not a model Scrivo knows, and no model file is in %2</source>
            <translation>das gewählte Modell „%1“ ist kein Modell, das Scrivo kennt, und in %2 liegt keine Modelldatei</translation>
        </message>
        <message>
            <source>media players</source>
            <translation>Mediaplayer</translation>
        </message>
        <message>
            <source>sounds</source>
            <translation>Töne</translation>
        </message>
        <message>
            <source>not paused while you dictate (off in Settings → General)</source>
            <translation>werden beim Diktieren nicht angehalten (ausgeschaltet unter Einstellungen → Allgemein)</translation>
        </message>
        <message>
            <source>no session bus answers, so players cannot be paused while you dictate</source>
            <translation>kein Sitzungsbus antwortet, daher können Player beim Diktieren nicht angehalten werden</translation>
        </message>
        <message>
            <source>run Scrivo inside your desktop session, where the session bus runs</source>
            <translation>starten Sie Scrivo in Ihrer Desktop-Sitzung, in der der Sitzungsbus läuft</translation>
        </message>
        <message>
            <source>no media player is running now (players that offer MPRIS on the session bus are paused while you dictate)</source>
            <translation>gerade läuft kein Mediaplayer (Player, die MPRIS auf dem Sitzungsbus anbieten, werden beim Diktieren angehalten)</translation>
        </message>
        <message>
            <source>paused while you dictate when they play: %1</source>
            <translation>werden beim Diktieren angehalten, wenn sie spielen: %1</translation>
        </message>
        <message>
            <source>off in Settings → General (they could not be heard here: %1)</source>
            <translation>ausgeschaltet unter Einstellungen → Allgemein (hier wären sie nicht zu hören: %1)</translation>
        </message>
        <message>
            <source>off in Settings → General</source>
            <translation>ausgeschaltet unter Einstellungen → Allgemein</translation>
        </message>
        <message>
            <source>the start and stop sounds cannot be heard: %1</source>
            <translation>die Töne bei Beginn und Ende der Aufnahme sind nicht zu hören: %1</translation>
        </message>
        <message>
            <source>install a sound theme (Debian: sound-theme-freedesktop) and run a sound server</source>
            <translation>installieren Sie ein Klangthema (Debian: sound-theme-freedesktop) und starten Sie einen Soundserver</translation>
        </message>
        <message>
            <source>paste permission</source>
            <translation>Erlaubnis zum Einfügen</translation>
        </message>
        <message>
            <source>the desktop's sound theme plays them when recording starts and stops</source>
            <translation>das Klangthema des Desktops spielt sie bei Beginn und Ende der Aufnahme</translation>
        </message>
    </context>
    <context>
        <name>Error</name>
        <message>
            <source>An unknown error occurred.</source>
            <translation>Ein unbekannter Fehler ist aufgetreten.</translation>
        </message>
        <message>
            <source>The operation was cancelled.</source>
            <translation>Der Vorgang wurde abgebrochen.</translation>
        </message>
    </context>
    <context>
        <name>FeedbackSounds</name>
        <message>
            <source>this build of Scrivo has no way to play the desktop's sounds</source>
            <translation>diese Ausgabe von Scrivo kann die Töne des Desktops nicht abspielen</translation>
        </message>
        <message>
            <source>the sound theme has no %1 sound</source>
            <translation>das Klangthema hat keinen Ton %1</translation>
        </message>
        <message>
            <source>no sound server plays them</source>
            <translation>kein Soundserver spielt sie ab</translation>
        </message>
    </context>
    <context>
        <name>GpuBackend</name>
        <message>
            <source>This copy of Scrivo was built without GPU support.</source>
            <translation>Diese Scrivo-Ausgabe wurde ohne Unterstützung für Grafikkarten gebaut.</translation>
        </message>
        <message>
            <source>The Vulkan loader (libvulkan1) is not installed.</source>
            <translation>Der Vulkan-Lader (libvulkan1) ist nicht installiert.</translation>
        </message>
        <message>
            <source>No graphics card with a Vulkan driver was found.</source>
            <translation>Es wurde keine Grafikkarte mit Vulkan-Treiber gefunden.</translation>
        </message>
    </context>
    <context>
        <name>HistoryModel</name>
        <message>
            <source>there is no history store</source>
            <translation>es gibt keinen Verlaufsspeicher</translation>
        </message>
    </context>
    <context>
        <name>HistoryStore</name>
        <message>
            <source>The file is a database of another application, not a Scrivo history.</source>
            <translation>Die Datei ist die Datenbank einer anderen Anwendung, kein Scrivo-Verlauf.</translation>
        </message>
        <message>
            <source>The history was written by a newer version of Scrivo.</source>
            <translation>Der Verlauf wurde von einer neueren Scrivo-Version geschrieben.</translation>
        </message>
    </context>
    <context>
        <name>HotkeyManager</name>
        <message>
            <source>"%1" is not a shortcut Scrivo can use.</source>
            <translation>„%1“ ist kein Tastenkürzel, das Scrivo verwenden kann.</translation>
        </message>
        <message>
            <source>The shortcut %1 could not be set.</source>
            <translation>Das Tastenkürzel %1 konnte nicht festgelegt werden.</translation>
        </message>
    </context>
    <context>
        <name>HttpExchange</name>
        <message>
            <source>could not connect to %1</source>
            <translation>keine Verbindung zu %1 möglich</translation>
        </message>
        <message>
            <source>the request to %1 timed out</source>
            <translation>die Anfrage an %1 hat zu lange gedauert</translation>
        </message>
        <message>
            <source>%1 closed the connection before replying</source>
            <translation>%1 hat die Verbindung vor der Antwort geschlossen</translation>
        </message>
        <message>
            <source>a secure connection to %1 could not be made</source>
            <translation>es konnte keine sichere Verbindung zu %1 hergestellt werden</translation>
        </message>
        <message>
            <source>the server redirected the request elsewhere; Scrivo did not follow</source>
            <translation>der Server hat die Anfrage umgeleitet; Scrivo ist nicht gefolgt</translation>
        </message>
        <message>
            <source>the network is not available</source>
            <translation>das Netzwerk ist nicht verfügbar</translation>
        </message>
        <message>
            <source>the request to %1 failed (network error %2)</source>
            <translation>die Anfrage an %1 ist fehlgeschlagen (Netzwerkfehler %2)</translation>
        </message>
        <message>
            <source>the server address is not a valid http or https address</source>
            <translation>die Serveradresse ist keine gültige http- oder https-Adresse</translation>
        </message>
        <message>
            <source>the reply was larger than %1; Scrivo stopped reading it</source>
            <translation>die Antwort war größer als %1; Scrivo hat das Lesen abgebrochen</translation>
        </message>
        <message>
            <source>Scrivo sends an API key only over https or to this computer; %1 is plain http, where anyone on the network could read the key</source>
            <translation>Scrivo sendet einen API-Schlüssel nur über https oder an diesen Computer; %1 ist unverschlüsseltes http, wo jeder im Netzwerk den Schlüssel lesen könnte</translation>
        </message>
        <message>
            <source>Scrivo sends recordings only over https or to this computer; %1 is plain http, where anyone on the network could listen</source>
            <translation>Scrivo sendet Aufnahmen nur über https oder an diesen Computer; %1 ist unverschlüsseltes http, wo jeder im Netzwerk mithören könnte</translation>
        </message>
        <message>
            <source>could not connect to %1 within %2 s</source>
            <translation>keine Verbindung zu %1 innerhalb von %2 s</translation>
        </message>
        <message>
            <source>%1 did not answer within %2 s</source>
            <translation>%1 hat nicht innerhalb von %2 s geantwortet</translation>
        </message>
        <message>
            <source>%1 did not answer in HTTP</source>
            <translation>%1 hat nicht mit HTTP geantwortet</translation>
        </message>
    </context>
    <context>
        <name>HudContent</name>
        <message>
            <source>Listening (Hands-Free)…</source>
            <translation>Hört zu (freihändig) …</translation>
        </message>
        <message>
            <source>Listening…</source>
            <translation>Hört zu …</translation>
        </message>
        <message>
            <source>Transcribing…</source>
            <translation>Wird umgewandelt …</translation>
        </message>
        <message>
            <source>Cleaning up…</source>
            <translation>Wird überarbeitet …</translation>
        </message>
        <message>
            <source>Pasting…</source>
            <translation>Wird eingefügt …</translation>
        </message>
        <message>
            <source>Ready</source>
            <translation>Bereit</translation>
        </message>
        <message>
            <source>Tap %1 to transcribe · Esc to cancel</source>
            <translation>%1 antippen zum Umwandeln · Esc bricht ab</translation>
        </message>
        <message>
            <source>Release %1 to transcribe · Esc to cancel</source>
            <translation>%1 loslassen zum Umwandeln · Esc bricht ab</translation>
        </message>
        <message>
            <source>Listening (Hands-Free) on %1…</source>
            <translation>Hört zu über %1 (freihändig) …</translation>
        </message>
        <message>
            <source>Listening on %1…</source>
            <translation>Hört zu über %1 …</translation>
        </message>
    </context>
    <context>
        <name>ModelDownloader</name>
        <message>
            <source>"%1" is not a model that Scrivo can download.</source>
            <translation>„%1“ ist kein Modell, das Scrivo herunterladen kann.</translation>
        </message>
        <message>
            <source>Could not create the folder %1.</source>
            <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
        </message>
        <message>
            <source>Not enough free disk space: the model needs %1 MB.</source>
            <translation>Nicht genug freier Speicherplatz: Das Modell braucht %1 MB.</translation>
        </message>
        <message>
            <source>Could not write %1.</source>
            <translation>%1 konnte nicht geschrieben werden.</translation>
        </message>
        <message>
            <source>The download was redirected to an address that is not https; Scrivo did not follow it.</source>
            <translation>Der Download wurde auf eine Adresse ohne https umgeleitet; Scrivo ist ihr nicht gefolgt.</translation>
        </message>
        <message>
            <source>The download failed: the server answered HTTP %1.</source>
            <translation>Der Download ist fehlgeschlagen: Der Server antwortete mit HTTP %1.</translation>
        </message>
        <message>
            <source>Could not connect to %1.</source>
            <translation>Keine Verbindung zu %1 möglich.</translation>
        </message>
        <message>
            <source>The download was interrupted and could not be resumed.</source>
            <translation>Der Download wurde unterbrochen und konnte nicht fortgesetzt werden.</translation>
        </message>
        <message>
            <source>The downloaded model was damaged (checksum mismatch) and has been removed.</source>
            <translation>Das heruntergeladene Modell war beschädigt (Prüfsumme falsch) und wurde entfernt.</translation>
        </message>
        <message>
            <source>Could not move the downloaded model into place.</source>
            <translation>Das heruntergeladene Modell konnte nicht an seinen Platz verschoben werden.</translation>
        </message>
        <message>
            <source>The download stalled: almost no data arrived for %1 seconds.</source>
            <translation>Der Download stockt: %1 Sekunden lang kamen fast keine Daten.</translation>
        </message>
    </context>
    <context>
        <name>ModelFileCheck</name>
        <message>
            <source>the file cannot be read (%1)</source>
            <translation>die Datei kann nicht gelesen werden (%1)</translation>
        </message>
        <message>
            <source>the file is empty</source>
            <translation>die Datei ist leer</translation>
        </message>
        <message>
            <source>it is not a whisper.cpp (ggml) model</source>
            <translation>sie ist kein whisper.cpp-Modell (ggml)</translation>
        </message>
        <message>
            <source>the file ends inside its header</source>
            <translation>die Datei endet mitten im Kopf</translation>
        </message>
        <message>
            <source>its %1 (%2) is out of range</source>
            <translation>ihr Wert %1 (%2) liegt außerhalb des gültigen Bereichs</translation>
        </message>
        <message>
            <source>its attention heads do not divide its state size</source>
            <translation>die Zahl der Attention-Heads teilt die Zustandsgröße nicht</translation>
        </message>
        <message>
            <source>its weight type (%1) is unknown</source>
            <translation>ihr Gewichtstyp (%1) ist unbekannt</translation>
        </message>
        <message>
            <source>the file ends before its mel filters</source>
            <translation>die Datei endet vor den Mel-Filtern</translation>
        </message>
        <message>
            <source>its mel filter table (%1 × %2) is out of range</source>
            <translation>ihre Mel-Filtertabelle (%1 × %2) liegt außerhalb des gültigen Bereichs</translation>
        </message>
        <message>
            <source>the file ends inside its mel filters</source>
            <translation>die Datei endet mitten in den Mel-Filtern</translation>
        </message>
        <message>
            <source>the file ends before its vocabulary</source>
            <translation>die Datei endet vor dem Vokabular</translation>
        </message>
        <message>
            <source>its vocabulary size (%1) is out of range</source>
            <translation>die Größe des Vokabulars (%1) liegt außerhalb des gültigen Bereichs</translation>
        </message>
        <message>
            <source>the file ends inside its vocabulary</source>
            <translation>die Datei endet mitten im Vokabular</translation>
        </message>
        <message>
            <source>vocabulary entry %1 is damaged</source>
            <translation>Vokabulareintrag %1 ist beschädigt</translation>
        </message>
        <message>
            <source>it holds no weights</source>
            <translation>sie enthält keine Gewichte</translation>
        </message>
        <message>
            <source>its header describes a larger model than the weights it holds</source>
            <translation>ihr Kopf beschreibt ein größeres Modell als die enthaltenen Gewichte</translation>
        </message>
        <message>
            <source>the file ends inside the header of tensor %1</source>
            <translation>die Datei endet mitten im Kopf von Tensor %1</translation>
        </message>
        <message>
            <source>tensor %1 has %2 dimensions</source>
            <translation>Tensor %1 hat %2 Dimensionen</translation>
        </message>
        <message>
            <source>tensor %1 has a damaged name</source>
            <translation>Tensor %1 hat einen beschädigten Namen</translation>
        </message>
        <message>
            <source>tensor %1 has an unknown type (%2)</source>
            <translation>Tensor %1 hat einen unbekannten Typ (%2)</translation>
        </message>
        <message>
            <source>tensor %1 has a dimension of %2</source>
            <translation>Tensor %1 hat eine Dimension von %2</translation>
        </message>
        <message>
            <source>tensor %1 is too large</source>
            <translation>Tensor %1 ist zu groß</translation>
        </message>
        <message>
            <source>tensor %1 does not fit its type's blocks</source>
            <translation>Tensor %1 passt nicht in die Blöcke seines Typs</translation>
        </message>
        <message>
            <source>the file ends inside the name of tensor %1</source>
            <translation>die Datei endet mitten im Namen von Tensor %1</translation>
        </message>
        <message>
            <source>the file ends inside the data of tensor %1 (it is incomplete)</source>
            <translation>die Datei endet mitten in den Daten von Tensor %1 (sie ist unvollständig)</translation>
        </message>
        <message>
            <source>it is not a ggml model</source>
            <translation>es ist kein ggml-Modell</translation>
        </message>
        <message>
            <source>its mel filters are damaged</source>
            <translation>seine Mel-Filter sind beschädigt</translation>
        </message>
        <message>
            <source>its window function is damaged</source>
            <translation>seine Fensterfunktion ist beschädigt</translation>
        </message>
        <message>
            <source>the file ends inside its durations</source>
            <translation>die Datei endet mitten in den Dauern</translation>
        </message>
        <message>
            <source>its vocabulary is damaged</source>
            <translation>sein Vokabular ist beschädigt</translation>
        </message>
    </context>
    <context>
        <name>ModelFiles</name>
        <message>
            <source>it is a folder, not a file</source>
            <translation>sie ist ein Ordner, keine Datei</translation>
        </message>
        <message>
            <source>it is empty</source>
            <translation>sie ist leer</translation>
        </message>
        <message>
            <source>it cannot be read</source>
            <translation>sie kann nicht gelesen werden</translation>
        </message>
        <message>
            <source>it is not a Whisper model file</source>
            <translation>sie ist keine Whisper-Modelldatei</translation>
        </message>
    </context>
    <context>
        <name>ModelManager</name>
        <message>
            <source>Connect to the network and try again.</source>
            <translation>Verbinden Sie sich mit dem Netzwerk und versuchen Sie es erneut.</translation>
        </message>
        <message>
            <source>Connect to the network and try again, or download %1 yourself and put it in the folder %2.</source>
            <translation>Verbinden Sie sich mit dem Netzwerk und versuchen Sie es erneut, oder laden Sie %1 selbst herunter und legen Sie die Datei in den Ordner %2.</translation>
        </message>
        <message>
            <source>Downloads are not available.</source>
            <translation>Downloads sind nicht verfügbar.</translation>
        </message>
        <message>
            <source>"%1" is not a model Scrivo knows. Choose a model in Settings → Models.</source>
            <translation>„%1“ ist kein Modell, das Scrivo kennt. Wählen Sie ein Modell unter Einstellungen → Modelle.</translation>
        </message>
        <message>
            <source>%1 could not be downloaded: the file that arrived was damaged (its checksum did not match) and was removed. Dictate again to retry; if it keeps happening, something between this computer and the download server changes the file.</source>
            <translation>%1 konnte nicht heruntergeladen werden: Die empfangene Datei war beschädigt (ihre Prüfsumme stimmte nicht) und wurde entfernt. Diktieren Sie erneut, um es noch einmal zu versuchen; geschieht das immer wieder, verändert etwas zwischen diesem Computer und dem Downloadserver die Datei.</translation>
        </message>
        <message>
            <source>The model file %1 is damaged (%2), and Scrivo could not download it again: %3 Connect to the network and dictate again to download it anew, or replace the file with a good copy of %4.</source>
            <translation>Die Modelldatei %1 ist beschädigt (%2), und Scrivo konnte sie nicht erneut herunterladen: %3 Verbinden Sie sich mit dem Netzwerk und diktieren Sie erneut, um sie neu herunterzuladen, oder ersetzen Sie die Datei durch eine intakte Kopie von %4.</translation>
        </message>
        <message>
            <source>%1 is not on this computer and could not be downloaded: %2 Connect to the network and try again, or place %3 in %4.</source>
            <translation>%1 ist nicht auf diesem Computer und konnte nicht heruntergeladen werden: %2 Verbinden Sie sich mit dem Netzwerk und versuchen Sie es erneut, oder legen Sie %3 in den Ordner %4.</translation>
        </message>
        <message>
            <source>The model file %1 is damaged (%2). Download the model again, or replace the file with a good copy.</source>
            <translation>Die Modelldatei %1 ist beschädigt (%2). Laden Sie das Modell erneut herunter oder ersetzen Sie die Datei durch eine intakte Kopie.</translation>
        </message>
    </context>
    <context>
        <name>NoGlobalKeys</name>
        <message>
            <source>Wayland does not let programs take global shortcuts; bind the keys to "scrivo --toggle" in your desktop's keyboard settings instead</source>
            <translation>Unter Wayland können Programme keine globalen Tastenkürzel belegen; legen Sie die Tasten stattdessen in den Tastatureinstellungen Ihrer Arbeitsumgebung auf „scrivo --toggle“</translation>
        </message>
    </context>
    <context>
        <name>ParakeetEngine</name>
        <message>
            <source>The Parakeet model "%1" could not be loaded.</source>
            <translation>Das Parakeet-Modell „%1“ konnte nicht geladen werden.</translation>
        </message>
        <message>
            <source>The model file %1 could not be loaded: %2.</source>
            <translation>Die Modelldatei %1 konnte nicht geladen werden: %2.</translation>
        </message>
        <message>
            <source>The model file %1 is not a Parakeet model Scrivo can read.</source>
            <translation>Die Modelldatei %1 ist kein Parakeet-Modell, das Scrivo lesen kann.</translation>
        </message>
        <message>
            <source>No Parakeet model is currently loaded.</source>
            <translation>Zurzeit ist kein Parakeet-Modell geladen.</translation>
        </message>
        <message>
            <source>%1 does not transcribe %2: choose Auto-Detect or a Whisper model.</source>
            <translation>%1 wandelt %2 nicht um: Wählen Sie „Automatisch erkennen“ oder ein Whisper-Modell.</translation>
        </message>
        <message>
            <source>Transcription failed.</source>
            <translation>Die Umwandlung ist fehlgeschlagen.</translation>
        </message>
    </context>
    <context>
        <name>Pickers</name>
        <message>
            <source>Never</source>
            <translation>Nie</translation>
        </message>
        <message numerus="yes">
            <source>After %n min unused</source>
            <translation>
                <numerusform>Nach %n Minute ohne Nutzung</numerusform>
                <numerusform>Nach %n Minuten ohne Nutzung</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>Platform</name>
        <message>
            <source>a desktop that does not name itself (XDG_CURRENT_DESKTOP is unset)</source>
            <translation>eine Arbeitsumgebung, die sich nicht zu erkennen gibt (XDG_CURRENT_DESKTOP ist nicht gesetzt)</translation>
        </message>
        <message>
            <source>in Settings &gt; Keyboard &gt; Keyboard Shortcuts &gt; Custom Shortcuts, add the command "scrivo --toggle" on a key of your choice: press it to start, again to stop (GNOME offers programs global shortcuts from GNOME 48 on)</source>
            <translation>unter Einstellungen &gt; Tastatur &gt; Tastaturkürzel &gt; Eigene Tastaturkürzel den Befehl „scrivo --toggle“ auf eine Taste Ihrer Wahl legen: einmal drücken zum Beginnen, nochmals zum Beenden (GNOME bietet Programmen ab GNOME 48 globale Tastenkürzel an)</translation>
        </message>
        <message>
            <source>add to your sway config: bindsym --no-repeat Alt_R exec scrivo --start and bindsym --release Alt_R exec scrivo --stop</source>
            <translation>in die sway-Konfiguration aufnehmen: bindsym --no-repeat Alt_R exec scrivo --start und bindsym --release Alt_R exec scrivo --stop</translation>
        </message>
        <message>
            <source>add to hyprland.conf: bind = , Alt_R, exec, scrivo --start and bindr = , Alt_R, exec, scrivo --stop</source>
            <translation>in hyprland.conf aufnehmen: bind = , Alt_R, exec, scrivo --start und bindr = , Alt_R, exec, scrivo --stop</translation>
        </message>
        <message>
            <source>in your compositor's key bindings, run "scrivo --start" on a key's press and "scrivo --stop" on its release (or "scrivo --toggle" on one key)</source>
            <translation>in den Tastenbelegungen des Compositors „scrivo --start“ beim Drücken einer Taste und „scrivo --stop“ beim Loslassen ausführen (oder „scrivo --toggle“ auf einer Taste)</translation>
        </message>
        <message>
            <source>Scrivo types the text into other applications by sending Ctrl+V through the X server (its XTEST extension).</source>
            <translation>Scrivo schreibt den Text in andere Anwendungen, indem es Strg+V über den X-Server sendet (dessen XTEST-Erweiterung).</translation>
        </message>
        <message>
            <source>Scrivo pastes by sending keystrokes through the X server's XTEST extension, which this session does not offer. Use an X11 session with XTEST; Scrivo notices within a second.</source>
            <translation>Scrivo fügt Text ein, indem es Tastendrücke über die XTEST-Erweiterung des X-Servers sendet, und diese Sitzung bietet sie nicht an. Melden Sie sich in einer X11-Sitzung mit XTEST an; Scrivo bemerkt das innerhalb einer Sekunde.</translation>
        </message>
        <message>
            <source>push-to-talk</source>
            <translation>Diktiertaste</translation>
        </message>
        <message>
            <source>the X server reports key presses and releases (XInput 2); hold the key chosen in Settings → General</source>
            <translation>der X-Server meldet Drücken und Loslassen von Tasten (XInput 2); halten Sie die unter Einstellungen → Allgemein gewählte Taste</translation>
        </message>
        <message>
            <source>Scrivo cannot follow the keyboard on this X display</source>
            <translation>Scrivo kann die Tastatur auf diesem X-Display nicht verfolgen</translation>
        </message>
        <message>
            <source>run Scrivo inside your desktop session, where DISPLAY names its X server</source>
            <translation>Scrivo in Ihrer Desktop-Sitzung starten, in der DISPLAY den X-Server nennt</translation>
        </message>
        <message>
            <source>the compositor's data-control protocol: read before a paste, put back after it</source>
            <translation>das Data-Control-Protokoll des Compositors: vor dem Einfügen gelesen, danach wiederhergestellt</translation>
        </message>
        <message>
            <source>this Wayland desktop offers programs no global shortcuts, so the key must be bound by the desktop</source>
            <translation>diese Wayland-Arbeitsumgebung bietet Programmen keine globalen Tastenkürzel, daher muss die Arbeitsumgebung die Taste belegen</translation>
        </message>
        <message>
            <source>no keyboard to follow outside a graphical session</source>
            <translation>außerhalb einer grafischen Sitzung gibt es keine Tastatur zu verfolgen</translation>
        </message>
        <message>
            <source>the X11 CLIPBOARD selection: read before a paste, put back after it</source>
            <translation>die X11-Zwischenablage (CLIPBOARD): vor dem Einfügen gelesen, danach wiederhergestellt</translation>
        </message>
        <message>
            <source>session</source>
            <translation>Sitzung</translation>
        </message>
        <message>
            <source>X11, %1</source>
            <translation>X11, %1</translation>
        </message>
        <message>
            <source>Scrivo pastes with XTEST keystrokes: Control+V, Control+Shift+V in terminals, Shift+Insert with the primary selection in xterm.</source>
            <translation>Scrivo fügt mit XTEST-Tastendrücken ein: Strg+V, in Terminals Strg+Umschalt+V, in xterm Umschalt+Einfg mit der primären Auswahl.</translation>
        </message>
        <message>
            <source>no graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set</source>
            <translation>keine grafische Sitzung: weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt</translation>
        </message>
        <message>
            <source>run this inside your desktop session, for example in its terminal</source>
            <translation>dies in Ihrer Desktop-Sitzung ausführen, zum Beispiel in deren Terminal</translation>
        </message>
        <message>
            <source>There is no window to paste into outside a graphical session.</source>
            <translation>Außerhalb einer grafischen Sitzung gibt es kein Fenster zum Einfügen.</translation>
        </message>
        <message>
            <source>XWayland's clipboard, which the compositor keeps in step: read before a paste, put back after it</source>
            <translation>die Zwischenablage von XWayland, die der Compositor abgleicht: vor dem Einfügen gelesen, danach wiederhergestellt</translation>
        </message>
        <message>
            <source>Wayland, %1; Scrivo's windows run %2</source>
            <translation>Wayland, %1; die Fenster von Scrivo laufen %2</translation>
        </message>
        <message>
            <source>on XWayland</source>
            <translation>unter XWayland</translation>
        </message>
        <message>
            <source>natively</source>
            <translation>nativ</translation>
        </message>
        <message>
            <source>Scrivo pastes with the compositor's virtual keyboard.</source>
            <translation>Scrivo fügt mit der virtuellen Tastatur des Compositors ein.</translation>
        </message>
        <message>
            <source>Scrivo pastes through the desktop's remote-desktop portal, which asks once whether Scrivo may use the keyboard.</source>
            <translation>Scrivo fügt über das Fernsteuerungsportal der Arbeitsumgebung ein, das einmal fragt, ob Scrivo die Tastatur verwenden darf.</translation>
        </message>
        <message>
            <source>the desktop asks for consent before the remote-desktop portal types, and a check must not ask</source>
            <translation>die Arbeitsumgebung fragt um Erlaubnis, bevor das Fernsteuerungsportal tippt, und eine Prüfung darf nicht fragen</translation>
        </message>
        <message>
            <source>in System Settings &gt; Shortcuts, choose Add New &gt; Command or Script, enter "scrivo --toggle" and give it a key of your choice: press it to start, again to stop</source>
            <translation>in den Systemeinstellungen unter Kurzbefehle „Neu hinzufügen &gt; Befehl oder Skript“ wählen, „scrivo --toggle“ eingeben und eine Taste Ihrer Wahl zuweisen: einmal drücken zum Starten, noch einmal zum Beenden</translation>
        </message>
        <message>
            <source>the desktop's global-shortcuts portal has delivered Scrivo's shortcut keys on this desktop; hold the key it assigned</source>
            <translation>das Kurzbefehl-Portal der Arbeitsumgebung hat Scrivos Tasten auf dieser Arbeitsumgebung geliefert; halten Sie die zugewiesene Taste</translation>
        </message>
        <message>
            <source>the desktop offers a global-shortcuts portal, but no key has arrived through it yet: a desktop may answer that the keys are bound without binding any</source>
            <translation>die Arbeitsumgebung bietet ein Kurzbefehl-Portal, aber darüber ist noch keine Taste angekommen: manche Arbeitsumgebungen melden die Tasten als belegt, ohne eine zu belegen</translation>
        </message>
        <message>
            <source>if holding the key does nothing, %1</source>
            <translation>wenn das Halten der Taste nichts bewirkt: %1</translation>
        </message>
        <message>
            <source>paste permission</source>
            <translation>Erlaubnis zum Einfügen</translation>
        </message>
        <message>
            <source>the desktop's remote-desktop portal offers no keyboard, so Scrivo cannot paste: transcripts stay on the clipboard</source>
            <translation>das Fernsteuerungs-Portal der Arbeitsumgebung bietet keine Tastatur, daher kann Scrivo nicht einfügen: Texte bleiben in der Zwischenablage</translation>
        </message>
        <message>
            <source>install your desktop's portal backend (xdg-desktop-portal-gnome or xdg-desktop-portal-kde)</source>
            <translation>installieren Sie das Portal-Backend Ihrer Arbeitsumgebung (xdg-desktop-portal-gnome oder xdg-desktop-portal-kde)</translation>
        </message>
        <message>
            <source>the desktop keeps the answer for later starts</source>
            <translation>die Arbeitsumgebung merkt sich die Antwort für spätere Starts</translation>
        </message>
        <message>
            <source>this desktop's portal cannot keep the answer, so it asks again at each start of Scrivo</source>
            <translation>das Portal dieser Arbeitsumgebung kann sich die Antwort nicht merken und fragt daher bei jedem Start von Scrivo erneut</translation>
        </message>
        <message>
            <source>you refused Scrivo the keyboard when the desktop asked, so nothing is pasted: transcripts stay on the clipboard</source>
            <translation>Sie haben Scrivo die Tastatur verweigert, als die Arbeitsumgebung fragte, daher wird nichts eingefügt: Texte bleiben in der Zwischenablage</translation>
        </message>
        <message>
            <source>choose "Allow Typing…" in Scrivo's menu (or restart Scrivo) and allow remote interaction</source>
            <translation>wählen Sie „Tippen erlauben …“ in Scrivos Menü (oder starten Sie Scrivo neu) und erlauben Sie die Fernsteuerung</translation>
        </message>
        <message>
            <source>the desktop granted Scrivo the keyboard at its last start; %1</source>
            <translation>die Arbeitsumgebung hat Scrivo beim letzten Start die Tastatur erlaubt; %1</translation>
        </message>
        <message>
            <source>a newer desktop portal (version 2 of its remote-desktop interface) keeps the answer</source>
            <translation>ein neueres Desktop-Portal (Version 2 der Fernsteuerungs-Schnittstelle) merkt sich die Antwort</translation>
        </message>
        <message>
            <source>the desktop asks whether Scrivo may use the keyboard when Scrivo starts; it has not answered yet; %1</source>
            <translation>die Arbeitsumgebung fragt beim Start von Scrivo, ob Scrivo die Tastatur verwenden darf; noch gibt es keine Antwort; %1</translation>
        </message>
        <message>
            <source>start Scrivo and allow remote interaction when the desktop asks</source>
            <translation>starten Sie Scrivo und erlauben Sie die Fernsteuerung, wenn die Arbeitsumgebung fragt</translation>
        </message>
    </context>
    <context>
        <name>PlatformChoice</name>
        <message>
            <source>There is no window to paste into outside a graphical session.</source>
            <translation>Außerhalb einer grafischen Sitzung gibt es kein Fenster zum Einfügen.</translation>
        </message>
    </context>
    <context>
        <name>PostProcessingSettings</name>
        <message>
            <source>Local Ollama</source>
            <translation>Ollama (lokal)</translation>
        </message>
        <message>
            <source>OpenAI-Compatible</source>
            <translation>OpenAI-kompatibel</translation>
        </message>
        <message>
            <source>Custom Preset</source>
            <translation>Eigene Anweisungen</translation>
        </message>
        <message>
            <source>Clean up grammar and punctuation. Return only the cleaned text.</source>
            <translation>Korrigiere Grammatik und Zeichensetzung. Gib nur den bereinigten Text zurück.</translation>
        </message>
        <message>
            <source>Clean Filler Words</source>
            <translation>Füllwörter entfernen</translation>
        </message>
        <message>
            <source>Remove filler words (um, uh, like, you know), fix punctuation and capitalization, and preserve the speaker's exact meaning. Return only the cleaned text.</source>
            <translation>Entferne Füllwörter (äh, ähm, also, halt), korrigiere Zeichensetzung und Groß- und Kleinschreibung und bewahre genau, was gemeint ist. Gib nur den bereinigten Text zurück.</translation>
        </message>
        <message>
            <source>Email Polish</source>
            <translation>E-Mail formulieren</translation>
        </message>
        <message>
            <source>Rewrite this dictated draft into a clear, concise, polite email while preserving all facts and action items. Return only the email text.</source>
            <translation>Formuliere diesen diktierten Entwurf als klare, knappe und höfliche E-Mail und behalte alle Fakten und Aufgaben bei. Gib nur den Text der E-Mail zurück.</translation>
        </message>
        <message>
            <source>Code Prompt</source>
            <translation>Programmier-Anweisung</translation>
        </message>
        <message>
            <source>Format this voice note into a crisp, structured engineering prompt for an AI coding assistant. Return only the formatted prompt.</source>
            <translation>Forme diese Sprachnotiz in eine knappe, gegliederte technische Anweisung für einen KI-Programmierassistenten um. Gib nur die formatierte Anweisung zurück.</translation>
        </message>
    </context>
    <context>
        <name>PostProcessor</name>
        <message>
            <source>the server answered %1</source>
            <translation>der Server antwortete mit %1</translation>
        </message>
        <message>
            <source>the server's reply held no text</source>
            <translation>die Antwort des Servers enthielt keinen Text</translation>
        </message>
        <message>
            <source>timed out after %1 s</source>
            <translation>nach %1 s abgebrochen</translation>
        </message>
        <message>
            <source>no API key is saved for this provider; add one in Settings → AI Cleanup</source>
            <translation>für diesen Anbieter ist kein API-Schlüssel gespeichert; fügen Sie einen unter Einstellungen → KI-Überarbeitung hinzu</translation>
        </message>
        <message>
            <source>the system keyring did not answer, so the API key could not be read; unlock or start the keyring, then dictate again</source>
            <translation>der Schlüsselbund des Systems hat nicht geantwortet, daher konnte der API-Schlüssel nicht gelesen werden; entsperren oder starten Sie den Schlüsselbund und diktieren Sie dann erneut</translation>
        </message>
    </context>
    <context>
        <name>ProviderClients</name>
        <message>
            <source>not a JSON object</source>
            <translation>kein JSON-Objekt</translation>
        </message>
        <message>
            <source>"%1" is missing</source>
            <translation>„%1“ fehlt</translation>
        </message>
        <message>
            <source>"%1" is not %2</source>
            <translation>„%1“ ist nicht %2</translation>
        </message>
        <message>
            <source>a choice is not an object</source>
            <translation>eine Auswahl ist kein Objekt</translation>
        </message>
        <message>
            <source>a content block is not an object</source>
            <translation>ein Inhaltsblock ist kein Objekt</translation>
        </message>
        <message>
            <source>"text" is not a string</source>
            <translation>„text“ ist keine Zeichenkette</translation>
        </message>
        <message>
            <source>the reply was not in the expected form (%1)</source>
            <translation>die Antwort hatte nicht die erwartete Form (%1)</translation>
        </message>
        <message>
            <source>the reply was not valid JSON</source>
            <translation>die Antwort war kein gültiges JSON</translation>
        </message>
    </context>
    <context>
        <name>PulseAudioInput</name>
        <message>
            <source>No active audio input device available.</source>
            <translation>Kein aktives Audio-Eingabegerät verfügbar.</translation>
        </message>
        <message>
            <source>the recording stopped: %1</source>
            <translation>die Aufnahme wurde beendet: %1</translation>
        </message>
        <message>
            <source>Could not create the recording stream: %1</source>
            <translation>Der Aufnahmestrom konnte nicht angelegt werden: %1</translation>
        </message>
        <message>
            <source>Could not start recording: %1</source>
            <translation>Die Aufnahme konnte nicht gestartet werden: %1</translation>
        </message>
        <message>
            <source>Recording failed to start: %1</source>
            <translation>Die Aufnahme ist nicht angelaufen: %1</translation>
        </message>
        <message>
            <source>"%1" was disconnected</source>
            <translation>„%1“ wurde getrennt</translation>
        </message>
    </context>
    <context>
        <name>PushToTalkModifier</name>
        <message>
            <source>Right Alt</source>
            <translation>Alt rechts</translation>
        </message>
        <message>
            <source>Left Alt</source>
            <translation>Alt links</translation>
        </message>
        <message>
            <source>Right Super</source>
            <translation>Super rechts</translation>
        </message>
        <message>
            <source>Fn / Globe</source>
            <translation>Fn / Globus</translation>
        </message>
        <message>
            <source>Fn</source>
            <translation>Fn</translation>
        </message>
    </context>
    <context>
        <name>RelativeTime</name>
        <message>
            <source>just now</source>
            <translation>gerade eben</translation>
        </message>
        <message numerus="yes">
            <source>%n min ago</source>
            <translation>
                <numerusform>vor %n Min.</numerusform>
                <numerusform>vor %n Min.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n hr ago</source>
            <translation>
                <numerusform>vor %n Std.</numerusform>
                <numerusform>vor %n Std.</numerusform>
            </translation>
        </message>
        <message>
            <source>yesterday</source>
            <translation>gestern</translation>
        </message>
        <message numerus="yes">
            <source>%n days ago</source>
            <translation>
                <numerusform>vor %n Tag</numerusform>
                <numerusform>vor %n Tagen</numerusform>
            </translation>
        </message>
        <message>
            <source>%1 s</source>
            <translation>%1 s</translation>
        </message>
    </context>
    <context>
        <name>ReleaseFeed</name>
        <message>
            <source>the release information is malformed (%1)</source>
            <translation>die Versionsinformationen sind fehlerhaft (%1)</translation>
        </message>
        <message>
            <source>the release information is not signed with Scrivo's release key</source>
            <translation>die Versionsinformationen sind nicht mit dem Veröffentlichungsschlüssel von Scrivo signiert</translation>
        </message>
        <message>
            <source>%1 is not valid JSON</source>
            <translation>%1 ist kein gültiges JSON</translation>
        </message>
        <message>
            <source>%1 is not an object</source>
            <translation>%1 ist kein Objekt</translation>
        </message>
        <message>
            <source>"%1" is missing or not text</source>
            <translation>„%1“ fehlt oder ist kein Text</translation>
        </message>
        <message>
            <source>it is larger than %1 KiB</source>
            <translation>sie sind größer als %1 KiB</translation>
        </message>
        <message>
            <source>not feed format %1</source>
            <translation>nicht im Format %1</translation>
        </message>
        <message>
            <source>the signature is not base64</source>
            <translation>die Signatur ist nicht in Base64</translation>
        </message>
        <message>
            <source>the version is not a version number</source>
            <translation>die Version ist keine Versionsnummer</translation>
        </message>
        <message>
            <source>the download page is not an https address</source>
            <translation>die Download-Seite ist keine https-Adresse</translation>
        </message>
        <message>
            <source>the release could not be signed</source>
            <translation>die Version konnte nicht signiert werden</translation>
        </message>
    </context>
    <context>
        <name>RemoteTranscriptionEngine</name>
        <message>
            <source>the server's answer was not the expected JSON</source>
            <translation>die Antwort des Servers war nicht das erwartete JSON</translation>
        </message>
        <message>
            <source>the server's answer had no "text"</source>
            <translation>die Antwort des Servers enthielt kein „text“</translation>
        </message>
        <message>
            <source>there is no network access</source>
            <translation>es gibt keinen Netzwerkzugang</translation>
        </message>
        <message>
            <source>no server address is set</source>
            <translation>es ist keine Serveradresse eingestellt</translation>
        </message>
        <message>
            <source>the server refused the API key (HTTP %1)</source>
            <translation>der Server hat den API-Schlüssel abgelehnt (HTTP %1)</translation>
        </message>
        <message>
            <source>the server answered with HTTP %1</source>
            <translation>der Server antwortete mit HTTP %1</translation>
        </message>
    </context>
    <context>
        <name>ReplyFilter</name>
        <message>
            <source>the model talked about the text instead of returning it</source>
            <translation>das Modell hat über den Text gesprochen, statt ihn zurückzugeben</translation>
        </message>
        <message>
            <source>the model replied to the dictation instead of cleaning it up</source>
            <translation>das Modell hat auf das Diktat geantwortet, statt es zu überarbeiten</translation>
        </message>
        <message>
            <source>the model answered the dictated question instead of cleaning it up</source>
            <translation>das Modell hat die diktierte Frage beantwortet, statt sie zu überarbeiten</translation>
        </message>
        <message>
            <source>the model's reply is not a rewrite of the dictation</source>
            <translation>die Antwort des Modells ist keine Überarbeitung des Diktats</translation>
        </message>
    </context>
    <context>
        <name>SecretServiceKeychainStore</name>
        <message>
            <source>The system keyring failed: %1</source>
            <translation>Der Schlüsselbund des Systems meldet einen Fehler: %1</translation>
        </message>
        <message>
            <source>No system keyring is running (the Secret Service, such as GNOME Keyring or KWallet), so API keys cannot be saved. Start one and open this window again.</source>
            <translation>Es läuft kein Schlüsselbund (Secret Service wie GNOME Keyring oder KWallet), daher können keine API-Schlüssel gespeichert werden. Starten Sie einen und öffnen Sie dieses Fenster erneut.</translation>
        </message>
        <message>
            <source>unknown failure</source>
            <translation>unbekannter Fehler</translation>
        </message>
    </context>
    <context>
        <name>TextInjector</name>
        <message>
            <source>There was no text to insert.</source>
            <translation>Es gab keinen Text zum Einfügen.</translation>
        </message>
        <message>
            <source>A password field is focused, so Scrivo did not paste.</source>
            <translation>Ein Passwortfeld hat den Fokus, daher hat Scrivo nichts eingefügt.</translation>
        </message>
        <message>
            <source>Scrivo cannot send keystrokes here; the text is on the clipboard.</source>
            <translation>Scrivo kann hier keine Tastendrücke senden; der Text liegt in der Zwischenablage.</translation>
        </message>
        <message>
            <source>The clipboard could not be copied whole (too large, or its program did not answer), so Scrivo left it alone and did not paste.</source>
            <translation>Die Zwischenablage konnte nicht vollständig kopiert werden (zu groß, oder das zugehörige Programm hat nicht geantwortet), daher hat Scrivo sie unverändert gelassen und nicht eingefügt.</translation>
        </message>
        <message>
            <source>There is no window to paste into in this session; the text is in the history.</source>
            <translation>In dieser Sitzung gibt es kein Fenster zum Einfügen; der Text steht im Verlauf.</translation>
        </message>
    </context>
    <context>
        <name>TimeoutFallbackPostProcessor</name>
        <message>
            <source>Empty LLM response</source>
            <translation>leere Antwort des Sprachmodells</translation>
        </message>
        <message>
            <source>the reply was %1 characters long, far longer than the dictation</source>
            <translation>die Antwort war %1 Zeichen lang, weit länger als das Diktat</translation>
        </message>
    </context>
    <context>
        <name>UpdateChecker</name>
        <message>
            <source>timed out after %1 s</source>
            <translation>nach %1 s abgebrochen</translation>
        </message>
        <message>
            <source>the secure connection to %1 could not be verified</source>
            <translation>die sichere Verbindung zu %1 konnte nicht überprüft werden</translation>
        </message>
        <message>
            <source>the feed redirected to an address that is not https</source>
            <translation>die Versionsinformationen wurden auf eine Adresse ohne https umgeleitet</translation>
        </message>
        <message>
            <source>could not connect to %1</source>
            <translation>keine Verbindung zu %1 möglich</translation>
        </message>
        <message>
            <source>the feed address is not an https address</source>
            <translation>die Adresse der Versionsinformationen ist keine https-Adresse</translation>
        </message>
        <message>
            <source>this copy's version "%1" is not a version number</source>
            <translation>die Version dieser Installation („%1“) ist keine Versionsnummer</translation>
        </message>
        <message>
            <source>the check was stopped</source>
            <translation>die Prüfung wurde abgebrochen</translation>
        </message>
        <message>
            <source>the release information is malformed (it is larger than %1 KiB)</source>
            <translation>die Versionsinformationen sind fehlerhaft (größer als %1 KiB)</translation>
        </message>
        <message>
            <source>the server answered %1</source>
            <translation>der Server antwortete mit %1</translation>
        </message>
        <message>
            <source>the server took longer than %1 s in all to answer; try again later</source>
            <translation>der Server brauchte insgesamt länger als %1 s für die Antwort; versuchen Sie es später erneut</translation>
        </message>
    </context>
    <context>
        <name>VocabularyStore</name>
        <message>
            <source>%1 is larger than 4 MB; that is not a word list.</source>
            <translation>%1 ist größer als 4 MB; das ist keine Wortliste.</translation>
        </message>
        <message>
            <source>%1 could not be read: %2</source>
            <translation>%1 konnte nicht gelesen werden: %2</translation>
        </message>
        <message>
            <source>%1 could not be written: %2</source>
            <translation>%1 konnte nicht geschrieben werden: %2</translation>
        </message>
    </context>
    <context>
        <name>WaylandSession</name>
        <message>
            <source>Push-to-talk comes from your desktop's global shortcuts where it offers them, or from key bindings: bind "scrivo --start" to the key's press and "scrivo --stop" to its release.</source>
            <translation>Die Diktiertaste kommt aus den globalen Tastenkürzeln Ihrer Arbeitsumgebung, wo sie diese anbietet, oder aus Tastenbelegungen: Legen Sie „scrivo --start“ auf das Drücken der Taste und „scrivo --stop“ auf das Loslassen.</translation>
        </message>
        <message>
            <source>This Wayland session lets Scrivo paste: it offers a virtual keyboard and clipboard control. </source>
            <translation>In dieser Wayland-Sitzung kann Scrivo einfügen: Sie bietet eine virtuelle Tastatur und Zugriff auf die Zwischenablage. </translation>
        </message>
        <message>
            <source>Scrivo pastes through your desktop's remote-desktop portal, which asks you once whether Scrivo may use the keyboard; if you declined, restart Scrivo to be asked again. </source>
            <translation>Scrivo fügt über das Fernsteuerungsportal Ihrer Arbeitsumgebung ein, das einmal fragt, ob Scrivo die Tastatur verwenden darf; wenn Sie abgelehnt haben, starten Sie Scrivo neu, um erneut gefragt zu werden. </translation>
        </message>
        <message>
            <source>a virtual keyboard (zwp_virtual_keyboard_v1 or the remote-desktop portal)</source>
            <translation>eine virtuelle Tastatur (zwp_virtual_keyboard_v1 oder das Fernsteuerungsportal)</translation>
        </message>
        <message>
            <source>clipboard control (wlr data control)</source>
            <translation>Zugriff auf die Zwischenablage (wlr data control)</translation>
        </message>
        <message>
            <source>This Wayland session does not offer %1, so Scrivo cannot paste here; the text is left on the clipboard instead. Compositors built on wlroots (sway, Hyprland, river) offer both; on GNOME or KDE, log in to an X11 session to have Scrivo paste.</source>
            <translation>Diese Wayland-Sitzung bietet %1 nicht an, daher kann Scrivo hier nicht einfügen; der Text bleibt stattdessen in der Zwischenablage. Compositoren auf Basis von wlroots (sway, Hyprland, river) bieten beides; unter GNOME oder KDE melden Sie sich in einer X11-Sitzung an, damit Scrivo einfügt.</translation>
        </message>
    </context>
    <context>
        <name>WhisperEngine</name>
        <message>
            <source>No Whisper model is currently loaded.</source>
            <translation>Derzeit ist kein Whisper-Modell geladen.</translation>
        </message>
        <message>
            <source>There is no model file for "%1" in %2.</source>
            <translation>In %2 gibt es keine Modelldatei für „%1“.</translation>
        </message>
        <message>
            <source>Transcription failed.</source>
            <translation>Die Umwandlung ist fehlgeschlagen.</translation>
        </message>
        <message>
            <source>The Whisper model "%1" could not be loaded. Choose another model in Settings → Models, or delete this one there and dictate again to download it anew.</source>
            <translation>Das Whisper-Modell „%1“ konnte nicht geladen werden. Wählen Sie unter Einstellungen → Modelle ein anderes Modell, oder löschen Sie dieses dort und diktieren Sie erneut, um es neu herunterzuladen.</translation>
        </message>
        <message>
            <source>The model file %1 is damaged (%2). Delete it in Settings → Models, then dictate again to download it anew.</source>
            <translation>Die Modelldatei %1 ist beschädigt (%2). Löschen Sie sie unter Einstellungen → Modelle und diktieren Sie dann erneut, um sie neu herunterzuladen.</translation>
        </message>
        <message>
            <source>Transcription failed: not enough memory for the model's working space.</source>
            <translation>Umwandlung fehlgeschlagen: Nicht genug Speicher für den Arbeitsbereich des Modells.</translation>
        </message>
    </context>
    <context>
        <name>WhisperModelInfo</name>
        <message>
            <source>Default fast model for English dictation.</source>
            <translation>Schnelles Standardmodell für englisches Diktieren.</translation>
        </message>
        <message>
            <source>Base English in 8-bit weights: same accuracy, smaller download.</source>
            <translation>Base English mit 8-Bit-Gewichten: gleiche Genauigkeit, kleinerer Download.</translation>
        </message>
        <message>
            <source>Base English in 5-bit weights: smallest download, slightly less accurate.</source>
            <translation>Base English mit 5-Bit-Gewichten: kleinster Download, etwas weniger genau.</translation>
        </message>
        <message>
            <source>Lightest 99-language model; best when you pin a specific speaking language.</source>
            <translation>Leichtestes Modell für 99 Sprachen; am besten, wenn Sie eine bestimmte Sprache festlegen.</translation>
        </message>
        <message>
            <source>Base Multilingual in 8-bit weights: same accuracy, smaller download.</source>
            <translation>Base Multilingual mit 8-Bit-Gewichten: gleiche Genauigkeit, kleinerer Download.</translation>
        </message>
        <message>
            <source>Base Multilingual in 5-bit weights: smallest download.</source>
            <translation>Base Multilingual mit 5-Bit-Gewichten: kleinster Download.</translation>
        </message>
        <message>
            <source>Quantized 99-language model; best balance of size, speed, and accuracy.</source>
            <translation>Komprimiertes Modell für 99 Sprachen; das beste Verhältnis von Größe, Tempo und Genauigkeit.</translation>
        </message>
        <message>
            <source>Balanced accuracy and speed for English technical terms.</source>
            <translation>Ausgewogene Genauigkeit und Geschwindigkeit für englische Fachbegriffe.</translation>
        </message>
        <message>
            <source>Small English in 8-bit weights: same accuracy, smaller download.</source>
            <translation>Small English mit 8-Bit-Gewichten: gleiche Genauigkeit, kleinerer Download.</translation>
        </message>
        <message>
            <source>Small English in 5-bit weights: smallest download of the small models.</source>
            <translation>Small English mit 5-Bit-Gewichten: kleinster Download der Small-Modelle.</translation>
        </message>
        <message>
            <source>High-accuracy 99-language model with 33% smaller footprint.</source>
            <translation>Sehr genaues Modell für 99 Sprachen, ein Drittel kleiner.</translation>
        </message>
        <message>
            <source>Highest accuracy and 99-language multilingual support.</source>
            <translation>Höchste Genauigkeit, 99 Sprachen.</translation>
        </message>
        <message>
            <source>Very accurate for 25 European languages, which it detects itself; faster than Small.</source>
            <translation>Sehr genau für 25 europäische Sprachen, die es selbst erkennt; schneller als Small.</translation>
        </message>
    </context>
    <context>
        <name>X11Keyboard</name>
        <message>
            <source>Another application already uses this shortcut.</source>
            <translation>Eine andere Anwendung verwendet dieses Tastenkürzel bereits.</translation>
        </message>
    </context>
    <context>
        <name>main</name>
        <message>
            <source>Push-to-talk dictation: hold Right Alt, speak, let go.

Without options Scrivo starts (once per session). The verbs below reach the running Scrivo, for
example from a compositor's key bindings: --start on key press, --stop on release.</source>
            <translation>Diktieren per Tastendruck: Alt rechts halten, sprechen, loslassen.

Ohne Optionen startet Scrivo (einmal pro Sitzung). Die folgenden Befehle erreichen das laufende
Scrivo, zum Beispiel aus Tastenbelegungen: --start beim Drücken, --stop beim Loslassen.</translation>
        </message>
        <message>
            <source>Start dictating, as pressing the push-to-talk key.</source>
            <translation>Diktat beginnen, wie beim Drücken der Diktiertaste.</translation>
        </message>
        <message>
            <source>Stop and transcribe, as releasing the push-to-talk key.</source>
            <translation>Beenden und umwandeln, wie beim Loslassen der Diktiertaste.</translation>
        </message>
        <message>
            <source>Start or stop hands-free dictation, as the toggle shortcut.</source>
            <translation>Freihändiges Diktat beginnen oder beenden, wie mit dem Tastenkürzel.</translation>
        </message>
        <message>
            <source>Cancel the dictation, as Escape.</source>
            <translation>Diktat abbrechen, wie mit Esc.</translation>
        </message>
        <message>
            <source>Print the dictation's state: idle, recording, transcribing, postProcessing or inserting.</source>
            <translation>Zustand des Diktats ausgeben: idle, recording, transcribing, postProcessing oder inserting.</translation>
        </message>
        <message>
            <source>Show the settings window of the running Scrivo.</source>
            <translation>Das Einstellungsfenster des laufenden Scrivo zeigen.</translation>
        </message>
        <message>
            <source>Quit the running Scrivo.</source>
            <translation>Das laufende Scrivo beenden.</translation>
        </message>
        <message>
            <source>Scrivo is already running; showing its settings window.</source>
            <translation>Scrivo läuft bereits; seine Einstellungen werden angezeigt.</translation>
        </message>
        <message>
            <source>Scrivo is already running.</source>
            <translation>Scrivo läuft bereits.</translation>
        </message>
        <message>
            <source>Scrivo cannot run on this processor: its speech engine needs the instructions of SSE4.2 (Intel Nehalem, AMD Bulldozer or newer), and this processor lacks %1.</source>
            <translation>Scrivo kann auf diesem Prozessor nicht laufen: Die Spracherkennung braucht die Befehle von SSE4.2 (Intel Nehalem, AMD Bulldozer oder neuer), und diesem Prozessor fehlt %1.</translation>
        </message>
        <message>
            <source>Paste the most recent dictation again at the cursor.</source>
            <translation>Das letzte Diktat erneut an der Schreibmarke einfügen.</translation>
        </message>
        <message>
            <source>Check this computer (session, push-to-talk, paste, clipboard, microphone, model, keyring, tray, autostart) and print one line per check; exit status 1 when dictation cannot work.</source>
            <translation>Diesen Computer prüfen (Sitzung, Push-to-Talk, Einfügen, Zwischenablage, Mikrofon, Modell, Schlüsselbund, Statusleiste, Autostart) und eine Zeile je Prüfung ausgeben; Exit-Status 1, wenn Diktieren nicht funktionieren kann.</translation>
        </message>
        <message>
            <source>Give one of --start, --stop, --toggle, --cancel, --paste-last, --state, --settings, --quit.</source>
            <translation>Geben Sie eine der Optionen --start, --stop, --toggle, --cancel, --paste-last, --state, --settings, --quit an.</translation>
        </message>
    </context>
    <context>
        <name>scrivo::AICleanupTab</name>
        <message>
            <source>AI Cleanup</source>
            <translation>KI-Überarbeitung</translation>
        </message>
        <message>
            <source>&amp;Clean up each dictation with a language model</source>
            <translation>Jedes Diktat mit einem Sprachmodell &amp;überarbeiten</translation>
        </message>
        <message>
            <source>&amp;Provider:</source>
            <translation>Anbiete&amp;r:</translation>
        </message>
        <message>
            <source>Off unless you turn it on. If the language model takes longer than 8 seconds or fails, Scrivo pastes what it heard, uncleaned.</source>
            <translation>Aus, solange Sie sie nicht einschalten. Braucht das Sprachmodell länger als 8 Sekunden oder schlägt es fehl, fügt Scrivo das Gehörte unverändert ein.</translation>
        </message>
        <message>
            <source>Provider</source>
            <translation>Anbieter</translation>
        </message>
        <message>
            <source>Ollama address:</source>
            <translation>Ollama-Adresse:</translation>
        </message>
        <message>
            <source>Model name:</source>
            <translation>Modellname:</translation>
        </message>
        <message>
            <source>Server address:</source>
            <translation>Serveradresse:</translation>
        </message>
        <message>
            <source>Model:</source>
            <translation>Modell:</translation>
        </message>
        <message>
            <source>Sa&amp;ve</source>
            <translation>&amp;Speichern</translation>
        </message>
        <message>
            <source>Remo&amp;ve Key</source>
            <translation>Schlüssel ent&amp;fernen</translation>
        </message>
        <message>
            <source>API key:</source>
            <translation>API-Schlüssel:</translation>
        </message>
        <message>
            <source>&amp;Test Cleanup</source>
            <translation>Überarbeitung &amp;testen</translation>
        </message>
        <message>
            <source>Instructions</source>
            <translation>Anweisungen</translation>
        </message>
        <message>
            <source>Saved in system keyring</source>
            <translation>Im Schlüsselbund des Systems gespeichert</translation>
        </message>
        <message>
            <source>Anthropic API key</source>
            <translation>Anthropic-API-Schlüssel</translation>
        </message>
        <message>
            <source>OpenAI API key</source>
            <translation>OpenAI-API-Schlüssel</translation>
        </message>
        <message>
            <source>Anthropic API key:</source>
            <translation>Anthropic-API-Schlüssel:</translation>
        </message>
        <message>
            <source>OpenAI API key:</source>
            <translation>OpenAI-API-Schlüssel:</translation>
        </message>
        <message>
            <source>Testing…</source>
            <translation>Wird getestet …</translation>
        </message>
        <message>
            <source>Not cleaned, the dictation would be pasted as heard: %1</source>
            <translation>Nicht überarbeitet, das Diktat würde wie gehört eingefügt: %1</translation>
        </message>
        <message>
            <source>error</source>
            <translation>Fehler</translation>
        </message>
        <message>
            <source>Cleaned: %1</source>
            <translation>Überarbeitet: %1</translation>
        </message>
        <message>
            <source>Us&amp;e:</source>
            <translation>Verwen&amp;den:</translation>
        </message>
        <message>
            <source>Add &amp;Instructions</source>
            <translation>Anweisungen &amp;hinzufügen</translation>
        </message>
    </context>
    <context>
        <name>scrivo::AppProfiles</name>
        <message>
            <source>The application settings are not a JSON array; none are used.</source>
            <translation>Die Anwendungseinstellungen sind kein JSON-Array; keine davon wird verwendet.</translation>
        </message>
        <message>
            <source>An application setting without an application id was skipped.</source>
            <translation>Eine Anwendungseinstellung ohne Anwendungskennung wurde übersprungen.</translation>
        </message>
        <message>
            <source>%1: the value of "%2" is not understood; the default is used.</source>
            <translation>%1: Der Wert von „%2“ ist unverständlich; die Voreinstellung wird verwendet.</translation>
        </message>
    </context>
    <context>
        <name>scrivo::ApplicationsTab</name>
        <message>
            <source>Between Dictations</source>
            <translation>Zwischen Diktaten</translation>
        </message>
        <message>
            <source>Used where Scrivo cannot read the text before the cursor; never in terminals. Where it can, one space goes between the last text and a new dictation.</source>
            <translation>Gilt, wo Scrivo den Text vor der Schreibmarke nicht lesen kann; nie in Terminals. Wo es ihn lesen kann, steht genau ein Leerzeichen zwischen dem bisherigen Text und einem neuen Diktat.</translation>
        </message>
        <message>
            <source>Settings for Single Applications</source>
            <translation>Einstellungen für einzelne Anwendungen</translation>
        </message>
        <message>
            <source>An application listed here is dictated into with its own settings; what is left at the general setting follows the other tabs.</source>
            <translation>In eine hier aufgeführte Anwendung wird mit ihren eigenen Einstellungen diktiert; was auf der allgemeinen Einstellung bleibt, folgt den anderen Reitern.</translation>
        </message>
        <message>
            <source>An application id, e.g. org.gnome.Terminal or firefox</source>
            <translation>Eine Anwendungskennung, z. B. org.gnome.Terminal oder firefox</translation>
        </message>
        <message>
            <source>Add</source>
            <translation>Hinzufügen</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Entfernen</translation>
        </message>
        <message>
            <source>General setting</source>
            <translation>Allgemeine Einstellung</translation>
        </message>
        <message>
            <source>&amp;Language:</source>
            <translation>&amp;Sprache:</translation>
        </message>
        <message>
            <source>AI &amp;cleanup:</source>
            <translation>KI-Übe&amp;rarbeitung:</translation>
        </message>
        <message>
            <source>Automatic</source>
            <translation>Automatisch</translation>
        </message>
        <message>
            <source>Ctrl+V</source>
            <translation>Strg+V</translation>
        </message>
        <message>
            <source>Ctrl+Shift+V</source>
            <translation>Strg+Umschalt+V</translation>
        </message>
        <message>
            <source>Shift+Insert</source>
            <translation>Umschalt+Einfg</translation>
        </message>
        <message>
            <source>Nothing</source>
            <translation>Nichts</translation>
        </message>
        <message>
            <source>Enter (sends a chat message)</source>
            <translation>Eingabetaste (sendet eine Chat-Nachricht)</translation>
        </message>
        <message>
            <source>Space</source>
            <translation>Leertaste</translation>
        </message>
        <message>
            <source>The key after the text is pressed only when the text arrived, and never in a password field.</source>
            <translation>Die Taste nach dem Text wird nur gedrückt, wenn der Text angekommen ist, und nie in einem Passwortfeld.</translation>
        </message>
        <message>
            <source>Off</source>
            <translation>Aus</translation>
        </message>
        <message>
            <source>On, with "%1"</source>
            <translation>Ein, mit „%1“</translation>
        </message>
        <message>
            <source>Preset "%1" (not found)</source>
            <translation>Vorgabe „%1“ (nicht gefunden)</translation>
        </message>
        <message>
            <source>Dictate into an application first; it can then be added here.</source>
            <translation>Diktieren Sie zuerst in eine Anwendung; dann kann sie hier hinzugefügt werden.</translation>
        </message>
        <message>
            <source>Add a space a&amp;fter each dictation</source>
            <translation>Nach jedem Diktat ein Leerzeichen ein&amp;fügen</translation>
        </message>
        <message>
            <source>Add the applicati&amp;on I used last</source>
            <translation>Die zu&amp;letzt verwendete Anwendung hinzufügen</translation>
        </message>
        <message>
            <source>Past&amp;e with:</source>
            <translation>&amp;Einfügen mit:</translation>
        </message>
        <message>
            <source>After the te&amp;xt, press:</source>
            <translation>Nach dem Te&amp;xt drücken:</translation>
        </message>
    </context>
    <context>
        <name>scrivo::FloatingHUDView</name>
        <message>
            <source>Click here to open the Models settings.</source>
            <translation>Hier klicken, um die Modell-Einstellungen zu öffnen.</translation>
        </message>
        <message>
            <source>Scrivo dictation</source>
            <translation>Scrivo-Diktat</translation>
        </message>
        <message>
            <source>Click here to open the AI Cleanup settings.</source>
            <translation>Hier klicken, um die Einstellungen der KI-Überarbeitung zu öffnen.</translation>
        </message>
    </context>
    <context>
        <name>scrivo::GeneralHotkeyTab</name>
        <message>
            <source>Dictation</source>
            <translation>Diktieren</translation>
        </message>
        <message>
            <source>Dictation &amp;language:</source>
            <translation>Diktier&amp;sprache:</translation>
        </message>
        <message>
            <source>Keys</source>
            <translation>Tasten</translation>
        </message>
        <message>
            <source>&amp;Hold to dictate:</source>
            <translation>Zum Diktieren &amp;halten:</translation>
        </message>
        <message>
            <source>&amp;Double-tap the key for hands-free dictation</source>
            <translation>Taste &amp;zweimal tippen für freihändiges Diktieren</translation>
        </message>
        <message>
            <source>Memory</source>
            <translation>Arbeitsspeicher</translation>
        </message>
        <message>
            <source>&amp;Free the model's memory:</source>
            <translation>Speicher des Modells &amp;freigeben:</translation>
        </message>
        <message>
            <source>Startup</source>
            <translation>Start</translation>
        </message>
        <message>
            <source>Microphone:</source>
            <translation>Mikrofon:</translation>
        </message>
        <message>
            <source>Typing into applications:</source>
            <translation>Schreiben in Anwendungen:</translation>
        </message>
        <message>
            <source>&amp;What to Do…</source>
            <translation>Was t&amp;un …</translation>
        </message>
        <message>
            <source>&amp;Check Again</source>
            <translation>Erneut &amp;prüfen</translation>
        </message>
        <message>
            <source>Scrivo version %1</source>
            <translation>Scrivo Version %1</translation>
        </message>
        <message>
            <source>Working</source>
            <translation>Funktioniert</translation>
        </message>
        <message>
            <source>Not available here: the sound server reports no microphone.</source>
            <translation>Hier nicht verfügbar: Der Soundserver meldet kein Mikrofon.</translation>
        </message>
        <message>
            <source>Not available here: Scrivo can't type into other applications in this session.</source>
            <translation>Hier nicht verfügbar: Scrivo kann in dieser Sitzung nicht in andere Anwendungen schreiben.</translation>
        </message>
        <message>
            <source>System Default</source>
            <translation>Systemstandard</translation>
        </message>
        <message>
            <source>%1 (not connected)</source>
            <translation>%1 (nicht verbunden)</translation>
        </message>
        <message>
            <source>Microphone and Typing</source>
            <translation>Mikrofon und Schreiben</translation>
        </message>
        <message>
            <source>This Computer</source>
            <translation>Dieser Computer</translation>
        </message>
        <message>
            <source>Checks the session, push-to-talk, pasting, the clipboard, the microphone, the speech model, the keyring, the tray and autostart, and says what to do where something is missing. The same checks run with "scrivo --doctor".</source>
            <translation>Prüft Sitzung, Diktiertaste, Einfügen, Zwischenablage, Mikrofon, Sprachmodell, Schlüsselbund, Infobereich und Autostart und sagt, was zu tun ist, wo etwas fehlt. Dieselben Prüfungen laufen mit „scrivo --doctor“.</translation>
        </message>
        <message>
            <source>Results of the checks</source>
            <translation>Ergebnisse der Prüfungen</translation>
        </message>
        <message>
            <source>Checking… (a small window may appear for a moment)</source>
            <translation>Wird geprüft … (kurz kann ein kleines Fenster erscheinen)</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Warning</source>
            <translation>Warnung</translation>
        </message>
        <message>
            <source>Problem</source>
            <translation>Problem</translation>
        </message>
        <message>
            <source>What to do: %1</source>
            <translation>Was tun: %1</translation>
        </message>
        <message>
            <source>Micro&amp;phone:</source>
            <translation>Mikr&amp;ofon:</translation>
        </message>
        <message>
            <source>Hands-free shor&amp;tcut:</source>
            <translation>Kürzel für freihändiges &amp;Diktat:</translation>
        </message>
        <message>
            <source>Start Scrivo when I log &amp;in</source>
            <translation>Scrivo beim Anmelden s&amp;tarten</translation>
        </message>
        <message>
            <source>S&amp;ound Settings…</source>
            <translation>Klang&amp;einstellungen …</translation>
        </message>
        <message>
            <source>&amp;Run Setup Again…</source>
            <translation>Einrichtung e&amp;rneut ausführen …</translation>
        </message>
        <message>
            <source>Chec&amp;k This Computer</source>
            <translation>Diesen &amp;Computer prüfen</translation>
        </message>
        <message>
            <source>Pause media pla&amp;yers while dictating</source>
            <translation>Medien-Pla&amp;yer beim Diktieren anhalten</translation>
        </message>
        <message>
            <source>Music and videos that are playing pause when you start dictating and play on when you stop.</source>
            <translation>Laufende Musik und Videos halten an, wenn Sie zu diktieren beginnen, und spielen weiter, wenn Sie aufhören.</translation>
        </message>
        <message>
            <source>Play a sound when recording &amp;begins and ends</source>
            <translation>Einen Ton bei &amp;Beginn und Ende der Aufnahme abspielen</translation>
        </message>
        <message>
            <source>The sounds come from your desktop's sound theme and are never part of the recording.</source>
            <translation>Die Töne kommen aus dem Klangthema Ihres Desktops und sind nie Teil der Aufnahme.</translation>
        </message>
    </context>
    <context>
        <name>scrivo::GpuSection</name>
        <message>
            <source>Performance</source>
            <translation>Leistung</translation>
        </message>
        <message>
            <source>Use the G&amp;PU</source>
            <translation>G&amp;rafikkarte (GPU) verwenden</translation>
        </message>
        <message>
            <source>Looking for a graphics card…</source>
            <translation>Suche nach einer Grafikkarte …</translation>
        </message>
        <message>
            <source>Whisper models transcribe on %1 when this is on, on the processor when it is off. Switching loads the model again. Parakeet models always run on the processor.</source>
            <translation>Whisper-Modelle wandeln auf %1 um, wenn dies eingeschaltet ist, sonst auf dem Prozessor. Beim Umschalten wird das Modell neu geladen. Parakeet-Modelle laufen immer auf dem Prozessor.</translation>
        </message>
        <message>
            <source>Scrivo transcribes on the processor. %1</source>
            <translation>Scrivo wandelt auf dem Prozessor um. %1</translation>
        </message>
        <message>
            <source>There is no graphics card to use.</source>
            <translation>Es gibt keine nutzbare Grafikkarte.</translation>
        </message>
    </context>
    <context>
        <name>scrivo::HistoryModel</name>
        <message>
            <source>History is unavailable: %1 — dictations are not being saved.</source>
            <translation>Der Verlauf ist nicht verfügbar: %1 – Diktate werden nicht gespeichert.</translation>
        </message>
        <message>
            <source>History is unavailable: %1 — recent dictations cannot be shown.</source>
            <translation>Der Verlauf ist nicht verfügbar: %1 – die letzten Diktate können nicht angezeigt werden.</translation>
        </message>
        <message>
            <source>History is unavailable: %1 — it cannot be searched.</source>
            <translation>Der Verlauf ist nicht verfügbar: %1 – er kann nicht durchsucht werden.</translation>
        </message>
        <message>
            <source>History is unavailable: %1 — entries cannot be deleted.</source>
            <translation>Der Verlauf ist nicht verfügbar: %1 – Einträge können nicht gelöscht werden.</translation>
        </message>
    </context>
    <context>
        <name>scrivo::HistoryRowDelegate</name>
        <message>
            <source>Copy</source>
            <translation>Kopieren</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Löschen</translation>
        </message>
        <message>
            <source>Copies this dictation to the clipboard</source>
            <translation>Kopiert dieses Diktat in die Zwischenablage</translation>
        </message>
        <message>
            <source>Deletes this dictation from the history</source>
            <translation>Löscht dieses Diktat aus dem Verlauf</translation>
        </message>
    </context>
    <context>
        <name>scrivo::HistoryTab</name>
        <message>
            <source>&amp;Incognito Mode (Skip History)</source>
            <translation>&amp;Inkognito-Modus (kein Verlauf)</translation>
        </message>
        <message>
            <source>Search dictations…</source>
            <translation>Diktate durchsuchen …</translation>
        </message>
        <message>
            <source>Search dictations</source>
            <translation>Diktate durchsuchen</translation>
        </message>
        <message>
            <source>C&amp;lear All…</source>
            <translation>Alle &amp;löschen …</translation>
        </message>
        <message>
            <source>Saved dictations</source>
            <translation>Gespeicherte Diktate</translation>
        </message>
        <message>
            <source>Clear History</source>
            <translation>Verlauf löschen</translation>
        </message>
        <message>
            <source>Clear all local transcript history?</source>
            <translation>Den gesamten Verlauf auf diesem Computer löschen?</translation>
        </message>
        <message>
            <source>Clear All</source>
            <translation>Alle löschen</translation>
        </message>
        <message>
            <source>No Local Transcripts</source>
            <translation>Keine gespeicherten Diktate</translation>
        </message>
        <message>
            <source>Your dictated transcripts stay 100% local on this computer.</source>
            <translation>Ihre Diktate bleiben zu 100 % auf diesem Computer.</translation>
        </message>
        <message>
            <source>&amp;Copy</source>
            <translation>&amp;Kopieren</translation>
        </message>
        <message>
            <source>&amp;Delete</source>
            <translation>&amp;Löschen</translation>
        </message>
    </context>
    <context>
        <name>scrivo::MenuBarPopoverView</name>
        <message>
            <source>Scrivo</source>
            <translation>Scrivo</translation>
        </message>
        <message>
            <source>100% Local Dictation</source>
            <translation>Diktieren, zu 100 % lokal</translation>
        </message>
        <message>
            <source>Dictation state</source>
            <translation>Zustand des Diktats</translation>
        </message>
        <message>
            <source>Dictation &amp;language:</source>
            <translation>Diktier&amp;sprache:</translation>
        </message>
        <message>
            <source>&amp;Models…</source>
            <translation>&amp;Modelle …</translation>
        </message>
        <message>
            <source>Download progress</source>
            <translation>Fortschritt des Downloads</translation>
        </message>
        <message>
            <source>M&amp;odel:</source>
            <translation>M&amp;odell:</translation>
        </message>
        <message>
            <source>AI Cleanup</source>
            <translation>KI-Überarbeitung</translation>
        </message>
        <message>
            <source>AI cleanup:</source>
            <translation>KI-Überarbeitung:</translation>
        </message>
        <message>
            <source>&amp;Incognito Mode (Skip History)</source>
            <translation>&amp;Inkognito-Modus (kein Verlauf)</translation>
        </message>
        <message>
            <source>Recent (Click to Copy)</source>
            <translation>Zuletzt (zum Kopieren klicken)</translation>
        </message>
        <message>
            <source>&amp;Settings…</source>
            <translation>Einstellun&amp;gen …</translation>
        </message>
        <message>
            <source>Check for &amp;Updates…</source>
            <translation>Nach &amp;Aktualisierungen suchen …</translation>
        </message>
        <message>
            <source>&amp;Quit Scrivo</source>
            <translation>Scrivo &amp;beenden</translation>
        </message>
        <message>
            <source>%1 is English-only.</source>
            <translation>%1 versteht nur Englisch.</translation>
        </message>
        <message>
            <source>Copy: %1</source>
            <translation>Kopieren: %1</translation>
        </message>
        <message>
            <source>Dictation language</source>
            <translation>Diktiersprache</translation>
        </message>
        <message>
            <source>Model</source>
            <translation>Modell</translation>
        </message>
        <message>
            <source>&amp;Retry</source>
            <translation>&amp;Erneut versuchen</translation>
        </message>
        <message>
            <source>Retry the kept recording</source>
            <translation>Die aufbewahrte Aufnahme erneut umwandeln</translation>
        </message>
        <message>
            <source>Dictation on Your Server</source>
            <translation>Diktieren über Ihren Server</translation>
        </message>
        <message>
            <source>Se&amp;tup…</source>
            <translation>&amp;Einrichtung …</translation>
        </message>
        <message>
            <source>&amp;Download Small Multilingual (~190 MB)</source>
            <translation>Small Multilingual &amp;herunterladen (~190 MB)</translation>
        </message>
    </context>
    <context>
        <name>scrivo::ModelRow</name>
        <message>
            <source>Recommended</source>
            <translation>Empfohlen</translation>
        </message>
        <message>
            <source>In Use</source>
            <translation>In Verwendung</translation>
        </message>
        <message>
            <source>Download</source>
            <translation>Herunterladen</translation>
        </message>
        <message>
            <source>Download %1</source>
            <translation>%1 herunterladen</translation>
        </message>
        <message>
            <source>Downloading %1</source>
            <translation>%1 wird heruntergeladen</translation>
        </message>
        <message>
            <source>Use</source>
            <translation>Verwenden</translation>
        </message>
        <message>
            <source>Use %1</source>
            <translation>%1 verwenden</translation>
        </message>
        <message>
            <source>Delete…</source>
            <translation>Löschen …</translation>
        </message>
        <message>
            <source>Delete %1</source>
            <translation>%1 löschen</translation>
        </message>
        <message>
            <source>Delete %1?</source>
            <translation>%1 löschen?</translation>
        </message>
        <message>
            <source>%1 (%2) is the model Scrivo dictates with. After deleting it, Scrivo can't dictate until you download it again or choose another model.</source>
            <translation>%1 (%2) ist das Modell, mit dem Scrivo diktiert. Nach dem Löschen kann Scrivo nicht diktieren, bis Sie es erneut herunterladen oder ein anderes Modell wählen.</translation>
        </message>
        <message>
            <source>%1 (%2) will be removed from this computer. You can download it again later.</source>
            <translation>%1 (%2) wird von diesem Computer entfernt. Sie können es später erneut herunterladen.</translation>
        </message>
        <message>
            <source>&amp;Delete</source>
            <translation>&amp;Löschen</translation>
        </message>
        <message>
            <source>Chosen, Not Downloaded</source>
            <translation>Gewählt, nicht heruntergeladen</translation>
        </message>
        <message>
            <source>Try Again</source>
            <translation>Erneut versuchen</translation>
        </message>
        <message>
            <source>Fastest</source>
            <translation>Am schnellsten</translation>
        </message>
        <message>
            <source>Fast</source>
            <translation>Schnell</translation>
        </message>
        <message>
            <source>Moderate</source>
            <translation>Mittel</translation>
        </message>
        <message>
            <source>Slow</source>
            <translation>Langsam</translation>
        </message>
        <message>
            <source>Basic</source>
            <translation>Einfach</translation>
        </message>
        <message>
            <source>Good</source>
            <translation>Gut</translation>
        </message>
        <message>
            <source>Better</source>
            <translation>Besser</translation>
        </message>
        <message>
            <source>Best</source>
            <translation>Am besten</translation>
        </message>
        <message>
            <source>25 European Languages</source>
            <translation>25 europäische Sprachen</translation>
        </message>
        <message>
            <source>Speed: %1 · Accuracy: %2</source>
            <translation>Tempo: %1 · Genauigkeit: %2</translation>
        </message>
        <message>
            <source>English Only</source>
            <translation>Nur Englisch</translation>
        </message>
        <message>
            <source>99 Languages</source>
            <translation>99 Sprachen</translation>
        </message>
    </context>
    <context>
        <name>scrivo::ModelsTab</name>
        <message>
            <source>Language</source>
            <translation>Sprache</translation>
        </message>
        <message>
            <source>Dictation &amp;language:</source>
            <translation>Diktier&amp;sprache:</translation>
        </message>
        <message>
            <source>English-only models are smaller and faster for English; multilingual models know 99 languages. Choosing your language instead of Auto-Detect makes the smaller multilingual models faster and more accurate.</source>
            <translation>Nur-Englisch-Modelle sind für Englisch kleiner und schneller; mehrsprachige Modelle kennen 99 Sprachen. Wenn Sie Ihre Sprache wählen statt „Automatisch erkennen“, arbeiten die kleineren mehrsprachigen Modelle schneller und genauer.</translation>
        </message>
        <message>
            <source>English-Only Models</source>
            <translation>Nur-Englisch-Modelle</translation>
        </message>
        <message>
            <source>Storage</source>
            <translation>Speicherort</translation>
        </message>
        <message>
            <source>Show in &amp;File Manager</source>
            <translation>In der &amp;Dateiverwaltung zeigen</translation>
        </message>
        <message>
            <source>Models folder:</source>
            <translation>Ordner der Modelle:</translation>
        </message>
        <message>
            <source>Multilingual Models</source>
            <translation>Mehrsprachige Modelle</translation>
        </message>
    </context>
    <context>
        <name>scrivo::OnboardingView</name>
        <message>
            <source>&amp;Back</source>
            <translation>&amp;Zurück</translation>
        </message>
        <message>
            <source>&amp;Continue</source>
            <translation>&amp;Weiter</translation>
        </message>
        <message>
            <source>Welcome to Scrivo</source>
            <translation>Willkommen bei Scrivo</translation>
        </message>
        <message>
            <source>Hold a key, speak, and let go: Scrivo types what you said. Your voice is transcribed on this computer and never uploaded.</source>
            <translation>Taste halten, sprechen, loslassen: Scrivo schreibt, was Sie gesagt haben. Ihre Stimme wird auf diesem Computer umgewandelt und nie hochgeladen.</translation>
        </message>
        <message>
            <source>Microphone</source>
            <translation>Mikrofon</translation>
        </message>
        <message>
            <source>Scrivo records from the microphone that your desktop's sound settings choose. The recording stays on this computer.</source>
            <translation>Scrivo nimmt mit dem Mikrofon auf, das in den Klangeinstellungen Ihrer Arbeitsumgebung gewählt ist. Die Aufnahme bleibt auf diesem Computer.</translation>
        </message>
        <message>
            <source>Typing into Applications</source>
            <translation>Schreiben in Anwendungen</translation>
        </message>
        <message>
            <source>Scrivo puts the text at your cursor in any application by pasting it, and then gives your clipboard back.</source>
            <translation>Scrivo setzt den Text in jeder Anwendung an der Cursorposition ein, indem es ihn einfügt, und stellt danach Ihre Zwischenablage wieder her.</translation>
        </message>
        <message>
            <source>Speech Model</source>
            <translation>Sprachmodell</translation>
        </message>
        <message>
            <source>Scrivo needs a speech model on this computer. Choose one for the languages you speak.</source>
            <translation>Scrivo braucht ein Sprachmodell auf diesem Computer. Wählen Sie eines für die Sprachen, die Sie sprechen.</translation>
        </message>
        <message>
            <source>&amp;English only (~140 MB)</source>
            <translation>Nur &amp;Englisch (~140 MB)</translation>
        </message>
        <message>
            <source>Speech model</source>
            <translation>Sprachmodell</translation>
        </message>
        <message>
            <source>✔ The model is on this computer.</source>
            <translation>✔ Das Modell ist auf diesem Computer.</translation>
        </message>
        <message>
            <source>&amp;Try Again</source>
            <translation>Erneut &amp;versuchen</translation>
        </message>
        <message>
            <source>Try It</source>
            <translation>Ausprobieren</translation>
        </message>
        <message>
            <source>Test field</source>
            <translation>Testfeld</translation>
        </message>
        <message>
            <source>Step %1 of %2</source>
            <translation>Schritt %1 von %2</translation>
        </message>
        <message>
            <source>&amp;Done</source>
            <translation>&amp;Fertig</translation>
        </message>
        <message>
            <source>Working: the sound server has a microphone for Scrivo.</source>
            <translation>Funktioniert: Der Soundserver hat ein Mikrofon für Scrivo.</translation>
        </message>
        <message>
            <source>Not available here: the sound server reports no microphone. Connect one, or choose it in the sound settings.</source>
            <translation>Hier nicht verfügbar: Der Soundserver meldet kein Mikrofon. Schließen Sie eines an oder wählen Sie es in den Klangeinstellungen.</translation>
        </message>
        <message>
            <source>Check &amp;Again</source>
            <translation>Erneut &amp;prüfen</translation>
        </message>
        <message>
            <source>Open &amp;Sound Settings</source>
            <translation>&amp;Klangeinstellungen öffnen</translation>
        </message>
        <message>
            <source>Working: Scrivo can type into other applications in this session.</source>
            <translation>Funktioniert: Scrivo kann in dieser Sitzung in andere Anwendungen schreiben.</translation>
        </message>
        <message>
            <source>Not available here: Scrivo can't type into other applications in this session. Your words will wait on the clipboard for you to paste.</source>
            <translation>Hier nicht verfügbar: Scrivo kann in dieser Sitzung nicht in andere Anwendungen schreiben. Ihre Worte warten dann in der Zwischenablage darauf, dass Sie sie einfügen.</translation>
        </message>
        <message>
            <source>&amp;What to Do</source>
            <translation>Was t&amp;un</translation>
        </message>
        <message>
            <source>Chosen: %1 (%2)</source>
            <translation>Gewählt: %1 (%2)</translation>
        </message>
        <message>
            <source>%1 downloaded</source>
            <translation>%1 heruntergeladen</translation>
        </message>
        <message>
            <source>&amp;Download Model (%1)</source>
            <translation>Modell &amp;herunterladen (%1)</translation>
        </message>
        <message>
            <source>Hold %1, speak a sentence, and let go: the text appears here.</source>
            <translation>%1 halten, einen Satz sprechen und loslassen: Der Text erscheint hier.</translation>
        </message>
        <message>
            <source>Scrivo Setup</source>
            <translation>Scrivo einrichten</translation>
        </message>
        <message>
            <source>Say something: the bar moves when Scrivo hears you.</source>
            <translation>Sagen Sie etwas: Der Balken bewegt sich, wenn Scrivo Sie hört.</translation>
        </message>
        <message>
            <source>Microphone level</source>
            <translation>Mikrofonpegel</translation>
        </message>
        <message>
            <source>Scrivo can't listen to the microphone: %1</source>
            <translation>Scrivo kann das Mikrofon nicht abhören: %1</translation>
        </message>
        <message>
            <source>✔ Scrivo hears you.</source>
            <translation>✔ Scrivo hört Sie.</translation>
        </message>
        <message>
            <source>&amp;Multilingual, 99 languages (~190 MB)</source>
            <translation>&amp;Mehrsprachig, 99 Sprachen (~190 MB)</translation>
        </message>
    </context>
    <context>
        <name>scrivo::PortalGlobalShortcuts</name>
        <message>
            <source>Hold to dictate</source>
            <translation>Halten zum Diktieren</translation>
        </message>
        <message>
            <source>Start or stop hands-free dictation</source>
            <translation>Freihändiges Diktieren starten oder beenden</translation>
        </message>
        <message>
            <source>Cancel the dictation</source>
            <translation>Diktat abbrechen</translation>
        </message>
    </context>
    <context>
        <name>scrivo::PresetEditor</name>
        <message>
            <source>Name</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>Name of these instructions</source>
            <translation>Name dieser Anweisungen</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Löschen</translation>
        </message>
        <message>
            <source>Delete these instructions</source>
            <translation>Diese Anweisungen löschen</translation>
        </message>
        <message>
            <source>What the language model should do with a dictation</source>
            <translation>Was das Sprachmodell mit einem Diktat tun soll</translation>
        </message>
        <message>
            <source>Instructions for the language model</source>
            <translation>Anweisungen für das Sprachmodell</translation>
        </message>
    </context>
    <context>
        <name>scrivo::ScrivoApp</name>
        <message>
            <source>&amp;Settings…</source>
            <translation>Einstellun&amp;gen …</translation>
        </message>
        <message>
            <source>&amp;Quit Scrivo</source>
            <translation>Scrivo &amp;beenden</translation>
        </message>
        <message>
            <source>Stop &amp;Dictation</source>
            <translation>Diktat &amp;beenden</translation>
        </message>
        <message>
            <source>Start &amp;Dictation</source>
            <translation>Diktat &amp;beginnen</translation>
        </message>
        <message>
            <source>Hold %1 to dictate</source>
            <translation>Zum Diktieren %1 halten</translation>
        </message>
        <message>
            <source>Scrivo — %1
%2</source>
            <translation>Scrivo – %1
%2</translation>
        </message>
        <message>
            <source>Scrivo — %1</source>
            <translation>Scrivo – %1</translation>
        </message>
        <message>
            <source>The desktop ended Scrivo's global shortcuts and did not bind them again: push-to-talk works again after a restart of Scrivo, or through key bindings that run scrivo --start and scrivo --stop.</source>
            <translation>Die Arbeitsumgebung hat die globalen Tastenkürzel von Scrivo beendet und nicht wieder belegt: Die Diktiertaste funktioniert nach einem Neustart von Scrivo wieder, oder über Tastenbelegungen, die scrivo --start und scrivo --stop ausführen.</translation>
        </message>
        <message>
            <source>The desktop ended Scrivo's permission to type into other applications and did not grant it again: transcripts stay on the clipboard. Restart Scrivo to be asked again.</source>
            <translation>Die Arbeitsumgebung hat Scrivo die Erlaubnis entzogen, in andere Anwendungen zu schreiben, und nicht wieder erteilt: Texte bleiben in der Zwischenablage. Starten Sie Scrivo neu, um erneut gefragt zu werden.</translation>
        </message>
        <message>
            <source>Paste Last Dictation</source>
            <translation>Letztes Diktat einfügen</translation>
        </message>
        <message>
            <source>Se&amp;tup…</source>
            <translation>&amp;Einrichtung …</translation>
        </message>
        <message>
            <source>the dictation shortcut</source>
            <translation>Ihr Diktierkürzel</translation>
        </message>
        <message>
            <source>Scrivo</source>
            <translation>Scrivo</translation>
        </message>
        <message>
            <source>&amp;Microphone</source>
            <translation>&amp;Mikrofon</translation>
        </message>
        <message>
            <source>System Default</source>
            <translation>Systemstandard</translation>
        </message>
        <message>
            <source>The desktop bound no push-to-talk key for Scrivo. Set up a shortcut yourself: %1.</source>
            <translation>Die Arbeitsumgebung hat Scrivo keine Sprechtaste zugewiesen. Richten Sie selbst einen Kurzbefehl ein: %1.</translation>
        </message>
        <message>
            <source>You did not allow Scrivo to type into other applications, so transcripts stay on the clipboard for you to paste. To be asked again, choose "Allow Typing…" in Scrivo's menu.</source>
            <translation>Sie haben Scrivo nicht erlaubt, in andere Anwendungen zu tippen, daher bleiben Texte zum Einfügen in der Zwischenablage. Um erneut gefragt zu werden, wählen Sie „Tippen erlauben …“ in Scrivos Menü.</translation>
        </message>
        <message>
            <source>Allow T&amp;yping…</source>
            <translation>T&amp;ippen erlauben …</translation>
        </message>
        <message>
            <source>no push-to-talk key is bound: a desktop shortcut running "scrivo --toggle" starts and stops a dictation</source>
            <translation>keine Sprechtaste belegt: ein Kurzbefehl der Arbeitsumgebung, der „scrivo --toggle“ ausführt, startet und beendet ein Diktat</translation>
        </message>
        <message>
            <source>%1 (not connected)</source>
            <translation>%1 (nicht verbunden)</translation>
        </message>
    </context>
    <context>
        <name>scrivo::SettingsView</name>
        <message>
            <source>Scrivo Settings</source>
            <translation>Scrivo-Einstellungen</translation>
        </message>
        <message>
            <source>&amp;General</source>
            <translation>&amp;Allgemein</translation>
        </message>
        <message>
            <source>&amp;Models</source>
            <translation>&amp;Modelle</translation>
        </message>
        <message>
            <source>&amp;AI Cleanup</source>
            <translation>&amp;KI-Überarbeitung</translation>
        </message>
        <message>
            <source>Hi&amp;story</source>
            <translation>&amp;Verlauf</translation>
        </message>
        <message>
            <source>&amp;Updates</source>
            <translation>Aktualisierun&amp;gen</translation>
        </message>
        <message>
            <source>This desktop shows no system tray, so Scrivo has no icon. Closing this window leaves Scrivo running and dictation keeps working. To come back here, start Scrivo again from the applications menu.</source>
            <translation>Diese Arbeitsumgebung zeigt keinen Infobereich (System-Tray), daher hat Scrivo kein Symbol. Wenn Sie dieses Fenster schließen, läuft Scrivo weiter und das Diktieren funktioniert. Um hierher zurückzukehren, starten Sie Scrivo erneut aus dem Anwendungsmenü.</translation>
        </message>
        <message>
            <source>&amp;Vocabulary</source>
            <translation>&amp;Wortschatz</translation>
        </message>
        <message>
            <source>Applicatio&amp;ns</source>
            <translation>Anwe&amp;ndungen</translation>
        </message>
    </context>
    <context>
        <name>scrivo::ShortcutRecorder</name>
        <message>
            <source>Hands-free shortcut</source>
            <translation>Tastenkürzel für freihändiges Diktieren</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>Leeren</translation>
        </message>
        <message>
            <source>Clear the hands-free shortcut</source>
            <translation>Tastenkürzel für freihändiges Diktieren leeren</translation>
        </message>
        <message>
            <source>%1 cannot be used: %2</source>
            <translation>%1 kann nicht verwendet werden: %2</translation>
        </message>
    </context>
    <context>
        <name>scrivo::TranscriptionServerSection</name>
        <message>
            <source>Transcription</source>
            <translation>Umwandlung</translation>
        </message>
        <message>
            <source>On this computer</source>
            <translation>Auf diesem Computer</translation>
        </message>
        <message>
            <source>On a server</source>
            <translation>Auf einem Server</translation>
        </message>
        <message>
            <source>Server Address</source>
            <translation>Serveradresse</translation>
        </message>
        <message>
            <source>Model on the Server</source>
            <translation>Modell auf dem Server</translation>
        </message>
        <message>
            <source>Model</source>
            <translation>Modell</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>Speichern</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>Leeren</translation>
        </message>
        <message>
            <source>API Key</source>
            <translation>API-Schlüssel</translation>
        </message>
        <message>
            <source>Test Connection</source>
            <translation>Verbindung testen</translation>
        </message>
        <message>
            <source>Any server with the OpenAI audio API will do: whisper.cpp's server, vLLM, speaches or a hosted service. Scrivo sends each recording to the address followed by /audio/transcriptions, over https unless the server runs on this computer. When the server cannot be reached, the model chosen below transcribes here if it is downloaded.</source>
            <translation>Jeder Server mit der Audio-API von OpenAI eignet sich: der Server von whisper.cpp, vLLM, speaches oder ein gehosteter Dienst. Scrivo sendet jede Aufnahme an die Adresse mit angehängtem /audio/transcriptions, über https, sofern der Server nicht auf diesem Computer läuft. Ist der Server nicht erreichbar, wandelt das unten gewählte Modell hier um, wenn es heruntergeladen ist.</translation>
        </message>
        <message>
            <source>Saved in system keyring</source>
            <translation>Im Schlüsselbund des Systems gespeichert</translation>
        </message>
        <message>
            <source>Optional; sent as a bearer token</source>
            <translation>Optional; wird als Bearer-Token gesendet</translation>
        </message>
        <message>
            <source>Server API Key</source>
            <translation>API-Schlüssel des Servers</translation>
        </message>
        <message>
            <source>Testing…</source>
            <translation>Wird getestet …</translation>
        </message>
        <message>
            <source>Connected: the server answered in %1 ms, with no words for the second of silence Scrivo sent.</source>
            <translation>Verbunden: Der Server antwortete in %1 ms, ohne Wörter für die Sekunde Stille, die Scrivo sandte.</translation>
        </message>
        <message>
            <source>Connected: the server answered in %1 ms: “%2”</source>
            <translation>Verbunden: Der Server antwortete in %1 ms: „%2“</translation>
        </message>
        <message>
            <source>Failed: %1</source>
            <translation>Fehlgeschlagen: %1</translation>
        </message>
    </context>
    <context>
        <name>scrivo::UpdateWindow</name>
        <message>
            <source>Software Update</source>
            <translation>Aktualisierung</translation>
        </message>
        <message>
            <source>Release notes</source>
            <translation>Versionshinweise</translation>
        </message>
        <message>
            <source>&amp;Open Download Page</source>
            <translation>Download-Seite ö&amp;ffnen</translation>
        </message>
        <message>
            <source>&amp;Close</source>
            <translation>&amp;Schließen</translation>
        </message>
        <message>
            <source>Checking for Updates…</source>
            <translation>Suche nach Aktualisierungen …</translation>
        </message>
        <message>
            <source>Reading Scrivo's signed release announcement from %1.</source>
            <translation>Die signierten Versionsinformationen von Scrivo werden von %1 gelesen.</translation>
        </message>
        <message>
            <source>Scrivo %1 is available</source>
            <translation>Scrivo %1 ist verfügbar</translation>
        </message>
        <message>
            <source>You have version %1. Scrivo does not download or install anything itself: get the new version from its download page, or from your package manager.</source>
            <translation>Sie haben Version %1. Scrivo lädt und installiert selbst nichts: Holen Sie die neue Version von der Download-Seite oder über Ihre Paketverwaltung.</translation>
        </message>
        <message>
            <source>Scrivo is up to date</source>
            <translation>Scrivo ist aktuell</translation>
        </message>
        <message>
            <source>Version %1 is the newest version.</source>
            <translation>Version %1 ist die neueste Version.</translation>
        </message>
        <message>
            <source>Updates come from your package manager</source>
            <translation>Aktualisierungen kommen über Ihre Paketverwaltung</translation>
        </message>
        <message>
            <source>This copy of Scrivo is updated by the package manager that installed it, such as apt or your software centre.</source>
            <translation>Diese Scrivo-Installation wird von der Paketverwaltung aktualisiert, die sie installiert hat, etwa apt oder Ihre Softwareverwaltung.</translation>
        </message>
        <message>
            <source>Could not check for updates</source>
            <translation>Suche nach Aktualisierungen fehlgeschlagen</translation>
        </message>
    </context>
    <context>
        <name>scrivo::UpdatesTab</name>
        <message>
            <source>Software Updates</source>
            <translation>Aktualisierungen</translation>
        </message>
        <message>
            <source>&amp;Check for Updates…</source>
            <translation>Nach Aktualisierungen &amp;suchen …</translation>
        </message>
        <message>
            <source>Scrivo %1 checks a signed release announcement from %2. It never downloads or installs anything itself.</source>
            <translation>Scrivo %1 prüft signierte Versionsinformationen von %2. Es lädt und installiert selbst nie etwas.</translation>
        </message>
        <message>
            <source>Updates for this copy of Scrivo come from the package manager that installed it.</source>
            <translation>Aktualisierungen für diese Scrivo-Installation kommen von der Paketverwaltung, die sie installiert hat.</translation>
        </message>
    </context>
    <context>
        <name>scrivo::VocabularyTab</name>
        <message>
            <source>Names, jargon and product names you use. The speech model is told to expect them, and AI cleanup spells them as written here.</source>
            <translation>Namen, Fachbegriffe und Produktnamen, die Sie verwenden. Das Sprachmodell wird auf sie vorbereitet, und die KI-Überarbeitung schreibt sie so wie hier.</translation>
        </message>
        <message>
            <source>Import…</source>
            <translation>Importieren …</translation>
        </message>
        <message>
            <source>Export…</source>
            <translation>Exportieren …</translation>
        </message>
        <message>
            <source>Words and Names</source>
            <translation>Wörter und Namen</translation>
        </message>
        <message>
            <source>A word or phrase, e.g. Kubernetes</source>
            <translation>Ein Wort oder eine Wendung, z. B. Kubernetes</translation>
        </message>
        <message>
            <source>Add</source>
            <translation>Hinzufügen</translation>
        </message>
        <message>
            <source>Remove</source>
            <translation>Entfernen</translation>
        </message>
        <message>
            <source>Replacements</source>
            <translation>Ersetzungen</translation>
        </message>
        <message>
            <source>What you say on the left is pasted as written on the right: whole words only, in any letter case.</source>
            <translation>Was Sie links sagen, wird so eingefügt, wie es rechts steht: nur ganze Wörter, in beliebiger Groß- und Kleinschreibung.</translation>
        </message>
        <message>
            <source>Spoken</source>
            <translation>Gesprochen</translation>
        </message>
        <message>
            <source>Written</source>
            <translation>Geschrieben</translation>
        </message>
        <message>
            <source>Add Replacement</source>
            <translation>Ersetzung hinzufügen</translation>
        </message>
        <message>
            <source>Kept in %1; edits made there apply to the next dictation.</source>
            <translation>Gespeichert in %1; Änderungen dort gelten ab dem nächsten Diktat.</translation>
        </message>
        <message>
            <source>No vocabulary file in this session.</source>
            <translation>In dieser Sitzung gibt es keine Wortschatzdatei.</translation>
        </message>
        <message>
            <source>No words yet: dictation and cleanup work as usual.</source>
            <translation>Noch keine Wörter: Diktat und Überarbeitung arbeiten wie gewohnt.</translation>
        </message>
        <message>
            <source>The word goes to the speech model and to AI cleanup.</source>
            <translation>Das Wort geht an das Sprachmodell und an die KI-Überarbeitung.</translation>
        </message>
        <message>
            <source>All %1 words go to the speech model and to AI cleanup.</source>
            <translation>Alle %1 Wörter gehen an das Sprachmodell und an die KI-Überarbeitung.</translation>
        </message>
        <message>
            <source>The speech model can take the first %1 of %2 words (its prompt is short): put the most important first. AI cleanup gets all of them.</source>
            <translation>Das Sprachmodell kann die ersten %1 von %2 Wörtern aufnehmen (seine Vorgabe ist kurz): Stellen Sie die wichtigsten an den Anfang. Die KI-Überarbeitung erhält alle.</translation>
        </message>
        <message>
            <source>The vocabulary was not saved: %1</source>
            <translation>Der Wortschatz wurde nicht gespeichert: %1</translation>
        </message>
        <message>
            <source>Nothing was imported: %1</source>
            <translation>Nichts wurde importiert: %1</translation>
        </message>
        <message>
            <source>The vocabulary was not exported: %1</source>
            <translation>Der Wortschatz wurde nicht exportiert: %1</translation>
        </message>
        <message>
            <source>Import Words</source>
            <translation>Wörter importieren</translation>
        </message>
        <message>
            <source>Word lists (*.txt *.csv);;All files (*)</source>
            <translation>Wortlisten (*.txt *.csv);;Alle Dateien (*)</translation>
        </message>
        <message>
            <source>Export Words</source>
            <translation>Wörter exportieren</translation>
        </message>
        <message>
            <source>Text files (*.txt)</source>
            <translation>Textdateien (*.txt)</translation>
        </message>
    </context>
</TS>
