#pragma once

#include <QString>

namespace scrivo {

// Joins the texts of a dictation's stretches into one text: one space between
// them, a capital after a finished sentence, and nothing that only repeats
// what came just before it.
class TranscriptJoiner {
public:
    // A repeat is dropped only from this many words on, so that what people
    // really say twice ("No, no.", "Thank you. Thank you.") is kept.
    static constexpr int shortestDroppedRepeat = 4;

    // Adds the next stretch's text; false when it was dropped as a repeat (or empty).
    bool append(const QString &heard);
    // Adds a stretch's text that may open with the last words of the text
    // (heard with context audio that ran into it without a pause): its
    // opening words that the text already ends with are dropped, from one
    // word on. Where the text's last word was heard differently, the new
    // version replaces it, and a first word made of a split word's remains
    // is dropped.
    bool appendOverlapping(const QString &heard);
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace scrivo
