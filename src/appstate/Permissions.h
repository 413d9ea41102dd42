#pragma once

#include "audio/AudioInput.h"
#include "base/SerialExecutor.h"
#include "base/TaskScope.h"
#include "insertion/PasteAccess.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

namespace scrivo {

// The two grants a dictation needs: a microphone and a way to paste
// ("Accessibility"). Each check asks another process (the sound server, the
// display server), so it runs on a worker; results arrive on the GUI thread.
class Permissions : public QObject {
    Q_OBJECT
public:
    Permissions(std::shared_ptr<AudioInput> microphone, std::shared_ptr<PasteAccess> paste,
                std::chrono::milliseconds pollInterval, QObject *parent = nullptr);
    ~Permissions() override;

    bool microphoneGranted() const { return m_microphoneGranted; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }

    QCoro::Task<void> refresh();
    // No prompt exists on Linux: re-check, and open the sound settings when there is still no input.
    QCoro::Task<void> requestMicrophone();
    // Checks every interval until input injection is available; replaced, never stacked.
    void startPolling();
    void stopPolling();
    bool isPolling() const { return m_poll.isActive(); }

signals:
    void changed();

private:
    QCoro::Task<bool> microphoneAvailable();
    QCoro::Task<bool> pasteAvailable();
    QCoro::Task<void> pollOnce();
    void setGrants(std::optional<bool> microphone, std::optional<bool> accessibility);

    std::shared_ptr<AudioInput> m_microphone;
    std::shared_ptr<PasteAccess> m_paste;
    bool m_microphoneGranted = false;
    bool m_accessibilityGranted = false;
    bool m_pollInFlight = false;
    QTimer m_poll;
    SerialExecutor m_executor;
    TaskScope m_tasks; // the checks' coroutines end with this object
};

} // namespace scrivo
