#pragma once

#include "base/Notifier.h"
#include "base/TaskScope.h"
#include "diagnostics/Doctor.h"

#include <QObject>

#include <memory>

namespace scrivo {

// "Check This Computer": the checks `scrivo --doctor` runs, from the settings.
// One run at a time: a second call while one runs gets that run's results.
// Main thread.
class ComputerCheck : public QObject {
    Q_OBJECT
public:
    // None: there is nothing to check.
    explicit ComputerCheck(std::shared_ptr<DiagnosticChecks> checks, QObject *parent = nullptr);
    ~ComputerCheck() override;

    // Results in the checks' order.
    QCoro::Task<QList<DiagnosticResult>> run();
    bool isRunning() const { return m_running; }

private:
    std::shared_ptr<DiagnosticChecks> m_checks;
    std::unique_ptr<Doctor> m_doctor;
    bool m_running = false;
    QList<DiagnosticResult> m_results;
    Notifier m_done;
    TaskScope m_tasks;
};

} // namespace scrivo
