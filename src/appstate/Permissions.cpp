#include "appstate/Permissions.h"

#include "base/Logging.h"

#include <QPointer>

namespace scrivo {

Permissions::Permissions(Probes probes, QObject *parent) : QObject(parent), m_probes(std::move(probes))
{
    m_poll.setInterval(m_probes.pollInterval);
    connect(&m_poll, &QTimer::timeout, this, [this] { pollOnce(); });
}

Permissions::~Permissions() = default;

QCoro::Task<bool> Permissions::check(const std::function<bool()> &probe)
{
    if (!probe)
        co_return false;
    QCoro::Task<bool> asking = m_executor.run(probe);
    co_return co_await asking;
}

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
    QPointer<Permissions> self(this);
    QCoro::Task<bool> injection = check(m_probes.inputInjectionAvailable);
    const bool accessibility = co_await injection;
    if (!self)
        co_return;
    QCoro::Task<bool> microphoneCheck = check(m_probes.microphoneAvailable);
    const bool microphone = co_await microphoneCheck;
    if (!self)
        co_return;
    if (!microphone)
        qCWarning(lcAudio) << "No microphone: the sound server is unreachable or has no input source";
    if (!accessibility)
        qCWarning(lcInsertion) << "Input injection is not available in this session";
    setGrants(microphone, accessibility);
}

QCoro::Task<void> Permissions::requestMicrophone()
{
    QPointer<Permissions> self(this);
    QCoro::Task<bool> microphoneCheck = check(m_probes.microphoneAvailable);
    const bool microphone = co_await microphoneCheck;
    if (!self)
        co_return;
    setGrants(microphone, std::nullopt);
    if (!microphone && m_probes.openMicrophoneSettings)
        m_probes.openMicrophoneSettings();
}

void Permissions::openAccessibilitySettings()
{
    if (m_probes.openAccessibilitySettings)
        m_probes.openAccessibilitySettings();
    startPolling();
}

void Permissions::startPolling()
{
    m_poll.stop();
    m_poll.start();
}

void Permissions::stopPolling() { m_poll.stop(); }

QCoro::Task<void> Permissions::pollOnce()
{
    if (m_pollInFlight)
        co_return; // a slow check is not stacked behind another
    m_pollInFlight = true;
    QPointer<Permissions> self(this);
    QCoro::Task<bool> injection = check(m_probes.inputInjectionAvailable);
    const bool granted = co_await injection;
    if (!self)
        co_return;
    m_pollInFlight = false;
    setGrants(std::nullopt, granted);
    if (granted)
        m_poll.stop();
}

} // namespace scrivo
