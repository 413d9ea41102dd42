/*
 * Plays the start and end cues of a recording through libcanberra and lets a coroutine wait for
 * each to finish. The blocking library calls run on `m_executor`, where the shared context is
 * opened on first use. The finish callback comes on libcanberra's own thread, hops to the
 * application's thread and wakes the waiter there. A timer bounds that wait, and a separate check
 * reports missing sound files or an unreachable sound server.
 */
#include "platform/canberra/CanberraSounds.h"

#include "base/Logging.h"
#include "base/Notifier.h"

#include <canberra.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <future>

namespace scrivo {

struct CanberraSounds::Context {
    ca_context *context = nullptr;
    int openResult = CA_ERROR_NOTAVAILABLE;
    ~Context()
    {
        if (context)
            ca_context_destroy(context);
    }
    // On the worker: the sound server is reached on first use.
    bool open()
    {
        // The first attempt to open is remembered: if it failed, later calls return false without
        // trying again. Only a failed create, which resets the pointer below, is retried.
        if (context)
            return openResult == CA_SUCCESS;
        if (ca_context_create(&context) != CA_SUCCESS) {
            context = nullptr;
            return false;
        }
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Scrivo", CA_PROP_APPLICATION_ID, "app.scrivo",
                                nullptr);
        openResult = ca_context_open(context);
        return openResult == CA_SUCCESS;
    }
};

namespace {

// Wakes the cue's waiter from libcanberra's thread; outlives a waiter that stopped waiting.
struct Waiter {
    Notifier done;
};

// `userdata` is a heap-allocated weak pointer that this callback owns and must delete. The lock
// happens on the application's thread, so a waiter that is already gone is simply skipped.
void finished(ca_context *, uint32_t, int, void *userdata)
{
    auto *waiter = static_cast<std::weak_ptr<Waiter> *>(userdata);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = *waiter] {
            if (auto w = weak.lock())
                w->done.notify();
        },
        Qt::QueuedConnection);
    delete waiter;
}

} // namespace

CanberraSounds::CanberraSounds(std::chrono::milliseconds limit) : m_context(std::make_shared<Context>()), m_limit(limit) {}

CanberraSounds::~CanberraSounds()
{
    m_executor.post([context = std::move(m_context)] {}); // destroyed on the worker, after a play under way
    m_executor.waitForIdle();
}

const char *CanberraSounds::eventId(Cue cue)
{
    return cue == Cue::recordingStarts ? "device-added" : "device-removed";
}

QCoro::Task<void> CanberraSounds::play(Cue cue)
{
    auto waiter = std::make_shared<Waiter>();
    const char *id = eventId(cue);
    // The worker gets only a weak pointer, so a late finish does not keep the waiter alive. `id`
    // points to a string literal and needs no copy.
    QCoro::Task<bool> starting = m_executor.run([context = m_context, id, weak = std::weak_ptr<Waiter>(waiter)] {
        if (!context->open())
            return false;
        auto *hold = new std::weak_ptr<Waiter>(weak);
        ca_proplist *props = nullptr;
        ca_proplist_create(&props);
        ca_proplist_sets(props, CA_PROP_EVENT_ID, id);
        ca_proplist_sets(props, CA_PROP_MEDIA_ROLE, "event");
        const int result = ca_context_play_full(context->context, 0, props, &finished, hold);
        ca_proplist_destroy(props);
        if (result != CA_SUCCESS) {
            // When the play call fails the callback does not run, so the weak pointer must be
            // freed here.
            delete hold;
            qCDebug(lcAudio) << "The sound" << id << "did not play:" << ca_strerror(result);
            return false;
        }
        return true;
    });
    const bool playing = co_await starting;
    if (!playing)
        co_return;
    // The notifier is also the timer's context object: if the waiter goes away first, the timer is
    // dropped and the raw pointer is not used.
    QTimer::singleShot(m_limit, &waiter->done, [w = waiter.get()] { w->done.notify(); });
    co_await waiter->done.wait();
}

std::optional<QString> CanberraSounds::problem()
{
    QStringList missing;
    for (Cue cue : {Cue::recordingStarts, Cue::recordingEnds}) {
        const QString id = QString::fromLatin1(eventId(cue));
        bool found = false;
        // One file in any data directory is enough, for example
        // /usr/share/sounds/freedesktop/stereo/device-added.oga.
        for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
            for (const char *suffix : {".oga", ".ogg", ".wav"})
                found = found || QFileInfo::exists(dir + QStringLiteral("/sounds/freedesktop/stereo/") + id + QLatin1String(suffix));
        if (!found)
            missing << id;
    }
    if (!missing.isEmpty())
        return QCoreApplication::translate("FeedbackSounds", "the sound theme has no %1 sound").arg(missing.join(QStringLiteral(", ")));
    auto opened = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = opened->get_future();
    m_executor.post([context = m_context, opened] { opened->set_value(context->open()); });
    // Blocks the calling thread until the worker has tried to open the context.
    if (!answer.get())
        return QCoreApplication::translate("FeedbackSounds", "no sound server plays them");
    return std::nullopt;
}

} // namespace scrivo
