#include "insertion/DictationSpacing.h"

#include <gtest/gtest.h>

using namespace scrivo;

TEST(DictationSpacing, OneSpaceBetweenTheFieldsTextAndTheDictation)
{
    const std::optional<QString> unknown;
    struct Case {
        std::optional<QString> before;
        const char *text;
        bool spaceAfter;
        bool terminal;
        const char *pasted;
    };
    const Case cases[] = {
        // The text before the caret is known.
        {QStringLiteral("by Friday."), "Testing the level.", true, false, " Testing the level."},
        {QStringLiteral("ok"), "next", false, false, " next"},
        {QStringLiteral("42"), "apples", false, false, " apples"},
        {QStringLiteral("he said “yes”"), "Then", false, false, " Then"},
        {QStringLiteral("Grüße,"), "Anna", false, false, " Anna"},
        {QStringLiteral("日本"), "語", false, false, " 語"}, // letters, so a space as the user asked for words
        {QStringLiteral("by Friday. "), "Testing", true, false, "Testing"},  // already spaced
        {QStringLiteral("line\n"), "Testing", true, false, "Testing"},       // a new line
        {QStringLiteral("(see"), "Testing", false, false, " Testing"},
        {QStringLiteral("open ("), "Testing", false, false, "Testing"},     // right after an opening bracket
        {QStringLiteral("x - "), "y", false, false, "y"},
        {QString(), "First words.", true, false, "First words."},          // the field's start
        {QStringLiteral("Hello."), ", and more", false, false, ", and more"}, // no word first
        {QStringLiteral("Hello."), "\"Quoted\"", false, false, "\"Quoted\""},
        // Not known: the setting decides.
        {unknown, "By Friday.", true, false, "By Friday. "},
        {unknown, "By Friday.", false, false, "By Friday."},
        {unknown, "By Friday.\n", true, false, "By Friday.\n"},
        // Terminals: never.
        {unknown, "ls -la", true, true, "ls -la"},
        {QStringLiteral("$"), "ls", true, true, "ls"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before.value_or(QStringLiteral("<unknown>")).toStdString() + " + " + c.text);
        EXPECT_EQ(spacedForField(QString::fromUtf8(c.text), c.before, c.spaceAfter, c.terminal), QString::fromUtf8(c.pasted));
    }
}
