#pragma once

#include "audio/PrivatePulseServer.h"
#include "support/TestData.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace scrivo::test {

// Plays an espeak-ng sentence, then a second of silence, into the private
// server's microphone at about real time; returns when it has been played.
inline void speakInto(PrivatePulseServer &server, const char *sentence, const char *voice = "en", int wordsPerMinute = 0)
{
    const std::vector<float> samples = speak(sentence, voice, wordsPerMinute);
    std::vector<std::int16_t> speech(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        speech[i] = std::int16_t(samples[i] * 32767);
    const std::size_t piece = 320;
    for (std::size_t at = 0; at < speech.size() + 16000; at += piece) {
        std::vector<std::int16_t> chunk(piece, 0);
        for (std::size_t i = 0; i < piece && at + i < speech.size(); ++i)
            chunk[i] = speech[at + i];
        server.write(chunk);
        std::this_thread::sleep_for(std::chrono::milliseconds(19));
    }
}

} // namespace scrivo::test
