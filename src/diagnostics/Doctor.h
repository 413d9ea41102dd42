#pragma once

#include "base/TaskScope.h"
#include "base/Notifier.h"
#include "diagnostics/DiagnosticResult.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace scrivo {

// One check of this computer. A blocking check runs on a thread of its own
// (it may ask the sound server, the display server or the bus); a check that
// needs the GUI thread (a window of its own) is a coroutine there. Either
// gives one or more results.
struct DiagnosticCheck {
    QString name;
    std::function<QList<DiagnosticResult>()> blocking;
    std::function<QCoro::Task<QList<DiagnosticResult>>()> onMainThread;
    std::chrono::milliseconds limit{8000};
};

// Where the checks of this computer come from, made afresh for each run.
class DiagnosticChecks {
public:
    virtual ~DiagnosticChecks() = default;
    virtual QList<DiagnosticCheck> make() = 0;
};

// Runs the checks side by side, each bounded by its limit: a check that has
// not answered by then is reported as such, so the whole run ends within the
// longest limit. Results come in the order of the checks. Main thread.
class Doctor : public QObject {
    Q_OBJECT
public:
    explicit Doctor(QList<DiagnosticCheck> checks, QObject *parent = nullptr);
    ~Doctor() override;

    QCoro::Task<QList<DiagnosticResult>> run();

private:
    QCoro::Task<void> runOnMainThread(int index);
    void finish(int index, QList<DiagnosticResult> results);

    struct Alive;
    QList<DiagnosticCheck> m_checks;
    QList<std::optional<QList<DiagnosticResult>>> m_results;
    int m_pending = 0;
    Notifier m_progress;
    std::shared_ptr<Alive> m_alive;
    TaskScope m_tasks; // the main-thread checks end with the doctor
};

} // namespace scrivo
