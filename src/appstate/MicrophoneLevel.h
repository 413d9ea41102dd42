#pragma once

#include "audio/AudioLevelMeter.h"
#include "base/TaskScope.h"

#include <QObject>
#include <QString>

#include <memory>

namespace scrivo {

// The microphone's level (0 to 1) for the setup's "say something", heard
// between start and stop on a stream of its own; the problem says why it
// cannot listen. Main thread.
class MicrophoneLevel : public QObject {
    Q_OBJECT
public:
    // None: there is nothing to listen with, and no level is shown.
    explicit MicrophoneLevel(std::shared_ptr<AudioLevelMeter> meter, QObject *parent = nullptr);

    bool canShow() const { return bool(m_meter); }
    QCoro::Task<void> start();
    void stop();
    float level() const { return m_level; }
    const QString &problem() const { return m_problem; }

signals:
    void changed();

private:
    std::shared_ptr<AudioLevelMeter> m_meter;
    float m_level = 0;
    QString m_problem;
    quint64 m_run = 0; // levels of an earlier run are dropped
    TaskScope m_tasks;
};

} // namespace scrivo
