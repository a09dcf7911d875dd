/*
 * Builds test fixtures around an in-memory skin. MakeZip packs name-to-contents pairs into zip
 * bytes with libzip, and TestWindow stores its layout in such a zip and serves the opened archive
 * as its skin. Each notification is recorded as a "type sender" string, then passed to the
 * optional onNotify hook and then to the base class. When onMessage is set, it answers every
 * message.
 */
#include "toolkit_test_window.h"

#include <zip.h>

#include <stdexcept>

#include "ui/toolkit/skin_archive.h"

namespace korvane::toolkit::test {

std::vector<std::byte> MakeZip(const std::map<std::string, std::string>& files) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Keeping a reference stops zip_close from freeing the buffer, so the written archive can
    // still be read back below.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("cannot make a zip");
    for (const auto& [name, contents] : files) {
        zip_source_t* file = zip_source_buffer(archive, contents.data(), contents.size(), 0);
        zip_file_add(archive, name.c_str(), file, ZIP_FL_ENC_UTF_8);
    }
    zip_close(archive);
    // The buffer is reopened for reading, sized by seeking to its end, rewound and then copied
    // whole.
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

TestWindow::TestWindow(const std::string& layout, std::map<std::string, std::string> moreFiles) {
    // Stored under the name GetSkinFile returns, replacing any entry of that name in moreFiles.
    moreFiles["xml/test.xml"] = layout;
    zip_ = MakeZip(moreFiles);
    archive_ = SkinArchive::Open(zip_);
}

bool TestWindow::CreateAndLayOut(int width, int height) {
    if (!Create(nullptr, "test", 0, 0, width, height)) return false;
    Layout();
    return true;
}

void TestWindow::Notify(TNotifyUI& msg) {
    notifications.push_back(msg.sType + " " + (msg.pSender != nullptr ? msg.pSender->GetName() : ""));
    if (onNotify) onNotify(msg);
    WindowImplBase::Notify(msg);
}

LResult TestWindow::HandleMessage(MessageId message, WParam wParam, LParam lParam, bool& handled) {
    if (onMessage) return onMessage(message, wParam, lParam, handled);
    handled = false;
    return 0;
}

}  // namespace korvane::toolkit::test
