/*
 * Decides whether a carved file that starts where a listed file's data starts is a copy of that
 * data. Equal size or equal extension settles it. Otherwise the carved extension's type is looked
 * up in the recogniser table and reduced to a family. That family is then matched against the
 * listed extension's own type, the zip or compound containers it may be, or the format kBuiltOn
 * says it is built on.
 */
#include "deep/carved_copy_rule.h"

#include <algorithm>
#include <array>

#include "signatures/recognizer_table.h"

namespace korvane::deep {
namespace {

using signatures::FileTypeId;

// Extensions of files that are zip archives inside.
constexpr std::array<std::string_view, 36> kZipBased = {
    "odt", "ods", "odp", "odg", "odf",  "odc",  "odb",   "odm", "ott",  "ots",  "otp",  "otg",
    "sxw", "sxc", "sxi", "sxd", "jar",  "war",  "ear",   "apk", "aab",  "xpi",  "epub", "kmz",
    "cbz", "ipa", "xps", "3mf", "vsdx", "oxps", "nupkg", "whl", "appx", "msix", "ora",  "kra"};

// Extensions of files that are compound documents inside.
constexpr std::array<std::string_view, 9> kCompoundBased = {"msg", "msi", "msp", "mst", "pub",
                                                            "vsd", "vss", "vst", "mpp"};

// Extensions the recogniser table does not name whose data it recognises
// as another format.
struct BuiltOn {
    std::string_view extension;
    FileTypeId carvedAs;
};
// Each entry maps an extension to the table type its data is carved as; for nef, when the carved
// type is FT_TIF, CarvableAs finds nef here and answers true.
constexpr std::array<BuiltOn, 19> kBuiltOn = {{
    {"thm", signatures::FT_JPG},  {"mpo", signatures::FT_JPG}, {"nef", signatures::FT_TIF},
    {"nrw", signatures::FT_TIF},  {"cr2", signatures::FT_TIF}, {"dng", signatures::FT_TIF},
    {"arw", signatures::FT_TIF},  {"srf", signatures::FT_TIF}, {"sr2", signatures::FT_TIF},
    {"pef", signatures::FT_TIF},  {"erf", signatures::FT_TIF}, {"3fr", signatures::FT_TIF},
    {"m4a", signatures::FT_MP4},  {"m4v", signatures::FT_MP4}, {"m4b", signatures::FT_MP4},
    {"f4v", signatures::FT_MP4},  {"3g2", signatures::FT_3GP}, {"m2ts", signatures::FT_TS},
    {"m2v", signatures::FT_MPEG},
}};

// Types whose files carving may name after one another: the recognisers
// tell them apart by contents a file need not have (a brand, a stream name).
FileTypeId Family(FileTypeId type) {
    // All members of a family return the same type, so FT_DOC and FT_XLS compare equal as FT_OLE;
    // a type outside every case is its own family.
    switch (type) {
        case signatures::FT_DOC:
        case signatures::FT_XLS:
        case signatures::FT_PPT:
        case signatures::FT_OLE:
            return signatures::FT_OLE;
        case signatures::FT_DOCX:
        case signatures::FT_XLSX:
        case signatures::FT_PPTX:
        case signatures::FT_MSO07:
            return signatures::FT_MSO07;
        case signatures::FT_MP4:
        case signatures::FT_MOV:
        case signatures::FT_3GP:
            return signatures::FT_MP4;
        case signatures::FT_TS:
        case signatures::FT_MTS:
            return signatures::FT_TS;
        case signatures::FT_MP2:
        case signatures::FT_MP3:
            return signatures::FT_MP3;
        default:
            return type;
    }
}

FileTypeId TableType(std::string_view extension) {
    const signatures::FileTypeEntry* row = signatures::FindRowByExtension(extension);
    return row != nullptr ? row->typeId : signatures::FT_NONE;
}

template <typename List>
bool Holds(const List& list, std::string_view extension) {
    return std::find(list.begin(), list.end(), extension) != list.end();
}

bool CarvableAs(std::string_view listedExtension, FileTypeId carvedFamily) {
    const FileTypeId listedType = TableType(listedExtension);
    // A listed extension the table lacks gives FT_NONE and never matches here, which leaves it to
    // the lists below.
    if (listedType != signatures::FT_NONE && Family(listedType) == carvedFamily) return true;
    if (carvedFamily == signatures::FT_ZIP) {
        // An Office Open XML file is a zip inside, so its whole family counts, besides the listed
        // zip-based extensions.
        return Family(listedType) == signatures::FT_MSO07 || Holds(kZipBased, listedExtension);
    }
    if (carvedFamily == signatures::FT_OLE) return Holds(kCompoundBased, listedExtension);
    return std::any_of(kBuiltOn.begin(), kBuiltOn.end(), [&](const BuiltOn& built) {
        return built.extension == listedExtension && Family(built.carvedAs) == carvedFamily;
    });
}

}  // namespace

bool IsCarvedCopyOf(const SameStart& files) {
    if (files.listedSize == files.carvedSize || files.listedExtension == files.carvedExtension) {
        return true;
    }
    const FileTypeId carvedType = TableType(files.carvedExtension);
    // A carved extension the table does not name can be a copy only through the size or extension
    // tests above.
    return carvedType != signatures::FT_NONE &&
           CarvableAs(files.listedExtension, Family(carvedType));
}

}  // namespace korvane::deep
