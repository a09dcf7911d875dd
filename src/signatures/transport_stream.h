#pragma once

#include "signatures/recognizer.h"

namespace korvane::signatures {

// MPEG transport streams of 188-byte packets, and time-coded streams whose
// packets carry a 4-byte time code in front.
extern const Recognizer kTransportStreamRecognizer;
extern const Recognizer kTimeCodedStreamRecognizer;

inline constexpr std::uint32_t kTsPacketBytes = 188;
inline constexpr std::uint8_t kTsSyncByte = 0x47;

// Along the packet grid, to the first packet start without a sync byte, at
// most 64 GiB. The stream's sectors are added to the context's list of
// known streams.
std::uint64_t TransportStreamLength(std::span<const std::uint8_t> firstSector,
                                    CarveContext& context);

}  // namespace korvane::signatures
