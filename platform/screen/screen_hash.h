// One fixed checksum of the whole screen, so that a script can say "the
// screen is exactly this" in one word (`screen HASH`): 64-bit FNV-1a over
// the framebuffer's 640 x 480 palette indices, one byte a pixel (0 to 15),
// row by row from the top, each row from the left; offset basis
// 0xcbf29ce484222325, prime 0x100000001b3. The pointer is not part of it,
// as it is not part of the framebuffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Framebuffer;

std::uint64_t screen_hash();
std::uint64_t screen_hash(const Framebuffer& pixels);
// As written in a script: 16 lower-case hexadecimal digits.
std::string hash_text(std::uint64_t hash);
// The reverse, for exactly 16 hexadecimal digits (either case).
bool read_hash_text(std::string_view text, std::uint64_t& out);

}  // namespace platform
