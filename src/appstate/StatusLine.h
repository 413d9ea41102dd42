#pragma once

#include "dictation/DictationPipeline.h"

#include <QObject>
#include <QString>

#include <optional>

namespace scrivo {

// The one status or error line that the HUD and the popover show.
class StatusLine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<QString> &message() const { return m_message; }
    StatusKind kind() const { return m_kind; }

    void set(std::optional<QString> message, StatusKind kind = StatusKind::problem)
    {
        m_message = std::move(message);
        m_kind = kind;
        emit changed();
    }
    // A later choice of language or model answers the English-only warning.
    void clearEnglishOnlyWarning()
    {
        if (m_message && m_kind == StatusKind::englishOnlyWarning)
            set(std::nullopt);
    }

signals:
    void changed();

private:
    std::optional<QString> m_message;
    StatusKind m_kind = StatusKind::problem;
};

} // namespace scrivo
