#include "ui/toolkit/picture_decoding.h"

#include <QImageReader>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace korvane::toolkit {

namespace {

// A picture of 8,000 x 8,000 pixels fits; a header that claims more is
// refused before its pixels are allocated.
constexpr int kAllocationLimitMegabytes = 256;
// A reader that spins over a crafted file must not hold the window up
// forever; a sound picture of the allowed size decodes well within it.
constexpr std::chrono::seconds kDecodingTimeBox{5};

QImage Decode(const QString& path) {
    QImageReader reader(path);
    // Damaged files often carry the wrong extension: the bytes decide.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

}  // namespace

QImage DecodeUntrustedPicture(const QString& path) {
    QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
    auto decoding = std::make_shared<std::packaged_task<QImage()>>([path] { return Decode(path); });
    std::future<QImage> picture = decoding->get_future();
    // A decoder past its time is left to finish on its own; its picture is
    // dropped with the task.
    std::thread([decoding] { (*decoding)(); }).detach();
    if (picture.wait_for(kDecodingTimeBox) != std::future_status::ready) return {};
    return picture.get();
}

}  // namespace korvane::toolkit
