#pragma once

#include "base/Logging.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

namespace scrivo {

// Platform seam for the desktop's notifications: what the user must learn
// while Scrivo is going away (its tray icon with it).
class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;
    // Resolves once the desktop has taken the message, or after `limit` when
    // nothing answers. Never throws.
    virtual QCoro::Task<void> show(QString message, std::chrono::milliseconds limit) = 0;
};

// Nowhere to show it: the message goes to the log, which keeps it.
class NoDesktopNotifications : public DesktopNotifications {
public:
    QCoro::Task<void> show(QString message, std::chrono::milliseconds) override
    {
        qCWarning(lcApp).noquote() << "No notification service to tell the user:" << message;
        co_return;
    }
};

} // namespace scrivo
