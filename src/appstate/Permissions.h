#pragma once

#include "base/SerialExecutor.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace scrivo {

// The two grants a dictation needs: a microphone and a way to paste
// ("Accessibility"). Each check asks another process (the sound server, the
// display server), so it runs on a worker; results arrive on the GUI thread.
class Permissions : public QObject {
    Q_OBJECT
public:
    struct Probes {
        std::function<bool()> microphoneAvailable;     // any thread
        std::function<bool()> inputInjectionAvailable; // any thread
        std::function<void()> openMicrophoneSettings;
        std::function<void()> openAccessibilitySettings;
        std::chrono::milliseconds pollInterval{1000};
    };

    explicit Permissions(Probes probes, QObject *parent = nullptr);
    ~Permissions() override;

    bool microphoneGranted() const { return m_microphoneGranted; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }

    QCoro::Task<void> refresh();
    // No prompt exists on Linux: re-check, and open the sound settings when there is still no input.
    QCoro::Task<void> requestMicrophone();
    void openAccessibilitySettings();
    // Checks every interval until input injection is available; replaced, never stacked.
    void startPolling();
    void stopPolling();
    bool isPolling() const { return m_poll.isActive(); }

signals:
    void changed();

private:
    QCoro::Task<bool> check(const std::function<bool()> &probe);
    QCoro::Task<void> pollOnce();
    void setGrants(std::optional<bool> microphone, std::optional<bool> accessibility);

    Probes m_probes;
    bool m_microphoneGranted = false;
    bool m_accessibilityGranted = false;
    bool m_pollInFlight = false;
    QTimer m_poll;
    SerialExecutor m_executor;
};

} // namespace scrivo
