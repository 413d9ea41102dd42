/*
 * Passes levels from the meter's thread to the main thread and signals each change. Start and stop
 * both raise a run number, and a level or a start result carrying an older number is dropped.
 */
#include "appstate/MicrophoneLevel.h"

#include "base/Error.h"
#include "base/Logging.h"

#include <QCoreApplication>
#include <QPointer>

namespace scrivo {

MicrophoneLevel::MicrophoneLevel(std::shared_ptr<AudioLevelMeter> meter, QObject *parent)
    : QObject(parent), m_meter(std::move(meter))
{
}

QCoro::Task<void> MicrophoneLevel::start()
{
    if (!m_meter)
        co_return;
    QPointer<MicrophoneLevel> self(this); // the level comes from the sound library's thread
    const quint64 run = ++m_run;
    auto handler = [self, run](float level) {
        QMetaObject::invokeMethod(qApp, [self, run, level] {
            // Checked on the main thread, when the queued call runs: the object may be gone or the
            // run over by then.
            if (!self || self->m_run != run)
                return;
            self->m_level = level;
            emit self->changed();
        }, Qt::QueuedConnection);
    };
    const std::shared_ptr<AudioLevelMeter> meter = m_meter;
    QString problem;
    try {
        QCoro::Task<void> starting = m_tasks(meter->start(handler));
        co_await starting;
    } catch (const ScrivoError &error) {
        problem = error.description();
    }
    // A stop or another start came during the wait and owns the state now, so this outcome must
    // not overwrite it.
    if (m_run != run)
        co_return;
    if (!problem.isEmpty())
        qCWarning(lcAudio).noquote() << "The microphone level could not be shown:" << problem;
    m_problem = problem;
    m_level = 0;
    emit changed();
}

void MicrophoneLevel::stop()
{
    if (!m_meter)
        return;
    ++m_run;
    QCoro::Task<void> stopping = m_meter->stop(); // the meter's worker finishes it
    Q_UNUSED(stopping);
    m_level = 0;
    emit changed();
}

} // namespace scrivo
