#pragma once

// Toolkit-internal: the Qt objects behind fonts and skin images.

#include <QFont>
#include <QImage>

#include <string_view>

#include "ui/toolkit/geometry.h"

namespace korvane::toolkit {

class CPaintManagerUI;

QFont QtFont(const CPaintManagerUI& manager, int index);
// The picture of a skin file, decoded once per archive; nullptr when the
// skin has no such picture.
const QImage* SkinImage(const CPaintManagerUI& manager, std::string_view file);

class SkinArchive;
const QImage* LoadSkinImage(const SkinArchive& archive, std::string_view file);

inline QRect ToQRect(const Rect& rect) { return QRect(rect.left, rect.top, rect.Width(), rect.Height()); }

}  // namespace korvane::toolkit
