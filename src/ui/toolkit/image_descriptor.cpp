/*
 * Turns a layout's image string into an ImageDescriptor. A bare name with no '=' becomes the file
 * alone. Otherwise each named attribute of the list sets its own field.
 */
#include "ui/toolkit/image_descriptor.h"

#include "ui/toolkit/attribute_values.h"

namespace korvane::toolkit {

ImageDescriptor ImageDescriptor::Parse(std::string_view text) {
    ImageDescriptor image;
    // Example: "Controls.png" has no '=', so it is taken whole as the file name and every other
    // field keeps its default.
    if (text.find('=') == std::string_view::npos) {
        image.file = std::string(text);
        return image;
    }
    // Attribute names not matched below are ignored.
    for (const auto& [name, value] : ParseAttributeList(text)) {
        if (name == "file" || name == "res") {
            image.file = value;
        } else if (name == "source") {
            image.source = ParseRect(value);
            image.hasSource = true;
        } else if (name == "dest") {
            image.dest = ParseRect(value);
            image.hasDest = true;
        } else if (name == "corner") {
            image.corner = ParseRect(value);
        } else if (name == "fade") {
            // Out-of-range fades are clamped: "300" becomes 255 and "-5" becomes 0.
            image.fade = std::clamp(ParseInt(value), 0, 255);
        } else if (name == "hole") {
            image.hole = ParseBool(value);
        } else if (name == "xtiled") {
            image.xtiled = ParseBool(value);
        } else if (name == "ytiled") {
            image.ytiled = ParseBool(value);
        }
    }
    return image;
}

}  // namespace korvane::toolkit
