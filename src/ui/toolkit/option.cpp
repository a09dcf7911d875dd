/*
 * Gives a button a selected state that only one member of a named group can hold at a time. Group
 * lists live in the paint manager, and an option is in its group's list while it has both a
 * manager and a group, so the destructor, SetManager and SetGroup leave and rejoin that list.
 * Activate, the "selected" attribute and SetCheck all go through Selected. The paint overrides
 * swap in the selected colours and images.
 */
#include "ui/toolkit/option.h"

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/paint_manager.h"

namespace korvane::toolkit {

// Leaves the manager's group list so the list does not keep pointing at this option.
COptionUI::~COptionUI() {
    if (manager_ != nullptr && !group_.empty()) manager_->RemoveOptionGroup(group_, this);
}

std::string COptionUI::GetClass() const { return "OptionUI"; }

void* COptionUI::GetInterface(std::string_view name) {
    return name == "Option" ? this : CButtonUI::GetInterface(name);
}

// The old group is left before the base class replaces manager_, and the new one is joined after
// it.
void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    if (manager_ != nullptr && manager_ != manager && !group_.empty()) {
        manager_->RemoveOptionGroup(group_, this);
    }
    CButtonUI::SetManager(manager, parent, init);
    if (manager_ != nullptr && !group_.empty()) manager_->AddOptionGroup(group_, this);
}

void COptionUI::SetGroup(const std::string& group) {
    if (manager_ != nullptr && !group_.empty()) manager_->RemoveOptionGroup(group_, this);
    group_ = group;
    if (manager_ != nullptr && !group_.empty()) manager_->AddOptionGroup(group_, this);
    Selected(selected_, false);
}

// An unchanged state returns at once, which also ends the clearing walk below. Members being
// cleared send nothing, since only the selected branch notifies.
void COptionUI::Selected(bool selected, bool sendNotify) {
    if (selected_ == selected) return;
    selected_ = selected;
    if (manager_ != nullptr) {
        if (!group_.empty()) {
            if (selected_) {
                // A copy: clearing the others must not disturb the walk.
                const std::vector<CControlUI*> group = manager_->GetOptionGroup(group_);
                for (CControlUI* member : group) {
                    if (auto* option = As<COptionUI>(member); option != nullptr && option != this) {
                        option->Selected(false, sendNotify);
                    }
                }
                if (sendNotify) manager_->SendNotify(this, "selectchanged");
            }
        } else if (sendNotify) {
            manager_->SendNotify(this, "selectchanged");
        }
    }
    Invalidate();
}

// In a group this always selects, so activating the option already selected sends nothing; without
// a group it toggles.
bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    Selected(group_.empty() ? !selected_ : true);
    return true;
}

void COptionUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string text(value);
    if (name == "group") {
        SetGroup(text);
    } else if (name == "selected") {
        // Silent, so loading a layout sends no selectchanged.
        Selected(ParseBool(value), false);
    } else if (name == "selectedimage") {
        selectedImage_ = text;
    } else if (name == "selectedhotimage") {
        selectedHotImage_ = text;
    } else if (name == "selectedforeimage") {
        selectedForeImage_ = text;
    } else if (name == "selectedtextcolor") {
        selectedTextColor_ = ParseColor(value);
    } else if (name == "selectedbkcolor") {
        selectedBkColor_ = ParseColor(value);
    } else {
        CButtonUI::SetAttribute(name, value);
        return;
    }
    Invalidate();
}

// A selected colour of 0, the default, means none is set. Otherwise it is swapped into bkColor_
// for CControlUI's painter, skipping CButtonUI's, then restored.
void COptionUI::PaintBkColor(PaintContext& context) {
    if (selected_ && selectedBkColor_ != 0) {
        const Color saved = bkColor_;
        bkColor_ = selectedBkColor_;
        CControlUI::PaintBkColor(context);
        bkColor_ = saved;
        return;
    }
    CButtonUI::PaintBkColor(context);
}

// A selected picture that cannot be loaded falls back to the button's normal look. The hot picture
// wins while an enabled option is under the mouse.
void COptionUI::PaintStatusImage(PaintContext& context) {
    if (selected_) {
        bool drawn = false;
        if (IsHot() && IsEnabled() && !selectedHotImage_.empty()) drawn = context.DrawImage(pos_, selectedHotImage_);
        if (!drawn && !selectedImage_.empty()) drawn = context.DrawImage(pos_, selectedImage_);
        if (drawn) {
            if (!selectedForeImage_.empty()) context.DrawImage(pos_, selectedForeImage_);
            else if (!foreImage_.empty()) context.DrawImage(pos_, foreImage_);
            return;
        }
    }
    CButtonUI::PaintStatusImage(context);
}

Color COptionUI::CurrentTextColor() const {
    // 0 means no selected text colour; a disabled option keeps the button's colour even when
    // selected.
    if (selected_ && IsEnabled() && selectedTextColor_ != 0) return selectedTextColor_;
    return CButtonUI::CurrentTextColor();
}

std::string CCheckBoxUI::GetClass() const { return "CheckBoxUI"; }

void* CCheckBoxUI::GetInterface(std::string_view name) {
    return name == "CheckBox" ? this : COptionUI::GetInterface(name);
}

void CCheckBoxUI::SetPartial(bool partial) {
    partial_ = partial;
    Invalidate();
}

void CCheckBoxUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "partialimage") {
        partialImage_ = std::string(value);
        Invalidate();
    } else {
        COptionUI::SetAttribute(name, value);
    }
}

void CCheckBoxUI::PaintStatusImage(PaintContext& context) {
    // The partial picture replaces the checked one only while the box is both selected and
    // partial, and the checked look is used when it cannot be drawn.
    if (selected_ && partial_ && !partialImage_.empty() && context.DrawImage(pos_, partialImage_)) return;
    COptionUI::PaintStatusImage(context);
}

}  // namespace korvane::toolkit
