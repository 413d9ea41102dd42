/*
 * Runs a list of checks at the same time and gathers their findings in list order. run() starts a
 * time limit for each check, then starts the check as a main-thread coroutine or on a detached
 * thread. Both ways, and the time limit too, end in finish(), which takes the first answer for an
 * index and wakes run(). Detached threads never touch the Doctor themselves: they queue their
 * results to the main thread, where the shared Alive record tells whether it still exists.
 */
#include "diagnostics/Doctor.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <thread>

namespace scrivo {

// Reached from check threads that may outlive the doctor: they hand their
// results to the main thread, which looks here whether anyone still waits.
struct Doctor::Alive {
    QPointer<Doctor> doctor;
};

Doctor::Doctor(QList<DiagnosticCheck> checks, QObject *parent)
    : QObject(parent), m_checks(std::move(checks)), m_alive(std::make_shared<Alive>())
{
    m_alive->doctor = this;
}

// Clears the record before the members go; the QPointer by itself would turn null only later, in
// QObject's destructor.
Doctor::~Doctor() { m_alive->doctor = nullptr; }

namespace {

QList<DiagnosticResult> failedWith(const QString &check, const QString &why)
{
    return {{DiagnosticResult::Level::fail, check, QCoreApplication::translate("Doctor", "the check itself failed: %1").arg(why),
             QString()}};
}

} // namespace

void Doctor::finish(int index, QList<DiagnosticResult> results)
{
    if (index < 0 || index >= m_results.size() || m_results[index])
        return; // already answered, or timed out
    // The result and the count are updated before the notification, so run() sees both when it
    // wakes.
    m_results[index] = std::move(results);
    --m_pending;
    m_progress.notify();
}

QCoro::Task<void> Doctor::runOnMainThread(int index)
{
    const QString name = m_checks[index].name;
    QList<DiagnosticResult> results;
    try {
        // Started through m_tasks, which ends the check with the doctor. An exception from making
        // the task is caught below as well.
        QCoro::Task<QList<DiagnosticResult>> checking = m_tasks(m_checks[index].onMainThread());
        results = co_await checking;
    } catch (const std::exception &e) {
        results = failedWith(name, QString::fromUtf8(e.what()));
    }
    finish(index, results);
}

QCoro::Task<QList<DiagnosticResult>> Doctor::run()
{
    // Must be set up before the first check starts: a coroutine that never suspends calls finish()
    // inside the loop below, and an index outside m_results would be dropped.
    m_results = QList<std::optional<QList<DiagnosticResult>>>(m_checks.size());
    m_pending = int(m_checks.size());
    for (int i = 0; i < m_checks.size(); ++i) {
        const DiagnosticCheck &check = m_checks[i];
        const QString name = check.name;
        // Cuts off fractions for the message: 8000 ms gives 8, and 1500 ms gives 1.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(check.limit).count();
        // With this as context, the timer does nothing once the doctor is gone. If the check has
        // answered earlier, finish() ignores the late call.
        QTimer::singleShot(check.limit, this, [this, i, name, seconds] {
            finish(i, {{DiagnosticResult::Level::fail, name,
                        QCoreApplication::translate("Doctor", "no answer within %n s", nullptr, int(seconds)),
                        QCoreApplication::translate("Doctor", "run the check again; if it keeps hanging, the service "
                                                              "it asks does not answer")}});
        });
        // onMainThread wins if a check has both functions.
        if (check.onMainThread) {
            runOnMainThread(i);
        } else if (check.blocking) {
            // A thread of its own, left behind if it hangs: no pool waits for it.
            std::thread([job = check.blocking, name, i, alive = m_alive] {
                // Works only on copies of the job, name and index, since the doctor and its list
                // of checks may be gone before the job returns.
                QList<DiagnosticResult> results;
                try {
                    results = job();
                } catch (const std::exception &e) {
                    results = failedWith(name, QString::fromUtf8(e.what()));
                }
                QMetaObject::invokeMethod(QCoreApplication::instance(), [alive, i, results] {
                    // Read here on the main thread, where the destructor clears it too, so no lock
                    // is needed.
                    if (alive->doctor)
                        alive->doctor->finish(i, results);
                }, Qt::QueuedConnection);
            }).detach();
        } else {
            // A check without a function answers with nothing, so that m_pending still reaches
            // zero.
            finish(i, {});
        }
    }
    // Each finish() wakes this loop once, hence the repeated test. If all have answered already,
    // it does not wait at all.
    while (m_pending > 0) {
        QCoro::Task<void> progressing = m_tasks(m_progress);
        co_await progressing;
    }
    QList<DiagnosticResult> all;
    for (const auto &results : m_results)
        all += results.value_or(QList<DiagnosticResult>());
    co_return all;
}

} // namespace scrivo
