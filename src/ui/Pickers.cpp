/*
 * Builds combo boxes that mirror application settings. Each is filled with entries whose item data
 * is the stored value, synchronised once, then kept in step by onChange callbacks, while a user's
 * pick goes back through AppState. Writing back hangs on activated, which programmatic changes do
 * not emit, so the two directions cannot loop. The lambdas hold AppState by reference, so it must
 * outlive the boxes.
 */
#include "ui/Pickers.h"

#include "ui/ThemeColours.h"

#include <QCoreApplication>
#include <QSignalBlocker>

namespace scrivo::Pickers {

namespace {

// A value without an entry gives index -1 and an empty box: 10 idle minutes, for example, match
// none of 0, 5, 15 and 30. The blocker keeps other listeners from taking this for a change.
void selectData(QComboBox *box, const QVariant &value)
{
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(box->findData(value));
}

} // namespace

QComboBox *language(AppState &state, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    for (const auto &language : DictationLanguage::allCases())
        box->addItem(language.displayName(), language.rawValue());
    auto sync = [box, &state] { selectData(box, state.selectedLanguage().rawValue()); };
    sync();
    state.settings().selectedLanguage.onChange(box, sync);
    // The stored value is parsed back into a language, and one that does not parse is ignored.
    QObject::connect(box, &QComboBox::activated, box, [box, &state](int index) {
        if (const auto language = DictationLanguage::fromRawValue(box->itemData(index).toString()))
            state.selectLanguage(*language);
    });
    return box;
}

QList<WhisperModelInfo> modelChoices(const QString &selectedId, const QList<WhisperModelInfo> &downloaded)
{
    const auto selected = WhisperModelInfo::info(selectedId);
    if (!selected)
        return WhisperModelInfo::catalog();
    if (downloaded.contains(*selected))
        return downloaded;
    // No duplicate can arise here, because the contains() test above has ruled the selected model
    // out of the list.
    QList<WhisperModelInfo> choices{*selected};
    choices.append(downloaded);
    return choices;
}

QComboBox *model(AppState &state, ModelManager &models, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    // Download progress changes the statuses many times a second: refill only
    // when the list itself changes.
    auto rebuild = [box, &state, &models] {
        const QList<WhisperModelInfo> choices = modelChoices(state.selectedModelId(), models.downloadedModels());
        QStringList ids;
        for (const auto &info : choices)
            ids << info.id;
        const QSignalBlocker quiet(box);
        // The ids shown last are kept as a property on the box. It is unset at first and reads as
        // an empty list, so the first non-empty list fills the box.
        if (box->property("modelIds").toStringList() != ids) {
            box->clear();
            for (const auto &info : choices)
                box->addItem(QStringLiteral("%1 (%2)").arg(info.displayName, info.sizeLabel), info.id);
            box->setProperty("modelIds", ids);
        }
        // Runs even without a refill, since the selection can change while the list stays the
        // same.
        box->setCurrentIndex(box->findData(state.selectedModelId()));
    };
    rebuild();
    state.settings().selectedModelId.onChange(box, rebuild);
    QObject::connect(&models, &ModelManager::statusesChanged, box, rebuild);
    QObject::connect(box, &QComboBox::activated, box,
                     [box, &state](int index) { state.selectModel(box->itemData(index).toString()); });
    return box;
}

// Zero minutes stands for "Never"; the other entries carry their minutes as data.
QComboBox *idleUnload(AppState &state, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItem(QCoreApplication::translate("Pickers", "Never"), 0);
    for (int minutes : {5, 15, 30})
        box->addItem(QCoreApplication::translate("Pickers", "After %n min unused", nullptr, minutes), minutes);
    auto sync = [box, &state] { selectData(box, state.idleUnloadMinutes()); };
    sync();
    state.settings().idleUnloadMinutes.onChange(box, sync);
    QObject::connect(box, &QComboBox::activated, box,
                     [box, &state](int index) { state.setIdleUnloadMinutes(box->itemData(index).toInt()); });
    return box;
}

void showCheck(QLabel *label, bool working, const QString &workingText, const QString &missingText)
{
    label->setText(working ? QStringLiteral("✔ ") + workingText : QStringLiteral("⚠ ") + missingText);
    ThemeColours::useTextColour(label, working ? ThemeColours::positive(label->palette())
                                               : ThemeColours::warning(label->palette()));
}

} // namespace scrivo::Pickers
