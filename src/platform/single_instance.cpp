/*
 * Keeps one running instance per user with a lock file and a local stream socket in a private
 * folder. The constructor takes a non-blocking exclusive flock on the lock file. The winner calls
 * Listen, which binds the socket and starts a Listener thread. That thread accepts connections one
 * at a time, waits for the text "show\n", runs the callback and writes "shown\n" if it returns
 * true. A later start calls AskFirstToShow to send the request and wait for that answer.
 * Destruction stops the listener through a pipe before removing the socket and closing the lock
 * descriptor.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

namespace korvane::platform {
namespace {

// Both texts end in a newline and are compared whole, so a request or answer split over several
// reads still matches.
constexpr std::string_view kShowRequest = "show\n";
constexpr std::string_view kShownAnswer = "shown\n";
// How long the listener waits for a request once a start has connected:
// a client that connects and says nothing must not hold up the next one.
constexpr int kRequestTimeoutMs = 1000;

// Owns one descriptor and closes it when replaced or destroyed; Release hands it over without
// closing, as Listen does when passing the socket to the Listener.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

std::optional<sockaddr_un> SocketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating null must fit in sun_path; a longer path gives no address, so
    // Listen and AskFirstToShow fail instead of using a truncated path.
    if (path.size() >= sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// Reads until the text has come whole, the peer stops or the time is up.
bool Receive(int fd, std::string_view expected, int timeoutMs) {
    std::string received;
    while (received.size() < expected.size()) {
        pollfd wait{fd, POLLIN, 0};
        // A timeout or a poll error ends the receive as failed.
        if (::poll(&wait, 1, timeoutMs) <= 0) return false;
        char buffer[16];
        // Asks only for the bytes still missing, so nothing beyond the expected length is
        // consumed; for "show\n" at most 5 bytes are read in total, and a different text of that
        // length fails the final comparison.
        const ssize_t count =
            ::recv(fd, buffer, std::min(sizeof(buffer), expected.size() - received.size()), 0);
        if (count <= 0) return false;
        received.append(buffer, static_cast<std::size_t>(count));
    }
    return received == expected;
}

bool Send(int fd, std::string_view text) {
    // MSG_NOSIGNAL makes a peer that already closed give an error instead of SIGPIPE; a partial
    // send counts as failure.
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

}  // namespace

std::string PrivateRuntimeFolder(std::string_view runtimeFolder,
                                 const std::string& fallbackParent) {
    // A given runtime folder is used as is, without the ownership checks the fallback gets.
    if (!runtimeFolder.empty()) return std::string(runtimeFolder);
    const uid_t user = ::getuid();
    const std::string folder = fallbackParent + "/korvane-" + std::to_string(user);
    // An existing folder is accepted here and then checked: lstat refuses a symlink, and the
    // folder must be owned by this user with no group or other bits, so mode 0755 fails because
    // 0755 & 077 is 055.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != user || (status.st_mode & 077) != 0) {
        return {};
    }
    return folder;
}

std::string PrivateRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset variable passes an empty runtime folder, which selects the /tmp fallback.
    return PrivateRuntimeFolder(runtime != nullptr ? runtime : "", "/tmp");
}

// Accepts starts on its own thread until it is destroyed; a pipe wakes the
// thread to end it.
class SingleInstance::Listener {
public:
    // The thread starts last, after the pipe is set up, since Run polls wakeRead_ from its first
    // iteration.
    Listener(int socket, std::function<bool()> onShow)
        : socket_(socket), onShow_(std::move(onShow)) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            wakeRead_.Reset(ends[0]);
            wakeWrite_.Reset(ends[1]);
        }
        thread_ = std::jthread([this] { Run(); });
    }
    // One byte on the pipe makes Run return at its next poll; join waits for it, so the thread has
    // ended before the members it uses are destroyed.
    ~Listener() {
        const char stop = 0;
        [[maybe_unused]] const ssize_t written = ::write(wakeWrite_.Get(), &stop, 1);
        thread_.join();
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    void Run() {
        for (;;) {
            pollfd waits[2] = {{socket_.Get(), POLLIN, 0}, {wakeRead_.Get(), POLLIN, 0}};
            // Waits without timeout on both the socket and the wake pipe; an interrupted poll
            // retries, any other error ends the thread.
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // The stop check comes before accept, so a connection pending at the same time does
            // not delay shutdown.
            if (waits[1].revents != 0) return;
            FileDescriptor client(::accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (client.Get() < 0) continue;
            // Connections are served one at a time on this thread, so kRequestTimeoutMs bounds how
            // long a silent client delays the next; nothing is sent when onShow returns false, and
            // the client is closed at the end of the iteration.
            if (Receive(client.Get(), kShowRequest, kRequestTimeoutMs) && onShow_())
                Send(client.Get(), kShownAnswer);
        }
    }

    FileDescriptor socket_;
    FileDescriptor wakeRead_;
    FileDescriptor wakeWrite_;
    std::function<bool()> onShow_;
    std::jthread thread_;
};

SingleInstance::SingleInstance(std::string folder, std::string name)
    : socketPath_(folder.empty() ? std::string() : folder + "/" + name + ".socket") {
    if (folder.empty()) return;
    const std::string lockPath = folder + "/" + name + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) return;
    // Holding the lock, or failing for any reason other than another holder, counts as first; only
    // EWOULDBLOCK marks a later start.
    first_ = ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

SingleInstance::~SingleInstance() {
    if (listener_ != nullptr) {
        // The listener is stopped before its socket path is removed; only a process that listened
        // removes the socket.
        listener_.reset();
        ::unlink(socketPath_.c_str());
    }
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool SingleInstance::Listen(std::function<bool()> onShow) {
    const std::optional<sockaddr_un> address = SocketAddress(socketPath_);
    // Only the first instance may listen, and only once.
    if (!first_ || listener_ != nullptr || !address) return false;
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.Get() < 0) return false;
    // A socket left by an instance that ended without removing it; the
    // lock says no one answers on it.
    ::unlink(socketPath_.c_str());
    // Up to 4 further starts can queue while one is being served.
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
        ::listen(socket.Get(), 4) != 0) {
        return false;
    }
    // Ownership of the socket descriptor passes to the Listener, which closes it when destroyed.
    listener_ = std::make_unique<Listener>(socket.Release(), std::move(onShow));
    return true;
}

bool SingleInstance::AskFirstToShow(int timeoutMs) const {
    const std::optional<sockaddr_un> address = SocketAddress(socketPath_);
    if (!address) return false;
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.Get() < 0 || ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&*address),
                                      sizeof(*address)) != 0) {
        return false;
    }
    // Fails at once when nothing listens on the path; otherwise each wait for the answer gets up
    // to timeoutMs.
    return Send(socket.Get(), kShowRequest) && Receive(socket.Get(), kShownAnswer, timeoutMs);
}

}  // namespace korvane::platform
