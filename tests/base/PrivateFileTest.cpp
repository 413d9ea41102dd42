/*
 * Checks the two halves of PrivateFile: encoding and decoding of tagged journals in memory, and
 * writing, reading and removing files on disk. Decoding has to fail as a whole when the tag, the
 * length or the reader's own verdict is wrong.
 */
#include "base/PrivateFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace scrivo;

namespace {
constexpr quint32 tag = 0x54535431;

QByteArray journal(const QString &text, qint64 number)
{
    // The fields have no names in the stream, so the reader must take them in this order and with
    // these types.
    return PrivateFile::encode(tag, [&](QDataStream &out) { out << text << number; });
}
} // namespace

TEST(PrivateFile, AJournalReadsBackOnlyWholeAndOfItsOwnKind)
{
    const QByteArray whole = journal(QStringLiteral("dictated words"), 42);
    struct Case {
        const char *what;
        QByteArray bytes;
        quint32 expectedTag;
        bool readerAgrees;
        bool read;
    };
    // Each failing row differs from the first in one respect, so a wrong result points at its
    // cause.
    const Case cases[] = {
        {"whole", whole, tag, true, true},
        {"another kind of journal", whole, tag + 1, true, false},
        {"cut short", whole.left(whole.size() - 3), tag, true, false},
        {"empty", QByteArray(), tag, true, false},
        {"refused by its reader", whole, tag, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString text;
        qint64 number = 0;
        const bool read = PrivateFile::decode(c.bytes, c.expectedTag, [&](QDataStream &in) {
            in >> text >> number;
            // The reader has the last word: returning false rejects even intact bytes.
            return c.readerAgrees;
        });
        EXPECT_EQ(read, c.read);
        if (c.read) {
            EXPECT_EQ(text, QStringLiteral("dictated words"));
            EXPECT_EQ(number, 42);
        }
    }
}

TEST(PrivateFile, WritesForItsOwnerOnlyAndReplacesWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.journal"));
    ASSERT_TRUE(PrivateFile::write(path, "first"));
    ASSERT_TRUE(PrivateFile::write(path, "second"));
    EXPECT_EQ(PrivateFile::read(path), QByteArray("second"));
    // For a file of the current user Qt reports both the owner and the user flags; group and
    // others must have none.
    EXPECT_EQ(QFile::permissions(path),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // No file under the temporary name may remain after a successful write.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".new")));
    PrivateFile::remove(path);
    EXPECT_EQ(PrivateFile::read(path), std::nullopt);
    // A missing directory is reported as false, not created.
    EXPECT_FALSE(PrivateFile::write(dir.filePath(QStringLiteral("missing/a.journal")), "x"));
}
