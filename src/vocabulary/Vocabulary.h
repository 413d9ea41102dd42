#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace scrivo {

// A line "spoken => written": the spoken words are replaced by the written form.
struct Replacement {
    QString spoken;
    QString written;
    bool operator==(const Replacement &) const = default;
};

// The user's words and phrases (names, jargon, product names) and their
// replacements, as read from the vocabulary file: one entry per line, "#"
// starts a comment, "spoken => written" is a replacement. It knows nothing of
// who uses it: the speech model takes the decoder prompt, the cleanup the
// glossary, the paste the replacements.
class Vocabulary {
public:
    static constexpr auto replacementArrow = "=>";
    // The decoder prompt's length limit. whisper.cpp conditions on at most
    // 223 prompt tokens and keeps the last ones of a longer prompt; rare names
    // take about one token per three characters, so 420 characters stay near
    // 140 tokens and leave room for the context of earlier speech.
    static constexpr qsizetype decoderPromptBudget = 420;

    static Vocabulary parse(const QString &text);
    // The file's text: its comment lines, the entries, then the replacements.
    QString serialized() const;

    const QStringList &entries() const { return m_entries; }
    const std::vector<Replacement> &replacements() const { return m_replacements; }
    bool isEmpty() const { return m_entries.isEmpty() && m_replacements.empty(); }

    // Adds an entry or replacement unless an equal one exists (case-sensitive
    // for entries: "GitHub" and "github" are different spellings).
    void addEntry(const QString &entry);
    void addReplacement(const Replacement &replacement);
    void removeEntry(qsizetype index);
    void removeReplacement(qsizetype index);
    void setReplacement(qsizetype index, const Replacement &replacement);
    // Merges another vocabulary's lines (an import), keeping this order first.
    void merge(const Vocabulary &other);

    // The words for the speech model's initial prompt, "Kubernetes, Grafana,
    // Prometheus.": entries in file order (the user's order is the priority),
    // each whole, until the next one would pass `budget` characters; a
    // replacement's written form is not spoken, so it is not part of it.
    // Empty without entries.
    QString decoderPrompt(qsizetype budget = decoderPromptBudget) const;
    // How many entries the decoder prompt holds.
    qsizetype entriesInDecoderPrompt(qsizetype budget = decoderPromptBudget) const;
    // The words a language model is asked to spell as written: every entry
    // and every replacement's written form, one per line. Empty without any.
    QString glossary() const;
    // Applies the replacements to a final text (see Replacements.h).
    QString applyReplacements(const QString &text) const;

    bool operator==(const Vocabulary &) const = default;

private:
    QStringList m_comments; // whole-line comments, kept at the top when written back
    QStringList m_entries;
    std::vector<Replacement> m_replacements;
};

} // namespace scrivo
