// Relation files come from disk and may be damaged in any way: the parser
// must accept any bytes without reading past them or allocating beyond
// their length, and what it reads must survive being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "results/relation_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::results;
    // An exact-size copy, so that the sanitizer sees any read past the input.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const RelationMap relations = ParseRelationText(text);
    std::string written;
    for (const auto& [key, indexes] : relations) AppendRelationText(written, key, indexes);
    if (ParseRelationText(written) != relations) std::abort();
    return 0;
}
