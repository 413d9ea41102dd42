/*
 * Assembles the settings window from a notice label, hidden while it has no text, above a tab
 * widget whose pages receive the app state or the models they work on. The constructor builds the
 * pages once; present() can then be called repeatedly to bring the window forward on a chosen tab.
 * Tabs are selected by position, so the order of the addTab() calls has to match the Tab enum. The
 * initial size is worked out on the first present().
 */
#include "ui/SettingsView.h"

#include "ui/ThemedIcon.h"
#include "appstate/AppState.h"
#include "ui/AICleanupTab.h"
#include "ui/ApplicationsTab.h"
#include "ui/CloseKeys.h"
#include "ui/HistoryTab.h"
#include "ui/UpdatesTab.h"
#include "ui/VocabularyTab.h"
#include "ui/TrayIcons.h"
#include "ui/GeneralHotkeyTab.h"
#include "ui/ModelsTab.h"

#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace scrivo {

SettingsView::SettingsView(AppState &appState, SettingsModels models, std::function<void()> onOpenOnboarding,
                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(tr("Scrivo Settings"));
    setWindowIcon(TrayIcons::application());
    addCloseKeys(this);
    auto *column = new QVBoxLayout(this);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setWordWrap(true);
    m_notice->setFrameShape(QFrame::StyledPanel);
    m_notice->setMargin(6);
    m_notice->hide();
    column->addWidget(m_notice);
    m_tabs = new QTabWidget(this);
    // The callback is moved into this page, so onOpenOnboarding is empty for code further down.
    m_tabs->addTab(new GeneralHotkeyTab(appState, models.computerCheck, std::move(onOpenOnboarding), m_tabs),
                   themedIcon(QStringLiteral("preferences-system")), tr("&General"));
    m_tabs->addTab(new ModelsTab(appState, models.models, models.keychain, m_tabs), themedIcon(QStringLiteral("cpu")), tr("&Models"));
    m_tabs->addTab(new AICleanupTab(appState, models.keychain, m_tabs),
                   themedIcon(QStringLiteral("tools-check-spelling")), tr("&AI Cleanup"));
    m_tabs->addTab(new VocabularyTab(models.vocabulary, m_tabs),
                   themedIcon(QStringLiteral("accessories-dictionary")), tr("&Vocabulary"));
    m_tabs->addTab(new ApplicationsTab(appState, m_tabs),
                   themedIcon(QStringLiteral("applications-other")), tr("Applicatio&ns"));
    m_tabs->addTab(new HistoryTab(appState, models.history, m_tabs),
                   themedIcon(QStringLiteral("document-open-recent")), tr("Hi&story"));
    // Without a release feed the package manager updates Scrivo: no tab for it.
    if (models.updater)
        m_tabs->addTab(new UpdatesTab(*models.updater, m_tabs),
                       themedIcon(QStringLiteral("system-software-update")), tr("&Updates"));
    column->addWidget(m_tabs);
}

void SettingsView::setNotice(const QString &text)
{
    m_notice->setText(text);
    // An empty text hides the label, so it takes no space above the tabs.
    m_notice->setVisible(!text.isEmpty());
}

void SettingsView::showNoTrayNotice()
{
    setNotice(tr("This desktop shows no system tray, so Scrivo has no icon. Closing this window leaves Scrivo running "
                 "and dictation keeps working. To come back here, start Scrivo again from the applications menu."));
}

void SettingsView::present(Tab tab)
{
    // Sized on the first call only, so a size the user chose later survives closing and reopening.
    if (!m_sized) {
        // As large as the content asks, within the screen (large fonts, scale 2).
        m_sized = true;
        // The minimum scales with the logical DPI: 720 x 560 at 96, 1080 x 840 at 144.
        // expandedTo() takes the larger value for width and height separately.
        QSize wanted = sizeHint().expandedTo(QSize(720, 560) * logicalDpiY() / 96.0);
        // The tab widget's hint leaves its tab bar out (it scrolls): make room for every tab's name.
        const QMargins margins = layout()->contentsMargins();
        // The layout margins are added because the tab bar sits inside them; the 8 leaves a little
        // slack.
        wanted.setWidth(std::max(wanted.width(), m_tabs->tabBar()->sizeHint().width() + margins.left() + margins.right() + 8));
        // Applied last, so the screen limit wins over the sizes asked for above: a free area of
        // 1920 x 1080 allows at most 1728 x 972.
        if (const QScreen *shown = screen())
            wanted = wanted.boundedTo(shown->availableGeometry().size() * 0.9);
        resize(wanted);
    }
    // The enum value is used as the tab index. Updates is last in both orders, so leaving that tab
    // out shifts no other index; a new tab needs the same place in both.
    m_tabs->setCurrentIndex(int(tab));
    // Clears only the minimized bit, so a maximized window comes back maximized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    // show() alone does not lift a window that is already visible behind others; raise() restacks
    // it and activateWindow() asks for the keyboard focus.
    raise();
    activateWindow();
}

} // namespace scrivo
