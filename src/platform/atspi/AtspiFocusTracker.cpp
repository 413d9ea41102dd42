#include "platform/atspi/AtspiFocusTracker.h"

#include "base/Logging.h"

#include <atspi/atspi.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace scrivo {

namespace {

enum class Focus { none, plain, password, terminal, unknown };

Focus focusOf(AtspiAccessible *object)
{
    GError *error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(object, &error);
    if (error) {
        g_error_free(error);
        return Focus::unknown; // its application did not answer in time
    }
    if (role == ATSPI_ROLE_PASSWORD_TEXT)
        return Focus::password;
    return role == ATSPI_ROLE_TERMINAL ? Focus::terminal : Focus::plain;
}

bool hasState(AtspiAccessible *object, AtspiStateType state)
{
    AtspiStateSet *set = atspi_accessible_get_state_set(object);
    if (!set)
        return false;
    const bool contains = atspi_state_set_contains(set, state);
    g_object_unref(set);
    return contains;
}

// Depth-first search for the focused object below `object`, within budget.
AtspiAccessible *findFocused(AtspiAccessible *object, int depth, int &budget)
{
    if (--budget < 0 || depth > 40)
        return nullptr;
    if (hasState(object, ATSPI_STATE_FOCUSED))
        return static_cast<AtspiAccessible *>(g_object_ref(object));
    const gint count = atspi_accessible_get_child_count(object, nullptr);
    for (gint i = 0; i < count && i < 200; ++i) {
        AtspiAccessible *child = atspi_accessible_get_child_at_index(object, i, nullptr);
        if (!child)
            continue;
        AtspiAccessible *found = nullptr;
        if (depth == 0 || hasState(child, ATSPI_STATE_SHOWING))
            found = findFocused(child, depth + 1, budget);
        g_object_unref(child);
        if (found)
            return found;
    }
    return nullptr;
}

// The object with the keyboard when following starts, before any event.
AtspiAccessible *searchFocused()
{
    AtspiAccessible *desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    int budget = 3000;
    AtspiAccessible *found = nullptr;
    const gint apps = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint a = 0; a < apps && !found; ++a) {
        AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, a, nullptr);
        if (!app)
            continue;
        const gint windows = atspi_accessible_get_child_count(app, nullptr);
        for (gint w = 0; w < windows && !found; ++w) {
            AtspiAccessible *window = atspi_accessible_get_child_at_index(app, w, nullptr);
            if (!window)
                continue;
            if (hasState(window, ATSPI_STATE_ACTIVE))
                found = findFocused(window, 0, budget);
            g_object_unref(window);
        }
        g_object_unref(app);
    }
    g_object_unref(desktop);
    return found;
}

} // namespace

struct AtspiFocusTracker::Shared {
    std::chrono::milliseconds answerWait{400};
    std::mutex mutex;
    std::condition_variable changed;
    bool following = false;
    bool stopping = false;
    int resolving = 0;      // focus changes or questions being looked at
    Focus focus = Focus::none;
    GMainContext *context = nullptr;
    GMainLoop *loop = nullptr;
    AtspiAccessible *focused = nullptr; // the tracker thread's only

    void set(Focus value, int resolved)
    {
        std::lock_guard lock(mutex);
        focus = value;
        resolving -= resolved;
        changed.notify_all();
    }
    void beginResolving()
    {
        std::lock_guard lock(mutex);
        ++resolving;
    }

    static void onFocusEvent(AtspiEvent *event, void *data)
    {
        auto *self = static_cast<Shared *>(data);
        if (event->source && event->detail1 == 1) {
            self->beginResolving();
            if (self->focused)
                g_object_unref(self->focused);
            self->focused = static_cast<AtspiAccessible *>(g_object_ref(event->source));
            self->set(focusOf(self->focused), 1);
        } else if (event->source && event->source == self->focused) {
            g_object_unref(self->focused); // the object we knew lost the keyboard
            self->focused = nullptr;
            self->set(Focus::none, 0);
        }
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }

    // A paste met a role that was not known: ask its application again.
    static gboolean askAgain(gpointer data)
    {
        auto *self = static_cast<Shared *>(data);
        self->set(self->focused ? focusOf(self->focused) : Focus::none, 1);
        return G_SOURCE_REMOVE;
    }

    // One question for the text before the caret; it outlives a caller that stopped waiting.
    struct TextQuestion {
        Shared *shared = nullptr;
        int characters = 0;
        bool answered = false;
        std::optional<QString> text;
    };

    static std::optional<QString> readTextBeforeCaret(AtspiAccessible *object, int characters)
    {
        if (!object || focusOf(object) != Focus::plain)
            return std::nullopt;
        AtspiText *text = atspi_accessible_get_text_iface(object);
        if (!text)
            return std::nullopt;
        std::optional<QString> result;
        GError *error = nullptr;
        const gint caret = atspi_text_get_caret_offset(text, &error);
        if (error) {
            g_error_free(error);
        } else if (caret == 0) {
            result = QString();
        } else if (caret > 0) {
            gchar *before = atspi_text_get_text(text, std::max(0, caret - characters), caret, &error);
            if (error)
                g_error_free(error);
            else if (before)
                result = QString::fromUtf8(before);
            g_free(before);
        }
        g_object_unref(text);
        return result;
    }

    static gboolean answerText(gpointer data)
    {
        auto *question = static_cast<std::shared_ptr<TextQuestion> *>(data);
        Shared *self = (*question)->shared;
        // A focus event can be lost (a Qt application's bridge registers on
        // its first focus, whose event never comes): the field that has the
        // keyboard is looked for when the one known does not.
        if (!self->focused || !hasState(self->focused, ATSPI_STATE_FOCUSED)) {
            if (AtspiAccessible *found = searchFocused()) {
                if (self->focused)
                    g_object_unref(self->focused);
                self->focused = found;
                self->set(focusOf(found), 0);
            }
        }
        const std::optional<QString> text = readTextBeforeCaret(self->focused, (*question)->characters);
        std::lock_guard lock(self->mutex);
        (*question)->text = text;
        (*question)->answered = true;
        self->changed.notify_all();
        return G_SOURCE_REMOVE;
    }

    static void forgetQuestion(gpointer data) { delete static_cast<std::shared_ptr<TextQuestion> *>(data); }

    static gboolean quitLoop(gpointer data)
    {
        g_main_loop_quit(static_cast<Shared *>(data)->loop);
        return G_SOURCE_REMOVE;
    }

    // On the creating thread: libatspi first attaches its bus connection to
    // the default GLib context, which the GUI thread's event loop iterates.
    // Moving it to the tracker's own context before any loop can run keeps
    // the two threads from dispatching the same connection (a crash at start).
    bool connect()
    {
        context = g_main_context_new();
        // 0 when connected now, 1 when already; 2 (and a missing bus) when the
        // accessibility bus did not answer, and every later call would use a
        // connection that is not there.
        const int init = atspi_init();
        const bool bus = (init == 0 || init == 1) && atspi_get_a11y_bus() != nullptr;
        if (bus)
            atspi_set_main_context(context);
        return bus;
    }

    void run(bool bus)
    {
        g_main_context_push_thread_default(context);
        AtspiEventListener *listener = nullptr;
        if (bus) {
            atspi_set_timeout(250, 250); // one slow application must not hold the tracker
            listener = atspi_event_listener_new(&Shared::onFocusEvent, this, nullptr);
            atspi_event_listener_register(listener, "object:state-changed:focused", nullptr);
            if (AtspiAccessible *initial = searchFocused()) {
                focused = initial;
                set(focusOf(initial), 0);
            }
        } else {
            qCWarning(lcInsertion) << "No accessibility bus: password fields can only be told by a keyboard grab";
        }
        bool follow = false;
        {
            std::lock_guard lock(mutex);
            loop = g_main_loop_new(context, FALSE);
            following = follow = bus && !stopping;
            changed.notify_all();
        }
        if (follow)
            g_main_loop_run(loop);
        if (listener) {
            atspi_event_listener_deregister(listener, "object:state-changed:focused", nullptr);
            g_object_unref(listener);
        }
        if (focused)
            g_object_unref(focused);
        g_main_context_pop_thread_default(context);
        std::lock_guard lock(mutex);
        following = false;
        changed.notify_all();
    }
};

AtspiFocusTracker::AtspiFocusTracker(std::chrono::milliseconds answerWait) : m_shared(std::make_shared<Shared>())
{
    m_shared->answerWait = answerWait;
    const bool bus = m_shared->connect();
    // Detached, with shared state: a role query stuck on a hung bus must not hold quit.
    std::thread([shared = m_shared, bus] { shared->run(bus); }).detach();
}

AtspiFocusTracker::~AtspiFocusTracker()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->stopping = true;
    // Quit from inside the loop, so a loop that is not running yet cannot miss it.
    if (m_shared->loop)
        g_main_context_invoke(m_shared->context, &Shared::quitLoop, m_shared.get());
}

bool AtspiFocusTracker::isFollowing()
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->following;
}

bool AtspiFocusTracker::passwordFieldFocused()
{
    std::unique_lock lock(m_shared->mutex);
    if (!m_shared->following)
        return false; // no accessibility bus: only the keyboard grab can tell
    const auto deadline = std::chrono::steady_clock::now() + m_shared->answerWait;
    // A focus change being looked at right now decides first.
    m_shared->changed.wait_until(lock, deadline, [&] { return m_shared->resolving == 0; });
    if (m_shared->resolving == 0 && m_shared->focus == Focus::unknown) {
        ++m_shared->resolving;
        g_main_context_invoke(m_shared->context, &Shared::askAgain, m_shared.get());
        m_shared->changed.wait_until(lock, deadline, [&] { return m_shared->resolving == 0; });
    }
    if (m_shared->resolving > 0 || m_shared->focus == Focus::unknown) {
        qCWarning(lcInsertion) << "What has the keyboard is not known within" << m_shared->answerWait.count()
                               << "ms; not pasting, in case it is a password field";
        return true; // a slow bus must not turn into a paste into a password field
    }
    return m_shared->focus == Focus::password;
}

std::optional<QString> AtspiFocusTracker::textBeforeCaret(int characters)
{
    auto question = std::make_shared<Shared::TextQuestion>();
    question->shared = m_shared.get();
    question->characters = characters;
    std::unique_lock lock(m_shared->mutex);
    if (!m_shared->following)
        return std::nullopt;
    g_main_context_invoke_full(m_shared->context, G_PRIORITY_DEFAULT, &Shared::answerText,
                               new std::shared_ptr<Shared::TextQuestion>(question), &Shared::forgetQuestion);
    m_shared->changed.wait_for(lock, m_shared->answerWait, [&] { return question->answered; });
    return question->answered ? question->text : std::nullopt;
}

bool AtspiFocusTracker::terminalFocused()
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->focus == Focus::terminal;
}

} // namespace scrivo
