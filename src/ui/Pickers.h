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
QComboBox *model(AppState &state, QWidget *parent);

// "Never", "5 minutes", "15 minutes", "30 minutes".
QComboBox *idleUnload(AppState &state, QWidget *parent);

// A permission row's status: "Granted"/"Trusted" in green with a check, or
// "Not Granted"/"Not Trusted" in orange with a warning sign.
void showGrant(QLabel *label, bool granted, const QString &grantedText, const QString &missingText);

} // namespace scrivo::Pickers
