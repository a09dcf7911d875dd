#include <array>

#include "verdict/format_checks.h"

namespace korvane::verdict {

Verdict CheckSqlite(FileReader& file) {
    std::array<std::uint8_t, 100> header{};
    if (!file.ReadExactly(0, header)) return Verdict::kDamaged;
    const std::uint32_t pageSizeField = LoadBe16(header.data() + 16);
    const std::uint64_t pageSize = pageSizeField == 1 ? 65536 : pageSizeField;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return Verdict::kDamaged;
    // The page count is kept only by writers that also store the change
    // counter it belongs to; older ones leave it stale.
    if (LoadBe32(header.data() + 92) != LoadBe32(header.data() + 24)) return Verdict::kUnknown;
    const std::uint64_t length = pageSize * LoadBe32(header.data() + 28);
    if (file.Size() < length) return Verdict::kDamaged;
    // More than the pages is a tail the database does not own.
    return file.Size() == length ? Verdict::kIntact : Verdict::kUnknown;
}

}  // namespace korvane::verdict
