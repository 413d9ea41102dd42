/*
 * Defines the logging categories, all named under "scrivo." so that one rule can address them
 * together.
 */
#include "base/Logging.h"

// The QtWarningMsg threshold leaves debug and info messages off until a logging rule enables them.
Q_LOGGING_CATEGORY(lcAudio, "scrivo.audio", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSpeech, "scrivo.speech", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCleanup, "scrivo.cleanup", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHistory, "scrivo.history", QtWarningMsg)
Q_LOGGING_CATEGORY(lcInsertion, "scrivo.insertion", QtWarningMsg)
Q_LOGGING_CATEGORY(lcVocabulary, "scrivo.vocabulary", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHotkeys, "scrivo.hotkeys", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDictation, "scrivo.dictation", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUpdates, "scrivo.updates", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApp, "scrivo.app", QtWarningMsg)
