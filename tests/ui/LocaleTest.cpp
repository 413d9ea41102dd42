// Scrivo in German and in a dark palette: every window walked in English and
// in German finds no English left, Qt's own texts translated, the dictation
// language following the desktop's, and every text colour readable (≥ 4.5:1)
// in a light and a dark palette. With SCRIVO_SCREENSHOTS set, the German and
// dark windows are saved there too.
#include "appstate/AppState.h"
#include "support/FakeAppServices.h"
#include "dictation/PipelineFakes.h"
#include "support/FakeKeyboard.h"
#include "speech/ModelDownloader.h"
#include "support/Async.h"
#include "support/Screenshot.h"
#include "support/TestSigningKey.h"
#include "ui/HudContent.h"
#include "ui/MenuBarPopoverView.h"
#include "ui/OnboardingView.h"
#include "ui/SettingsView.h"
#include "ui/ThemeColours.h"
#include "ui/Translations.h"
#include "ui/UpdateWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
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
        else if (xml.name() == QLatin1String("translation") && xml.readElementText() == source)
            same << QString(source).remove(QLatin1Char('&'));
    }
    return same;
}

struct Locale : ::testing::Test {
    QTemporaryDir dir;
    FakeKeyboard keyboard;
    QNetworkAccessManager network;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::unique_ptr<ModelDownloader> downloader = std::make_unique<ModelDownloader>(network);
    TestSigningKey key;
    QLocale before;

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
        s.autostartFile = dir.filePath(name + QStringLiteral("/autostart.desktop"));
        s.network = &network;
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
            if (save)
                screenshot(w, qPrintable(QLatin1String(prefix) + QLatin1Char('-') + name));
        };
        {
            SettingsView settings(*app, [] {});
            settings.showNoTrayNotice();
            const char *names[] = {"general", "models", "cleanup", "history", "updates"};
            for (int tab = 0; tab < settings.tabs()->count(); ++tab) {
                settings.present(SettingsView::Tab(tab));
                QTest::qWait(50);
                shot(&settings, QStringLiteral("settings-%1").arg(QLatin1String(names[tab])));
            }
            texts << textsOf(&settings);
        }
        {
            MenuBarPopoverView popover(*app, [] {}, [] {}, [] {});
            popover.showNear(QRect(600, 0, 24, 24));
            // A language the English model cannot do: the warning box and status line.
            app->selectLanguage(DictationLanguage::spanish);
            QTest::qWait(50);
            shot(&popover, QStringLiteral("popover"));
            texts << textsOf(&popover);
            app->selectLanguage(DictationLanguage::english);
        }
        {
            OnboardingView wizard(*app, [] {});
            wizard.setWindowTitle(OnboardingView::tr("Scrivo Setup"));
            wizard.show();
            for (int step = 0; step < 5; ++step) {
                wizard.goTo(step);
                QTest::qWait(30);
                shot(&wizard, QStringLiteral("wizard-%1").arg(step));
                texts << textsOf(&wizard);
            }
        }
        {
            UpdateWindow window(app->softwareUpdater());
            window.show();
            shot(&window, QStringLiteral("update"));
            texts << textsOf(&window);
        }
        DictationStateMachine::State state;
        for (auto kind : {DictationStateMachine::State::Kind::idle, DictationStateMachine::State::Kind::recording,
                          DictationStateMachine::State::Kind::transcribing, DictationStateMachine::State::Kind::postProcessing,
                          DictationStateMachine::State::Kind::inserting}) {
            state.kind = kind;
            for (bool toggle : {false, true}) {
                state.isToggleMode = toggle;
                texts << HudContent::title(state) << HudContent::hint(state, PushToTalkModifier::rightOption);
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
    const QStringList englishTexts = walk("en");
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
    QPalette dark = light;
    const std::pair<QPalette::ColorRole, QColor> darkRoles[] = {
        {QPalette::Window, QColor(0x2b, 0x2b, 0x2b)},   {QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6)},
        {QPalette::Base, QColor(0x1e, 0x1e, 0x1e)},     {QPalette::Text, QColor(0xe6, 0xe6, 0xe6)},
        {QPalette::Button, QColor(0x35, 0x35, 0x35)},   {QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6)},
        {QPalette::Link, QColor(0x2a, 0x82, 0xda)},     {QPalette::Highlight, QColor(0x2a, 0x82, 0xda)},
        {QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80)}, {QPalette::Mid, QColor(0x50, 0x50, 0x50)},
    };
    for (const auto &[role, colour] : darkRoles)
        dark.setColor(role, colour);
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
        SettingsView settings(*app, [] {});
        MenuBarPopoverView popover(*app, [] {}, [] {}, [] {});
        OnboardingView wizard(*app, [] {});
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
