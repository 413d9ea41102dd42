#include "appstate/PendingDictations.h"

#include "base/Logging.h"
#include "base/PrivateFile.h"

#include <QDataStream>
#include <QDir>
#include <QIODevice>

#include <algorithm>

namespace scrivo {

namespace {
constexpr quint32 magic = 0x53504431; // "SPD1"
const QString prefix = QStringLiteral("scrivo-dictation-");
const QString suffix = QStringLiteral(".journal");

qint64 microseconds(WallTime t) { return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count(); }

void put(QDataStream &out, const std::optional<QString> &value)
{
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
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << magic << record.rawText;
    put(out, record.cleanedText);
    out << record.durationSeconds << record.modelId;
    put(out, record.presetName);
    put(out, record.targetAppBundleId);
    out << microseconds(record.createdAt);
    return bytes;
}

std::optional<DictationRecord> PendingDictations::decode(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 tag = 0;
    DictationRecord record;
    in >> tag >> record.rawText;
    record.cleanedText = take(in);
    in >> record.durationSeconds >> record.modelId;
    record.presetName = take(in);
    record.targetAppBundleId = take(in);
    qint64 us = 0;
    in >> us;
    if (tag != magic || in.status() != QDataStream::Ok)
        return std::nullopt;
    record.createdAt = WallTime(std::chrono::microseconds(us));
    return record;
}

QString PendingDictations::pathFor(const DictationRecord &record) const
{
    return m_folder + QLatin1Char('/') + prefix + QString::number(microseconds(record.createdAt)) + suffix;
}

void PendingDictations::keep(const DictationRecord &record) const
{
    if (m_folder.isEmpty() || record.incognito)
        return;
    if (PrivateFile::write(pathFor(record), encode(record)))
        qCDebug(lcHistory) << "a finished dictation is set aside until it is saved";
    else
        qCWarning(lcHistory) << "A finished dictation could not be set aside until it is saved; a kill now would lose it";
}

void PendingDictations::forget(const DictationRecord &record) const
{
    if (!m_folder.isEmpty())
        PrivateFile::remove(pathFor(record));
}

QList<DictationRecord> PendingDictations::leftBehind() const
{
    QList<DictationRecord> records;
    if (m_folder.isEmpty())
        return records;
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
    std::sort(records.begin(), records.end(), [](const auto &a, const auto &b) { return a.createdAt < b.createdAt; });
    return records;
}

} // namespace scrivo
