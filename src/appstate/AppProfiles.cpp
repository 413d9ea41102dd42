/*
 * Turns the per-application settings into JSON and back, and finds the profile for a given
 * application. Reading is lenient: a bad value costs only that value, a bad entry only that entry,
 * and both leave a line in `problems`. Each profile keeps the object it was read from and
 * encoded() writes the known keys over it, so a key added to decode() belongs in encoded() too.
 * Reading compares against the names that writing produces, which keeps the two directions in
 * step.
 */
#include "appstate/AppProfiles.h"

#include "base/Logging.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

namespace scrivo {

using json = nlohmann::ordered_json;

namespace {

QString tr(const char *text) { return QCoreApplication::translate("AppProfiles", text); }

// get<std::string>() throws on another JSON type, so callers check is_string() first.
QString text(const json &value) { return QString::fromStdString(value.get<std::string>()); }

} // namespace

QString AppProfile::pasteKeyName(std::optional<PasteKey> key)
{
    if (!key)
        return QStringLiteral("auto");
    switch (*key) {
    case PasteKey::controlV: return QStringLiteral("ctrl+v");
    case PasteKey::controlShiftV: return QStringLiteral("ctrl+shift+v");
    case PasteKey::shiftInsert: return QStringLiteral("shift+insert");
    }
    // Reached only by a value outside the enumerators, which then counts as the default.
    return QStringLiteral("auto");
}

// The outer optional says whether the name is known, the inner one which key it means: "Ctrl+V"
// gives controlV, "auto" a filled outer optional around an empty inner one, "paste" gives
// std::nullopt.
std::optional<std::optional<PasteKey>> AppProfile::pasteKeyFromName(const QString &name)
{
    for (const std::optional<PasteKey> key : {std::optional<PasteKey>(), std::optional(PasteKey::controlV),
                                              std::optional(PasteKey::controlShiftV), std::optional(PasteKey::shiftInsert)})
        if (name.compare(pasteKeyName(key), Qt::CaseInsensitive) == 0)
            return key;
    return std::nullopt;
}

QString AppProfile::afterName(KeyAfterPaste after)
{
    switch (after) {
    case KeyAfterPaste::none: return QStringLiteral("none");
    case KeyAfterPaste::enter: return QStringLiteral("enter");
    case KeyAfterPaste::space: return QStringLiteral("space");
    }
    return QStringLiteral("none");
}

std::optional<KeyAfterPaste> AppProfile::afterFromName(const QString &name)
{
    for (KeyAfterPaste after : {KeyAfterPaste::none, KeyAfterPaste::enter, KeyAfterPaste::space})
        if (name.compare(afterName(after), Qt::CaseInsensitive) == 0)
            return after;
    return std::nullopt;
}

const AppProfile *AppProfiles::forApplication(const QString &appId) const
{
    if (appId.isEmpty())
        return nullptr;
    // The first match wins where an id is listed twice. The pointer goes into `profiles`, so it
    // must not be kept across a change to that vector.
    for (const AppProfile &profile : profiles)
        if (profile.appId.compare(appId, Qt::CaseInsensitive) == 0)
            return &profile;
    return nullptr;
}

QByteArray AppProfiles::encoded() const
{
    json array = json::array();
    for (const AppProfile &profile : profiles) {
        // Parses without exceptions: a profile that was never read has an empty `original`, which
        // fails to parse and is replaced by a fresh object.
        json object = json::parse(profile.original.begin(), profile.original.end(), nullptr, false);
        if (!object.is_object())
            object = json::object();
        object["appId"] = profile.appId.toStdString();
        // A value equal to its default is removed, not merely left unwritten: a profile changed
        // from "enter" back to "none" must lose the "after" member its original still carries.
        auto put = [&object](const char *key, const QString &value, const QString &byDefault) {
            if (value == byDefault)
                object.erase(key);
            else
                object[key] = value.toStdString();
        };
        put("language", profile.language ? profile.language->rawValue() : QString(), QString());
        put("cleanup", profile.cleanup, QStringLiteral("default"));
        put("pasteKey", AppProfile::pasteKeyName(profile.pasteKey), QStringLiteral("auto"));
        put("after", AppProfile::afterName(profile.after), QStringLiteral("none"));
        array.push_back(std::move(object));
    }
    return QByteArray::fromStdString(array.dump());
}

AppProfiles AppProfiles::decode(const QByteArray &data)
{
    AppProfiles result;
    // Empty bytes do not parse either and count as a problem; a list without profiles is stored as
    // "[]".
    const json document = json::parse(data.begin(), data.end(), nullptr, false);
    if (!document.is_array()) {
        result.problems << tr("The application settings are not a JSON array; none are used.");
        // Logged here because this return skips the loop at the end.
        qCWarning(lcApp).noquote() << result.problems.last();
        return result;
    }
    for (const json &item : document) {
        const auto idMember = item.is_object() ? item.find("appId") : item.end();
        // is_object() and the end() test come first, since the iterator may be dereferenced only
        // when the member exists.
        if (!item.is_object() || idMember == item.end() || !idMember->is_string() || idMember->get<std::string>().empty()) {
            result.problems << tr("An application setting without an application id was skipped.");
            continue;
        }
        AppProfile profile;
        profile.appId = text(*idMember).trimmed();
        // Bad values are kept in here too, but do not survive a save: "after": 5 leaves `after` at
        // none, and encoded() then erases the key.
        profile.original = QByteArray::fromStdString(item.dump());
        auto bad = [&](const char *key) {
            result.problems << tr("%1: the value of \"%2\" is not understood; the default is used.")
                                   .arg(profile.appId, QString::fromLatin1(key));
        };
        // A missing or null member means "not set" and passes silently; another type is reported.
        // Both give std::nullopt, so the profile keeps its default.
        auto string = [&](const char *key) -> std::optional<QString> {
            const auto member = item.find(key);
            if (member == item.end() || member->is_null())
                return std::nullopt;
            if (!member->is_string()) {
                bad(key);
                return std::nullopt;
            }
            return text(*member).trimmed();
        };
        if (const auto language = string("language")) {
            profile.language = DictationLanguage::fromRawValue(language->toLower());
            if (!profile.language)
                bad("language");
        }
        // "OFF" and "Default" are lowered because encoded() compares with "default" exactly.
        // Another text is taken as a preset's id and keeps its letter case.
        if (const auto cleanup = string("cleanup")) {
            if (cleanup->isEmpty())
                bad("cleanup");
            else
                profile.cleanup = cleanup->compare(QLatin1String("off"), Qt::CaseInsensitive) == 0
                                          || cleanup->compare(QLatin1String("default"), Qt::CaseInsensitive) == 0
                                      ? cleanup->toLower()
                                      : *cleanup;
        }
        if (const auto key = string("pasteKey")) {
            if (const auto known = AppProfile::pasteKeyFromName(*key))
                profile.pasteKey = *known;
            else
                bad("pasteKey");
        }
        if (const auto after = string("after")) {
            if (const auto known = AppProfile::afterFromName(*after))
                profile.after = *known;
            else
                bad("after");
        }
        result.profiles.push_back(std::move(profile));
    }
    for (const QString &problem : result.problems)
        qCWarning(lcApp).noquote() << "Application settings:" << problem;
    return result;
}

} // namespace scrivo
