/*
 * Turns the cleanup settings into one post-processing run: it picks the prompt, appends the
 * glossary, builds the client for the chosen provider and hands both to a wrapper that applies the
 * time limit. The client gets a callback for its key instead of the key itself, so the keychain is
 * asked only when that callback runs.
 */
#include "cleanup/CleanupChain.h"

#include "cleanup/ProviderClients.h"
#include "cleanup/TimeoutFallbackPostProcessor.h"

namespace scrivo {

namespace {

// Reads the key afresh for each request; the store is shared, never the key.
ApiKeyProvider keySource(std::shared_ptr<AsyncKeychain> keys, const QString &account)
{
    // The callback holds its own shared pointer and account name, so it stays valid after
    // makeClient() returns.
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
    // Reached only when the provider holds a value outside the enum.
    return nullptr;
}

} // namespace

QString withGlossary(const QString &systemPrompt, const QString &glossary)
{
    // A glossary of nothing but spaces or line breaks counts as empty, so the prompt gets no
    // heading without words under it.
    if (glossary.trimmed().isEmpty())
        return systemPrompt;
    return systemPrompt + QStringLiteral("\n\nThe speaker uses these words and names; spell them exactly as written "
                                         "here when they occur:\n")
           + glossary.trimmed();
}

QCoro::Task<PostProcessingOutcome> runCleanupChain(PostProcessingSettings settings, QString rawText,
                                                   std::shared_ptr<AsyncKeychain> keys,
                                                   QNetworkAccessManager *network, std::chrono::milliseconds timeout,
                                                   QString glossary)
{
    const auto preset = settings.activePreset();
    // activePreset() is empty only when the preset list is; the first built-in prompt then stands
    // in.
    const QString systemPrompt =
        withGlossary(preset ? preset->systemPrompt : PromptPreset::defaults().first().systemPrompt, glossary);
    // Lives in the coroutine frame, so the wrapper and its client last until the awaited run has
    // ended.
    TimeoutFallbackPostProcessor limited(makeClient(settings, keys, network), timeout);
    co_return co_await limited.processWithFallback(rawText, systemPrompt);
}

} // namespace scrivo
