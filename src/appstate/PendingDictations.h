#pragma once

#include "dictation/DictationPipeline.h"

#include <QList>
#include <QString>

namespace scrivo {

// Finished transcripts not yet in the history, one small owner-only file
// each in the runtime directory, so a Scrivo killed before it saved a
// dictation writes the row at its next start. Blocking: the history's worker
// calls it. Incognito dictations never come here.
class PendingDictations {
public:
    // An empty folder keeps nothing.
    explicit PendingDictations(QString folder) : m_folder(std::move(folder)) {}

    void keep(const DictationRecord &record) const;
    void forget(const DictationRecord &record) const;
    // Those left behind by an earlier run, oldest first.
    QList<DictationRecord> leftBehind() const;

    static QByteArray encode(const DictationRecord &record);
    static std::optional<DictationRecord> decode(const QByteArray &bytes);

private:
    QString pathFor(WallTime createdAt) const;
    QString m_folder;
};

} // namespace scrivo
