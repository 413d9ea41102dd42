/*
 * Runs one set of checks at a time and shares its outcome. The first caller builds a Doctor and
 * awaits it; later callers wait on the notifier and take a copy of the stored results.
 */
#include "appstate/ComputerCheck.h"

namespace scrivo {

ComputerCheck::ComputerCheck(std::shared_ptr<DiagnosticChecks> checks, QObject *parent)
    : QObject(parent), m_checks(std::move(checks))
{
}

ComputerCheck::~ComputerCheck() = default;

QCoro::Task<QList<DiagnosticResult>> ComputerCheck::run()
{
    if (m_running) {
        // A loop, since a new run may have begun before this waiter resumes.
        while (m_running) {
            QCoro::Task<void> done = m_tasks(m_done);
            co_await done;
        }
        QList<DiagnosticResult> earlier = m_results; // a copy: GCC 12 and members in co_return
        co_return earlier;
    }
    m_running = true;
    m_doctor = std::make_unique<Doctor>(m_checks ? m_checks->make() : QList<DiagnosticCheck>());
    QList<DiagnosticResult> results;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<DiagnosticResult>> running = m_tasks(m_doctor->run());
        results = co_await running;
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception(); // those waiting get no results, not a wait forever
    }
    // Results and flag are set before the notify, so a woken waiter finds both settled.
    m_results = results;
    m_running = false;
    m_done.notify();
    if (failure)
        std::rethrow_exception(failure);
    co_return results;
}

} // namespace scrivo
