#pragma once

#include "support/InMemoryKeychainStore.h"
#include "appstate/AppState.h"
#include "dictation/PipelineFakes.h"
#include "support/FakeKeyboard.h"

namespace scrivo::test {

// A keyring that is there but does not answer: every read fails, as the
// Secret Service store's does when its time limit runs out.
class SilentKeychainStore : public KeychainStoring {
public:
    std::optional<QByteArray> getData(const QString &) override
    {
        throw ScrivoError(ErrorKind::keyring, QStringLiteral("The keyring did not answer."));
    }
    void setData(const QByteArray &, const QString &) override {}
    void remove(const QString &) override {}
};

// AppState's services as fakes, for AppState's tests, the views' and the
// latency benchmarks: the preferences in `preferencesFile`, the models below
// `modelsFolder` served by `engine` (a fake, or the real one in benchmarks),
// an in-memory keychain and history, capture and paste fakes, the keys of
// `keyboard`. A test replaces what it looks at before building AppState.
inline AppServices fakeAppServices(const QString &preferencesFile, const QString &modelsFolder,
                                   const std::shared_ptr<TranscriptionEngine> &engine, FakeKeyboard &keyboard,
                                   ModelDownloader *downloader = nullptr)
{
    AppServices s;
    s.preferences = std::make_unique<Preferences>(preferencesFile);
    s.keychain = std::make_shared<test::InMemoryKeychainStore>();
    s.transcriptionEngine = engine;
    s.modelManager = std::make_unique<ModelManager>(modelsFolder, *engine, downloader);
    s.audioCapture = std::make_shared<FakeCapture>();
    s.textInjector = std::make_shared<FakeInjector>();
    s.hotkeyManager = std::make_unique<HotkeyManager>(keyboard, keyboard);
    s.openHistory = [] { return std::make_unique<HistoryStore>(true); };
    return s;
}

} // namespace scrivo::test
