#pragma once

#include "insertion/PasteKey.h"
#include "speech/DictationLanguage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace scrivo {

// How one application is dictated into. Only `appId` is required; what is
// not set follows the general settings.
struct AppProfile {
    QString appId; // desktop-file id, GTK application id or WM_CLASS class; matched without letter case
    std::optional<DictationLanguage> language; // "auto" is a language too
    QString cleanup = QStringLiteral("default"); // "off", "default" or a preset's id
    std::optional<PasteKey> pasteKey;             // none: "auto"
    KeyAfterPaste after = KeyAfterPaste::none;
    // The object as read, so keys this version does not know survive a save.
    QByteArray original;

    bool operator==(const AppProfile &) const = default;

    static QString pasteKeyName(std::optional<PasteKey> key);
    static std::optional<std::optional<PasteKey>> pasteKeyFromName(const QString &name);
    static QString afterName(KeyAfterPaste after);
    static std::optional<KeyAfterPaste> afterFromName(const QString &name);
};

// The preference `scrivo.appProfiles`: a JSON array of profiles, stored as
// bytes. Reading never fails: a bad value falls back to its default and is
// named in `problems`, an entry without an appId is skipped.
struct AppProfiles {
    std::vector<AppProfile> profiles;
    QStringList problems; // what was wrong in the stored form, in the user's words

    bool operator==(const AppProfiles &other) const { return profiles == other.profiles; }

    const AppProfile *forApplication(const QString &appId) const;

    QByteArray encoded() const;
    static AppProfiles decode(const QByteArray &json);
};

} // namespace scrivo
