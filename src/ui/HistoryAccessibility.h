#pragma once

namespace scrivo {

// Gives every HistoryListView the accessible interface described there.
// Idempotent; called before the first such view exists.
void installHistoryAccessibility();

} // namespace scrivo
