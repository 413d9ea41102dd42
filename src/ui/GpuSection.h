#pragma once

#include "base/TaskScope.h"
#include "speech/TranscriptionEngine.h"

#include <QCoro/QCoroTask>
#include <QGroupBox>

#include <optional>

class QCheckBox;
class QLabel;

namespace scrivo {

class AppState;

// "Performance" in the Models tab: "Use the GPU", offered only where there is
// a GPU to use; elsewhere disabled, with the reason.
class GpuSection : public QGroupBox {
    Q_OBJECT
public:
    explicit GpuSection(AppState &appState, QWidget *parent = nullptr);

private:
    QCoro::Task<void> lookForGpu();
    void show();

    AppState &m_appState;
    QCheckBox *m_use = nullptr;
    QLabel *m_note = nullptr;
    std::optional<GpuOffer> m_offer; // none while it is looked for
    TaskScope m_tasks; // last, so it goes first: the coroutines end with the view
};

} // namespace scrivo
