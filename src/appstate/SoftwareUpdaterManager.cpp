/*
 * Runs one update check at a time as a coroutine and reports to its listeners through signals and
 * the stored last result.
 */
#include "appstate/SoftwareUpdaterManager.h"


namespace scrivo {

SoftwareUpdaterManager::SoftwareUpdaterManager(std::unique_ptr<UpdateChecker> checker, QObject *parent)
    : QObject(parent), m_checker(std::move(checker))
{
}

void SoftwareUpdaterManager::checkForUpdates()
{
    emit checkStarted();
    if (!m_checking)
        run();
}

QCoro::Task<void> SoftwareUpdaterManager::run()
{
    m_checking = true;
    UpdateCheckResult result{UpdateCheckResult::Outcome::fromPackageManager, std::nullopt, {}};
    if (m_checker) {
        QCoro::Task<UpdateCheckResult> checking = m_tasks(m_checker->check());
        result = co_await checking;
    }
    // Cleared before the signal, so a slot of checkFinished can already ask for the next check.
    m_checking = false;
    m_lastResult = result;
    emit checkFinished(result);
}

} // namespace scrivo
