#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace korvane::preview {

// The text a preview shows for contents no converter reads: each byte the
// character of that code (80-FF the Latin-1 characters, in UTF-8), a zero
// byte ".", a line break ("\n") after every 1,024th character and one more
// at the end unless the byte count plus one is a multiple of 1,024.
std::string CharacterDump(std::span<const std::uint8_t> bytes);

}  // namespace korvane::preview
