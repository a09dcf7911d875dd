/*
 * Wraps a read-only libzip archive and reads named parts whole into memory, capped at kPartLimit,
 * optionally parsing them with pugixml.
 */
#include "preview/office_zip.h"

#include <zip.h>

namespace korvane::preview {

OfficeZip::~OfficeZip() {
    // zip_discard closes the archive without writing anything back.
    if (archive_ != nullptr) zip_discard(archive_);
}

bool OfficeZip::Open(const std::string& path) {
    int error = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    return archive_ != nullptr;
}

bool OfficeZip::Has(const std::string& part) const {
    // Names are matched exactly, case included, since no flags are passed.
    return archive_ != nullptr && zip_name_locate(archive_, part.c_str(), 0) >= 0;
}

bool OfficeZip::Read(const std::string& part, std::string& bytes) const {
    bytes.clear();
    if (archive_ == nullptr) return false;
    zip_file_t* file = zip_fopen(archive_, part.c_str(), 0);
    if (file == nullptr) return false;
    char buffer[65536];
    bool complete = true;
    for (;;) {
        const zip_int64_t count = zip_fread(file, buffer, sizeof buffer);
        if (count == 0) break;
        // The cap is checked before appending. A part of exactly kPartLimit bytes is read, one
        // byte more fails, and whatever was read stays in bytes.
        if (count < 0 || bytes.size() + static_cast<std::size_t>(count) > kPartLimit) {
            complete = false;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    zip_fclose(file);
    return complete;
}

bool OfficeZip::ReadXml(const std::string& part, pugi::xml_document& xml) const {
    std::string bytes;
    return Read(part, bytes) && xml.load_buffer(bytes.data(), bytes.size());
}

}  // namespace korvane::preview
