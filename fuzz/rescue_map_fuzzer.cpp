// A map beside an image may be cut short by a crash, edited by hand or
// written by another rescue tool: the reader must accept any bytes without
// reading past them, give only maps whose blocks follow one another from
// 0 in alternating states, and what it reads must survive being written
// and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "disk/rescue_map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::disk;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<RescueMap> map = ParseRescueMap(text, error);
    if (!map) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::uint64_t next = 0;
    const MapBlock* previous = nullptr;
    for (const MapBlock& block : map->Blocks()) {
        if (block.position != next || block.size == 0) std::abort();
        if (previous != nullptr && previous->state == block.state) std::abort();
        next = block.End();
        previous = &block;
    }
    if (next != map->Total()) std::abort();
    const std::optional<RescueMap> again = ParseRescueMap(FormatRescueMap(*map), error);
    if (!again || !(*again == *map)) std::abort();
    return 0;
}
