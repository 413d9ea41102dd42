// Scrivo in German and in a dark palette: every window walked in English and
// in German finds no English left, Qt's own texts translated, the dictation
// language following the desktop's, and every text colour readable (≥ 4.5:1)
// in a light and a dark palette. With SCRIVO_SCREENSHOTS set, the German and
// dark windows are saved there too.
#include "appstate/AppState.h"
#include "platform/xdg/XdgAutostart.h"
#include "support/FakeAppServices.h"
#include "dictation/DictationMessages.h"
#include "dictation/PipelineFakes.h"
#include "support/FakeKeyboard.h"
#include "speech/ModelDownloader.h"
#include "support/Async.h"
#include "support/DarkPalette.h"
#include "support/ManualClock.h"
#include "support/Screenshot.h"
#include "support/SettingsModelsFor.h"
#include "support/TestSigningKey.h"
#include "ui/FloatingHUDPanel.h"
#include "ui/HudContent.h"
#include "ui/MenuBarPopoverView.h"
#include "ui/OnboardingView.h"
#include "ui/SettingsView.h"
#include "ui/ThemeColours.h"
#include "ui/ThemedIcon.h"
#include "ui/Translations.h"
#include "ui/VisibleIndicatorsStyle.h"
#include "ui/UpdateWindow.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QIcon>
#include <QRegularExpression>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QKeySequence>
#include <QScreen>
#include <QTabBar>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace scrivo;
using namespace scrivo::test;

namespace {

// Every text a widget shows or says, without mnemonic markers.
QStringList textsOf(QWidget *root)
{
    QStringList texts;
    auto add = [&](QString text) {
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
        if (!text.trimmed().isEmpty())
            texts << text;
    };
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        // The user's own instructions are data, stored as first written.
        if (w->objectName() == QLatin1String("presetName") || w->objectName() == QLatin1String("systemPrompt")
            || w->objectName() == QLatin1String("activePreset") || w->objectName() == QLatin1String("cleanupPreset"))
            continue;
        if (w->isWindow())
            add(w->windowTitle());
        add(w->toolTip());
        add(w->accessibleName());
        add(w->accessibleDescription());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(button->text());
        if (auto *box = qobject_cast<QGroupBox *>(w))
            add(box->title());
        if (auto *line = qobject_cast<QLineEdit *>(w))
            add(line->placeholderText());
        if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                add(combo->itemText(i));
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
    }
    return texts;
}

// Source texts whose German is the same on purpose ("Name", "Scrivo").
QSet<QString> sameInGerman()
{
    QSet<QString> same;
    QFile file(QStringLiteral(SCRIVO_SOURCE_DIR "/translations/scrivo_de.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return same;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") // plural forms are elements of their own
                 && xml.readElementText(QXmlStreamReader::IncludeChildElements) == source)
            same << QString(source).remove(QLatin1Char('&'));
    }
    return same;
}

// Controls in `root` that Alt+letter reaches, by letter: buttons, labels with
// a buddy, group boxes and tabs that are on screen (Qt's mnemonics skip hidden
// ones). Two of them on one letter make Alt+letter cycle instead of act.
QStringList mnemonicClashes(QWidget *root, const QString &where)
{
    QMultiHash<QKeySequence, QString> owners;
    const auto add = [&](const QString &text) {
        if (const QKeySequence key = QKeySequence::mnemonic(text); !key.isEmpty())
            owners.insert(key, QString(text).remove(QLatin1Char('&')));
    };
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root))
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(button->text());
        else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
            add(label->text());
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            add(group->title());
        else if (auto *bar = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i))
                    add(bar->tabText(i));
    }
    QStringList clashes;
    for (const QKeySequence &key : owners.uniqueKeys())
        if (const QStringList texts = owners.values(key); texts.size() > 1)
            clashes << QStringLiteral("%1, %2: %3").arg(where, key.toString(), texts.join(QLatin1String(" / ")));
    return clashes;
}

struct Locale : ::testing::Test {
    QTemporaryDir dir;
    FakeKeyboard keyboard;
    QNetworkAccessManager network;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::unique_ptr<ModelDownloader> downloader = std::make_unique<ModelDownloader>(network);
    TestSigningKey key;
    QLocale before;
    QStringList clashes; // mnemonics shared within a window, found by walk()
    QStringList unwrapped; // long labels that do not wrap, found by walk()
    test::ManualClock time;

    void SetUp() override
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            GTEST_SKIP() << "needs the test rig's X server";
    }
    void TearDown() override
    {
        Translations::remove();
        QLocale::setDefault(before);
    }

    // A fresh user (no preferences) with a release feed, so every window and button exists.
    std::unique_ptr<AppState> make(const QString &name)
    {
        AppServices s = fakeAppServices(dir.filePath(name + QStringLiteral("/preferences.ini")),
                                        dir.filePath(QStringLiteral("Models")), engine, keyboard, downloader.get());
        s.autostart = std::make_shared<XdgAutostart>(dir.filePath(name + QStringLiteral("/autostart.desktop")));
        s.network = &network;
        s.clock = time.steadyClock();
        s.wallClock = time.wallClock();
        s.updateChecker = std::make_unique<UpdateChecker>(
            network, UpdateSource{QUrl(QStringLiteral("https://updates.invalid/feed.json")), key.publicKey}, QStringLiteral("0.1.0"));
        auto app = std::make_unique<AppState>(std::move(s));
        test::await(app->modelManager().refreshStatuses());
        return app;
    }

    // Opens every window in every state worth seeing and returns what they say.
    QStringList walk(const char *prefix, bool save = false)
    {
        auto app = make(QLatin1String(prefix));
        QStringList texts;
        auto shot = [&](QWidget *w, const QString &name) {
            clashes << mnemonicClashes(w, QLatin1String(prefix) + QLatin1Char(' ') + name);
            // A sentence on one line sets the window's least width: with a large font or a longer
            // language it runs past the screen, where the tabs cut it off.
            for (QLabel *label : w->findChildren<QLabel *>())
                if (label->isVisible() && !label->wordWrap() && label->fontMetrics().horizontalAdvance(label->text()) > 480)
                    unwrapped << QLatin1String(prefix) + QLatin1Char(' ') + name + QStringLiteral(": ") + label->text();
            if (save)
                screenshot(w, qPrintable(QLatin1String(prefix) + QLatin1Char('-') + name));
        };
        {
            SettingsView settings(*app, test::settingsModelsFor(*app), [] {});
            settings.showNoTrayNotice();
            for (int tab = 0; tab < settings.tabs()->count(); ++tab) {
                settings.present(SettingsView::Tab(tab));
                QTest::qWait(50);
                shot(&settings, QStringLiteral("settings-%1").arg(settings.tabs()->widget(tab)->objectName()));
            }
            // Every tab's name shows where the screen has room for them all.
            const QTabBar *bar = settings.tabs()->tabBar();
            if (bar->sizeHint().width() < settings.screen()->availableGeometry().width() * 0.8)
                EXPECT_GE(bar->width(), bar->sizeHint().width()) << prefix << ": the settings window cuts its tabs off";
            texts << textsOf(&settings);
        }
        {
            MenuBarPopoverView popover(*app, app->modelManager(), [] {}, [] {}, {});
            popover.showNear(QRect(600, 0, 24, 24));
            // A language the English model cannot do: the warning box and status line.
            app->selectLanguage(DictationLanguage::spanish);
            QTest::qWait(50);
            shot(&popover, QStringLiteral("popover"));
            texts << textsOf(&popover);
            app->selectLanguage(DictationLanguage::english);
        }
        {
            OnboardingView wizard(*app, app->modelManager(), app->microphoneLevel(), [] {});
            wizard.setWindowTitle(OnboardingView::tr("Scrivo Setup"));
            wizard.show();
            for (int step = 0; step < 5; ++step) {
                wizard.goTo(step);
                QTest::qWait(30);
                shot(&wizard, QStringLiteral("wizard-%1").arg(step));
                texts << textsOf(&wizard);
            }
            // Offline: the failed download's message, which names the folder, whole on screen.
            qputenv("HF_ENDPOINT", "http://127.0.0.1:9");
            downloader->maxAttempts = 1;
            wizard.goTo(3);
            test::await(app->modelManager().downloadModel(app->isSelectedModelMultilingual() ? WhisperModelInfo::recommendedMultilingualModelId
                                                                                              : WhisperModelInfo::defaultModelId));
            qunsetenv("HF_ENDPOINT");
            auto *message = wizard.findChild<QLabel *>(QStringLiteral("modelError"));
            EXPECT_TRUE(test::eventually([&] { return message->isVisible(); })) << prefix;
            QCoreApplication::processEvents();
            EXPECT_GE(message->height(), message->heightForWidth(message->width())) << prefix << ": the message is cut";
            EXPECT_TRUE(wizard.rect().contains(QRect(message->mapTo(&wizard, QPoint(0, 0)), message->size()))) << prefix;
            shot(&wizard, QStringLiteral("wizard-3-offline"));
            texts << textsOf(&wizard);
        }
        {
            UpdateWindow window(app->softwareUpdater());
            window.show();
            shot(&window, QStringLiteral("update"));
            texts << textsOf(&window);
        }
        {
            // Without a model the key brings the HUD's notice instead of listening.
            FloatingHUDPanel hud(*app);
            app->triggerStartRecording(false);
            QTest::qWait(100);
            if (hud.isVisible())
                shot(&hud, QStringLiteral("hud-no-model"));
            texts << hud.titleText() << hud.hintText();
        }
        {
            // A cleanup that cannot reach its server: the HUD says so after the paste.
            putFakeModel(dir.filePath(QStringLiteral("Models")), app->selectedModelId());
            test::await(app->modelManager().refreshStatuses());
            PostProcessingSettings cleanup = app->postProcessingSettings();
            cleanup.isEnabled = true;
            cleanup.provider = AIProvider::ollama;
            cleanup.ollamaBaseURL = QStringLiteral("http://127.0.0.1:9");
            app->setPostProcessingSettings(cleanup);
            FloatingHUDPanel hud(*app);
            app->triggerStartRecording(false);
            time.advance(2.0);
            app->triggerStopRecording(false);
            test::await(app->waitUntilIdle());
            EXPECT_TRUE(test::eventually([&] { return hud.isVisible() && hud.showsNotice(); })) << prefix;
            EXPECT_EQ(app->hudNoticeKind(), AppState::HudNoticeKind::cleanup) << prefix;
            shot(&hud, QStringLiteral("hud-cleanup-failed"));
            texts << hud.titleText() << hud.hintText();
        }
        DictationStateMachine::State state;
        for (auto kind : {DictationStateMachine::State::Kind::idle, DictationStateMachine::State::Kind::recording,
                          DictationStateMachine::State::Kind::transcribing, DictationStateMachine::State::Kind::postProcessing,
                          DictationStateMachine::State::Kind::inserting}) {
            state.kind = kind;
            for (bool toggle : {false, true}) {
                state.isToggleMode = toggle;
                texts << HudContent::title(state) << HudContent::hint(state, app->holdKeyName());
            }
        }
        texts.removeAll(QString());
        return texts;
    }
};

} // namespace

// Each window is walked in English, then in German: a text that is the same in
// both is English that was not translated, unless the translation keeps it on
// purpose or it is a name (Scrivo, a model, a folder).
TEST_F(Locale, EveryWindowInGermanHasNoEnglishLeft)
{
    const QStringList englishTexts = walk("en", true);
    const QSet<QString> english(englishTexts.begin(), englishTexts.end());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(Translations::install(QLocale())) << "the German translation is compiled in";
    const QStringList germanTexts = walk("de", true);
    const QSet<QString> same = sameInGerman();
    QStringList names;
    for (const auto &model : WhisperModelInfo::catalog())
        names << model.displayName << model.sizeLabel;
    QStringList untranslated;
    for (const QString &text : germanTexts) {
        if (!english.contains(text) || same.contains(text) || text.startsWith(dir.path()))
            continue;
        // Names, and signs and numbers without words.
        if (text == QLatin1String("Scrivo") || text == QLatin1String("Anthropic")
            || !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}")))
            || text.contains(QRegularExpression(QStringLiteral("^[\\w.:/-]*[\\d/][\\w.:/-]*$")))) // an address, an id
            continue;
        if (std::any_of(names.begin(), names.end(), [&](const QString &name) { return text.startsWith(name); }))
            continue;
        if (!untranslated.contains(text))
            untranslated << text;
    }
    EXPECT_TRUE(unwrapped.isEmpty()) << "long labels that do not wrap:\n  " << unwrapped.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(untranslated.isEmpty()) << "English left in the German windows:\n  "
                                        << untranslated.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(germanTexts.contains(QStringLiteral("Willkommen bei Scrivo")));
    EXPECT_TRUE(germanTexts.contains(QStringLiteral("Schritt 2 von 5")));
    for (const char *word : {"Allgemein", "Verlauf", "Scrivo beenden", "Weiter", "Zurück", "Fertig"})
        EXPECT_TRUE(germanTexts.contains(QString::fromUtf8(word))) << word;
}

// Qt's own texts (a dialog's Cancel) come from the system's Qt translations.
TEST_F(Locale, QtsOwnTextsAreGermanToo)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Translations::install(QLocale());
    QMessageBox box(QMessageBox::Question, QStringLiteral("Scrivo"), QStringLiteral("?"), QMessageBox::Cancel | QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
}

// Where the history keeps a dictation decides what a refused paste says; in
// German too, where no English text is left to tell the two apart.
TEST_F(Locale, ARefusedPasteSaysInGermanWhetherTheHistoryKeptTheText)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(Translations::install(QLocale()));
    const auto refused = std::make_exception_ptr(TextInjectionError(TextInjectionError::Case::clipboardNotRestorable));
    EXPECT_TRUE(DictationMessages::pasteFailed(refused, true).contains(QStringLiteral("Inkognito")));
    EXPECT_TRUE(DictationMessages::pasteFailed(refused, false).contains(QStringLiteral("im Verlauf")));
    EXPECT_FALSE(DictationMessages::pasteFailed(refused, false).contains(QStringLiteral("Inkognito")));
}

// A new German user dictates in German with a model that knows it; a new
// English one gets the smaller English model.
TEST_F(Locale, DictationLanguageAndModelFollowTheDesktop)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto german = make(QStringLiteral("de-user"));
    EXPECT_EQ(german->selectedLanguage(), DictationLanguage::german);
    EXPECT_TRUE(german->isSelectedModelMultilingual());
    EXPECT_EQ(german->selectedModelId(), WhisperModelInfo::recommendedMultilingualModelId);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    auto english = make(QStringLiteral("en-user"));
    EXPECT_EQ(english->selectedLanguage(), DictationLanguage::english);
    EXPECT_EQ(english->selectedModelId(), WhisperModelInfo::defaultModelId);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    EXPECT_EQ(make(QStringLiteral("cs-user"))->selectedLanguage(), DictationLanguage::automatic) << "not in the list: detect";
}

// Every text colour Scrivo picks, and every label as shown, is readable on
// the window colour of a light and of a dark palette.
TEST_F(Locale, TextColoursAreReadableInLightAndDarkPalettes)
{
    QPalette light = QApplication::style()->standardPalette();
    QPalette dark = darkPalette();
    const QPalette original = QApplication::palette();
    for (const auto &[name, palette] : {std::pair{"light", light}, std::pair{"dark", dark}}) {
        const QColor window = palette.color(QPalette::Window);
        for (const auto &[role, colour] :
             {std::pair{"positive", ThemeColours::positive(palette)}, std::pair{"negative", ThemeColours::negative(palette)},
              std::pair{"warning", ThemeColours::warning(palette)}, std::pair{"link", ThemeColours::link(palette)},
              std::pair{"secondary", ThemeColours::secondaryText(palette)}})
            EXPECT_GE(ThemeColours::contrast(colour, window), 4.5) << name << " " << role << " " << colour.name().toStdString();

        QApplication::setPalette(palette);
        auto app = make(QString::fromLatin1(name));
        SettingsView settings(*app, test::settingsModelsFor(*app), [] {});
        MenuBarPopoverView popover(*app, app->modelManager(), [] {}, [] {}, {});
        OnboardingView wizard(*app, app->modelManager(), app->microphoneLevel(), [] {});
        app->selectLanguage(DictationLanguage::spanish); // the warning colours
        for (int tab = 0; tab < settings.tabs()->count(); ++tab) {
            settings.present(SettingsView::Tab(tab));
            if (QLatin1String(name) == QLatin1String("dark"))
                screenshot(&settings, qPrintable(QStringLiteral("dark-settings-%1").arg(tab)));
        }
        for (QWidget *root : {static_cast<QWidget *>(&settings), static_cast<QWidget *>(&popover), static_cast<QWidget *>(&wizard)})
            for (QLabel *label : root->findChildren<QLabel *>()) {
                if (label->text().isEmpty() || !label->styleSheet().isEmpty())
                    continue;
                const QColor text = label->palette().color(QPalette::Active, label->foregroundRole());
                const QColor behind = label->palette().color(QPalette::Active, QPalette::Window);
                EXPECT_GE(ThemeColours::contrast(text, behind), 4.5)
                    << name << ": \"" << label->text().left(40).toStdString() << "\" " << text.name().toStdString() << " on "
                    << behind.name().toStdString();
            }
        if (QLatin1String(name) == QLatin1String("dark")) {
            popover.showNear(QRect(600, 0, 24, 24));
            screenshot(&popover, "dark-popover");
            wizard.show();
            wizard.goTo(3);
            screenshot(&wizard, "dark-wizard-3");
        }
    }
    QApplication::setPalette(original);
}

// Icons come from the desktop's theme; where it lacks one, Scrivo's own symbol
// of that name is drawn in the palette's text colour. Every icon the code asks
// for has such a fallback.
TEST_F(Locale, IconsComeFromTheThemeWithOurOwnFallbacks)
{
    static const QRegularExpression call(QStringLiteral(R"(themedIcon\()")),
        named(QStringLiteral(R"re(themedIcon\(QStringLiteral\("([a-z-]+)"\)\))re"));
    QStringList names;
    QDirIterator sources(QStringLiteral(SCRIVO_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile file(sources.next());
        if (file.fileName().endsWith(QLatin1String("ThemedIcon.cpp")) || !file.open(QIODevice::ReadOnly))
            continue;
        const QString code = QString::fromUtf8(file.readAll());
        EXPECT_FALSE(code.contains(QLatin1String("QIcon::fromTheme"))) << file.fileName().toStdString() << ": through themedIcon";
        const int calls = int(code.count(call));
        int literal = 0;
        for (auto match = named.globalMatch(code); match.hasNext(); ++literal)
            names << match.next().captured(1);
        EXPECT_EQ(literal, calls) << file.fileName().toStdString() << ": every icon named where it is asked for";
    }
    names.removeDuplicates();
    EXPECT_GE(names.size(), 10);

    // A theme with one icon of its own and nothing else.
    QTemporaryDir themes;
    QDir(themes.path()).mkpath(QStringLiteral("bare/scalable/actions"));
    QFile index(themes.filePath(QStringLiteral("bare/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=bare\nDirectories=scalable/actions\n\n"
                "[scalable/actions]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    index.close();
    QFile own(themes.filePath(QStringLiteral("bare/scalable/actions/edit-copy.svg")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#ff0000"/></svg>)");
    own.close();
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("bare"));

    const QImage fromTheme = themedIcon(QStringLiteral("edit-copy")).pixmap(32, 32).toImage();
    EXPECT_EQ(fromTheme.pixelColor(16, 16), QColor(Qt::red)) << "the theme's own icon wins";

    const QPalette original = QApplication::palette();
    for (const auto &[paletteName, palette] : {std::pair{"light", QApplication::style()->standardPalette()}, std::pair{"dark", darkPalette()}}) {
        QApplication::setPalette(palette);
        const QColor window = palette.color(QPalette::Window);
        for (const QString &name : std::as_const(names)) {
            if (name == QLatin1String("edit-copy"))
                continue;
            ASSERT_TRUE(hasFallbackIcon(name)) << name.toStdString();
            const QImage image = themedIcon(name).pixmap(32, 32).toImage();
            int drawn = 0;
            double worst = 21;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (const QColor c = image.pixelColor(x, y); c.alpha() == 255) {
                        ++drawn;
                        worst = std::min(worst, ThemeColours::contrast(c, window));
                    }
            EXPECT_GE(drawn, 20) << paletteName << " " << name.toStdString();
            EXPECT_GE(worst, 4.5) << paletteName << " " << name.toStdString() << ": drawn in the text colour";
        }
    }
    QApplication::setPalette(original);
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

// Alt+letter reaches one control in every window, tab and step, in English
// and in German.
TEST_F(Locale, NoTwoControlsInAWindowShareAMnemonic)
{
    walk("en");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Translations::install(QLocale());
    walk("de");
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join(QLatin1Char('\n')).toStdString();
}

namespace {

// The best contrast against the window along the indicator's edge.
double indicatorEdgeContrast(QAbstractButton *button, QStyle::SubElement element)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect box = button->style()->subElementRect(element, &option, button);
    const QImage image = button->grab().toImage();
    const qreal ratio = button->devicePixelRatioF();
    const QColor window = button->palette().color(QPalette::Window);
    double best = 1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QPoint at(int(x * ratio), int(y * ratio));
            if (image.rect().contains(at))
                best = std::max(best, ThemeColours::contrast(image.pixelColor(at), window));
        }
    return best;
}

} // namespace

// Fusion outlines check boxes and radio buttons in the window colour made
// darker, which all but vanishes on a dark palette; Scrivo's style keeps
// them at 3:1 there and leaves the light palette as Fusion draws it.
TEST_F(Locale, CheckBoxesAndRadioButtonsStayVisibleOnADarkPalette)
{
    const QString before = QApplication::style()->name();
    const QPalette original = QApplication::palette();
    QApplication::setPalette(darkPalette());
    for (bool ours : {false, true}) {
        if (ours)
            QApplication::setStyle(new VisibleIndicatorsStyle(QStyleFactory::create(QStringLiteral("fusion"))));
        else
            QApplication::setStyle(QStringLiteral("fusion"));
        QWidget window;
        auto *check = new QCheckBox(QStringLiteral("Incognito"), &window);
        auto *radio = new QRadioButton(QStringLiteral("On a server"), &window);
        radio->move(0, 40);
        window.resize(200, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const double checkEdge = indicatorEdgeContrast(check, QStyle::SE_CheckBoxIndicator);
        const double radioEdge = indicatorEdgeContrast(radio, QStyle::SE_RadioButtonIndicator);
        if (ours) {
            EXPECT_GE(checkEdge, 3.0);
            EXPECT_GE(radioEdge, 3.0);
            screenshot(&window, "dark-indicators");
        } else {
            EXPECT_LT(checkEdge, 3.0) << "Fusion's own, the fault this style mends";
        }
    }
    QApplication::setStyle(before);
    QApplication::setPalette(original);
}
