#pragma once

#include <QString>

#include <optional>

namespace scrivo {

// What a language model sends back is outside input that goes straight into
// the focused window (a terminal included). Before it is pasted or saved:
// C0 and C1 control characters go, except tab and line feed (CR LF and a lone
// CR become LF); so do the bidirectional embedding, override and isolate
// characters (U+202A..U+202E, U+2066..U+2069), which can make text read
// otherwise than it is, and the direction marks. Other invisible format
// characters go too: zero-width ones (space, non-joiner, word joiner; the
// joiner outside emoji), the soft hyphen, the byte-order mark, invisible
// operators, and tag characters outside an emoji flag. The line and paragraph
// separators become line feeds.
QString withoutControlCharacters(const QString &text);

// What a model sends besides its text: a reasoning model's <think>…</think>
// blocks (also one left open, which holds no text), and a reply that is only a
// JSON object with one text member ({"text": "…"}) is unwrapped.
QString withoutReasoningOrWrapper(const QString &reply);

// Whether the reply answers the transcript or talks about it instead of
// rewriting it: it opens with a preamble ("Sure, here is…", "Here's the
// cleaned text:"), or a dictated question came back without a question while
// most of its words are gone, or most of the reply's words were never said.
// Returns the reason, or none for a rewrite.
std::optional<QString> answeredInsteadOfCleaned(const QString &rawText, const QString &reply);

// The longest reply accepted for a raw transcript: ten times its length plus
// 1 000 characters. A longer one is no cleanup of it.
qsizetype maxReplyLength(const QString &rawText);

} // namespace scrivo
