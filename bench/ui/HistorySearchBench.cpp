// Typing a search into the History tab over a large history: how long the GUI
// thread is ever blocked (the longest gap between ticks of a 2 ms timer while
// typing) and how soon the first matches are on screen after the last key.
//
//   history_search_bench [--entries N] [--busy N]
//
// Run it on a quiet machine, then with `--busy N` (busy threads started by the
// benchmark for the length of the run). Targets: no gap above 16 ms, first
// matches within 100 ms.
#include "support/InMemoryKeychainStore.h"
#include "appstate/AppState.h"
#include "dictation/PipelineFakes.h"
#include "support/FakeKeyboard.h"
#include "support/Async.h"
#include "support/BusyLoad.h"
#include "ui/HistoryTab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <thread>

using namespace scrivo;
using namespace scrivo::test;

namespace {

// Sentences of the kind people dictate, from a fixed seed.
std::unique_ptr<HistoryStore> filledStore(int entries)
{
    // "the" appears twice and is drawn twice as often as the others. Most search queries in main
    // are built from these words, so keep the two in step.
    static const char *words[] = {"the", "meeting", "budget", "review", "we", "should", "ship", "today", "tomorrow",
                                  "please", "send", "notes", "about", "project", "deadline", "customer", "email",
                                  "draft", "quarterly", "numbers", "call", "team", "kitchen", "groceries", "remind",
                                  "me", "to", "fix", "the", "bug", "in", "parser", "and", "then", "deploy", "it"};
    // The same seed gives the same texts in each run, so the number of matches is comparable
    // between runs.
    QRandomGenerator random(42);
    auto store = std::make_unique<HistoryStore>(true);
    // Entries lie one minute apart and the last is a minute old. The default 100,000 entries reach
    // back about 69 days.
    const WallTime start = addSeconds(wallNow(), -60.0 * entries);
    for (int i = 0; i < entries; ++i) {
        QStringList sentence;
        // Between 6 and 35 words, as bounded(30) yields 0 to 29.
        const int length = 6 + random.bounded(30);
        for (int w = 0; w < length; ++w)
            sentence << QLatin1String(words[random.bounded(int(std::size(words)))]);
        store->save({.createdAt = addSeconds(start, 60.0 * i), .rawText = sentence.join(QLatin1Char(' ')),
                     .durationSeconds = 1 + random.bounded(20.0), .modelId = QStringLiteral("openai_whisper-base.en")},
                    false);
    }
    return store;
}

// Measures how long the GUI thread is stuck. The timer fires on that thread, so while something
// blocks the event loop no tick arrives and the next one records the whole gap: ticks at 10 ms and
// 35 ms give 25 ms. An idle loop shows about the interval of 2 ms.
struct Heartbeat {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, longestGapNs = 0;
    Heartbeat()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(2);
        // Captures this, so the object has to stay where it was built. The timer is a member, and
        // the connection ends with it.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longestGapNs = std::max(longestGapNs, now - last);
            last = now;
        });
    }
    void restart()
    {
        clock.start();
        // Zero is the moment of the restart, so a block that begins before the first tick counts
        // as well.
        last = 0;
        longestGapNs = 0;
        timer.start();
    }
    double longestGapMs() const { return longestGapNs / 1e6; }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int entries = 100'000, busyThreads = 0;
    // Stops one short of the end, so that argv[i + 1] exists for an option's value.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--entries")
            entries = QByteArray(argv[i + 1]).toInt();
        if (QByteArray(argv[i]) == "--busy")
            busyThreads = QByteArray(argv[i + 1]).toInt();
    }
    QTemporaryDir dir;
    // Declared before the services, as are the engine and the folder, so that these outlive the
    // hotkey and model managers that refer to them.
    FakeKeyboard keyboard;
    auto engine = std::make_shared<FakeEngine>();
    AppServices s;
    s.preferences = std::make_unique<Preferences>(dir.filePath(QStringLiteral("preferences.ini")));
    s.keychain = std::make_shared<test::InMemoryKeychainStore>();
    s.transcriptionEngine = engine;
    s.modelManager = std::make_unique<ModelManager>(dir.filePath(QStringLiteral("Models")), *engine, nullptr);
    s.audioCapture = std::make_shared<FakeCapture>();
    s.textInjector = std::make_shared<FakeInjector>();
    s.hotkeyManager = std::make_unique<HotkeyManager>(keyboard, keyboard);
    s.openHistory = [entries] { return filledStore(entries); };
    AppState state(std::move(s));
    test::await(state.reloadRecentEntries()); // the history is filled on its worker

    std::printf("entries %d, cores %u, busy threads %d\n", entries, std::thread::hardware_concurrency(), busyThreads);
    // Started after the history is filled, so the extra load slows the measured part and not the
    // preparation.
    scrivo::bench::BusyLoad load(busyThreads);
    Heartbeat heartbeat;
    HistoryTab tab(state, state.history());
    tab.resize(720, 560);
    QElapsedTimer wall;
    wall.start();
    // Both this and the key times are read from the same clock, so they can be compared directly;
    // -1 means no page has been shown yet.
    qint64 shownAt = -1;
    QObject::connect(&tab, &HistoryTab::pageShown, [&] { shownAt = wall.nsecsElapsed(); });

    heartbeat.restart();
    const qint64 opened = wall.nsecsElapsed();
    tab.show();
    (void)QTest::qWaitFor([&] { return shownAt > opened; }, 10'000);
    std::printf("%-22s first rows %6.1f ms, longest GUI block %5.1f ms, rows %lld\n", "(opening the tab)",
                (shownAt - opened) / 1e6, heartbeat.longestGapMs(), qlonglong(tab.entries().size()));

    double worstBlock = 0, worstFirst = 0;
    // Single words, phrases, very short inputs that match a great deal, and "xyzzy", which is not
    // in the word list.
    const char *queries[] = {"budget", "quarterly numbers", "q", "th", "groceries kitchen", "xyzzy", "the bug in"};
    for (const char *query : queries) {
        // Clearing the field starts a reload of its own. Wait for it to finish and settle before
        // the heartbeat restarts, or its cost would be charged to the next query.
        tab.searchField()->clear();
        (void)QTest::qWaitFor([&] { return !tab.isLoading(); }, 10'000);
        QTest::qWait(50);
        heartbeat.restart();
        qint64 lastKey = 0;
        for (const char c : QByteArray(query)) {
            // Taken before the key is delivered, so the time spent handling the key is part of the
            // result. After the loop it holds the last key.
            lastKey = wall.nsecsElapsed();
            QTest::keyClick(tab.searchField(), c);
            // qWait keeps the event loop running between keys. A plain sleep would stop the
            // heartbeat and look like a block.
            QTest::qWait(70); // a fast typist
        }
        (void)QTest::qWaitFor([&] { return shownAt > lastKey; }, 10'000);
        const double first = (shownAt - lastKey) / 1e6;
        // A gap is recorded when the next tick arrives, so let the timer fire again after the last
        // page before reading the longest gap.
        QTest::qWait(50);
        std::printf("%-22s first matches %6.1f ms after the last key, longest GUI block %5.1f ms, rows %lld\n",
                    (QByteArray("\"") + query + "\"").constData(), first, heartbeat.longestGapMs(),
                    qlonglong(tab.entries().size()));
        // The maxima cover the queries; opening the tab was reported on its own line above.
        worstBlock = std::max(worstBlock, heartbeat.longestGapMs());
        worstFirst = std::max(worstFirst, first);
    }
    std::printf("worst: first matches %.1f ms (target 100), GUI block %.1f ms (target 16)\n", worstFirst, worstBlock);
    return 0;
}
