#include "ui/ModelsTab.h"

#include "appstate/AppState.h"
#include "ui/Pickers.h"
#include "ui/ScrollingPage.h"
#include "ui/TranscriptionServerSection.h"

#include <QDesktopServices>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace scrivo {

namespace {

QLabel *badge(const QString &text, const QString &colour, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 7px; padding: 0 6px; %2}")
                             .arg(colour, bold ? QStringLiteral("font-weight: bold; ") : QString()));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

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
    if (!model.isMultilingual)
        return QStringLiteral("English Only");
    if (model.engine == SpeechEngineKind::parakeet)
        return ModelRow::tr("25 European Languages");
    return QStringLiteral("99 Languages");
}

} // namespace

ModelRow::ModelRow(AppState &appState, WhisperModelInfo model, QWidget *parent)
    : QWidget(parent), m_appState(appState), m_model(std::move(model))
{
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
    size->setForegroundRole(QPalette::PlaceholderText);
    nameLine->addWidget(name);
    nameLine->addWidget(size);
    nameLine->addWidget(badge(languagesText(m_model), m_model.isMultilingual ? QStringLiteral("#0097a7") : QStringLiteral("#757575"), this));
    if (m_model.isRecommendedMultilingual)
        nameLine->addWidget(badge(QStringLiteral("Recommended"), QStringLiteral("#2e9d48"), this, true));
    m_active = badge(QStringLiteral("Active"), QStringLiteral("#1e6fd9"), this);
    nameLine->addWidget(m_active);
    nameLine->addStretch();
    text->addLayout(nameLine);
    auto *classes = new QLabel(tr("Speed: %1 · Accuracy: %2").arg(speedText(m_model.speed), accuracyText(m_model.accuracy)), this);
    classes->setObjectName(QStringLiteral("modelClasses"));
    text->addWidget(classes);
    auto *summary = new QLabel(m_model.summary, this);
    summary->setWordWrap(true);
    summary->setForegroundRole(QPalette::PlaceholderText);
    text->addWidget(summary);
    m_error = new QLabel(this);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #c62828;"));
    text->addWidget(m_error);
    row->addLayout(text, 1);

    m_download = new QPushButton(QStringLiteral("Download"), this);
    m_download->setAccessibleName(QStringLiteral("Download ") + m_model.displayName);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 1000);
    m_progress->setFixedWidth(90);
    m_progress->setAccessibleName(QStringLiteral("Downloading ") + m_model.displayName);
    m_use = new QPushButton(QStringLiteral("Use"), this);
    m_use->setAccessibleName(QStringLiteral("Use ") + m_model.displayName);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_delete->setAccessibleName(QStringLiteral("Delete ") + m_model.displayName);
    m_delete->setStyleSheet(QStringLiteral("color: #c62828;"));
    for (QWidget *w : {static_cast<QWidget *>(m_download), static_cast<QWidget *>(m_progress),
                       static_cast<QWidget *>(m_use), static_cast<QWidget *>(m_delete)})
        row->addWidget(w, 0, Qt::AlignVCenter);

    connect(m_download, &QPushButton::clicked, this, [this] { m_appState.modelManager().downloadModel(m_model.id); });
    connect(m_use, &QPushButton::clicked, this, [this] { m_appState.selectModel(m_model.id); });
    connect(m_delete, &QPushButton::clicked, this, [this] { m_appState.modelManager().deleteModel(m_model.id); });
    connect(&appState.modelManager(), &ModelManager::statusesChanged, this, &ModelRow::refresh);
    connect(&appState, &AppState::preferencesChanged, this, &ModelRow::refresh);
    refresh();
}

void ModelRow::refresh()
{
    using Kind = ModelManager::ModelStatus::Kind;
    const auto status = m_appState.modelManager().status(m_model.id);
    const bool selected = m_appState.selectedModelId() == m_model.id;
    const bool onDisk = status.kind == Kind::downloaded || status.kind == Kind::loading || status.kind == Kind::loaded;
    m_active->setVisible(selected);
    m_download->setVisible(status.kind == Kind::notDownloaded || status.kind == Kind::error);
    m_download->setText(status.kind == Kind::error ? QStringLiteral("Retry") : QStringLiteral("Download"));
    m_error->setVisible(status.kind == Kind::error);
    m_error->setText(status.message);
    m_progress->setVisible(status.kind == Kind::downloading);
    m_progress->setValue(int(status.progress * 1000));
    m_use->setVisible(onDisk && !selected);
    m_delete->setVisible(onDisk);
}

ModelsTab::ModelsTab(AppState &appState, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("modelsTab"));
    QVBoxLayout *column = scrollingColumn(this);
    QWidget *content = column->parentWidget();

    column->addWidget(new TranscriptionServerSection(appState, content));

    auto *languageBox = new QGroupBox(QStringLiteral("Speaking Language"), content);
    auto *languageForm = new QFormLayout(languageBox);
    auto *picker = Pickers::language(appState, languageBox);
    picker->setObjectName(QStringLiteral("dictationLanguage"));
    languageForm->addRow(QStringLiteral("Dictation Language"), picker);
    auto *note = new QLabel(QStringLiteral("Scrivo transcribes with whisper.cpp, which publishes English-only (.en) and "
                                           "99-language multilingual models. Pinning a language skips auto-detection "
                                           "overhead on lighter multilingual models."),
                            languageBox);
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    languageForm->addRow(note);
    column->addWidget(languageBox);

    auto group = [&](const QString &title, const QList<WhisperModelInfo> &models) {
        auto *box = new QGroupBox(title, content);
        auto *rows = new QVBoxLayout(box);
        for (const auto &model : models)
            rows->addWidget(new ModelRow(appState, model, box));
        column->addWidget(box);
    };
    group(tr("Multilingual Models"), WhisperModelInfo::multilingualCatalog());
    group(QStringLiteral("English-Only Models"), WhisperModelInfo::englishOnlyCatalog());

    auto *storage = new QGroupBox(QStringLiteral("Storage"), content);
    auto *storageForm = new QFormLayout(storage);
    auto *reveal = new QPushButton(QStringLiteral("Show in File Manager"), storage);
    connect(reveal, &QPushButton::clicked, this, [&appState] {
        const QString folder = appState.modelManager().modelsDirectory();
        QDir().mkpath(folder);
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
    auto *where = new QHBoxLayout;
    auto *path = new QLabel(appState.modelManager().modelsDirectory(), storage);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setWordWrap(true);
    where->addWidget(path, 1);
    where->addWidget(reveal);
    storageForm->addRow(QStringLiteral("Models Directory"), where);
    column->addWidget(storage);
    column->addStretch();
}

} // namespace scrivo
