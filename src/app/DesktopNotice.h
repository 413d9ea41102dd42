#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

namespace scrivo {

// A message through the desktop's notification service, for what the user
// must learn while Scrivo is going away (its tray icon with it). Resolves
// once the service has taken it, or after `limit` when nothing answers.
QCoro::Task<void> showDesktopNotice(QString message, std::chrono::milliseconds limit);

} // namespace scrivo
