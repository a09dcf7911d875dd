#pragma once

// Toolkit-internal: the Qt objects behind fonts and skin images.

#include <QFont>
#include <QImage>

#include <string>
#include <string_view>

#include "ui/toolkit/geometry.h"

namespace korvane::toolkit {

class CPaintManagerUI;

QFont QtFont(const CPaintManagerUI& manager, int index);
// The picture of a skin file, decoded once per archive; nullptr when the
// skin has no such picture. On a screen of 1.5 device pixels per pixel or
// more it is the skin's "name@2x.png" where there is one: twice as many
// pixels, drawn at the same size (its device pixel ratio is 2).
const QImage* SkinImage(const CPaintManagerUI& manager, std::string_view file);

class SkinArchive;
// ratio: the device pixels per pixel the picture was drawn for.
const QImage* LoadSkinImage(const SkinArchive& archive, std::string_view file, double ratio = 1);
// "name@2x.png" for "name.png".
std::string DoubleSizeName(std::string_view file);

// A picture's size in pixels (not device pixels).
inline QSize LogicalSize(const QImage& image) { return image.deviceIndependentSize().toSize(); }

inline QRect ToQRect(const Rect& rect) { return QRect(rect.left, rect.top, rect.Width(), rect.Height()); }

}  // namespace korvane::toolkit
