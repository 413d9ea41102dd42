#pragma once

#include "history/TranscriptEntry.h"

#include <QWidget>

class QLabel;

namespace scrivo {

// One saved dictation: its age, length and preset, Copy and Delete, and its
// text, selectable.
class HistoryRow : public QWidget {
    Q_OBJECT
public:
    HistoryRow(TranscriptEntry entry, TimePoint now, QWidget *parent = nullptr);

    const TranscriptEntry &entry() const { return m_entry; }
    void refreshAge(TimePoint now);

signals:
    void copyRequested(const TranscriptEntry &entry);
    void deleteRequested(const TranscriptEntry &entry);

private:
    TranscriptEntry m_entry;
    QLabel *m_age = nullptr;
};

} // namespace scrivo
