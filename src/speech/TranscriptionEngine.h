#pragma once

#include "speech/DictationLanguage.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <vector>

namespace scrivo {

// Turns 16 kHz mono samples into cleaned text with one loaded model.
class TranscriptionEngine {
public:
    virtual ~TranscriptionEngine() = default;
    virtual QCoro::Task<void> loadModel(QString id) = 0;
    virtual QCoro::Task<QString> transcribe(std::vector<float> audioBuffer, DictationLanguage language) = 0;
    virtual QCoro::Task<void> unloadModel() = 0;
    // A recording has started; its transcription follows when it ends (the
    // engine may measure the machine meanwhile). Returns at once.
    virtual void dictationStarted() {}

    QCoro::Task<QString> transcribe(std::vector<float> audioBuffer)
    {
        return transcribe(std::move(audioBuffer), DictationLanguage::english);
    }
};

} // namespace scrivo
