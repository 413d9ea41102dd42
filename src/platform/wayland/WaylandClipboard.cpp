/*
 * Reads, saves and replaces the clipboard or the primary selection through the wlr data-control
 * protocol. Incoming offers collect their types until a selection event makes one current; its
 * data is then fetched through pipes under a time budget. Writing goes the other way: a source is
 * built and selected, and its bytes are handed out on background threads whenever another program
 * asks. Protocol work is passed to `m_connection->call()`, while the type list has its own lock so
 * that it can be read directly. The change count moves once for each write of our own and once for
 * each foreign change.
 */
#include "platform/wayland/WaylandClipboard.h"

#include "base/BackgroundThreads.h"
#include "base/Logging.h"
#include "platform/wayland/WaylandConnection.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <csignal>
#include <unistd.h>

#include <thread>
#include <vector>

namespace scrivo {

namespace {

// `perRequestMs` bounds the reading of one type in `data()`; `wholeReadMs` bounds all types
// together in `snapshot()`.
constexpr int perRequestMs = 250, wholeReadMs = 1500;
constexpr qsizetype maxBytesPerType = 64 * 1024 * 1024;

const QStringList textTypes = {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain"),
                               QStringLiteral("UTF8_STRING"), QStringLiteral("TEXT"), QStringLiteral("STRING")};

// Reads a pipe to its end within `budgetMs`; none when it takes longer or grows too large.
std::optional<QByteArray> readAll(int fd, int budgetMs)
{
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    char buffer[65536];
    for (;;) {
        // The budget covers the whole read, not each wait: with 200 of 250 ms used, the next poll
        // waits at most 50. An owner that trickles bytes therefore cannot stretch it.
        const int left = budgetMs - int(clock.elapsed());
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, left) <= 0)
            return std::nullopt;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return data;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return std::nullopt;
        }
        data.append(buffer, n);
        // Checked after appending, so the buffer can pass the cap by at most one 64 KiB read
        // before it is discarded.
        if (data.size() > maxBytesPerType)
            return std::nullopt;
    }
}

// Reads every pipe to its end within `budgetMs`, side by side; for each, none
// when it took longer or grew too large.
std::vector<std::optional<QByteArray>> readAllOf(const std::vector<int> &fds, int budgetMs)
{
    // Each result starts as an empty array, not as none, so a type whose owner closes the pipe
    // without writing counts as answered with no bytes.
    std::vector<std::optional<QByteArray>> data(fds.size(), QByteArray());
    std::vector<bool> open(fds.size(), true);
    QElapsedTimer clock;
    clock.start();
    char buffer[65536];
    for (;;) {
        std::vector<pollfd> waiting;
        // Maps positions in the shrinking poll list back to `fds`: with pipes 0 and 2 still open
        // it is {0, 2}, so k = 1 reads `fds[2]`.
        std::vector<std::size_t> which;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (open[i]) {
                waiting.push_back({fds[i], POLLIN, 0});
                which.push_back(i);
            }
        if (waiting.empty())
            return data;
        const int left = budgetMs - int(clock.elapsed());
        if (left <= 0 || ::poll(waiting.data(), nfds_t(waiting.size()), left) <= 0) {
            // Pipes still open lose even the bytes read so far, since a partial value must not
            // pass for a whole one. Those already finished keep their data.
            for (std::size_t i : which)
                data[i].reset(); // not answered in time
            return data;
        }
        for (std::size_t k = 0; k < waiting.size(); ++k) {
            // Any event counts, not just POLLIN: a closed write end can show up as POLLHUP alone,
            // and the read then returns 0.
            if (!waiting[k].revents)
                continue;
            const std::size_t i = which[k];
            const ssize_t n = ::read(fds[i], buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0) {
                if (n < 0)
                    data[i].reset();
                open[i] = false;
                continue;
            }
            data[i]->append(buffer, n);
            if (data[i]->size() > maxBytesPerType) {
                data[i].reset();
                open[i] = false;
            }
        }
    }
}

} // namespace

// Data Scrivo offers on the clipboard.
struct WaylandClipboard::Source {
    // Created in `select()`; until then it is null. It is also the key in `m_sources`.
    zwlr_data_control_source_v1 *source = nullptr;
    PasteboardItemSnapshot item;
    // Set by `setString()` alone, so that only reads of text written there raise `m_textWasRead`.
    bool isText = false;
};

// The protocol's event callbacks. `data` is the clipboard that registered them, so its protocol
// objects must be destroyed before it goes away.
struct WaylandClipboard::Listener {
    static void offerType(void *data, zwlr_data_control_offer_v1 *offer, const char *type)
    {
        static_cast<WaylandClipboard *>(data)->m_pendingOffers[offer].append(QString::fromUtf8(type));
    }
    static void dataOffer(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
    {
        static const zwlr_data_control_offer_v1_listener listener = {offerType};
        auto *self = static_cast<WaylandClipboard *>(data);
        // Creates the entry before any type arrives, so an offer that announces no types is still
        // tracked and gets destroyed.
        self->m_pendingOffers[offer];
        zwlr_data_control_offer_v1_add_listener(offer, &listener, self);
    }
    static void selection(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
    {
        auto *self = static_cast<WaylandClipboard *>(data);
        // The device reports both selections whichever one this object follows. Offers for the
        // other are destroyed at once, or they would pile up with every change.
        if (self->m_which == Selection::clipboard)
            self->selectionChanged(offer);
        else
            self->dropOffer(offer);
    }
    static void finished(void *data, zwlr_data_control_device_v1 *device)
    {
        zwlr_data_control_device_v1_destroy(device);
        // With the device gone, the methods that check `m_device` return early from here on.
        static_cast<WaylandClipboard *>(data)->m_device = nullptr;
    }
    static void primarySelection(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
    {
        auto *self = static_cast<WaylandClipboard *>(data);
        if (self->m_which == Selection::primary)
            self->selectionChanged(offer);
        else
            self->dropOffer(offer);
    }
    static void send(void *data, zwlr_data_control_source_v1 *source, const char *type, int32_t fd)
    {
        auto *self = static_cast<WaylandClipboard *>(data);
        const auto found = self->m_sources.find(source);
        const QString mime = QString::fromUtf8(type);
        // Closing the descriptor gives the reader an end of file; without it the reader would wait
        // on.
        if (found == self->m_sources.end() || !found->second->item.dataByType.contains(mime)) {
            ::close(fd);
            return;
        }
        // A replaced source can still be asked for data until it is cancelled; such a read says
        // nothing about the current text.
        if (found->second->isText && found->second == self->m_ownSource)
            self->m_textWasRead = true;
        // A slow reader must not hold up the connection: write on a thread of
        // its own, which ends when Scrivo quits.
        BackgroundThreads::start([bytes = found->second->item.dataByType.value(mime), fd](std::stop_token stop) {
            // A reader that closes its end early (a `| head`, a crash) makes
            // the write fail with EPIPE; the signal that comes with it would
            // end the whole process. Held back on this thread, and taken.
            sigset_t brokenPipe;
            sigemptyset(&brokenPipe);
            sigaddset(&brokenPipe, SIGPIPE);
            // SIGPIPE from a write goes to the writing thread, so blocking it here is enough and
            // leaves the other threads' masks alone.
            pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            qsizetype at = 0;
            while (at < bytes.size() && !stop.stop_requested()) {
                pollfd ready{fd, POLLOUT, 0};
                // The short timeout lets the loop notice a stop request within about 100 ms even
                // when the reader takes nothing.
                if (::poll(&ready, 1, 100) == 0)
                    continue;
                const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
                if (n < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                if (n <= 0) {
                    if (n < 0 && errno == EPIPE) {
                        const timespec now{0, 0};
                        // Takes the pending signal without waiting, as the timeout is zero.
                        sigtimedwait(&brokenPipe, nullptr, &now);
                    }
                    break;
                }
                // A non-blocking write may take only part: if 65536 of 100000 bytes fit, the next
                // write starts at 65536.
                at += n;
            }
            ::close(fd);
        });
    }
    static void cancelled(void *data, zwlr_data_control_source_v1 *source)
    {
        auto *self = static_cast<WaylandClipboard *>(data);
        // When one of our own writes replaces another, `m_ownSource` is already the new source by
        // the time this event arrives, so the handler runs only for a selection lost to someone
        // else.
        if (self->m_ownSource && self->m_ownSource->source == source) {
            self->m_ownSource.reset();
            self->m_ownsSelection = false;
            if (self->m_onSelectionLost)
                self->m_onSelectionLost();
        }
        self->m_sources.erase(source);
        zwlr_data_control_source_v1_destroy(source);
    }
};

void WaylandClipboard::selectionChanged(zwlr_data_control_offer_v1 *offer)
{
    // The earlier offer is dead once a new selection is announced, and destroying it is up to the
    // client. A null `offer` means the selection is now empty.
    if (m_selection.offer && m_selection.offer != offer)
        zwlr_data_control_offer_v1_destroy(m_selection.offer);
    QStringList types;
    if (offer) {
        types = m_pendingOffers[offer];
        m_pendingOffers.erase(offer);
    }
    {
        // `itemTypes()` reads this pair without going through the connection, so the swap must
        // happen under the lock.
        std::lock_guard lock(m_typesLock);
        m_selection = {offer, types};
    }
    // The event caused by our own write arrives during the round trip in `select()`, which does
    // the counting itself. A write at count 7 thus ends at 8, not 9.
    if (!m_writing)
        ++m_changeCount;
}

void WaylandClipboard::dropOffer(zwlr_data_control_offer_v1 *offer)
{
    // A null offer reports that the other selection was cleared, and there is nothing to free.
    if (!offer)
        return;
    m_pendingOffers.erase(offer);
    zwlr_data_control_offer_v1_destroy(offer);
}

WaylandClipboard::WaylandClipboard(std::shared_ptr<WaylandConnection> connection, Selection which)
    : m_connection(std::move(connection)), m_which(which)
{
    if (!m_connection || !m_connection->globals().dataControl || !m_connection->globals().seat)
        return;
    // The primary selection came with version 2 of the protocol. Returning here creates no device,
    // and reads and writes then do nothing.
    if (which == Selection::primary && m_connection->globals().dataControlVersion < 2)
        return;
    m_connection->call([this] {
        // Static because libwayland keeps the pointer rather than a copy. The listener must be
        // attached before the round trip, or the first selection event would be missed.
        static const zwlr_data_control_device_v1_listener listener = {Listener::dataOffer, Listener::selection,
                                                                      Listener::finished, Listener::primarySelection};
        m_device = zwlr_data_control_manager_v1_get_data_device(m_connection->globals().dataControl, m_connection->globals().seat);
        zwlr_data_control_device_v1_add_listener(m_device, &listener, this);
        wl_display_roundtrip(m_connection->display()); // the current selection
        return 0;
    });
}

WaylandClipboard::~WaylandClipboard()
{
    if (!m_connection)
        return;
    // Every protocol object holding `this` as its callback data is destroyed here. Writes still
    // running on background threads are unaffected, as each has its own copy of the bytes.
    m_connection->call([this] {
        for (auto &[source, _] : m_sources)
            zwlr_data_control_source_v1_destroy(source);
        m_sources.clear();
        for (auto &[offer, _] : m_pendingOffers)
            zwlr_data_control_offer_v1_destroy(offer);
        if (m_selection.offer)
            zwlr_data_control_offer_v1_destroy(m_selection.offer);
        if (m_device)
            zwlr_data_control_device_v1_destroy(m_device);
        // The destroy requests are only queued until this sends them.
        wl_display_flush(m_connection->display());
        return 0;
    });
}

void WaylandClipboard::setOnSelectionLost(std::function<void()> handler)
{
    if (!m_connection)
        return;
    m_connection->call([this, handler = std::move(handler)] {
        m_onSelectionLost = handler;
        return 0;
    });
}

QList<QStringList> WaylandClipboard::itemTypes()
{
    // Answers from the types already announced, without asking the compositor or the owner.
    std::lock_guard lock(m_typesLock);
    if (!m_selection.offer)
        return {};
    return {m_selection.types};
}

std::optional<QByteArray> WaylandClipboard::receive(zwlr_data_control_offer_v1 *offer, const QString &type, int budgetMs)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    // libwayland duplicates the descriptor when it queues the request, so our write end can be
    // closed right after. It has to be: while it stayed open, the read below would not see an end
    // of file.
    zwlr_data_control_offer_v1_receive(offer, type.toUtf8().constData(), fds[1]);
    ::close(fds[1]);
    // The request must leave the buffer before the read, or the owner would not hear of it and the
    // whole budget would be spent waiting.
    wl_display_flush(m_connection->display());
    std::optional<QByteArray> data = readAll(fds[0], budgetMs);
    ::close(fds[0]);
    return data;
}

std::optional<QByteArray> WaylandClipboard::data(int item, const QString &type)
{
    if (item != 0 || !m_device)
        return std::nullopt;
    return m_connection->call([this, type]() -> std::optional<QByteArray> {
        if (m_ownSource) // our own data: the answer is at hand, and asking ourselves would wait
            return m_ownSource->item.dataByType.contains(type) ? std::optional(m_ownSource->item.dataByType.value(type)) : std::nullopt;
        if (!m_selection.offer || !m_selection.types.contains(type))
            return std::nullopt;
        return receive(m_selection.offer, type, perRequestMs);
    });
}

std::optional<PasteboardSnapshot> WaylandClipboard::snapshot()
{
    // None means the selection cannot be read at all; an empty clipboard gives a snapshot without
    // items instead.
    if (!m_device)
        return std::nullopt;
    return m_connection->call([this]() -> std::optional<PasteboardSnapshot> {
        PasteboardSnapshot snapshot;
        if (m_ownSource) {
            snapshot.items = {m_ownSource->item};
            return snapshot;
        }
        if (!m_selection.offer)
            return snapshot; // an empty clipboard
        // Every type asked for at once: owners answer them side by side (a
        // wl-copy starts a process for each), so a busy machine's slow
        // answers cost the slowest one, not their sum.
        std::vector<int> readEnds;
        // Grows in step with `readEnds`, so an index means the same type in both. If the pipe for
        // B fails among A, B and C, they hold two entries each, for A and C.
        QStringList asked;
        for (const QString &type : m_selection.types) {
            int fds[2];
            if (::pipe2(fds, O_CLOEXEC) != 0) {
                snapshot.complete = false;
                continue;
            }
            zwlr_data_control_offer_v1_receive(m_selection.offer, type.toUtf8().constData(), fds[1]);
            ::close(fds[1]);
            readEnds.push_back(fds[0]);
            asked << type;
        }
        wl_display_flush(m_connection->display());
        const std::vector<std::optional<QByteArray>> answers = readAllOf(readEnds, wholeReadMs);
        PasteboardItemSnapshot item;
        for (std::size_t i = 0; i < readEnds.size(); ++i) {
            ::close(readEnds[i]);
            if (!answers[i]) {
                snapshot.complete = false; // no answer in time, or over the size cap: it must not be replaced
                continue;
            }
            item.types.append(asked[qsizetype(i)]);
            item.dataByType.insert(asked[qsizetype(i)], *answers[i]);
        }
        // One item is returned even if no type was answered; `complete` is then false, which sets
        // it apart from an owner that offered nothing.
        snapshot.items = {item};
        return snapshot;
    });
}

// Makes `source` the selection, or clears it when null. It uses the device unchecked, so callers
// test `m_device` first, and it must run inside `m_connection->call()`.
void WaylandClipboard::select(std::shared_ptr<Source> source)
{
    static const zwlr_data_control_source_v1_listener listener = {Listener::send, Listener::cancelled};
    if (source) {
        source->source = zwlr_data_control_manager_v1_create_data_source(m_connection->globals().dataControl);
        zwlr_data_control_source_v1_add_listener(source->source, &listener, this);
        // The types have to be offered before the source is selected; the protocol treats a later
        // offer as an error.
        for (const QString &type : source->item.types)
            zwlr_data_control_source_v1_offer(source->source, type.toUtf8().constData());
        // The map keeps the source alive after another replaces it, because it may be asked for
        // data until its cancelled event removes it.
        m_sources[source->source] = source;
    }
    m_writing = true;
    if (m_which == Selection::primary)
        zwlr_data_control_device_v1_set_primary_selection(m_device, source ? source->source : nullptr);
    else
        zwlr_data_control_device_v1_set_selection(m_device, source ? source->source : nullptr);
    // Must be set before the round trip: the cancelled event of the previous source can arrive
    // there and compares itself with this.
    m_ownSource = source;
    m_ownsSelection = source != nullptr;
    m_textWasRead = false;
    wl_display_roundtrip(m_connection->display()); // the selection event of our own change
    m_writing = false;
    ++m_changeCount;
}

void WaylandClipboard::clearContents()
{
    if (!m_device)
        return;
    m_connection->call([this] {
        select(nullptr);
        return 0;
    });
}

void WaylandClipboard::writeItems(const QList<PasteboardItemSnapshot> &items)
{
    // An empty list leaves the clipboard as it is; clearing it is left to `clearContents()`.
    if (!m_device || items.isEmpty())
        return;
    auto source = std::make_shared<Source>();
    source->item = items.first(); // a Wayland clipboard holds one item
    m_connection->call([this, source] {
        select(source);
        return 0;
    });
}

void WaylandClipboard::setString(const QString &text, bool transient)
{
    if (!m_device)
        return;
    auto source = std::make_shared<Source>();
    source->isText = true;
    // Programs ask for text under different names, so the same UTF-8 bytes are stored under each
    // of them.
    for (const QString &type : textTypes) {
        source->item.types.append(type);
        source->item.dataByType.insert(type, text.toUtf8());
    }
    if (transient) { // clipboard managers skip entries marked like a password manager's
        source->item.types.append(QStringLiteral("x-kde-passwordManagerHint"));
        source->item.dataByType.insert(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    }
    m_connection->call([this, source] {
        select(source);
        return 0;
    });
}

} // namespace scrivo
