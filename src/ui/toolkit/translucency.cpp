// Whether the desktop can show translucent parts of windows.

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "ui/toolkit/window.h"

namespace korvane::toolkit {
namespace {

// The X screen of the display the program runs on (":0.1" is screen 1).
int DisplayScreen() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) return 0;
    const std::string name(display);
    const std::size_t colon = name.rfind(':');
    const std::size_t dot = name.find('.', colon == std::string::npos ? 0 : colon);
    return dot == std::string::npos ? 0 : std::atoi(name.c_str() + dot + 1);
}

// An X11 desktop composites windows (and so shows their alpha) while a
// compositing manager owns the screen's "_NET_WM_CM_S<n>" selection.
bool X11CompositorRunning() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return false;
    const std::string atomName = "_NET_WM_CM_S" + std::to_string(DisplayScreen());
    const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(
        connection, 1, static_cast<std::uint16_t>(atomName.size()), atomName.c_str());
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, atomCookie, nullptr);
    if (atom == nullptr) return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (owner == nullptr) return false;
    const bool running = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return running;
}

}  // namespace

bool WindowImplBase::TranslucentWindowsAvailable() {
    EnsureApplication();
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform.startsWith(QLatin1String("wayland")))
        return true;
    if (platform == QLatin1String("xcb")) return X11CompositorRunning();
    return false;
}

}  // namespace korvane::toolkit
