#pragma once

#include "base/Error.h"
#include "base/Notifier.h"
#include "speech/TranscriptionEngine.h"

#include <optional>

namespace scrivo::test {

// An engine whose loads and unloads take as long as the test says: each
// waits for its gate, when one is set. Transcribing answers with the name of
// the engine and the model it holds, or fails when none is loaded.
class GatedEngine : public TranscriptionEngine {
public:
    explicit GatedEngine(QString name) : m_name(std::move(name)) {}

    std::optional<QString> loaded;
    Notifier *loadGate = nullptr;
    Notifier *unloadGate = nullptr;

    QCoro::Task<void> loadModel(QString id) override
    {
        if (loadGate)
            co_await loadGate->wait();
        loaded = id;
    }
    QCoro::Task<void> unloadModel() override
    {
        if (unloadGate)
            co_await unloadGate->wait();
        loaded.reset();
    }
    QCoro::Task<TranscriptionResult> transcribe(TranscriptionRequest) override
    {
        if (!loaded)
            throw ScrivoError(ErrorKind::modelUnavailable, m_name + QStringLiteral(" has no model"));
        TranscriptionResult result;
        result.text = m_name + QLatin1Char(' ') + *loaded;
        co_return result;
    }

private:
    QString m_name;
};

} // namespace scrivo::test
