#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/window.h"

namespace korvane::toolkit::test {

// A zip archive in memory made of name -> contents.
std::vector<std::byte> MakeZip(const std::map<std::string, std::string>& files);

// A window whose layout is the given text; it records what reaches it.
class TestWindow : public WindowImplBase {
public:
    explicit TestWindow(const std::string& layout, std::map<std::string, std::string> moreFiles = {});

    // "type sender" of every notification the sink saw, in order.
    std::vector<std::string> notifications;
    std::function<void(TNotifyUI&)> onNotify;
    std::function<LResult(MessageId, WParam, LParam, bool&)> onMessage;
    int finalMessages = 0;

    // Creates the window at 400 x 300 (or the layout's size) and lays it out.
    bool CreateAndLayOut(int width = 400, int height = 300);

protected:
    std::string GetWindowClassName() const override { return "TestWnd"; }
    std::string GetSkinFile() override { return "xml/test.xml"; }
    std::shared_ptr<const SkinArchive> GetSkinArchive() override { return archive_; }
    void Notify(TNotifyUI& msg) override;
    LResult HandleMessage(MessageId message, WParam wParam, LParam lParam, bool& handled) override;
    void OnFinalMessage() override { ++finalMessages; }

private:
    std::vector<std::byte> zip_;
    std::shared_ptr<const SkinArchive> archive_;
};

}  // namespace korvane::toolkit::test
