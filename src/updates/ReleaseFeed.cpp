/*
 * Checks and builds the release feed: a JSON object with a format number, the release as JSON text
 * inside a string, and a base64 Ed25519 signature of that text. verify() works from the outside
 * in, through size, wrapper and signature to the release's own fields, and throws a ScrivoError at
 * the first check that fails. Because the release travels as text, the signature covers its exact
 * bytes, and the order of keys or spacing need not be normalised. sign() builds the same wrapper.
 */
#include "updates/ReleaseFeed.h"

#include "base/Error.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <memory>

namespace scrivo::ReleaseFeed {

namespace {

using json = nlohmann::json;

ScrivoError malformed(const QString &what)
{
    return ScrivoError(ErrorKind::updateFeed, QCoreApplication::translate("ReleaseFeed", "the release information is malformed (%1)").arg(what));
}

ScrivoError unsigned_()
{
    return ScrivoError(ErrorKind::updateFeed,
                       QCoreApplication::translate("ReleaseFeed", "the release information is not signed with Scrivo's release key"));
}

json parseObject(const QByteArray &text, const char *what)
{
    json document;
    try {
        document = json::parse(text.constData(), text.constData() + text.size());
    } catch (const json::exception &) {
        throw malformed(QCoreApplication::translate("ReleaseFeed", "%1 is not valid JSON").arg(QLatin1String(what)));
    }
    // Valid JSON can also be a list or a bare number, such as [1] or 7; callers rely on getting an
    // object to look up keys in.
    if (!document.is_object())
        throw malformed(QCoreApplication::translate("ReleaseFeed", "%1 is not an object").arg(QLatin1String(what)));
    return document;
}

QString requireString(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        throw malformed(QCoreApplication::translate("ReleaseFeed", "\"%1\" is missing or not text").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

bool signatureHolds(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey)
{
    // Ed25519 keys and signatures have these fixed sizes. The calls below pass 32 and 64 as
    // literals, so a shorter buffer would be read past its end.
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                        reinterpret_cast<const unsigned char *>(publicKey.constData()), 32),
            EVP_PKEY_free);
    Context context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // No digest is named, because Ed25519 does its own hashing; OpenSSL then takes the message in
    // one call, not in pieces.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match: 0 is a wrong signature and a negative value an error, which must not
    // pass as true.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()), 64,
                            reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
           == 1;
}

} // namespace

Release verify(const QByteArray &document, const QByteArray &publicKey)
{
    if (document.size() > maxBytes)
        throw malformed(QCoreApplication::translate("ReleaseFeed", "it is larger than %1 KiB").arg(maxBytes / 1024));
    const json feed = parseObject(document, "the feed");
    const auto formatField = feed.find("format");
    // The type is tested before get<int>(), so a format given as text, such as "1", is refused as
    // malformed.
    if (formatField == feed.end() || !formatField->is_number_integer() || formatField->get<int>() != format)
        throw malformed(QCoreApplication::translate("ReleaseFeed", "not feed format %1").arg(format));
    // Parsing has already undone the outer escapes, so \" is a plain quote again and these are the
    // bytes that were signed.
    const QByteArray signedText = requireString(feed, "release").toUtf8();
    // Without the abort option Qt would skip characters that are not base64.
    const auto signature = QByteArray::fromBase64Encoding(requireString(feed, "signature").toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
    if (!signature)
        throw malformed(QCoreApplication::translate("ReleaseFeed", "the signature is not base64"));
    // Nothing in the release is looked at before its signature holds.
    if (!signatureHolds(signedText, *signature, publicKey))
        throw unsigned_();

    const json release = parseObject(signedText, "the release");
    const auto version = VersionNumber::parse(requireString(release, "version"));
    if (!version)
        throw malformed(QCoreApplication::translate("ReleaseFeed", "the version is not a version number"));
    const QUrl page(requireString(release, "downloadPage"), QUrl::StrictMode);
    // An http: or file: address is refused even when the signature holds.
    if (!page.isValid() || page.scheme() != QLatin1String("https") || page.host().isEmpty())
        throw malformed(QCoreApplication::translate("ReleaseFeed", "the download page is not an https address"));
    return Release{*version, requireString(release, "notes"), page};
}

QByteArray sign(const QByteArray &releaseJson, const QByteArray &privateKey)
{
    // Expects the raw 32-byte private key; with another length OpenSSL returns null, which ends in
    // the throw below.
    Key key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                         reinterpret_cast<const unsigned char *>(privateKey.constData()),
                                         size_t(privateKey.size())),
            EVP_PKEY_free);
    Context context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char signature[64];
    // Goes in as the size of the buffer and comes back as the number of bytes written.
    size_t length = sizeof signature;
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char *>(releaseJson.constData()),
                          size_t(releaseJson.size()))
               != 1)
        throw ScrivoError(ErrorKind::updateFeed, QCoreApplication::translate("ReleaseFeed", "the release could not be signed"));
    const json feed = {{"format", format},
                       {"release", releaseJson.toStdString()},
                       {"signature", QByteArray(reinterpret_cast<const char *>(signature), qsizetype(length)).toBase64().toStdString()}};
    return QByteArray::fromStdString(feed.dump(2));
}

} // namespace scrivo::ReleaseFeed
