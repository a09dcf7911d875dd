#pragma once

#include <pugixml.hpp>
#include <string>

struct zip;

namespace korvane::preview {

// An Office Open XML or OpenDocument file: a zip archive of XML parts.
// Opened read-only; each part is read whole into memory, up to a limit
// that keeps a hostile archive from filling it.
class OfficeZip {
public:
    ~OfficeZip();
    bool Open(const std::string& path);
    bool Has(const std::string& part) const;
    // The part's bytes; false when it is missing, unreadable or larger
    // than kPartLimit.
    bool Read(const std::string& part, std::string& bytes) const;

    // The part parsed as XML; false when it cannot be read or parsed.
    bool ReadXml(const std::string& part, pugi::xml_document& xml) const;

    static constexpr std::size_t kPartLimit = 64 * 1024 * 1024;

private:
    zip* archive_ = nullptr;
};

}  // namespace korvane::preview
