#pragma once

#include "vocabulary/Vocabulary.h"

namespace scrivo {

// Replaces spoken forms by written ones in one pass over the text: whole
// words or phrases only (a match never starts or ends inside a word),
// letter case ignored, the longest spoken form first where several match at
// one place. Spaces inside a spoken phrase match any run of white space.
// Replaced text is not looked at again, so "a => b" and "b => c" do not chain.
QString applyReplacements(const QString &text, const std::vector<Replacement> &replacements);

} // namespace scrivo
