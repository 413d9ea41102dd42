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

    QCoro::Task<QString> transcribe(std::vector<float> audioBuffer)
    {
        return transcribe(std::move(audioBuffer), DictationLanguage::english);
    }
};

} // namespace scrivo
