#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace scrivo {

// Other programs' media players, quieted while the user dictates so that
// neither the user nor the microphone hears them. Main thread; the calls
// never wait on a player for long (each has a short limit).
class MediaPlayers {
public:
    virtual ~MediaPlayers() = default;
    // Pauses every player that is playing now and remembers exactly those.
    virtual QCoro::Task<void> pausePlaying() = 0;
    // Plays again the players the last pause stopped, those still there and
    // still paused (one the user stopped or started meanwhile is left
    // alone), and forgets them.
    virtual QCoro::Task<void> resumePaused() = 0;
    // The players there are now, by the names they give themselves; none
    // when the service that finds them is not there (for the checks).
    virtual QCoro::Task<std::optional<QStringList>> playerNames() = 0;
};

// No way to reach media players: nothing is paused.
class NoMediaPlayers : public MediaPlayers {
public:
    QCoro::Task<void> pausePlaying() override { co_return; }
    QCoro::Task<void> resumePaused() override { co_return; }
    QCoro::Task<std::optional<QStringList>> playerNames() override { co_return std::nullopt; }
};

} // namespace scrivo
