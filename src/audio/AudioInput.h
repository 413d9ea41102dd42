#pragma once

#include "audio/AudioFormat.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace scrivo {

// One running record stream from the default input. Destroying it (or
// calling stop) ends it; no callback runs after stop() returns.
class AudioInputStream {
public:
    virtual ~AudioInputStream() = default;
    virtual void stop() = 0;
};

// Platform seam for the microphone. `open` starts a record stream from the
// default source in its native rate and channel count; `onBuffer` runs on the
// sound library's thread for every captured fragment (about 1024 frames).
// Throws ScrivoError(ErrorKind::noAudioInput, "No active audio input device
// available.") when there is no usable input, or the sound server's own error.
// A microphone the sound server offers: its name and what a person reads.
struct AudioSource {
    QString name;
    QString description;
    bool operator==(const AudioSource &) const = default;
};

// The sound server as a check of this computer reports it.
struct AudioServerInfo {
    QString server;        // its name and version
    QString defaultSource; // what a person reads; empty when there is none
    bool defaultUsable = false; // a real input, not the echo of an output
};

class AudioInput {
public:
    using BufferHandler = std::function<void(const AudioBufferView &)>;
    // The stream broke (the sound server went away, the device vanished:
    // a recording never moves to another microphone on its own);
    // called once, on the sound library's thread, with a one-line reason.
    using FailureHandler = std::function<void(const QString &reason)>;
    virtual ~AudioInput() = default;
    virtual std::unique_ptr<AudioInputStream> open(BufferHandler onBuffer, FailureHandler onFailure) = 0;
    // Called on any thread when the sound server's sources or the server change.
    virtual void setConfigurationChangeHandler(std::function<void()> handler) = 0;
    // True when the sound server is reachable and has a default source.
    virtual bool hasDefaultInput() = 0;
    // The input sources (not the monitors of outputs); may block, any thread.
    virtual std::vector<AudioSource> sources() { return {}; }
    // Records from this source from the next `open` on; empty, or a source
    // that is gone, means the system default. Any thread.
    virtual void setPreferredSource(const QString &name) { (void)name; }
    // The source the next `open` records from when that is not the system
    // default (the chosen microphone, while it is there); none otherwise.
    // May block, any thread.
    virtual std::optional<AudioSource> sourceInUseIfNotDefault() { return std::nullopt; }
    // The server and its default source; none when no server answers. May block, any thread.
    virtual std::optional<AudioServerInfo> serverInfo() { return std::nullopt; }
    // Opens the desktop's sound settings, where an input is chosen and unmuted.
    virtual void openSettings() {}
};

// No sound server to record from: nothing is opened, and opening says why.
class NoAudioInput : public AudioInput {
public:
    std::unique_ptr<AudioInputStream> open(BufferHandler, FailureHandler) override;
    void setConfigurationChangeHandler(std::function<void()>) override {}
    bool hasDefaultInput() override { return false; }
};

} // namespace scrivo
