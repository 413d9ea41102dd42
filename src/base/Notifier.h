#pragma once

#include <QObject>

namespace scrivo {

// A signal to co_await on: someone calls notify(), the awaiting coroutine resumes.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void notify() { emit notified(); }
signals:
    void notified();
};

} // namespace scrivo
