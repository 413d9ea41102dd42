#pragma once

#include <QString>

namespace scrivo {

// Joins the texts of a dictation's segments into one text: one space between
// pieces, a capital after a finished sentence, and no piece that only repeats
// what came just before it.
class TranscriptJoiner {
public:
    // A repeat is dropped only from this many words on, so that what people
    // really say twice ("No, no.", "Thank you. Thank you.") is kept.
    static constexpr int shortestDroppedRepeat = 4;

    // Adds the next piece; false when it was dropped as a repeat (or empty).
    bool append(const QString &piece);
    // Adds a piece heard with the end of the piece before it in front (a cut in
    // running speech): its opening words that the text already ends with are
    // dropped, from one word on. Where the text's last word was misheard (the
    // cut split it) the piece's version replaces it, and a first word made of
    // a split word's remains is dropped.
    bool appendOverlapping(const QString &piece);
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace scrivo
