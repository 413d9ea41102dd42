#pragma once

#include "insertion/Pasteboard.h"
#include "insertion/PasteboardSnapshot.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace scrivo {

class WaylandConnection;

// The clipboard through the data-control protocol (wlroots compositors), so
// Scrivo reads, writes and restores it without having the keyboard focus.
// Reading another program's data is bounded like on X11: 250 ms per request,
// 1.5 s in all, 64 MiB per type.
class WaylandClipboard : public Pasteboard {
public:
    // The clipboard, or the primary selection (what terminals paste on
    // Shift+Insert) where the compositor's data control reaches it.
    enum class Selection { clipboard, primary };
    explicit WaylandClipboard(std::shared_ptr<WaylandConnection> connection, Selection which = Selection::clipboard);
    ~WaylandClipboard() override;

    bool isAvailable() const { return m_device != nullptr; }

    QList<QStringList> itemTypes() override;
    std::optional<QByteArray> data(int item, const QString &type) override;
    void clearContents() override;
    void writeItems(const QList<PasteboardItemSnapshot> &items) override;
    void setString(const QString &text, bool transient) override;
    std::uint64_t changeCount() override { return m_changeCount; }
    bool textWasRead() override { return m_textWasRead; }
    bool ownedBySelf() override { return m_ownsSelection; }

    // Called on the connection's thread when another program takes the
    // clipboard from Scrivo.
    void setOnSelectionLost(std::function<void()> handler);

    // The whole clipboard, read from any thread but the connection's.
    std::optional<PasteboardSnapshot> snapshot();

    // Event handlers, on the connection's thread.
    struct Listener;

private:
    struct Offer {
        zwlr_data_control_offer_v1 *offer = nullptr;
        QStringList types;
    };
    struct Source;
    void select(std::shared_ptr<Source> source); // on the connection's thread
    std::optional<QByteArray> receive(zwlr_data_control_offer_v1 *offer, const QString &type, int budgetMs);

    void selectionChanged(zwlr_data_control_offer_v1 *offer); // on the connection's thread
    void dropOffer(zwlr_data_control_offer_v1 *offer);

    std::shared_ptr<WaylandConnection> m_connection;
    Selection m_which = Selection::clipboard;
    zwlr_data_control_device_v1 *m_device = nullptr;
    std::map<zwlr_data_control_offer_v1 *, QStringList> m_pendingOffers; // announced, not yet the selection
    Offer m_selection;
    std::shared_ptr<Source> m_ownSource;
    std::map<zwlr_data_control_source_v1 *, std::shared_ptr<Source>> m_sources;
    std::mutex m_typesLock; // m_selection.types, read from other threads
    std::atomic<std::uint64_t> m_changeCount{0};
    std::atomic<bool> m_textWasRead{false};
    std::atomic<bool> m_ownsSelection{false};
    bool m_writing = false; // our own selection change is on its way
    std::function<void()> m_onSelectionLost; // on the connection's thread
};

} // namespace scrivo
