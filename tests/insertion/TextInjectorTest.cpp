/*
 * Checks how dictated text reaches another application by way of the clipboard: the earlier
 * contents are captured, the dictation is written, the paste key is sent and the contents come
 * back. The Injector fixture supplies fake clipboards, a fake key press and switches for focus and
 * permission, and its insert() turns a refusal into a value to compare. Code in duringPaste runs
 * at the key press, which is where tests look at the clipboard and the journal. Further tests
 * cover a target that reads late, recovery after a kill, and what a terminal is given.
 */
#include "insertion/FakePasteboard.h"
#include "insertion/PasteJournal.h"
#include "insertion/PasteboardSnapshot.h"
#include "insertion/TerminalApplications.h"
#include "insertion/TextInjector.h"
#include "support/Async.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>

using namespace scrivo;
using scrivo::test::FakePasteboard;
using Case = TextInjectionError::Case;

namespace {

// Keeps the order of the list in `types`, which matters because snapshots compare it. The bytes
// are taken as a C string and so end at the first NUL.
PasteboardItemSnapshot item(std::initializer_list<std::pair<const char *, const char *>> typed)
{
    PasteboardItemSnapshot result;
    for (auto [type, bytes] : typed) {
        result.types << QString::fromLatin1(type);
        result.dataByType.insert(QString::fromLatin1(type), QByteArray(bytes));
    }
    return result;
}

struct Injector : ::testing::Test {
    FakePasteboard pasteboard;
    FakePasteboard primary;
    PasteTarget target;
    std::vector<PasteKey> keys;
    std::atomic<int> pastes{0};
    bool trusted = true;
    // A password field has the focus while it is on.
    struct SwitchedProbe : SecureFieldProbe {
        std::atomic<bool> on{false};
        bool passwordFieldFocused() override { return on; }
    };
    std::shared_ptr<SwitchedProbe> secureField = std::make_shared<SwitchedProbe>();
    std::function<void()> duringPaste;
    QString journalPath;

    PasteTextInjector make(int delayMs = 30, int maxReadWaitMs = 2000)
    {
        // The lambdas below read the fixture when they are called, so a test may change trusted,
        // target or duringPaste after make(). journalPath is copied here and has to be set before.
        PasteTextInjector::Options options;
        options.journalPath = journalPath;
        options.pasteboard = [this]() -> Pasteboard & { return pasteboard; };
        options.restoreDelay = std::chrono::milliseconds(delayMs);
        options.maxReadWait = std::chrono::milliseconds(maxReadWaitMs);
        options.isAccessibilityTrusted = [this] { return trusted; };
        options.secureField = secureField;
        options.pasteTarget = [this] { return target; };
        options.primarySelection = [this]() -> Pasteboard & { return primary; };
        // The key is recorded and counted before duringPaste runs, so a paste that throws there is
        // counted too.
        options.synthesizePaste = [this](PasteKey key) {
            keys.push_back(key);
            ++pastes;
            if (duringPaste)
                duringPaste();
        };
        return PasteTextInjector(options);
    }
    // Returns no value for success and the error's case for a refusal. Only TextInjectionError is
    // caught; another exception passes through and fails the test.
    std::optional<Case> insert(PasteTextInjector &injector, const QString &text, CancellationToken cancel = {})
    {
        try {
            test::await(injector.insertAtCursor(text, cancel));
            return std::nullopt;
        } catch (const TextInjectionError &e) {
            return e.errorCase();
        }
    }
};

} // namespace

TEST(PasteboardSnapshot, CaptureSkipsUnreadableTypesAndRestoreReplaces)
{
    FakePasteboard board;
    board.contents = {item({{"text/plain", "a"}, {"text/html", "<b>a</b>"}, {"image/png", "PNG"}}), item({{"text/uri-list", "file:///x"}})};
    // The type stays listed on the board but yields no bytes, so the capture leaves it out.
    board.unreadable = {QStringLiteral("text/html")};
    const auto snapshot = PasteboardSnapshot::capture(board);
    ASSERT_EQ(snapshot.items.size(), 2);
    EXPECT_EQ(snapshot.items[0].types, (QStringList{"text/plain", "image/png"}));
    EXPECT_FALSE(snapshot.complete) << "a type it could not read makes it incomplete";
    EXPECT_EQ(snapshot, PasteboardSnapshot::capture(board)) << "unchanged contents compare equal";

    board.contents = {item({{"text/plain", "newer"}})};
    snapshot.restore(board);
    EXPECT_EQ(board.contents, snapshot.items) << "replaces, does not merge";

    PasteboardSnapshot reordered = snapshot;
    // The order of types is part of equality: the same two types swapped make a different
    // snapshot.
    std::swap(reordered.items[0].types[0], reordered.items[0].types[1]);
    EXPECT_FALSE(reordered == snapshot);

    FakePasteboard empty;
    const auto none = PasteboardSnapshot::capture(empty);
    EXPECT_TRUE(none.items.isEmpty());
    // Drops what the earlier restore logged, so the log shows the next one alone: restoring an
    // empty snapshot clears the board and writes no items.
    board.log.clear();
    none.restore(board);
    EXPECT_EQ(board.log, QStringList{"clear"});
    EXPECT_TRUE(board.contents.isEmpty());
}

TEST_F(Injector, RefusalsInTheirOrder)
{
    auto injector = make();
    pasteboard.contents = {item({{"text/plain", "mine"}})};
    // With a password field focused and the permission missing at once, the results show the order
    // of the checks: empty text first, then the password field, and the permission only after the
    // field is switched off.
    secureField->on = true;
    trusted = false;
    EXPECT_EQ(insert(injector, QString()), Case::emptyText);
    EXPECT_EQ(insert(injector, QStringLiteral("hi")), Case::secureFieldActive);
    EXPECT_TRUE(pasteboard.log.isEmpty()) << "nothing touched";
    secureField->on = false;
    EXPECT_EQ(insert(injector, QStringLiteral("hi")), Case::accessibilityDeniedCopiedToClipboard);
    EXPECT_EQ(pasteboard.text(), QStringLiteral("hi")) << "left for a manual paste";
    EXPECT_FALSE(pasteboard.lastWriteTransient);
    EXPECT_EQ(pastes, 0);
}

TEST_F(Injector, ARefusedKeystrokeLeavesTheDictationOnTheClipboard)
{
    auto injector = make();
    pasteboard.contents = {item({{"text/plain", "mine"}})};
    // The key press fails when the dictation is already on the clipboard. Putting the old contents
    // back would leave the user nothing to paste by hand, so the text stays, as an ordinary entry
    // and not a transient one.
    duringPaste = [] { throw TextInjectionError(Case::accessibilityDeniedCopiedToClipboard); };
    EXPECT_EQ(insert(injector, QStringLiteral("dictated")), Case::accessibilityDeniedCopiedToClipboard);
    EXPECT_EQ(pasteboard.text(), QStringLiteral("dictated")) << "not lost to the restore";
    EXPECT_FALSE(pasteboard.lastWriteTransient);
}

TEST_F(Injector, PastesThenRestoresTheEarlierClipboard)
{
    auto injector = make();
    const auto before = QList<PasteboardItemSnapshot>{item({{"text/plain", "mine"}, {"image/png", "\x89PNG"}})};
    pasteboard.contents = before;
    // Both values are taken inside the paste, because the dictation has left the clipboard again
    // by the time insert() returns.
    QString seenDuringPaste;
    bool markedTransient = false;
    duringPaste = [&] {
        seenDuringPaste = pasteboard.text();
        markedTransient = pasteboard.lastWriteTransient;
    };
    EXPECT_EQ(insert(injector, QStringLiteral("dictated")), std::nullopt);
    EXPECT_EQ(seenDuringPaste, QStringLiteral("dictated"));
    EXPECT_TRUE(markedTransient) << "clipboard managers are told not to keep the dictation";
    EXPECT_EQ(pasteboard.contents, before);
    EXPECT_EQ(pastes, 1);

    pasteboard.contents.clear();
    EXPECT_EQ(insert(injector, QStringLiteral("again")), std::nullopt);
    EXPECT_TRUE(pasteboard.contents.isEmpty()) << "an empty clipboard is empty again";
}

TEST_F(Injector, ASlowTargetStillGetsTheDictation)
{
    auto injector = make(30, 2000);
    pasteboard.contents = {item({{"text/plain", "mine"}})};
    // neverRead is off, so setString() leaves this false and the dictation counts as unread until
    // the timer below says otherwise.
    pasteboard.read = false;
    QString readByTarget;
    // The read comes well after the 30 ms delay but within the 2000 ms wait, so the injector has
    // to hold the restore back for it.
    QTimer::singleShot(300, [&] {
        readByTarget = pasteboard.text();
        pasteboard.read = true;
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(insert(injector, QStringLiteral("dictated")), std::nullopt);
    EXPECT_EQ(readByTarget, QStringLiteral("dictated")) << "not the old clipboard";
    // Slightly under 300, which allows for a timer that fires a little early. A restore after the
    // 30 ms delay alone would fail here.
    EXPECT_GE(timer.elapsed(), 290);
    EXPECT_EQ(pasteboard.text(), QStringLiteral("mine"));

}

// A target that has not read when the paste call returns keeps the dictation
// on the clipboard: the earlier clipboard comes back only once it has read,
// never before; what ends the wait otherwise decides what is left.
TEST_F(Injector, ATargetThatHasNotReadKeepsTheDictationUntilItDoes)
{
    QTemporaryDir dir;
    journalPath = dir.filePath(QStringLiteral("paste.journal"));
    const auto users = QList<PasteboardItemSnapshot>{item({{"text/plain", "mine"}, {"text/html", "<b>mine</b>"}})};
    const auto copied = QList<PasteboardItemSnapshot>{item({{"text/plain", "copied meanwhile"}})};
    enum class Then { reads, copiesOver, closes, neverReads, quits, pastesAgain };
    struct Case {
        const char *what;
        Then then;
        QString left;  // the clipboard's text at the end
        bool told;     // the user hears that the text was not taken
        int keptAways; // restored clipboards handed to a keeper
    };
    // Each row ends the wait in a different way. The dictation stays only where the target closes
    // or its time runs out, and only there is the user told. What the user copied is left alone,
    // so nothing goes to the keeper; the other rows call it once, including the two where the
    // dictation stays.
    const Case cases[] = {
        {"the target reads late", Then::reads, QStringLiteral("mine"), false, 1},
        {"the user copies something else", Then::copiesOver, QStringLiteral("copied meanwhile"), false, 0},
        {"the target closes", Then::closes, QStringLiteral("dictated"), true, 1},
        {"the target never reads", Then::neverReads, QStringLiteral("dictated"), true, 1},
        {"Scrivo quits", Then::quits, QStringLiteral("mine"), false, 1},
        {"a second paste comes first", Then::pastesAgain, QStringLiteral("mine"), false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> targetOpen{true};
        int told = 0;
        QList<PasteboardSnapshot> kept;
        PasteTextInjector::Options options;
        options.journalPath = journalPath;
        options.pasteboard = [this]() -> Pasteboard & { return pasteboard; };
        options.secureField = secureField;
        options.synthesizePaste = [this](PasteKey) {
            if (duringPaste)
                duringPaste();
        };
        // With these values the paste call stops waiting early and returns while the text is
        // unread. The wait then goes on in the background, with a look at the target every 20 ms.
        options.restoreDelay = std::chrono::milliseconds(10);
        options.maxReadWait = std::chrono::milliseconds(50);
        // Long enough never to end a case but the one that waits for it.
        options.targetReadLimit = c.then == Then::neverReads ? std::chrono::milliseconds(300) : std::chrono::minutes(10);
        options.targetCheckInterval = std::chrono::milliseconds(20);
        // The outer function hands out a probe, and the probe tells whether the target is still
        // open.
        options.watchTarget = [&targetOpen] { return std::function<bool()>([&targetOpen] { return targetOpen.load(); }); };
        // This lambda is not a coroutine itself, so the snapshot is recorded at the call, whether
        // or not the task is awaited. The inner one captures nothing, so its coroutine depends on
        // no lambda object that may be gone.
        options.keepRestored = [&kept](PasteboardSnapshot snapshot) -> QCoro::Task<void> {
            kept.append(snapshot);
            return []() -> QCoro::Task<void> { co_return; }();
        };
        PasteTextInjector injector(options);
        injector.setNotTakenHandler([&told] { ++told; });
        pasteboard.contents = users;
        pasteboard.read = false;
        // Makes setString() mark the dictation as unread, so insert() returns with the paste still
        // pending.
        pasteboard.neverRead = true;

        ASSERT_EQ(insert(injector, QStringLiteral("dictated")), std::nullopt);
        EXPECT_EQ(pasteboard.text(), QStringLiteral("dictated")) << "still there when the paste call returns";
        EXPECT_TRUE(QFile::exists(journalPath)) << "a kill now still gives the clipboard back at the next start";
        switch (c.then) {
        case Then::reads: pasteboard.read = true; break;
        // Assigning `contents` does not raise the change count, so it is raised by hand; without
        // that the fake would report no change.
        case Then::copiesOver: pasteboard.contents = copied; ++pasteboard.count; break;
        case Then::closes: targetOpen = false; break;
        case Then::neverReads: break;
        // Settling ends the wait and gives the clipboard back although nothing has read the text.
        case Then::quits: test::await(injector.settlePendingPaste()); break;
        case Then::pastesAgain:
            // With neverRead off, setString() no longer resets `read`, so the value set at the key
            // press lasts and the second paste can finish within its call.
            pasteboard.neverRead = false;
            duringPaste = [this] { pasteboard.read = true; }; // this target reads at once
            ASSERT_EQ(insert(injector, QStringLiteral("second")), std::nullopt);
            duringPaste = nullptr;
            break;
        }
        // The journal goes away however the wait ended, so its absence marks the point where the
        // result can be checked.
        ASSERT_TRUE(test::eventually([&] { return !QFile::exists(journalPath); }, 5000));
        EXPECT_EQ(pasteboard.text(), c.left);
        if (c.left == QStringLiteral("mine"))
            EXPECT_EQ(pasteboard.contents, users) << "every type, byte for byte";
        EXPECT_EQ(told > 0, c.told);
        EXPECT_EQ(kept.size(), c.keptAways);
        // value(0) yields an empty snapshot if nothing was kept, so the comparison fails cleanly
        // instead of reading past the list.
        if (c.then == Then::pastesAgain)
            EXPECT_EQ(kept.value(0).items, users) << "the second paste gives back the user's clipboard, not the first dictation";
        if (c.told)
            EXPECT_FALSE(pasteboard.lastWriteTransient) << "left as an ordinary entry that a clipboard manager may keep";
        // The options refer to variables of this round of the loop, so no background work may be
        // left when the round ends.
        test::await(injector.settlePendingPaste());
        pasteboard.neverRead = false;
    }
}

// Shift+Insert with the text in both selections: a field reads the
// clipboard, a terminal the primary selection. Either read is the target's,
// and both come back then; a selection made meanwhile is no copy, so the
// dictation stays on the clipboard for the field still to read it.
TEST_F(Injector, WithBothSelectionsEitherReadIsTheTargets)
{
    enum class Then { fieldReads, terminalReads, selectsThenFieldReads };
    const struct {
        const char *what;
        Then then;
        QString primaryLeft;
    } cases[] = {
        {"a field reads the clipboard", Then::fieldReads, QStringLiteral("selected before")},
        {"a terminal reads the primary selection", Then::terminalReads, QStringLiteral("selected before")},
        {"the user selects, then the field reads", Then::selectsThenFieldReads, QStringLiteral("selected meanwhile")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Counts the looks at the target. The probe compares the raised count with 0, so the
        // target is reported as open from the first look on.
        std::atomic<int> looked{0};
        PasteTextInjector::Options options;
        options.pasteboard = [this]() -> Pasteboard & { return pasteboard; };
        options.primarySelection = [this]() -> Pasteboard & { return primary; };
        options.secureField = secureField;
        // The target is not marked as a terminal, so either of the two selections may be the one
        // it reads.
        options.pasteTarget = [] { return PasteTarget{PasteKey::shiftInsert, false}; };
        options.restoreDelay = std::chrono::milliseconds(10);
        options.maxReadWait = std::chrono::milliseconds(50);
        options.targetCheckInterval = std::chrono::milliseconds(10);
        options.watchTarget = [&looked] { return std::function<bool()>([&looked] { return ++looked > 0; }); };
        PasteTextInjector injector(options);
        pasteboard.contents = {item({{"text/plain", "clipboard before"}})};
        primary.contents = {item({{"text/plain", "selected before"}})};
        // Each write now starts as unread in both selections, so a read is seen only where a case
        // below sets it.
        pasteboard.neverRead = primary.neverRead = true;

        ASSERT_EQ(insert(injector, QStringLiteral("dictated")), std::nullopt);
        ASSERT_EQ(pasteboard.text(), QStringLiteral("dictated")) << "nothing read yet";
        switch (c.then) {
        case Then::fieldReads: pasteboard.read = true; break;
        case Then::terminalReads: primary.read = true; break;
        case Then::selectsThenFieldReads: {
            // This write raises the change count of the primary selection and leaves it unread, so
            // it looks like a new selection and not like a read by the target.
            primary.setString(QStringLiteral("selected meanwhile"), false);
            const int before = looked;
            // Three more looks give the injector time to react to the new selection, so the check
            // that follows would catch a clipboard restored too early.
            ASSERT_TRUE(test::eventually([&] { return looked >= before + 3; }, 60000));
            EXPECT_EQ(pasteboard.text(), QStringLiteral("dictated")) << "still there for the field";
            pasteboard.read = true;
            break;
        }
        }
        ASSERT_TRUE(test::eventually([&] { return pasteboard.text() == QStringLiteral("clipboard before"); }, 60000));
        EXPECT_EQ(primary.text(), c.primaryLeft);
        // Ends the background work before `looked`, which the probe refers to, goes out of scope.
        test::await(injector.settlePendingPaste());
        pasteboard.neverRead = primary.neverRead = false;
        pasteboard.read = primary.read = true;
    }
}

TEST_F(Injector, NewerClipboardContentWins)
{
    auto injector = make(100);
    pasteboard.contents = {item({{"text/plain", "mine"}})};
    // The copy falls within the 100 ms before the restore. setString() raises the change count,
    // which shows that the clipboard no longer holds the injector's own write.
    QTimer::singleShot(30, [&] { pasteboard.setString(QStringLiteral("copied meanwhile"), false); });
    EXPECT_EQ(insert(injector, QStringLiteral("dictated")), std::nullopt);
    EXPECT_EQ(pasteboard.text(), QStringLiteral("copied meanwhile"));
}

TEST_F(Injector, CancellationCutsTheWaitShortAndStillRestores)
{
    // The delay of 5 s is far above the limit of 1 s below, so only a wait that is cut short
    // passes. A cancel that comes after the key press is not reported as an error: insert()
    // returns no case.
    auto injector = make(5000);
    pasteboard.contents = {item({{"text/plain", "mine"}})};
    CancellationSource source;
    QTimer::singleShot(50, [&] { source.cancel(); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(insert(injector, QStringLiteral("dictated"), source.token()), std::nullopt);
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(pasteboard.text(), QStringLiteral("mine"));
}

TEST_F(Injector, AClipboardItCannotCopyWholeIsLeftAloneAndNothingIsPasted)
{
    auto injector = make();
    const auto before = QList<PasteboardItemSnapshot>{item({{"text/plain", "huge"}, {"image/png", "PNG"}})};
    pasteboard.contents = before;
    pasteboard.unreadable = {QStringLiteral("image/png")}; // over the cap, or its owner stopped answering
    // The refusal has to come before the first write, since the image could not be put back
    // afterwards.
    EXPECT_EQ(insert(injector, QStringLiteral("dictated")), Case::clipboardNotRestorable);
    EXPECT_TRUE(pasteboard.log.isEmpty()) << "not even cleared";
    EXPECT_EQ(pasteboard.contents, before);
    EXPECT_EQ(pastes, 0);
}

TEST_F(Injector, TheJournalKeepsTheEarlierClipboardOnlyWhileTheDictationIsOnIt)
{
    QTemporaryDir dir;
    journalPath = dir.filePath(QStringLiteral("paste.journal"));
    auto injector = make();
    std::optional<PasteJournalEntry> seen;
    QFileDevice::Permissions mode;
    // Reads the journal at the key press, because it is gone again when insert() returns.
    duringPaste = [&] {
        QFile file(journalPath);
        mode = file.permissions();
        if (file.open(QIODevice::ReadOnly))
            seen = PasteJournalEntry::decode(file.readAll());
    };
    struct Case {
        const char *what;
        QList<PasteboardItemSnapshot> before;
        bool kept;
    };
    // An empty clipboard is recorded as a snapshot without items, which is not the same as the
    // secret's row, where no snapshot is recorded. The secret is still put back on the clipboard
    // at the end, just not by way of the file.
    const Case cases[] = {
        {"ordinary", {item({{"text/plain", "mine"}, {"text/html", "<b>mine</b>"}})}, true},
        {"a password manager's secret", {item({{"text/plain", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}})}, false},
        {"empty", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that a journal read in an earlier round cannot pass for this one's.
        seen.reset();
        pasteboard.contents = c.before;
        EXPECT_EQ(insert(injector, QStringLiteral("dictated")), std::nullopt);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->pastedText, QStringLiteral("dictated"));
        EXPECT_EQ(bool(seen->before), c.kept) << "a secret is never written anywhere";
        if (c.kept)
            EXPECT_EQ(seen->before->items, c.before);
        // Qt reports the rights of the current user beside those of the owner, so both sets appear
        // for a file with mode 0600.
        EXPECT_EQ(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        EXPECT_FALSE(QFile::exists(journalPath)) << "removed after the restore";
        EXPECT_EQ(pasteboard.contents, c.before);
    }
}

TEST_F(Injector, AfterAKillTheNextStartPutsBackAClipboardStillEmptyOrHoldingTheDictation)
{
    QTemporaryDir dir;
    journalPath = dir.filePath(QStringLiteral("paste.journal"));
    const auto users = QList<PasteboardItemSnapshot>{item({{"text/plain", "mine"}, {"image/png", "PNG"}})};
    const auto dictation = QList<PasteboardItemSnapshot>{item({{"text/plain", "dictated"}})};
    const auto newer = QList<PasteboardItemSnapshot>{item({{"text/plain", "copied since"}})};
    struct Case {
        const char *what;
        bool secret;
        QList<PasteboardItemSnapshot> found;
        bool restored;
    };
    // The earlier clipboard comes back only if the one found is empty or still holds the dictated
    // text, and only if the journal has contents to give back. The journal is removed in each
    // case, so a later start does not act on it again.
    const Case cases[] = {
        {"empty (its owner was killed)", false, {}, true},
        {"still the dictation", false, dictation, true},
        {"something copied since", false, newer, false},
        {"empty, but the earlier one was secret", true, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PasteJournalEntry entry;
        entry.pastedText = QStringLiteral("dictated");
        if (!c.secret)
            entry.before = PasteboardSnapshot{users};
        // Writes by hand what a killed process would have left. The file is closed before
        // recoverAfterKill() reads it, so no bytes are still held in a buffer.
        QFile file(journalPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(entry.encoded());
        file.close();
        pasteboard.contents = c.found;
        auto injector = make();
        EXPECT_EQ(test::await(injector.recoverAfterKill()), c.restored);
        EXPECT_EQ(pasteboard.contents, c.restored ? users : c.found);
        EXPECT_FALSE(QFile::exists(journalPath));
    }
    auto injector = make();
    EXPECT_FALSE(test::await(injector.recoverAfterKill())) << "no journal, nothing to do";
}

TEST(TerminalText, OneLineWithoutControlCharacters)
{
    // A run of line breaks becomes one space together with the spaces around it, and breaks at
    // either end vanish, so no line is submitted by the paste. Other double spaces stay, as the
    // tab case shows. Of an escape sequence only the ESC character goes: the end mark of a
    // bracketed paste is left as the plain text "[201~".
    const std::pair<const char *, const char *> cases[] = {
        {"echo one\necho two", "echo one echo two"},
        {"echo one\r\n\r\necho two\n", "echo one echo two"},
        {"\nleading and trailing\n\n", "leading and trailing"},
        {"a \n b", "a b"},
        {"tab\tand  two spaces", "tab and  two spaces"},
        {"escape \x1b[201~ inside", "escape [201~ inside"},
        {"unicode\u2028line\u2029para", "unicode line para"},
        {"plain text", "plain text"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(singleLineForTerminal(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(TerminalText, EachTerminalItsPasteKey)
{
    EXPECT_EQ(terminalPasteKey(QStringLiteral("XTerm")), PasteKey::shiftInsert);
    EXPECT_EQ(terminalPasteKey(QStringLiteral("URxvt")), PasteKey::shiftInsert);
    EXPECT_EQ(terminalPasteKey(QStringLiteral("kitty")), PasteKey::controlShiftV);
    EXPECT_EQ(terminalPasteKey(QStringLiteral("foot")), PasteKey::controlShiftV);
    // This name is known only from the list passed in, which is matched without regard to case; it
    // gets Ctrl+Shift+V.
    EXPECT_EQ(terminalPasteKey(QStringLiteral("my-term"), {QStringLiteral("My-Term")}), PasteKey::controlShiftV);
    // No value means that the application is not taken for a terminal, and an empty name gives the
    // same answer.
    EXPECT_EQ(terminalPasteKey(QStringLiteral("org.kde.kate")), std::nullopt);
    EXPECT_EQ(terminalPasteKey(QString()), std::nullopt);
}

TEST_F(Injector, ATerminalGetsOneLineWithItsOwnKey)
{
    auto injector = make();
    pasteboard.contents = {item({{"text/plain", "mine"}})};
    QString seen;
    duringPaste = [&] { seen = pasteboard.text(); };
    // The target is looked up for each paste, so the same injector serves a terminal first and
    // another application after it.
    target = {PasteKey::controlShiftV, true};
    EXPECT_EQ(insert(injector, QStringLiteral("echo one\necho two\n")), std::nullopt);
    EXPECT_EQ(seen, QStringLiteral("echo one echo two")) << "no line runs as a command";
    EXPECT_EQ(keys, std::vector<PasteKey>{PasteKey::controlShiftV});
    EXPECT_TRUE(primary.log.isEmpty()) << "the primary selection is left alone";
    EXPECT_EQ(pasteboard.text(), QStringLiteral("mine"));

    target = {};
    EXPECT_EQ(insert(injector, QStringLiteral("line one\nline two")), std::nullopt);
    EXPECT_EQ(seen, QStringLiteral("line one\nline two")) << "other applications get the lines";
    target = {PasteKey::controlShiftV, true};
    // The text is not empty as given, but nothing is left once the line breaks are taken out, so
    // the check for empty text has to hold for the result.
    EXPECT_EQ(insert(injector, QStringLiteral("\n\n")), TextInjectionError::Case::emptyText);
}

TEST_F(Injector, ShiftInsertPastesThePrimarySelectionAndPutsItBack)
{
    auto injector = make();
    pasteboard.contents = {item({{"text/plain", "clipboard before"}})};
    primary.contents = {item({{"text/plain", "selected before"}})};
    QString seenInPrimary, seenInClipboard;
    // Which selection Shift+Insert reads depends on the application, so both have to hold the
    // one-line text at the key press, and both are put back afterwards.
    duringPaste = [&] {
        seenInPrimary = primary.text();
        seenInClipboard = pasteboard.text();
    };
    target = {PasteKey::shiftInsert, true};
    EXPECT_EQ(insert(injector, QStringLiteral("ls\n-la")), std::nullopt);
    EXPECT_EQ(keys, std::vector<PasteKey>{PasteKey::shiftInsert});
    EXPECT_EQ(seenInPrimary, QStringLiteral("ls -la"));
    EXPECT_EQ(seenInClipboard, QStringLiteral("ls -la"));
    EXPECT_EQ(primary.text(), QStringLiteral("selected before"));
    EXPECT_EQ(pasteboard.text(), QStringLiteral("clipboard before"));

    // A selection made meanwhile is the user's: it stays.
    duringPaste = [&] { primary.setString(QStringLiteral("selected meanwhile"), false); };
    // The new selection is made at the key press, after the injector has written its own text, so
    // the restore finds a change and leaves the selection as it is.
    EXPECT_EQ(insert(injector, QStringLiteral("pwd")), std::nullopt);
    EXPECT_EQ(primary.text(), QStringLiteral("selected meanwhile"));
}
