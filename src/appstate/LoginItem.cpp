/*
 * Reads the autostart state once, while constructing, then answers from its own copy; a switch
 * updates that copy and signals immediately, and a worker applies it in order.
 */
#include "appstate/LoginItem.h"

namespace scrivo {

LoginItem::LoginItem(std::shared_ptr<Autostart> autostart, QObject *parent)
    : QObject(parent), m_autostart(std::move(autostart))
{
    m_enabled = m_autostart->isEnabled();
}

LoginItem::~LoginItem() { m_writer.waitForIdle(); }

void LoginItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
    m_writer.post([autostart = m_autostart, enabled] { autostart->setEnabled(enabled); });
}

} // namespace scrivo
