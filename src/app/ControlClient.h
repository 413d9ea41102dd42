#pragma once

#include <QString>

namespace scrivo {

// The command-line verbs (--start, --stop, --toggle, --cancel, --state,
// --settings, --quit): each
// is one call to the running Scrivo's control interface. Prints the state for
// --state, a one-line message on failure; returns the exit status.
int runControlVerb(const QString &verb);

} // namespace scrivo
