#pragma once

#include "cleanup/KeychainStoring.h"
#include "cleanup/PostProcessingSettings.h"
#include "cleanup/PostProcessor.h"

#include <memory>

class QNetworkAccessManager;

namespace scrivo {

// The instruction with the user's words to spell as written (one per line)
// after it; the instruction unchanged when there are none.
QString withGlossary(const QString &systemPrompt, const QString &glossary);

// Builds a client for the settings' provider with the active preset's prompt
// (and the glossary, when given) and runs it within the time limit. Nothing
// is cached, so a change in the settings applies to the next call. Never fails.
QCoro::Task<PostProcessingOutcome> runCleanupChain(PostProcessingSettings settings, QString rawText,
                                                   std::shared_ptr<AsyncKeychain> keys,
                                                   QNetworkAccessManager *network, std::chrono::milliseconds timeout,
                                                   QString glossary = {});

} // namespace scrivo
