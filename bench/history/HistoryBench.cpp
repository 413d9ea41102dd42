// History store over 100 000 entries: save, recent(3), and search.
// Targets: all(searchQuery:) <= 50 ms, recent(3) <= 1 ms, a page of 50 well
// within 100 ms.
#include "history/HistoryStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <random>

using namespace scrivo;

namespace {

constexpr int entryCount = 100000;

// Built by the constructor with saves one at a time through the store's own save, so the search
// benchmarks run against rows written the ordinary way.
struct Fixture {
    QTemporaryDir dir;
    // Declared after dir so that it is destroyed first: the store is gone before the temporary
    // directory removes the database under it.
    std::unique_ptr<HistoryStore> store;

    Fixture()
    {
        store = std::make_unique<HistoryStore>(dir.filePath(QStringLiteral("history.sqlite3")));
        // A vocabulary of 3000 pseudo-words with Zipf-like use, as in speech.
        std::mt19937 rng(42);
        QStringList words;
        const char *syllables[] = {"ka", "lo", "ri", "men", "to", "sa", "ver", "in", "dus", "pre", "qua", "el"};
        while (words.size() < 3000) {
            QString w;
            // Two to four syllables per word; duplicates are not filtered out.
            for (int k = 0, n = 2 + int(rng() % 3); k < n; ++k)
                w += QString::fromLatin1(syllables[rng() % 12]);
            words << w;
        }
        // Query words at ranks that make them appear in about 3 % ("customer"),
        // 1 % ("Ärger") and 0.3 % ("release") of the entries.
        words[100] = QStringLiteral("customer");
        words[300] = QStringLiteral("Ärger");
        words[1000] = QStringLiteral("release");
        // The 3000 weights add up to about 5.76. Rank 100 weighs 1/110, so one draw hits it with
        // probability 0.0016, and 18 draws put it in about 2.8 % of the entries. Changing the
        // offset 10, the vocabulary size or the sentence length shifts these shares.
        std::vector<double> weights;
        for (int i = 0; i < words.size(); ++i)
            weights.push_back(1.0 / (i + 10));
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        // One entry a minute from a year ago: 100 000 minutes are about 69 days, so even the
        // newest lies well in the past.
        const WallTime start = wallNow() - std::chrono::hours(24 * 365);
        for (int i = 0; i < entryCount; ++i) {
            QStringList sentence;
            for (int w = 0; w < 18; ++w)
                sentence << words[pick(rng)];
            const QString raw = sentence.join(' ');
            std::optional<QString> cleaned;
            if (i % 3 == 0)
                cleaned = raw.left(1).toUpper() + raw.mid(1) + '.';
            store->save(raw, cleaned, 3.0, QStringLiteral("openai_whisper-base.en"), std::nullopt, std::nullopt, false,
                        start + std::chrono::seconds(i * 60));
        }
    }
    // Filled at the first call and then shared. Callers fetch it before their timing loop, so the
    // 100 000 saves stay out of the figures.
    static Fixture &shared()
    {
        static Fixture fixture;
        return fixture;
    }
};

void BM_Save(benchmark::State &state)
{
    // A store of its own, empty at first and growing by one row per iteration, so the shared
    // entries keep their count.
    QTemporaryDir dir;
    HistoryStore store(dir.filePath(QStringLiteral("h.sqlite3")));
    for (auto _ : state)
        store.save(QStringLiteral("a dictated sentence of ordinary length for the benchmark"), std::nullopt, 2.0,
                   QStringLiteral("m"), std::nullopt, std::nullopt, false);
}

void BM_Recent3(benchmark::State &state)
{
    auto &store = *Fixture::shared().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.recent(3));
}

void BM_AllWithQuery(benchmark::State &state)
{
    auto &store = *Fixture::shared().store;
    // "Customer" and "ärger" differ in case from the stored words; "zebra" matches nothing, as no
    // syllable or planted word contains a z.
    const QString queries[] = {QStringLiteral("Customer"), QStringLiteral("release"), QStringLiteral("zebra"),
                               QStringLiteral("ärger"), QStringLiteral("ka")};
    const QString query = queries[state.range(0)];
    qsizetype found = 0;
    for (auto _ : state)
        found = store.all(query).size();
    state.SetLabel(query.toStdString() + ": " + std::to_string(found) + " entries");
}

// The History tab's first page of 50 as the user types: a common word, a
// rare one, one without matches, and two letters (no trigram index).
void BM_FirstPage(benchmark::State &state)
{
    auto &store = *Fixture::shared().store;
    const QString queries[] = {QStringLiteral("Customer"), QStringLiteral("release"), QStringLiteral("zebra"),
                               QStringLiteral("ka"), QStringLiteral("kalo")};
    const QString query = queries[state.range(0)];
    qsizetype found = 0;
    for (auto _ : state)
        found = store.page(query, 0, 50).size();
    // At most 50, the size of the page and not the number of matches.
    state.SetLabel(query.toStdString() + ": " + std::to_string(found) + " entries");
}

} // namespace

BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Recent3)->Unit(benchmark::kMicrosecond);
// Both ends count: 0 to 4 index the five queries, so a longer or shorter array needs a new upper
// bound.
BENCHMARK(BM_AllWithQuery)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPage)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
