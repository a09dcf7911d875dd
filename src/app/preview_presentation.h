#pragma once

#include <string>

#include "app/found_item.h"
#include "preview/document_view.h"

namespace korvane::app {

struct PreviewContents;

// What the preview pane shows for one previewed item.
struct PreviewShown {
    enum class Kind {
        kNothing,  // extraction failed or was cancelled: show nothing further
        kMessage,  // centred message text (the folder's "MSG0904"), line spacing 1005 twips
        kText,     // left-aligned text: a converter's text or the character dump
        kPicture,  // draw the picture at path (a photo's tmp.jpg, or the PDF's first page);
                   // when it cannot be drawn (or is 2 x 2 pixels or less) show "MSG0905"
        kAudio,    // play path in a visible player window (MediaPlayer::PlayAudio)
        kVideo     // play path in the pane (MediaPlayer::PlayVideo); "MSG1207" if it cannot start
    } kind = Kind::kNothing;
    std::string messageKey;  // kMessage
    std::string text;        // kText, UTF-8
    std::string path;        // kPicture, kAudio, kVideo
};

// How an item's extracted contents are shown, by its category: sound and
// video are played, a document or archive is converted (its converter's text,
// or the PDF's first page as a picture; the dump of the file's first 8,192
// bytes when the conversion fails), any other file in the scan-log folder is
// a picture, and contents in memory are dumped.
PreviewShown PresentContents(const FoundItem& item, const PreviewContents& contents,
                             const preview::ConverterTools& tools);

}  // namespace korvane::app
