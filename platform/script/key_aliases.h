// Key aliases as the user writes them (--key-alias, VOVOREV_KEY_ALIAS, the
// page's ?alias=): "ctrl+1=alt+f1", several joined by commas. Each side is
// a key name of the input script (script_words.h) after any of shift+,
// ctrl+ and alt+, in any case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/input.h"

namespace platform::script {

// The aliases `text` writes; false with `problem` saying what is wrong
// (nothing set then).
bool parse_key_aliases(std::string_view text, std::vector<input::KeyAlias>& out, std::string& problem);

// Parses and puts the aliases in force; false with `problem` when `text`
// is not sound (the aliases in force then stay).
bool apply_key_aliases(std::string_view text, std::string& problem);

}  // namespace platform::script
