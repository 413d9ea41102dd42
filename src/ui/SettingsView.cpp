#include "ui/SettingsView.h"

#include "appstate/AppState.h"
#include "ui/AICleanupTab.h"
#include "ui/HistoryTab.h"
#include "ui/UpdatesTab.h"
#include "ui/VocabularyTab.h"
#include "ui/TrayIcons.h"
#include "ui/GeneralHotkeyTab.h"
#include "ui/ModelsTab.h"

#include <QIcon>
#include <QTabWidget>
#include <QVBoxLayout>

namespace scrivo {

SettingsView::SettingsView(AppState &appState, std::function<void()> onOpenOnboarding, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(QStringLiteral("Scrivo Settings"));
    setWindowIcon(TrayIcons::application());
    setMinimumSize(640, 460);
    resize(720, 560);
    auto *column = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(new GeneralHotkeyTab(appState, std::move(onOpenOnboarding), m_tabs),
                   QIcon::fromTheme(QStringLiteral("input-keyboard")), QStringLiteral("General && Hotkey"));
    m_tabs->addTab(new ModelsTab(appState, m_tabs), QIcon::fromTheme(QStringLiteral("cpu")), QStringLiteral("Models"));
    m_tabs->addTab(new AICleanupTab(appState, m_tabs),
                   QIcon::fromTheme(QStringLiteral("tools-check-spelling")), QStringLiteral("AI Cleanup"));
    m_tabs->addTab(new VocabularyTab(appState, m_tabs),
                   QIcon::fromTheme(QStringLiteral("accessories-dictionary")), tr("Vocabulary"));
    m_tabs->addTab(new HistoryTab(appState, m_tabs),
                   QIcon::fromTheme(QStringLiteral("document-open-recent")), QStringLiteral("History"));
    m_tabs->addTab(new UpdatesTab(appState, m_tabs),
                   QIcon::fromTheme(QStringLiteral("system-software-update")), QStringLiteral("Updates"));
    column->addWidget(m_tabs);
}

void SettingsView::present(int tab)
{
    m_tabs->setCurrentIndex(tab);
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

} // namespace scrivo
