#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::results {

// The category lists: "*." entries separated by "|". An extension is in a
// list when it equals one of its entries whole, without regard to ASCII
// case: "jpg" and "JPG" are photos, "jp" and "c" are not; "rm" is both
// audio and video.
inline constexpr std::string_view kPhotoExtensions =
    "*.bmp|*.gif|*.jpg|*.jpeg|*.png|*.psd|*.tif|*.tiff|*.pcx|*.scr|*.ico|*.nef|*.nrw|*.crw|*.cr2|"
    "*.sr2|*.arw|*.srf|*.divu|*.pgm|*.k25|*.kdc|*.dcr|*.raf|*.iff|*.pbm|*.mef|*.jp2|*.mos|*.x3f|"
    "*.orf|*.erf|*.indd|*.pef|*.psp|*.mrw|*.dng|*.raw|*.pct|*.tga|*.thm";
inline constexpr std::string_view kAudioExtensions =
    "*.mp3|*.wav|*.ape|*.aiff|*.rps|*.mid|*.midi|*.m4a|*.m4p|*.au|*.ogg|*.wma|*.rm|*.ra|*.acd|"
    "*.amr|*.at3|*.caf|*.dss|*.m4r|*.nra|*.snd";
inline constexpr std::string_view kVideoExtensions =
    "*.rmvb|*.rm|*.mpeg|*.mov|*.avi|*.wmv|*.asf|*.mp4|*.flv|*.fla|*.swf|*.m4v|*.3gp|*.dv|*.3g2|"
    "*.m4b|*.mkv|*.mts|*.divx|*.ogm|*.moi|*.vob|*.ajp|*.f4v|*.mqv|*.svi|*.vid|*.tod|*.hdmov|*.mod|"
    "*.mxf|*.lrv|*.m2t";
inline constexpr std::string_view kDocumentExtensions =
    "*.doc|*.xls|*.ppt|*.odt|*.ods|*.pdf|*.docx|*.xlsx|*.pptx|*.ole|*.txt|*.xml|*.chm|*.htm|"
    "*.html|*.pst|*.dbx|*.wps|*.dps|*.et|*.one|*.mpp|*.mdb|*.accdb";
inline constexpr std::string_view kArchiveExtensions =
    "*.zip|*.rar|*.gzip|*.tar|*.7z|*.cab|*.arj|*.lzh|*.ace|*.gz|*.uue|*.bz2|*.jar|*.iso";
// Documents the preview converts, then the archive list; it chooses the
// preview route only and is no category.
inline constexpr std::string_view kPreviewDocumentExtensions =
    "*.pdf|*.doc|*.dot|*.docx|*.dotx|*.docm|*.dotm|*.rtf|*.odt|*.ppt|*.pptx|*.pptm|*.pps|*.ppsx|"
    "*.ppsm|*.odp|*.xls|*.xlsx|*.xlsm|*.csv|*.odc|*.vsd|*.vsdm|*.vsdx|*.pub|*.mpp|*.ics|*.vcf|"
    "*.msg|*.zip|*.rar|*.gzip|*.tar|*.7z|*.cab|*.arj|*.lzh|*.ace|*.gz|*.uue|*.bz2|*.jar|*.iso";

// The sub-folder names recovery writes to.
inline constexpr std::string_view kCategoryPhoto = "photo";
inline constexpr std::string_view kCategoryAudio = "audio";
inline constexpr std::string_view kCategoryVideo = "video";
inline constexpr std::string_view kCategoryDocument = "document";
inline constexpr std::string_view kCategoryArchive = "archive";
inline constexpr std::string_view kCategoryOthers = "others";

// Photo, audio, document, video and archive lists joined with "|": an
// extension found here is no "other" file.
const std::string& KnownExtensionsText();

// The text after the last "." of a name; empty when there is none.
std::string ExtensionOf(std::string_view name);
// Whether a list of "*.ext" (or ".ext") entries separated by "|" (a
// category list, or a listing filter such as "*.jpg|*.png") holds the
// extension whole, without regard to ASCII case.
bool InList(std::string_view extension, std::string_view list);
// Photo, audio, video, document, archive are tried in that order.
std::string_view CategoryOf(std::string_view name);

// The icon inside the skin for a type text (lower-cased extension, "file"
// for a name without a dot, "folder") and an item state; state 0 (content
// did not match the name) selects the error variant. Documents are tried
// before video here.
std::string IconFor(std::string_view typeText, std::uint32_t state);

}  // namespace korvane::results
