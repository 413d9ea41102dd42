/*
 * Builds a settings page for speech models: a server section, the dictation language, a GPU
 * section, one row per catalogue model and the models folder. Each ModelRow creates its buttons,
 * progress bar and error label once, and its refresh() shows or hides them by the model's status
 * and the current selection. Clicks go to ModelManager or AppState, and the row changes when their
 * change notifications call refresh() again, not in the click handler itself.
 */
#include "ui/ModelsTab.h"

#include "ui/ThemedIcon.h"
#include "ui/ThemeColours.h"
#include "appstate/AppState.h"
#include "ui/GpuSection.h"
#include "ui/Pickers.h"
#include "ui/ScrollingPage.h"
#include "ui/TranscriptionServerSection.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace scrivo {

namespace {

// A small outlined label; its colour is one of the palette's roles, readable
// on the window colour.
QLabel *badge(const QString &text, const QColor &colour, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    // %1 stands twice, so text and border get the same colour. The last placeholder is either the
    // bold rule or nothing.
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 7px; padding: 0 6px; %2}")
                             .arg(colour.name(), bold ? QStringLiteral("font-weight: bold; ") : QString()));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

// The free functions here borrow ModelRow::tr, which puts their words in the same translation
// context as the row's own.
QString speedText(SpeedClass speed)
{
    switch (speed) {
    case SpeedClass::fastest: return ModelRow::tr("Fastest");
    case SpeedClass::fast: return ModelRow::tr("Fast");
    case SpeedClass::moderate: return ModelRow::tr("Moderate");
    case SpeedClass::slow: return ModelRow::tr("Slow");
    }
    return {};
}

QString accuracyText(AccuracyClass accuracy)
{
    switch (accuracy) {
    case AccuracyClass::basic: return ModelRow::tr("Basic");
    case AccuracyClass::good: return ModelRow::tr("Good");
    case AccuracyClass::better: return ModelRow::tr("Better");
    case AccuracyClass::best: return ModelRow::tr("Best");
    }
    return {};
}

QString languagesText(const WhisperModelInfo &model)
{
    // Tested before the engine, so a model that isn't multilingual reads "English Only" whichever
    // engine runs it.
    if (!model.isMultilingual)
        return ModelRow::tr("English Only");
    if (model.engine == SpeechEngineKind::parakeet)
        return ModelRow::tr("25 European Languages");
    return ModelRow::tr("99 Languages");
}

} // namespace

ModelRow::ModelRow(AppState &appState, ModelManager &models, WhisperModelInfo model, QWidget *parent)
    : QWidget(parent), m_appState(appState), m_models(models), m_model(std::move(model))
{
    // The id makes the name differ from row to row, so a single row can be found by it.
    setObjectName(QStringLiteral("modelRow:") + m_model.id);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    auto *text = new QVBoxLayout;
    auto *nameLine = new QHBoxLayout;
    auto *name = new QLabel(m_model.displayName, this);
    QFont headline = name->font();
    headline.setBold(true);
    name->setFont(headline);
    auto *size = new QLabel(m_model.sizeLabel, this);
    ThemeColours::useSecondaryText(size);
    nameLine->addWidget(name);
    nameLine->addWidget(size);
    nameLine->addStretch();
    text->addLayout(nameLine);
    // The badges on a line of their own, so a narrow window or a large font keeps them in view.
    nameLine = new QHBoxLayout;
    const QPalette &colours = palette();
    nameLine->addWidget(badge(languagesText(m_model),
                              m_model.isMultilingual ? ThemeColours::link(colours) : ThemeColours::secondaryText(colours), this));
    if (m_model.isRecommendedMultilingual)
        nameLine->addWidget(badge(tr("Recommended"), ThemeColours::positive(colours), this, true));
    // The text here is a starting value; refresh() sets both the wording and the visibility.
    m_active = badge(tr("In Use"), ThemeColours::link(colours), this);
    nameLine->addWidget(m_active);
    nameLine->addStretch();
    text->addLayout(nameLine);
    auto *classes = new QLabel(tr("Speed: %1 · Accuracy: %2").arg(speedText(m_model.speed), accuracyText(m_model.accuracy)), this);
    classes->setObjectName(QStringLiteral("modelClasses"));
    text->addWidget(classes);
    // The summary is data from the catalogue, not a literal, so it is looked up at run time in the
    // "WhisperModelInfo" context. Without a translation Qt returns the source text. The temporary
    // byte array lives until the call is finished, which is long enough for the pointer.
    auto *summary = new QLabel(QCoreApplication::translate("WhisperModelInfo", m_model.summary.toUtf8().constData()), this);
    summary->setWordWrap(true);
    ThemeColours::useSecondaryText(summary);
    text->addWidget(summary);
    m_error = new QLabel(this);
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse); // the file name and folder, to copy
    ThemeColours::useTextColour(m_error, ThemeColours::negative(colours));
    text->addWidget(m_error);
    row->addLayout(text, 1);

    m_download = new QPushButton(tr("Download"), this);
    m_download->setAccessibleName(tr("Download %1").arg(m_model.displayName));
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 1000);
    // Measured in characters of the current font, so the bar grows with the text around it.
    m_progress->setMinimumWidth(fontMetrics().averageCharWidth() * 12);
    m_progress->setAccessibleName(tr("Downloading %1").arg(m_model.displayName));
    m_use = new QPushButton(tr("Use"), this);
    m_use->setAccessibleName(tr("Use %1").arg(m_model.displayName));
    m_delete = new QPushButton(themedIcon(QStringLiteral("edit-delete")), tr("Delete…"), this);
    m_delete->setAccessibleName(tr("Delete %1").arg(m_model.displayName));
    // The buttons stack beside the text, so a larger font widens nothing.
    auto *buttons = new QVBoxLayout;
    // The casts give the list one element type; a braced list of button and progress bar pointers
    // would not compile here. The four share one column, and those that refresh() hides take no
    // space in it.
    for (QWidget *w : {static_cast<QWidget *>(m_download), static_cast<QWidget *>(m_progress),
                       static_cast<QWidget *>(m_use), static_cast<QWidget *>(m_delete)})
        buttons->addWidget(w);
    buttons->addStretch();
    row->addLayout(buttons);

    // The handler just starts the download; the progress, the result or an error shows up through
    // statusesChanged below.
    connect(m_download, &QPushButton::clicked, this, [this] { m_models.downloadModel(m_model.id); });
    connect(m_use, &QPushButton::clicked, this, [this] { m_appState.selectModel(m_model.id); });
    connect(m_delete, &QPushButton::clicked, this, &ModelRow::confirmDelete);
    connect(&m_models, &ModelManager::statusesChanged, this, &ModelRow::refresh);
    // Every row listens to the selection, because choosing one model also changes the row of the
    // model chosen before.
    appState.settings().selectedModelId.onChange(this, [this] { refresh(); });
    refresh();
}

// Asks first and deletes just on an explicit click on Delete. The row isn't changed here; it
// follows once the manager reports the new status.
void ModelRow::confirmDelete()
{
    // Picks the wording: deleting the selected model stops dictation until another is chosen or it
    // is downloaded again, so the question says so.
    const bool inUse = m_appState.selectedModelId() == m_model.id;
    QMessageBox ask(QMessageBox::Question, tr("Delete %1?").arg(m_model.displayName),
                    inUse ? tr("%1 (%2) is the model Scrivo dictates with. After deleting it, Scrivo can't dictate "
                               "until you download it again or choose another model.")
                                .arg(m_model.displayName, m_model.sizeLabel)
                          : tr("%1 (%2) will be removed from this computer. You can download it again later.")
                                .arg(m_model.displayName, m_model.sizeLabel),
                    QMessageBox::Cancel, this);
    QPushButton *remove = ask.addButton(tr("&Delete"), QMessageBox::DestructiveRole);
    // Enter therefore cancels, and so do Escape and closing the box, since Cancel is the escape
    // button.
    ask.setDefaultButton(QMessageBox::Cancel);
    ask.exec();
    // Compares the button itself, because exec() returns no standard button value for one added
    // with custom text.
    if (ask.clickedButton() == remove)
        m_models.deleteModel(m_model.id);
}

// Derives every visible part from two facts, the status and whether the model is selected. A
// downloaded model that isn't selected shows Use and Delete; a selected one that is loaded shows
// the "In Use" badge and Delete; a selected one not on disk shows the other badge and Download.
void ModelRow::refresh()
{
    using Kind = ModelManager::ModelStatus::Kind;
    const auto status = m_models.status(m_model.id);
    const bool selected = m_appState.selectedModelId() == m_model.id;
    // Loading and loaded count as well, since a model in either state has its file on disk.
    const bool onDisk = status.kind == Kind::downloaded || status.kind == Kind::loading || status.kind == Kind::loaded;
    m_active->setVisible(selected);
    // A chosen model that is not on disk is not in use: dictation needs it downloaded.
    m_active->setText(onDisk ? tr("In Use") : tr("Chosen, Not Downloaded"));
    // After an error the same button offers another attempt, so a failed download leaves a way on,
    // with the reason in the label below.
    m_download->setVisible(status.kind == Kind::notDownloaded || status.kind == Kind::error);
    m_download->setText(status.kind == Kind::error ? tr("Try Again") : tr("Download"));
    m_error->setVisible(status.kind == Kind::error);
    m_error->setText(status.message);
    m_progress->setVisible(status.kind == Kind::downloading);
    // Progress runs from 0 to 1 and the bar from 0 to 1000, so 0.25 becomes 250.
    m_progress->setValue(int(status.progress * 1000));
    m_use->setVisible(onDisk && !selected);
    m_delete->setVisible(onDisk);
}

ModelsTab::ModelsTab(AppState &appState, ModelManager &models, AsyncKeychain &keychain, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("modelsTab"));
    QVBoxLayout *column = scrollingColumn(this);
    // The page's widgets are children of the widget that holds the column, not of the tab itself,
    // so that they scroll with it.
    QWidget *content = column->parentWidget();

    column->addWidget(new TranscriptionServerSection(appState, keychain, content));

    auto *languageBox = new QGroupBox(tr("Language"), content);
    auto *languageForm = new QFormLayout(languageBox);
    auto *picker = Pickers::language(appState, languageBox);
    picker->setObjectName(QStringLiteral("dictationLanguage"));
    languageForm->addRow(tr("Dictation &language:"), picker);
    auto *note = new QLabel(tr("English-only models are smaller and faster for English; multilingual models know 99 "
                               "languages. Choosing your language instead of Auto-Detect makes the smaller "
                               "multilingual models faster and more accurate."),
                            languageBox);
    note->setWordWrap(true);
    ThemeColours::useSecondaryText(note);
    languageForm->addRow(note);
    column->addWidget(languageBox);
    column->addWidget(new GpuSection(appState, content));

    // Captures by reference, which is fine because it is called just below and not kept. Each row
    // gets its own copy of the model description, so the catalogue list may go away after the
    // loop.
    auto group = [&](const QString &title, const QList<WhisperModelInfo> &catalog) {
        auto *box = new QGroupBox(title, content);
        auto *rows = new QVBoxLayout(box);
        for (const auto &model : catalog)
            rows->addWidget(new ModelRow(appState, models, model, box));
        column->addWidget(box);
    };
    group(tr("Multilingual Models"), WhisperModelInfo::multilingualCatalog());
    group(tr("English-Only Models"), WhisperModelInfo::englishOnlyCatalog());

    auto *storage = new QGroupBox(tr("Storage"), content);
    auto *storageForm = new QFormLayout(storage);
    auto *reveal = new QPushButton(themedIcon(QStringLiteral("folder-open")), tr("Show in &File Manager"), storage);
    // `models` is a reference parameter, so the handler refers to the manager itself and not to a
    // local of this constructor; the manager has to outlive the tab.
    connect(reveal, &QPushButton::clicked, this, [&models] {
        const QString folder = models.modelsDirectory();
        // The folder may not exist before the first download, and a file manager can't open a
        // missing one. mkpath() creates the parents too and does nothing when the folder is there.
        QDir().mkpath(folder);
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
    auto *where = new QHBoxLayout;
    // Read once when the tab is built, whereas the button asks for the folder at each click.
    // Selectable, so the path can be copied.
    auto *path = new QLabel(models.modelsDirectory(), storage);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setWordWrap(true);
    where->addWidget(path, 1);
    where->addWidget(reveal);
    storageForm->addRow(tr("Models folder:"), where);
    column->addWidget(storage);
    // Takes up the spare height, so the sections stay together at the top of a tall window.
    column->addStretch();
}

} // namespace scrivo
