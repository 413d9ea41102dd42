/*
 * Sends a recording to a transcription server in one HTTP POST and turns the JSON answer into
 * text. transcribe cuts off the context audio and calls request, which reads the settings and the
 * key anew, builds the multipart body, posts it and checks the status before it parses anything.
 * Problems detected here are thrown as one error kind, remoteTranscription, with a message that
 * tells them apart. Nothing of a request is kept in the engine afterwards.
 */
#include "speech/RemoteTranscriptionEngine.h"

#include "base/Error.h"
#include "base/HttpExchange.h"
#include "base/Logging.h"
#include "base/Samples.h"
#include "speech/DecodingOptions.h"
#include "speech/WavEncoding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>

namespace scrivo {

namespace {

ScrivoError serverError(const QString &text)
{
    return ScrivoError(ErrorKind::remoteTranscription, text);
}

// One multipart/form-data field; the boundary is random per request, so no
// value can end a part early.
void addField(QByteArray &body, const QByteArray &boundary, const QByteArray &disposition, const QByteArray &value,
              const QByteArray &contentType = {})
{
    // The disposition is written as given, quotes included, and nothing is escaped; the callers
    // here pass fixed literals for it.
    body += "--" + boundary + "\r\nContent-Disposition: form-data; " + disposition + "\r\n";
    if (!contentType.isEmpty())
        body += "Content-Type: " + contentType + "\r\n";
    // The empty line ends the part's headers. The line break after the value belongs to the next
    // boundary, not to the value, so the WAV bytes arrive unchanged.
    body += "\r\n" + value + "\r\n";
}

// An empty "text" is a valid answer and gives an empty string; a missing, null or numeric one
// throws, as does JSON that is not an object.
QString answerText(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw serverError(QCoreApplication::translate("RemoteTranscriptionEngine", "the server's answer was not the expected JSON"));
    const QJsonValue text = document.object().value(QLatin1String("text"));
    if (!text.isString())
        throw serverError(QCoreApplication::translate("RemoteTranscriptionEngine", "the server's answer had no \"text\""));
    return text.toString();
}

} // namespace

QString rawValue(TranscriptionPlace place)
{
    return place == TranscriptionPlace::remote ? QStringLiteral("remote") : QStringLiteral("local");
}

// The comparison is exact, so even "Remote" means local and an unreadable setting sends no
// recording out.
TranscriptionPlace transcriptionPlaceFromRawValue(const QString &raw)
{
    return raw == QLatin1String("remote") ? TranscriptionPlace::remote : TranscriptionPlace::local;
}

// The settings come as a function, so a change applies from the next request on. The network
// manager is not owned and may be null, in which case request throws.
RemoteTranscriptionEngine::RemoteTranscriptionEngine(std::function<RemoteTranscriptionSettings()> settings,
                                                     RemoteKeySource key, QNetworkAccessManager *network,
                                                     RemoteTranscriptionLimits limits)
    : m_settings(std::move(settings)), m_key(std::move(key)), m_network(network), m_limits(limits)
{
}

std::vector<float> RemoteTranscriptionEngine::connectionTestRecording() { return std::vector<float>(samplesPerSecond, 0.0f); }

QCoro::Task<TranscriptionResult> RemoteTranscriptionEngine::transcribe(TranscriptionRequest request)
{
    // A server's text has no times to tell the context's words apart by: only the new audio goes.
    request.samples.erase(request.samples.begin(),
                          request.samples.begin() + std::ptrdiff_t(std::min(request.contextSamples, request.samples.size())));
    // this-> is needed because the parameter hides the method of the same name. No cancellation
    // token is passed, so the call ends by an answer, an error or a time limit.
    QCoro::Task<RemoteAnswer> asking = this->request(std::move(request.samples), request.language, request.prompt);
    const RemoteAnswer answer = co_await asking;
    co_return TranscriptionResult{answer.text, std::nullopt};
}

QCoro::Task<RemoteAnswer> RemoteTranscriptionEngine::request(std::vector<float> audioBuffer, DictationLanguage language,
                                                             QString prompt, CancellationToken cancel)
{
    // One copy taken before the first wait, so an edit made while the key is read cannot mix an
    // old address with a new model.
    const RemoteTranscriptionSettings settings = m_settings();
    if (!m_network)
        throw serverError(QCoreApplication::translate("RemoteTranscriptionEngine", "there is no network access"));
    if (trimSlashes(settings.baseURL.trimmed()).isEmpty())
        throw serverError(QCoreApplication::translate("RemoteTranscriptionEngine", "no server address is set"));
    std::optional<QString> key;
    // Calling an empty std::function would throw; without a key source the request simply goes out
    // without a key.
    if (m_key) {
        QCoro::Task<std::optional<QString>> reading = m_key();
        key = co_await reading;
    }

    HttpPost post;
    post.url = formUrl(trimSlashes(settings.baseURL.trimmed()), QStringLiteral("/audio/transcriptions"));
    post.privacy = HttpPost::Privacy::recording;
    post.connectTimeout = m_limits.connect;
    // With the default limits, 30 s of audio gives 10000 + 30 × 1000 = 40000 ms, and the timeout
    // below 41000 ms. The size must be read from the samples, before they become a WAV.
    post.totalTimeout = m_limits.totalFor(audioBuffer.size());
    post.timeout = post.totalTimeout + std::chrono::seconds(1); // the total limit speaks first, with its own words
    post.maxReplyBytes = m_limits.maxAnswerBytes;

    // Id128 gives 32 hex digits without braces or dashes, so the boundary has 39 characters,
    // within the 70 that multipart allows.
    const QByteArray boundary = "scrivo-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    // Refers into post, so the body must be complete before post is moved into sendPost.
    QByteArray &body = post.body;
    addField(body, boundary, "name=\"file\"; filename=\"dictation.wav\"", encodeWav16kMono(audioBuffer), "audio/wav");
    addField(body, boundary, "name=\"model\"", settings.model.trimmed().toUtf8());
    addField(body, boundary, "name=\"response_format\"", "json");
    // Leaving the field out is how the server is told to detect the language.
    if (const auto code = language.whisperCode(); code && !language.isAuto())
        addField(body, boundary, "name=\"language\"", code->toUtf8());
    if (!prompt.isEmpty())
        addField(body, boundary, "name=\"prompt\"", prompt.toUtf8());
    // The two dashes at the end mark the last boundary; without them the form would be unfinished.
    body += "--" + boundary + "--\r\n";

    post.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}, {"Accept", "application/json"}};
    // A blank key counts as none and sends no Authorization header. Trimming also removes a line
    // break pasted along with the key, which a header value must not contain.
    const QString trimmedKey = key ? key->trimmed() : QString();
    if (!trimmedKey.isEmpty())
        post.headers.append({"Authorization", "Bearer " + trimmedKey.toUtf8()});

    // Started after the key is read, so a slow keyring does not count towards the round trip.
    QElapsedTimer clock;
    clock.start();
    QCoro::Task<HttpReply> sending = sendPost(*m_network, std::move(post), cancel);
    const HttpReply reply = co_await sending;
    const qint64 elapsed = clock.elapsed();
    // Comes before the general check, which would otherwise report a refused key as a mere status
    // number.
    if (reply.statusCode == 401 || reply.statusCode == 403)
        throw serverError(QCoreApplication::translate("RemoteTranscriptionEngine", "the server refused the API key (HTTP %1)").arg(reply.statusCode));
    if (reply.statusCode < 200 || reply.statusCode > 299)
        throw serverError(QCoreApplication::translate("RemoteTranscriptionEngine", "the server answered with HTTP %1").arg(reply.statusCode));
    RemoteAnswer answer{sanitizeTranscript(answerText(reply.body)), std::chrono::milliseconds(elapsed)};
    // Logs the length and the time only, so the dictated words stay out of the log.
    qCDebug(lcSpeech) << "server transcript of" << answer.text.size() << "characters in" << elapsed << "ms";
    co_return answer;
}

} // namespace scrivo
