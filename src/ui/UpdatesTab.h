#pragma once

#include <QWidget>

namespace scrivo {

class AppState;

// "Updates": one button that starts the update check, and where updates come from.
class UpdatesTab : public QWidget {
    Q_OBJECT
public:
    explicit UpdatesTab(AppState &appState, QWidget *parent = nullptr);
};

} // namespace scrivo
