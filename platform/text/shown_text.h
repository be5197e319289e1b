// Text from outside the program (a file name, an argument, a script's word)
// as every message shows it, so that what a user typed can neither forge a
// line of its own, nor send a terminal an escape code, nor flood it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Paths are cut after this many bytes in messages; words of a script or of
// the command line after fewer (their callers say how many).
constexpr std::size_t kShownPathBytes = 256;

// `text` as a message shows it: bytes that a terminal would not show as
// themselves as \xNN (NUL, the other control bytes, DEL, every byte that is
// not part of a printable UTF-8 character: raw 0x80..0xFF outside a valid
// sequence, UTF-8's C1 controls U+0080..U+009F; with !keep_non_ascii also
// every byte outside ASCII, so that a stray byte-order mark is seen), and
// cut after at most `most` bytes of `text`, never inside a character, with
// "...".
std::string shown_text(std::string_view text, std::size_t most, bool keep_non_ascii);

}  // namespace platform
