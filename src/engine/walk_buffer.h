#pragma once

#include <cstddef>

namespace korvane::engine {

// The size of the chunks walks read: a carving context's walk buffer, a
// preview's copy.
inline constexpr std::size_t kWalkBufferBytes = 65536;

}  // namespace korvane::engine
