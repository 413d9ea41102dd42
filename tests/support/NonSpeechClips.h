#pragma once

#include "base/Samples.h"
#include "support/TestData.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <random>
#include <vector>

namespace scrivo::test {

// Holds with no speech in them, as a user makes them: silence, room noise,
// breathing, a cough, music, clicks and a hum (sox where it can make them).
struct Clip {
    const char *name;
    std::vector<float> samples;
};

// sox's synthesiser, repeatable (-R): `effects` after "-n -r 16000 -c 1 -b 16 out.wav".
inline std::vector<float> soxSynth(const QStringList &effects)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("n.wav"));
    QProcess::execute(QStringLiteral("sox"), QStringList{"-R", "-n", "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", out} + effects);
    return readWav16k(out);
}

inline std::vector<Clip> nonSpeechClips()
{
    std::vector<Clip> clips;
    clips.push_back({"silence", std::vector<float>(samplesPerSecond * 3, 0.0f)});
    clips.push_back({"room noise", soxSynth({"synth", "4", "brownnoise", "vol", "0.05"})});
    clips.push_back({"fan noise", soxSynth({"synth", "4", "pinknoise", "vol", "0.15"})});
    clips.push_back({"hiss", soxSynth({"synth", "3", "whitenoise", "vol", "0.1"})});
    // Breaths: band-limited noise swelling and fading every two and a half seconds.
    clips.push_back({"breathing", soxSynth({"synth", "6", "pinknoise", "sinc", "200-2500", "tremolo", "0.4", "100", "vol", "0.6"})});
    // A cough: two short bursts of loud noise.
    clips.push_back({"cough", soxSynth({"synth", "0.25", "brownnoise", "fade", "0.01", "0.25", "0.2", "pad", "1", "0.15",
                                        "repeat", "1", "pad", "0", "1.5", "vol", "0.8"})});
    clips.push_back({"chord", soxSynth({"synth", "4", "sine", "261.6", "sine", "329.6", "remix", "-", "tremolo", "3", "40", "vol", "0.4"})});
    clips.push_back({"melody", soxSynth({"synth", "0.4", "pluck", "440", ":", "synth", "0.4", "pluck", "494", ":", "synth", "0.4",
                                         "pluck", "523", ":", "synth", "0.4", "pluck", "587", ":", "synth", "0.8", "pluck", "659",
                                         "repeat", "2", "vol", "0.7"})});
    clips.push_back({"hum", soxSynth({"synth", "4", "sawtooth", "50", "lowpass", "400", "vol", "0.3"})});
    clips.push_back({"buzzer", soxSynth({"synth", "1", "square", "880", "vol", "0.2", "pad", "1", "1.5"})});
    // Clicks: sharp decaying taps at uneven intervals, as from a keyboard or a mouse.
    {
        std::vector<float> clicks(samplesPerSecond * 4, 0.0f);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> gap(1600, 8000);
        for (std::size_t at = 4000; at + 400 < clicks.size(); at += std::size_t(gap(random)))
            for (std::size_t i = 0; i < 400; ++i)
                clicks[at + i] = float(0.7 * std::exp(-double(i) / 40.0) * ((i % 7) < 3 ? 1 : -1));
        clips.push_back({"clicks", std::move(clicks)});
    }
    return clips;
}

// Short real answers, held as a user holds the key: a little silence on each side.
struct Answer {
    const char *voice;
    const char *text;
};
inline const std::vector<Answer> &shortAnswers()
{
    static const std::vector<Answer> answers = {
        {"en-us", "Yes."},      {"en-gb", "Yes."},  {"en-us", "No."},     {"en-us", "Thank you."},
        {"en-gb", "Thank you."}, {"en-us", "Thanks."}, {"en-us", "Okay."}, {"en-gb", "Sure."},
        {"en-us", "Bye."},      {"en-us+f3", "Thank you."},
    };
    return answers;
}

inline std::vector<float> heldAnswer(const Answer &a)
{
    std::vector<float> samples(8000, 0.0f);
    const auto spoken = speak(a.text, a.voice);
    samples.insert(samples.end(), spoken.begin(), spoken.end());
    samples.insert(samples.end(), 8000, 0.0f);
    return samples;
}

} // namespace scrivo::test
