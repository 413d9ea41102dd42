#pragma once

#include <QObject>

namespace scrivo {

// The Qt signal behind a Setting<T>'s change: a template cannot carry one.
class SettingSignal : public QObject {
    Q_OBJECT
signals:
    void changed();
};

} // namespace scrivo
