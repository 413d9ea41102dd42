#pragma once

#include "cleanup/AIProvider.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace scrivo {

struct PromptPreset {
    QUuid id = QUuid::createUuid();
    QString name;
    QString systemPrompt;

    bool operator==(const PromptPreset &) const = default;

    // The three built-in presets; built once per run, with fresh ids.
    static const QList<PromptPreset> &defaults();
};

// The persisted AI cleanup configuration.
struct PostProcessingSettings {
    static const QString defaultOllamaBaseURL;
    static const QString defaultOpenAIBaseURL;
    static const QString customPresetName;
    static const QString customPresetPrompt;

    bool isEnabled = false;
    AIProvider provider = AIProvider::ollama;
    QString ollamaBaseURL = defaultOllamaBaseURL;
    QString ollamaModel = QStringLiteral("llama3.2");
    QString openAIBaseURL = defaultOpenAIBaseURL;
    QString openAIModel = QStringLiteral("gpt-4o-mini");
    QString anthropicModel = QStringLiteral("claude-3-5-haiku-latest");
    QList<PromptPreset> presets = PromptPreset::defaults();
    std::optional<QUuid> selectedPresetId = PromptPreset::defaults().first().id;

    bool operator==(const PostProcessingSettings &) const = default;

    std::optional<PromptPreset> activePreset() const;

    // Editing operations of the settings tab.
    void addPreset();
    void removePreset(const QUuid &id);
    void renamePreset(const QUuid &id, const QString &name);
    void setPresetPrompt(const QUuid &id, const QString &systemPrompt);
    void selectPreset(const QUuid &id) { selectedPresetId = id; }

    // Stored form: compact UTF-8 JSON. Decoding rejects the whole document on
    // any fault.
    QByteArray encoded() const;
    static std::optional<PostProcessingSettings> decode(const QByteArray &json);
};

} // namespace scrivo
