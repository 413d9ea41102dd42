#pragma once

namespace scrivo {

class Pasteboard;

// The clipboard outlives a short-lived Scrivo process: `scrivo --doctor` put
// the user's clipboard back after its test paste and so owns it; before it
// leaves, a detached `scrivo --hold-clipboard <file>` takes the contents over
// and serves them until another program takes the clipboard.
// Hands over what this process owns of `clipboard`; waits at most 2 s for the
// holder. GUI thread.
void handClipboardOver(Pasteboard &clipboard);
// The holder's side: serves the contents saved in `file` (then removed), on
// the clipboard this session pastes through.
int holdClipboard(int argc, char **argv);

} // namespace scrivo
