#pragma once

namespace scrivo {

// Scrivo's whole command line: the verbs for the running Scrivo, --doctor,
// the clipboard keeper, or the application itself. Returns the exit status.
int runCommandLine(int argc, char **argv);

} // namespace scrivo
