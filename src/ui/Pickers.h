#pragma once

#include "appstate/AppState.h"

#include <QComboBox>
#include <QLabel>

namespace scrivo::Pickers {

// Every dictation language by display name; the choice goes through
// AppState::selectLanguage so a model is switched or the problem explained.
QComboBox *language(AppState &state, QWidget *parent);

// The models the popover offers: the downloaded ones when the selected model
// is among them; otherwise the selected model first, then the downloaded
// ones; the whole catalogue when the selected id is not in it.
QList<WhisperModelInfo> modelChoices(const QString &selectedId, const QList<WhisperModelInfo> &downloaded);
QComboBox *model(AppState &state, ModelManager &models, QWidget *parent);

// "Never", "After 5 minutes unused", ...
QComboBox *idleUnload(AppState &state, QWidget *parent);

// A system check's result: what works, with a check mark in the palette's
// positive colour, or what is missing, with a warning sign in its warning colour.
void showCheck(QLabel *label, bool working, const QString &workingText, const QString &missingText);

} // namespace scrivo::Pickers
