/*
 * Brings the players to the last state asked for, one call at a time: setQuiet records the wish,
 * and follow loops until what was done matches it.
 */
#include "audio/QuietMedia.h"

namespace scrivo {

QuietMedia::QuietMedia(std::shared_ptr<MediaPlayers> players, QObject *parent)
    : QObject(parent), m_players(std::move(players))
{
}

void QuietMedia::setQuiet(bool quiet)
{
    m_wanted = quiet;
    if (!m_following)
        follow();
}

QCoro::Task<void> QuietMedia::follow()
{
    m_following = true;
    while (m_done != m_wanted) {
        // Copied because m_wanted may change during the wait; m_done must record what this step
        // did, so the loop notices the difference.
        const bool quiet = m_wanted;
        QCoro::Task<void> step = m_tasks(quiet ? m_players->pausePlaying() : m_players->resumePaused());
        co_await step;
        m_done = quiet;
    }
    m_following = false;
    m_settled.notify();
}

QCoro::Task<void> QuietMedia::settled()
{
    while (m_following || m_done != m_wanted) {
        if (!m_following)
            follow();
        QCoro::Task<void> woken = m_tasks(m_settled);
        co_await woken;
    }
}

} // namespace scrivo
