#pragma once

#include "ui/toolkit/button.h"

namespace korvane::toolkit {

// A button with a selected state. Options with the same "group" exclude
// each other: selecting one clears the others, and only the newly selected
// option sends "selectchanged". An option without a group toggles, sending
// "selectchanged" on every change.
class COptionUI : public CButtonUI {
public:
    ~COptionUI() override;
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;

    const std::string& GetGroup() const { return group_; }
    void SetGroup(const std::string& group);
    bool IsSelected() const { return selected_; }
    // Changes the state and sends "selectchanged" (see above); sendNotify
    // false changes it silently.
    virtual void Selected(bool selected, bool sendNotify = true);

    bool Activate() override;
    void SetAttribute(std::string_view name, std::string_view value) override;

protected:
    void PaintBkColor(PaintContext& context) override;
    void PaintStatusImage(PaintContext& context) override;
    Color CurrentTextColor() const override;

    bool selected_ = false;
    std::string group_;
    std::string selectedImage_;
    std::string selectedHotImage_;
    std::string selectedForeImage_;
    Color selectedTextColor_ = 0;
    Color selectedBkColor_ = 0;
};

// An option shown as a check box. Besides checked and clear it can carry a
// partial mark (some of what it stands for is checked), drawn with
// "partialimage".
class CCheckBoxUI : public COptionUI {
public:
    std::string GetClass() const override;
    void* GetInterface(std::string_view name) override;
    bool GetCheck() const { return IsSelected(); }
    void SetCheck(bool check, bool sendNotify = true) { Selected(check, sendNotify); }
    bool IsPartial() const { return partial_; }
    void SetPartial(bool partial);
    void SetAttribute(std::string_view name, std::string_view value) override;

protected:
    void PaintStatusImage(PaintContext& context) override;

private:
    bool partial_ = false;
    std::string partialImage_;
};

}  // namespace korvane::toolkit
