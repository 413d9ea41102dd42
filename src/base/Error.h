#pragma once

#include <QString>

#include <exception>
#include <string>

namespace scrivo {

// What went wrong, for code that decides by it. The user reads the
// description; the kind is never shown.
enum class ErrorKind {
    cancelled,
    noAudioInput,        // no microphone or no sound server to record from
    audioServer,         // the sound server refused or broke a recording
    modelNotLoaded,      // a transcription asked before any model loaded
    modelUnusable,       // a model file is missing, damaged or not readable here
    unknownModel,        // an id that is not in the catalogue
    modelUnavailable,    // not on disk and the download failed
    languageUnsupported, // the engine does not transcribe the language asked for
    cpuUnsupported,      // no compute module runs on this processor
    transcriptionFailed,
    download,            // fetching a model failed
    downloadDamaged,     // the fetched model failed its checksum and was removed
    network,             // transport, limits or refusals of a request
    remoteTranscription, // the transcription server's answer
    unexpectedReply,     // a reply body without the expected shape
    cleanup,             // PostProcessingError
    paste,               // TextInjectionError
    keyring,
    history,
    vocabularyFile,
    updateFeed,
};

// A failure of a kind with a one-line description for the user.
class ScrivoError : public std::exception {
public:
    ScrivoError(ErrorKind kind, QString description)
        : m_kind(kind), m_description(std::move(description)), m_what(m_description.toStdString())
    {
    }
    ErrorKind kind() const { return m_kind; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    ErrorKind m_kind;
    QString m_description;
    std::string m_what;
};

// Raised by an operation that stopped because it was cancelled.
class CancelledError : public ScrivoError {
public:
    CancelledError();
};

// One-line description of any caught exception.
QString describeError(const std::exception_ptr &error);

} // namespace scrivo
