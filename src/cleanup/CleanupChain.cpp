#include "cleanup/CleanupChain.h"

#include "cleanup/ProviderClients.h"
#include "cleanup/TimeoutFallbackPostProcessor.h"

namespace scrivo {

namespace {

// Reads the key afresh for each request; the store is shared, never the key.
ApiKeyProvider keySource(std::shared_ptr<AsyncKeychain> keys, const QString &account)
{
    return [keys, account] { return keys->readString(account); };
}

std::shared_ptr<const PostProcessor> makeClient(const PostProcessingSettings &settings,
                                                const std::shared_ptr<AsyncKeychain> &keys,
                                                QNetworkAccessManager *network)
{
    switch (settings.provider.value()) {
    case AIProvider::ollama:
        return std::make_shared<OllamaPostProcessor>(settings.ollamaBaseURL, settings.ollamaModel, network);
    case AIProvider::openAI:
        return std::make_shared<OpenAIPostProcessor>(settings.openAIBaseURL, settings.openAIModel,
                                                     keySource(keys, openAIKeyAccount), network);
    case AIProvider::anthropic:
        return std::make_shared<AnthropicPostProcessor>(settings.anthropicModel, keySource(keys, anthropicKeyAccount),
                                                        network);
    }
    return nullptr;
}

} // namespace

QCoro::Task<PostProcessingOutcome> runCleanupChain(PostProcessingSettings settings, QString rawText,
                                                   std::shared_ptr<AsyncKeychain> keys,
                                                   QNetworkAccessManager *network, double timeoutSeconds)
{
    const auto preset = settings.activePreset();
    const QString systemPrompt = preset ? preset->systemPrompt : PromptPreset::defaults().first().systemPrompt;
    TimeoutFallbackPostProcessor limited(makeClient(settings, keys, network), timeoutSeconds);
    co_return co_await limited.processWithFallback(rawText, systemPrompt);
}

} // namespace scrivo
