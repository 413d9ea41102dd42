/*
 * Checks for a microphone and a way to paste on one serial worker, and stores the answers on the
 * main thread. A full refresh asks for both, a microphone request for that one alone, and the poll
 * timer only for pasting. All of them end in setGrants(), which signals the views.
 */
#include "appstate/Permissions.h"

#include "base/Logging.h"


namespace scrivo {

Permissions::Permissions(std::shared_ptr<AudioInput> microphone, std::shared_ptr<PasteAccess> paste,
                         std::chrono::milliseconds pollInterval, QObject *parent)
    : QObject(parent), m_microphone(std::move(microphone)), m_paste(std::move(paste))
{
    m_poll.setInterval(pollInterval);
    connect(&m_poll, &QTimer::timeout, this, [this] { pollOnce(); });
}

Permissions::~Permissions() = default;

// The jobs share the probes, so one still running when Permissions goes touches nothing freed.
QCoro::Task<bool> Permissions::microphoneAvailable()
{
    QCoro::Task<bool> asking = m_executor.run([microphone = m_microphone] { return microphone->hasDefaultInput(); });
    co_return co_await asking;
}

QCoro::Task<bool> Permissions::pasteAvailable()
{
    QCoro::Task<bool> asking = m_executor.run([paste = m_paste] { return paste->isAvailable(); });
    co_return co_await asking;
}

// An absent argument leaves that grant as it was, so a check of one cannot reset the other. The
// signal goes out on each call, even if nothing changed.
void Permissions::setGrants(std::optional<bool> microphone, std::optional<bool> accessibility)
{
    if (microphone)
        m_microphoneGranted = *microphone;
    if (accessibility)
        m_accessibilityGranted = *accessibility;
    emit changed();
}

QCoro::Task<void> Permissions::refresh()
{
    QCoro::Task<bool> injection = m_tasks(pasteAvailable());
    const bool accessibility = co_await injection;
    QCoro::Task<bool> microphoneCheck = m_tasks(microphoneAvailable());
    const bool microphone = co_await microphoneCheck;
    if (!microphone)
        qCWarning(lcAudio) << "No microphone: the sound server is unreachable or has no input source";
    if (!accessibility)
        qCWarning(lcInsertion) << "Input injection is not available in this session";
    // Set together after both answers, so views see one change and no half-updated pair.
    setGrants(microphone, accessibility);
}

QCoro::Task<void> Permissions::requestMicrophone()
{
    QCoro::Task<bool> microphoneCheck = m_tasks(microphoneAvailable());
    const bool microphone = co_await microphoneCheck;
    setGrants(microphone, std::nullopt);
    if (!microphone)
        m_microphone->openSettings();
}

void Permissions::startPolling()
{
    // Starting again begins a full interval, so the first check comes one interval from now, not
    // at once.
    m_poll.stop();
    m_poll.start();
}

// Stops further ticks only: a check already under way still finishes and sets its grant.
void Permissions::stopPolling() { m_poll.stop(); }

QCoro::Task<void> Permissions::pollOnce()
{
    // With a one second interval and a check of three seconds, the ticks in between return here.
    if (m_pollInFlight)
        co_return; // a slow check is not stacked behind another
    m_pollInFlight = true;
    QCoro::Task<bool> injection = m_tasks(pasteAvailable());
    const bool granted = co_await injection;
    // Cleared before the signal, so a slot that restarts polling does not find the old check in
    // the way.
    m_pollInFlight = false;
    setGrants(std::nullopt, granted);
    if (granted)
        m_poll.stop();
}

} // namespace scrivo
