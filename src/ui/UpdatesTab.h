#pragma once

#include <QWidget>

namespace scrivo {

class SoftwareUpdaterManager;

// "Updates": one button that starts the update check, and where updates come from.
class UpdatesTab : public QWidget {
    Q_OBJECT
public:
    explicit UpdatesTab(SoftwareUpdaterManager &updater, QWidget *parent = nullptr);
};

} // namespace scrivo
