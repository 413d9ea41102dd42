#pragma once

#include "audio/AudioInput.h"
#include "base/Error.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace scrivo::test {

// Records the streams it was asked to open and lets a test play buffers into
// the newest one, as the sound library's thread would.
class FakeAudioInput : public AudioInput {
public:
    // What the fake remembers of each stream; outlives the stream itself.
    struct Record {
        BufferHandler handler;
        FailureHandler onFailure;
        std::atomic<bool> stopped{false};
    };
    struct Stream : AudioInputStream {
        std::shared_ptr<Record> record;
        ~Stream() override { stop(); }
        void stop() override { record->stopped = true; }
    };

    std::unique_ptr<AudioInputStream> open(BufferHandler onBuffer, FailureHandler onFailure) override
    {
        std::lock_guard lock(mutex);
        ++opens;
        if (failWith)
            throw *failWith;
        auto stream = std::make_unique<Stream>();
        stream->record = std::make_shared<Record>();
        stream->record->handler = std::move(onBuffer);
        stream->record->onFailure = std::move(onFailure);
        streams.push_back(stream->record);
        return stream;
    }
    void setConfigurationChangeHandler(std::function<void()> handler) override
    {
        std::lock_guard lock(mutex);
        changeHandler = std::move(handler);
    }
    bool hasDefaultInput() override
    {
        std::lock_guard lock(mutex);
        return !failWith;
    }
    std::vector<AudioSource> sources() override
    {
        std::lock_guard lock(mutex);
        return offered;
    }
    void setPreferredSource(const QString &name) override
    {
        std::lock_guard lock(mutex);
        preferred = name;
    }
    void openSettings() override { ++settingsOpened; }
    std::optional<AudioSource> sourceInUseIfNotDefault() override
    {
        std::lock_guard lock(mutex);
        return inUse;
    }

    // Plays 16 kHz mono samples into the newest stream if it is still running.
    void play(const std::vector<float> &samples)
    {
        std::shared_ptr<Record> stream;
        {
            std::lock_guard lock(mutex);
            stream = streams.empty() ? nullptr : streams.back();
        }
        if (stream && !stream->stopped)
            stream->handler({{16000, 1, SampleType::float32}, samples.data(), samples.size()});
    }
    // Breaks the newest stream, as a vanished sound server would.
    void breakStream(const QString &reason)
    {
        std::shared_ptr<Record> stream;
        {
            std::lock_guard lock(mutex);
            stream = streams.empty() ? nullptr : streams.back();
        }
        if (stream && stream->onFailure)
            stream->onFailure(reason);
    }
    void notifyChange()
    {
        std::function<void()> handler;
        {
            std::lock_guard lock(mutex);
            handler = changeHandler;
        }
        if (handler)
            handler();
    }

    std::mutex mutex;
    int opens = 0;
    std::vector<std::shared_ptr<Record>> streams;
    std::optional<ScrivoError> failWith;
    std::function<void()> changeHandler;
    std::vector<AudioSource> offered; // the sources the sound server lists
    QString preferred;                // the source asked for last
    std::optional<AudioSource> inUse; // what a recording uses when it is not the default
    std::atomic<int> settingsOpened{0};
};

} // namespace scrivo::test
