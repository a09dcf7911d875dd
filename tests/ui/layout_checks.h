/*
 * Walks a control tree recursively and records a gtest failure for each visible label whose text
 * does not fit, and for each visible, non-floating child that leaves its parent or overlaps a
 * later sibling; where is put at the start of every message.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ui/toolkit/container.h"
#include "ui/toolkit/label.h"

namespace korvane::ui::test {

// Every visible text fits its control, and no two visible siblings overlap;
// every child lies inside its parent (across only, in a container that
// scrolls its content up and down).
inline void ExpectTidy(toolkit::CControlUI* control, const std::string& where) {
    // A hidden control ends the walk here, so nothing under it is checked, however its children
    // are set.
    if (!control->IsVisible()) return;
    if (auto* label = toolkit::As<toolkit::CLabelUI>(control)) {
        EXPECT_TRUE(label->IsTextFitting())
            << where << ": \"" << label->GetText() << "\" does not fit " << control->GetName();
    }
    auto* container = toolkit::As<toolkit::CContainerUI>(control);
    if (container == nullptr) return;
    for (int first = 0; first < container->GetCount(); ++first) {
        toolkit::CControlUI* child = container->GetItemAt(first);
        ExpectTidy(child, where);
        // The child's own subtree is checked before this skip, so a floating child still has its
        // insides checked, though not its place.
        if (!child->IsVisible() || child->IsFloat()) continue;
        const toolkit::Rect& area = child->GetPos();
        if (container->IsVScrollEnabled()) {
            EXPECT_TRUE(area.left >= control->GetPos().left &&
                        area.right <= control->GetPos().right)
                << where << ": " << child->GetName() << " sticks out at a side";
        } else {
            EXPECT_EQ(area.Intersect(control->GetPos()), area)
                << where << ": " << child->GetName() << " sticks out";
        }
        // Starting after first compares each pair of siblings once.
        for (int second = first + 1; second < container->GetCount(); ++second) {
            toolkit::CControlUI* other = container->GetItemAt(second);
            if (!other->IsVisible() || other->IsFloat()) continue;
            EXPECT_FALSE(area.Intersects(other->GetPos()))
                << where << ": " << child->GetName() << " overlaps " << other->GetName();
        }
    }
}

}  // namespace korvane::ui::test
