/*
 * Stores each finished dictation as a small file named after its creation time, so a later run can
 * find it. Keeping writes the file, forgetting deletes it, and the scan at the next start decodes
 * what is left. The creation time links the three, being both in the name and in the content.
 */
#include "appstate/PendingDictations.h"

#include "base/Logging.h"
#include "base/PrivateFile.h"

#include <QDir>

#include <algorithm>

namespace scrivo {

namespace {
constexpr quint32 magic = 0x53504431; // "SPD1"
const QString prefix = QStringLiteral("scrivo-dictation-");
const QString suffix = QStringLiteral(".journal");

// Whole microseconds since the epoch, finer digits cut off. A time 1.5 seconds after it gives
// 1500000, and so the name scrivo-dictation-1500000.journal.
qint64 microseconds(WallTime t) { return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count(); }

void put(QDataStream &out, const std::optional<QString> &value)
{
    // The string follows even when the flag is false, so take() can read both without a branch.
    // The flag keeps an absent value apart from an empty one.
    out << bool(value) << value.value_or(QString());
}
std::optional<QString> take(QDataStream &in)
{
    bool present = false;
    QString value;
    in >> present >> value;
    return present ? std::optional(value) : std::nullopt;
}
} // namespace

QByteArray PendingDictations::encode(const DictationRecord &record)
{
    // The order and types here are the file format: decode() must read the same sequence, and a
    // change to one needs the same change in the other. The incognito flag and replacesJournalOf
    // are not stored, so a decoded record has their defaults.
    return PrivateFile::encode(magic, [&record](QDataStream &out) {
        out << record.rawText;
        put(out, record.cleanedText);
        out << record.durationSeconds << record.modelId;
        put(out, record.presetName);
        put(out, record.targetAppBundleId);
        out << microseconds(record.createdAt);
    });
}

std::optional<DictationRecord> PendingDictations::decode(const QByteArray &bytes)
{
    DictationRecord record;
    const bool read = PrivateFile::decode(bytes, magic, [&record](QDataStream &in) {
        in >> record.rawText;
        record.cleanedText = take(in);
        in >> record.durationSeconds >> record.modelId;
        record.presetName = take(in);
        record.targetAppBundleId = take(in);
        qint64 us = 0;
        in >> us;
        // Restores the time to the microsecond, which is what pathFor() uses, so the decoded
        // record leads to the same name as the encoded one.
        record.createdAt = WallTime(std::chrono::microseconds(us));
        return true;
    });
    return read ? std::optional(record) : std::nullopt;
}

QString PendingDictations::pathFor(WallTime createdAt) const
{
    return m_folder + QLatin1Char('/') + prefix + QString::number(microseconds(createdAt)) + suffix;
}

void PendingDictations::keep(const DictationRecord &record) const
{
    if (m_folder.isEmpty() || record.incognito)
        return;
    const QString path = pathFor(record.createdAt);
    bool kept = false;
    if (record.replacesJournalOf && QFile::exists(pathFor(*record.replacesJournalOf))) {
        // Over the hold's journal first, then under its own name: at every
        // moment one file holds the dictation, the partial one or the whole.
        const QString held = pathFor(*record.replacesJournalOf);
        // The move is skipped when both records share a creation time, as the file then has its
        // final name already.
        kept = PrivateFile::write(held, encode(record)) && (held == path || PrivateFile::move(held, path));
    } else {
        kept = PrivateFile::write(path, encode(record));
    }
    if (kept)
        qCDebug(lcHistory) << "a finished dictation is set aside until it is saved";
    else
        qCWarning(lcHistory) << "A finished dictation could not be set aside until it is saved; a kill now would lose it";
}

void PendingDictations::forget(const DictationRecord &record) const
{
    if (m_folder.isEmpty())
        return;
    // Called also for records that were never set aside, such as incognito ones, so there may be
    // no file to remove.
    PrivateFile::remove(pathFor(record.createdAt));
    if (record.replacesJournalOf) // where a failed rename left it
        PrivateFile::remove(pathFor(*record.replacesJournalOf));
}

QList<DictationRecord> PendingDictations::leftBehind() const
{
    QList<DictationRecord> records;
    if (m_folder.isEmpty())
        return records;
    // The pattern leaves other files in the folder alone, which matters because a matching file
    // that cannot be decoded is deleted below.
    const QStringList names = QDir(m_folder).entryList({prefix + QLatin1Char('*') + suffix}, QDir::Files);
    for (const QString &name : names) {
        const QString path = m_folder + QLatin1Char('/') + name;
        const auto bytes = PrivateFile::read(path);
        const auto record = bytes ? decode(*bytes) : std::nullopt;
        if (record)
            records << *record;
        else
            PrivateFile::remove(path); // damaged: nothing in it can be saved
    }
    // Sorted by time because names compare as text, where 10 comes before 9.
    std::sort(records.begin(), records.end(), [](const auto &a, const auto &b) { return a.createdAt < b.createdAt; });
    return records;
}

} // namespace scrivo
