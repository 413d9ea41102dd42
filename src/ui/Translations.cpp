/*
 * Keeps the loaded translators in one list, so that a change of language first takes the old ones
 * out of the application and then puts in those that load for the new locale.
 */
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace scrivo::Translations {

namespace {

std::vector<std::unique_ptr<QTranslator>> &installed()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

} // namespace

bool install(const QLocale &locale)
{
    remove();
    bool ours = false;
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const auto &[name, folder] : {std::pair{QStringLiteral("qtbase"), qtFolder},
                                       std::pair{QStringLiteral("scrivo"), QStringLiteral(":/i18n")}}) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(locale, name, QStringLiteral("_"), folder))
            continue;
        ours = ours || name == QLatin1String("scrivo");
        // The application keeps only the pointer, so the list must own the translator while it is
        // installed. Qt searches the latest one first, so Scrivo's texts come before Qt's.
        QCoreApplication::installTranslator(translator.get());
        installed().push_back(std::move(translator));
    }
    return ours;
}

void remove()
{
    for (const auto &translator : installed())
        QCoreApplication::removeTranslator(translator.get());
    installed().clear();
}

} // namespace scrivo::Translations
