/*
 * Offers a tick box for transcribing on the GPU, with a note that explains its state. The
 * constructor draws the section before anything is known, then lookForGpu waits for the offer,
 * stores it in m_offer and draws again. A change of the setting also ends in show(), which alone
 * decides what the box and the note say.
 */
#include "ui/GpuSection.h"

#include "appstate/AppState.h"
#include "ui/ThemeColours.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace scrivo {

GpuSection::GpuSection(AppState &appState, QWidget *parent) : QGroupBox(tr("Performance"), parent), m_appState(appState)
{
    auto *column = new QVBoxLayout(this);
    m_use = new QCheckBox(tr("Use the G&PU"), this);
    m_use->setObjectName(QStringLiteral("useGpu"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("gpuNote"));
    m_note->setWordWrap(true);
    ThemeColours::useSecondaryText(m_note);
    column->addWidget(m_use);
    column->addWidget(m_note);
    // Writes only when there is a device and the value really differs, so an unticked box without
    // a GPU never overwrites the stored wish.
    connect(m_use, &QCheckBox::toggled, this, [this](bool on) {
        if (m_offer && m_offer->device && on != m_appState.useGpu())
            m_appState.setUseGpu(on);
    });
    appState.settings().useGpu.onChange(this, [this] { show(); });
    show();
    lookForGpu();
}

QCoro::Task<void> GpuSection::lookForGpu()
{
    QCoro::Task<GpuOffer> asking = m_tasks(m_appState.gpuOffer());
    GpuOffer offer = co_await asking;
    m_offer = std::move(offer);
    show();
}

void GpuSection::show()
{
    // Two steps: m_offer is empty during the search, and its device is empty when the search found
    // none.
    const bool usable = m_offer && m_offer->device;
    m_use->setEnabled(usable);
    // Unticked where there is nothing to use, whatever the setting keeps for later.
    {
        // Keeps redrawing from reaching the toggled handler.
        const QSignalBlocker quiet(m_use);
        m_use->setChecked(usable && m_appState.useGpu());
    }
    if (!m_offer)
        m_note->setText(tr("Looking for a graphics card…"));
    else if (usable)
        m_note->setText(tr("Whisper models transcribe on %1 when this is on, on the processor when it is off. "
                           "Switching loads the model again. Parakeet models always run on the processor.")
                            .arg(*m_offer->device));
    else
        m_note->setText(tr("Scrivo transcribes on the processor. %1")
                            .arg(m_offer->whyNone.isEmpty() ? tr("There is no graphics card to use.") : m_offer->whyNone));
    // A screen reader says why with the box, also where it cannot be ticked.
    m_use->setAccessibleDescription(m_note->text());
}

} // namespace scrivo
