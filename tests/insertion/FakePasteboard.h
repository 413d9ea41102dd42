/*
 * Takes the place of the system clipboard in the injector tests: it holds typed items in memory,
 * logs each change and counts it. Only clearContents(), writeItems() and setString() touch the log
 * and the count, so a test that assigns `contents` directly leaves both as they were. Whether a
 * target has read the text is set by the test through `read`.
 */
#pragma once

#include "insertion/Pasteboard.h"

namespace scrivo::test {

// A clipboard in memory that records what it was asked to do.
class FakePasteboard : public Pasteboard {
public:
    QList<PasteboardItemSnapshot> contents;
    QStringList unreadable; // types whose bytes cannot be read
    std::uint64_t count = 0;
    QStringList log;
    bool lastWriteTransient = false;

    QList<QStringList> itemTypes() override
    {
        QList<QStringList> types;
        for (const auto &item : contents)
            types.append(item.types);
        return types;
    }
    std::optional<QByteArray> data(int item, const QString &type) override
    {
        // An unreadable type still appears in itemTypes(), so a caller sees that it exists but
        // gets no bytes.
        if (unreadable.contains(type) || item >= contents.size() || !contents[item].dataByType.contains(type))
            return std::nullopt;
        return contents[item].dataByType.value(type);
    }
    void clearContents() override
    {
        log << QStringLiteral("clear");
        contents.clear();
        ++count;
    }
    void writeItems(const QList<PasteboardItemSnapshot> &items) override
    {
        log << QStringLiteral("write %1").arg(items.size());
        contents = items;
        ++count;
    }
    void setString(const QString &text, bool transient) override
    {
        log << QStringLiteral("set ") + text;
        lastWriteTransient = transient;
        // With neverRead on, each new text starts as unread; otherwise `read` keeps its value.
        if (neverRead)
            read = false;
        contents = {PasteboardItemSnapshot{{QStringLiteral("text/plain")}, {{QStringLiteral("text/plain"), text.toUtf8()}}}};
        ++count;
    }
    std::uint64_t changeCount() override { return count; }
    bool read = true;       // whether the last text was read
    bool neverRead = false; // reads never happen, not even at setString
    bool textWasRead() override { return read; }

    QString text() const { return contents.isEmpty() ? QString() : QString::fromUtf8(contents[0].dataByType.value(QStringLiteral("text/plain"))); }
};

} // namespace scrivo::test
