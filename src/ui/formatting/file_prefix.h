#pragma once

#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace korvane::ui {

// Reads up to byteCount bytes from the start of a file into buffer. 87 when
// the file cannot be opened or is empty (byteCount then 0); 30 when fewer
// bytes arrive than asked (byteCount unchanged); otherwise 0 with byteCount
// set to the bytes read.
platform::Status ReadFilePrefix(const std::string& path, std::uint32_t& byteCount,
                                std::uint8_t* buffer);

}  // namespace korvane::ui
