// The journals of unsaved dictations, as real files: the finished dictation
// takes the hold's journal over, so no moment has both (a kill there would
// put the partial text and the whole one in the history as two rows).
#include "appstate/PendingDictations.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace scrivo;

TEST(PendingDictations, TheFinishedDictationTakesTheHoldsJournalOverInOneStep)
{
    QTemporaryDir folder;
    const PendingDictations pending(folder.path());
    auto files = [&] { return QDir(folder.path()).entryList({QStringLiteral("scrivo-dictation-*")}, QDir::Files); };
    const WallTime start = WallTime(std::chrono::seconds(1'800'000'000));

    DictationRecord held;
    held.rawText = QStringLiteral("We met at");
    held.createdAt = start;
    pending.keep(held);
    ASSERT_EQ(files().size(), 1);

    DictationRecord finished;
    finished.rawText = QStringLiteral("We met at noon.");
    finished.createdAt = start + std::chrono::seconds(4);
    finished.replacesJournalOf = start;
    pending.keep(finished);
    EXPECT_EQ(files().size(), 1) << files().join(',').toStdString();
    const QList<DictationRecord> left = pending.leftBehind();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].rawText, finished.rawText);
    EXPECT_EQ(left[0].createdAt, finished.createdAt);

    finished.cleanedText = QStringLiteral("We met at noon!"); // kept again once cleaned
    pending.keep(finished);
    ASSERT_EQ(pending.leftBehind().size(), 1);
    EXPECT_EQ(pending.leftBehind()[0].cleanedText, finished.cleanedText);
    pending.forget(finished);
    EXPECT_TRUE(files().isEmpty()) << files().join(',').toStdString();
}
