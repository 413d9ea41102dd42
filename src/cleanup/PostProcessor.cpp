/*
 * Turns a failure case into its user-facing phrase once, at construction, and hands that to
 * ScrivoError, so only the case and status code are kept beside it.
 */
#include "cleanup/PostProcessor.h"

#include <QCoreApplication>

namespace scrivo {

namespace {

// Only httpError reads statusCode and only timeout reads limit, so the other cases can pass the
// defaults. The limit is shown in seconds with its fraction: 8000 ms gives 8, 1500 ms gives 1.5.
QString describe(PostProcessingError::Case c, int statusCode, std::chrono::milliseconds limit)
{
    switch (c) {
    case PostProcessingError::Case::httpError: return QCoreApplication::translate("PostProcessor", "the server answered %1").arg(statusCode);
    case PostProcessingError::Case::missingAPIKey:
        return QCoreApplication::translate("PostProcessor", "no API key is saved for this provider; add one in Settings → AI Cleanup");
    case PostProcessingError::Case::keyringUnavailable:
        return QCoreApplication::translate("PostProcessor", "the system keyring did not answer, so the API key could not be read; unlock or "
                              "start the keyring, then dictate again");
    case PostProcessingError::Case::invalidResponse: return QCoreApplication::translate("PostProcessor", "the server's reply held no text");
    case PostProcessingError::Case::timeout: return QCoreApplication::translate("PostProcessor", "timed out after %1 s")
                                                      .arg(std::chrono::duration<double>(limit).count());
    }
    // Reached only by a value outside the enumerators, which then gets an empty description.
    return {};
}

} // namespace

PostProcessingError::PostProcessingError(Case c, int statusCode, std::chrono::milliseconds limit)
    : ScrivoError(ErrorKind::cleanup, describe(c, statusCode, limit)),
      m_case(c), m_statusCode(statusCode)
{
}

} // namespace scrivo
