#pragma once

#include "audio/MediaPlayers.h"
#include "base/Notifier.h"
#include "base/TaskScope.h"

#include <QObject>

#include <memory>

namespace scrivo {

// Keeps other programs' players paused while a recording runs: told when
// recording starts and ends, it pauses and resumes in that order, one call
// after the other, so a short press never resumes before its pause is done
// and the players end as the last word says. Main thread.
class QuietMedia : public QObject {
    Q_OBJECT
public:
    explicit QuietMedia(std::shared_ptr<MediaPlayers> players, QObject *parent = nullptr);

    // Quiet (recording, with the setting on) or not.
    void setQuiet(bool quiet);
    // Resolves once the players are as the last setQuiet asked (quit awaits it).
    QCoro::Task<void> settled();

private:
    QCoro::Task<void> follow();

    std::shared_ptr<MediaPlayers> m_players;
    bool m_wanted = false;
    bool m_done = false; // what the players were last brought to
    bool m_following = false;
    Notifier m_settled;
    TaskScope m_tasks; // last, so it goes first
};

} // namespace scrivo
