#pragma once

#include <QList>
#include <QString>

namespace scrivo {

// One finding of a check of this computer: how it stands, what was checked,
// what was found and, unless all is well, what to do about it.
struct DiagnosticResult {
    enum class Level { ok, warn, fail };
    Level level = Level::ok;
    QString check;  // "paste", "microphone", ...
    QString found;
    QString action; // empty when nothing is to be done

    // "ok    paste: ... — what to do", the line `scrivo --doctor` prints.
    QString line() const;
    bool operator==(const DiagnosticResult &) const = default;
};

// Push-to-talk, transcription and paste can work here: nothing failed.
bool dictationCanWork(const QList<DiagnosticResult> &results);

} // namespace scrivo
