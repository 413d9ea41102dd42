#pragma once

#include "base/TaskScope.h"
#include "updates/UpdateChecker.h"

#include <QObject>

#include <memory>
#include <optional>

namespace scrivo {

// The one update check that the settings and the popover reach. A check asked
// for while one runs is not started twice; the window shows the one running.
class SoftwareUpdaterManager : public QObject {
    Q_OBJECT
public:
    // Without a checker, updates come from the package manager.
    explicit SoftwareUpdaterManager(std::unique_ptr<UpdateChecker> checker, QObject *parent = nullptr);

    bool canCheckForUpdates() const { return !m_checking; }
    bool isConfigured() const { return m_checker && m_checker->source().isConfigured(); }
    QString feedHost() const { return m_checker ? m_checker->source().feed.host() : QString(); }
    QString currentVersion() const { return m_checker ? m_checker->currentVersion() : QString(); }
    const std::optional<UpdateCheckResult> &lastResult() const { return m_lastResult; }

    void checkForUpdates();

signals:
    void checkStarted();
    void checkFinished(const scrivo::UpdateCheckResult &result);

private:
    QCoro::Task<void> run();

    std::unique_ptr<UpdateChecker> m_checker;
    std::optional<UpdateCheckResult> m_lastResult;
    bool m_checking = false;
    TaskScope m_tasks; // a check under way ends with this object
};

} // namespace scrivo
