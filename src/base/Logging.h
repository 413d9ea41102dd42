#pragma once

#include <QLoggingCategory>

// One logging category per subsystem. Warnings and errors are on by default
// (standard error, which the journal keeps); debug comes on with
// QT_LOGGING_RULES="scrivo.*.debug=true". Never log what the user said, a
// cleaned text, a prompt or a key: lengths, timings and outcomes only.
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
Q_DECLARE_LOGGING_CATEGORY(lcSpeech)
Q_DECLARE_LOGGING_CATEGORY(lcCleanup)
Q_DECLARE_LOGGING_CATEGORY(lcHistory)
Q_DECLARE_LOGGING_CATEGORY(lcInsertion)
Q_DECLARE_LOGGING_CATEGORY(lcVocabulary)
Q_DECLARE_LOGGING_CATEGORY(lcHotkeys)
Q_DECLARE_LOGGING_CATEGORY(lcDictation)
Q_DECLARE_LOGGING_CATEGORY(lcUpdates)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
