#pragma once

#include <cstddef>
#include <cstdint>

namespace korvane::engine {

inline constexpr std::size_t kWalkBufferBytes = 65536;

// The 64 KiB scratch buffer that the engines and the format recognisers
// share for their walks. It exists while any engine exists: every engine
// holds a lease, the first lease allocates it and the last one frees it.
class WalkBufferLease {
public:
    WalkBufferLease();
    ~WalkBufferLease();
    WalkBufferLease(const WalkBufferLease&) = delete;
    WalkBufferLease& operator=(const WalkBufferLease&) = delete;

    std::uint8_t* Data() const;
};

// The buffer while at least one lease is held; null otherwise.
std::uint8_t* SharedWalkBuffer();

}  // namespace korvane::engine
