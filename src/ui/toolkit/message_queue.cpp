// The message queue: messages posted to windows from any thread, the Qt
// application whose event queue carries them, and the loops that run it.

#include "ui/toolkit/message_queue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QWidget>

#include <map>
#include <mutex>

namespace korvane::toolkit {
namespace {

// Live windows by handle. Posting looks the window up and queues under the
// same lock that a closing window takes to leave, so a worker never posts
// to a widget that is gone.
struct WindowRegistry {
    std::mutex mutex;
    std::map<WindowHandle, QWidget*> windows;
    WindowHandle next = 1;
};

WindowRegistry& Registry() {
    static WindowRegistry registry;
    return registry;
}

}  // namespace

QEvent::Type MessageEvent::TypeId() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

WindowHandle RegisterWindow(QWidget* widget) {
    WindowRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    const WindowHandle handle = registry.next++;
    registry.windows[handle] = widget;
    return handle;
}

void UnregisterWindow(WindowHandle handle) {
    WindowRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    registry.windows.erase(handle);
}

bool PostMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam) {
    WindowRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    const auto found = registry.windows.find(window);
    if (found == registry.windows.end()) return false;
    QCoreApplication::postEvent(found->second, new MessageEvent(message, wParam, lParam));
    return true;
}

void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "korvane";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

int RunMessageLoop() {
    EnsureApplication();
    return QApplication::exec();
}

void PostQuitMessage(int code) {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::exit(code);
}

bool PumpMessagesUntil(const std::function<bool()>& done, int timeoutMs) {
    EnsureApplication();
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!done()) QThread::msleep(1);
    }
    return done();
}

}  // namespace korvane::toolkit
