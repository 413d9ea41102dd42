#include "cleanup/PostProcessor.h"

namespace scrivo {

// The platform's generic sentence for an error without a description of its own.
PostProcessingError::PostProcessingError(Case c, int statusCode)
    : ScrivoError(QStringLiteral("Scrivo.PostProcessingError"), static_cast<int>(c),
                  QStringLiteral("The operation couldn't be completed. (Scrivo.PostProcessingError error %1.)")
                      .arg(static_cast<int>(c))),
      m_case(c), m_statusCode(statusCode)
{
}

} // namespace scrivo
