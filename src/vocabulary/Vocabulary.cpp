/*
 * Keeps the word list in memory and converts it to and from the vocabulary file's text. parse()
 * fills it through addEntry() and addReplacement(), which normalize white space and drop
 * duplicates, so a file's lines and single additions obey the same rules. The decoder prompt, the
 * glossary and the replaced text are worked out from the lists at each call; nothing derived is
 * stored.
 */
#include "vocabulary/Vocabulary.h"

#include "vocabulary/Replacements.h"

#include <QRegularExpression>

namespace scrivo {

Vocabulary Vocabulary::parse(const QString &text)
{
    Vocabulary vocabulary;
    const QString arrow = QLatin1String(replacementArrow);
    static const QRegularExpression comment(QStringLiteral("(?:^|\\s)#.*$"));
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Whole-line comments are kept for serialized(). A comment after a word is cut off below
        // and is not written back.
        if (line.trimmed().startsWith(QLatin1Char('#'))) {
            vocabulary.m_comments << line.trimmed();
            continue;
        }
        line.remove(comment); // "C#" is a word, " # note" a comment
        line = line.simplified();
        if (line.isEmpty())
            continue;
        // Splits at the first arrow. A line with nothing before it is dropped and does not become
        // an entry.
        if (const qsizetype at = line.indexOf(arrow); at >= 0) {
            const QString spoken = line.left(at).trimmed();
            const QString written = line.mid(at + arrow.size()).trimmed();
            if (!spoken.isEmpty()) // "x =>" replaces by nothing: the word is dropped
                vocabulary.addReplacement({spoken, written});
            continue;
        }
        vocabulary.addEntry(line);
    }
    return vocabulary;
}

// Comments come first, then entries, then replacements, so lines that were mixed in the file are
// grouped once it is written back.
QString Vocabulary::serialized() const
{
    QString text;
    for (const QString &comment : m_comments)
        text += comment + QLatin1Char('\n');
    for (const QString &entry : m_entries)
        text += entry + QLatin1Char('\n');
    for (const Replacement &r : m_replacements)
        text += r.spoken + QLatin1Char(' ') + QLatin1String(replacementArrow) + QLatin1Char(' ') + r.written + QLatin1Char('\n');
    return text;
}

void Vocabulary::addEntry(const QString &entry)
{
    const QString clean = entry.simplified();
    if (!clean.isEmpty() && !m_entries.contains(clean))
        m_entries << clean;
}

void Vocabulary::addReplacement(const Replacement &replacement)
{
    Replacement clean{replacement.spoken.simplified(), replacement.written.simplified()};
    if (clean.spoken.isEmpty())
        return;
    // Letter case is ignored, as it is when the replacements are applied. The earlier one stays:
    // after "k8s => Kubernetes", a line "K8S => cluster" has no effect.
    for (const Replacement &r : m_replacements)
        if (r.spoken.compare(clean.spoken, Qt::CaseInsensitive) == 0)
            return; // one written form per spoken form
    m_replacements.push_back(std::move(clean));
}

void Vocabulary::removeEntry(qsizetype index)
{
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

void Vocabulary::removeReplacement(qsizetype index)
{
    if (index >= 0 && index < qsizetype(m_replacements.size()))
        m_replacements.erase(m_replacements.begin() + index);
}

// Replaces in place, so the order of the list stays; an index out of range is ignored.
void Vocabulary::setReplacement(qsizetype index, const Replacement &replacement)
{
    if (index >= 0 && index < qsizetype(m_replacements.size()))
        m_replacements[size_t(index)] = {replacement.spoken.simplified(), replacement.written.simplified()};
}

// Where both have the same spoken form, this vocabulary's written form stays. The other one's
// comment lines are not taken over.
void Vocabulary::merge(const Vocabulary &other)
{
    for (const QString &entry : other.m_entries)
        addEntry(entry);
    for (const Replacement &r : other.m_replacements)
        addReplacement(r);
}

qsizetype Vocabulary::entriesInDecoderPrompt(qsizetype budget) const
{
    qsizetype length = 0;
    qsizetype count = 0;
    for (const QString &entry : m_entries) {
        // `length` leaves out the final full stop, which is counted afresh for each candidate.
        // "Kubernetes" needs 10 + 1 = 11, and adding "Grafana" needs 10 + 2 + 7 + 1 = 20, the size
        // of "Kubernetes, Grafana."
        const qsizetype next = length + (count ? 2 : 0) + entry.size() + 1; // ", " between, "." at the end
        // Stops at the first entry that does not fit, even if a later, shorter one would: the
        // order is the priority.
        if (next > budget)
            break;
        length = next - 1;
        ++count;
    }
    return count;
}

QString Vocabulary::decoderPrompt(qsizetype budget) const
{
    const qsizetype count = entriesInDecoderPrompt(budget);
    // Also keeps back() below from being called on an empty string.
    if (count == 0)
        return {};
    QString prompt = m_entries.mid(0, count).join(QStringLiteral(", "));
    // A last entry that ends in punctuation gets no full stop, so the prompt can be one character
    // shorter than counted.
    if (!prompt.back().isPunct())
        prompt += QLatin1Char('.');
    return prompt;
}

QString Vocabulary::glossary() const
{
    QStringList words = m_entries;
    // Written forms follow the entries. One that replaces by nothing, or that is already listed in
    // the same spelling, is left out.
    for (const Replacement &r : m_replacements)
        if (!r.written.isEmpty() && !words.contains(r.written))
            words << r.written;
    return words.join(QLatin1Char('\n'));
}

// The namespace is spelled out because the member of the same name hides the free function.
QString Vocabulary::applyReplacements(const QString &text) const { return scrivo::applyReplacements(text, m_replacements); }

} // namespace scrivo
