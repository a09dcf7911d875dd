#pragma once

// Toolkit-internal: reading pictures whose bytes come from scanned media.

#include <QImage>
#include <QString>

namespace korvane::toolkit {

// The picture in a file, or a null image when the file is no picture the
// installed image readers can decode, would take more memory than a
// preview may (a header claiming 30,000 x 30,000 pixels), or does not
// decode within a few seconds. The bytes may be damaged or made to harm:
// none of this ends the program.
QImage DecodeUntrustedPicture(const QString& path);

}  // namespace korvane::toolkit
