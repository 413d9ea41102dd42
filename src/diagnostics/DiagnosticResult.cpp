/*
 * Formats one finding as a line of text and decides from a list of findings whether dictation can
 * work.
 */
#include "diagnostics/DiagnosticResult.h"

#include <algorithm>

namespace scrivo {

QString DiagnosticResult::line() const
{
    // The level words stay English: scripts read them.
    const char *word = level == Level::ok ? "ok  " : level == Level::warn ? "warn" : "fail";
    // The words are padded to four characters so that the columns line up. All three arguments go
    // in at once, so a "%1" inside found stays untouched.
    QString text = QStringLiteral("%1 %2: %3").arg(QLatin1String(word), check, found);
    if (!action.isEmpty())
        text += QStringLiteral(" — ") + action;
    return text;
}

bool dictationCanWork(const QList<DiagnosticResult> &results)
{
    // Warnings do not count, and an empty list gives true.
    return std::none_of(results.begin(), results.end(),
                        [](const DiagnosticResult &r) { return r.level == DiagnosticResult::Level::fail; });
}

} // namespace scrivo
