#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace korvane::platform {

// The private folder of one user's running programs: the runtime folder
// the session gives ($XDG_RUNTIME_DIR) when there is one, else the folder
// "korvane-<uid>" under fallbackParent, made with mode 0700. A fallback
// folder that is no folder of this user, or that others may enter, is
// refused (empty answer): another user must not be able to stand in for
// the running program.
std::string PrivateRuntimeFolder(std::string_view runtimeFolder, const std::string& fallbackParent);
// The same for this process: $XDG_RUNTIME_DIR, else under /tmp.
std::string PrivateRuntimeFolder();

// One running instance of a program per user. The first start holds the
// lock file "<name>.lock" in the folder (the lock goes with the process,
// however it ends) and answers later starts on the local socket
// "<name>.socket"; a later start asks it to show its window and leaves.
class SingleInstance {
public:
    SingleInstance(std::string folder, std::string name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Whether this process holds the lock. A lock that cannot be made at
    // all (no folder) counts as held: the program then runs without the
    // guard rather than not at all.
    bool IsFirst() const { return first_; }

    // First instance: answers later starts from now on. Each request runs
    // onShow on a thread of the listener; the request is answered when
    // onShow returns true. False when the socket cannot be made.
    bool Listen(std::function<bool()> onShow);

    // Later instance: asks the first to show its window; true when it said
    // it did within timeoutMs (false when it does not listen yet, or no
    // longer).
    bool AskFirstToShow(int timeoutMs) const;

private:
    class Listener;

    const std::string socketPath_;
    int lockFd_ = -1;
    bool first_ = true;
    std::unique_ptr<Listener> listener_;
};

}  // namespace korvane::platform
