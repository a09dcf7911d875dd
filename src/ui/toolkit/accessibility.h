#pragma once

// The windows as assistive tools (screen readers) see them: the window is
// named by its title, and its controls are its children with their roles,
// names, states and actions.

class QAccessibleInterface;

namespace korvane::toolkit {

class WindowImplBase;

// The accessible interface of the window, or nullptr before it is created.
QAccessibleInterface* AccessibleWindow(WindowImplBase& window);

}  // namespace korvane::toolkit
