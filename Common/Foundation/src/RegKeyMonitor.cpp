#include "Foundation/RegKeyMonitor.h"

#include <cerrno>
#include <cwchar>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace {
constexpr DWORD kFilter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
// After a registry error other than a missing key, the watch is tried again this often.
constexpr int kRetryMs = 1000;
}  // namespace

RegKeyMonitor::RegKeyMonitor() = default;

RegKeyMonitor::~RegKeyMonitor() { Stop(); }

int RegKeyMonitor::Start(HKEY root, const wchar_t* path, Callback callback, void* userData) {
    if (!root || !path || IsRunning()) return 0;
    size_t length = std::wcslen(path);
    if (length >= 260) return 0;
    std::wmemcpy(path_, path, length + 1);
    root_ = root;
    callback_ = callback;
    userData_ = userData;
    stop_.store(0);

    // Changes count from here, not from the moment the thread gets going.
    mark_ = -1;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root_, path_, 0, KEY_NOTIFY, &key) == ERROR_SUCCESS) {
        RegGetChangeMark(key, &mark_);
        RegCloseKey(key);
    }

    stopEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent_ < 0) return 0;
    try {
        thread_ = std::thread(&RegKeyMonitor::Run, this);
    } catch (const std::system_error&) {
        ::close(stopEvent_);
        stopEvent_ = -1;
        return 0;
    }
    return 1;
}

void RegKeyMonitor::Stop() {
    if (!thread_.joinable()) return;
    stop_.store(1);
    uint64_t one = 1;
    while (::write(stopEvent_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
    ::close(stopEvent_);
    stopEvent_ = -1;
}

void RegKeyMonitor::WaitForStopOnly(int timeoutMs) {
    pollfd fd{stopEvent_, POLLIN, 0};
    while (::poll(&fd, 1, timeoutMs) < 0 && errno == EINTR) {
    }
}

void RegKeyMonitor::Run() {
    try {
        while (!stop_.load()) {
            HKEY key = nullptr;
            LONG r = RegOpenKeyExW(root_, path_, 0, KEY_NOTIFY, &key);
            if (r != ERROR_SUCCESS) {
                // A key that does not exist is not watched: only Stop ends the wait.
                WaitForStopOnly(r == LONG(ERROR_FILE_NOT_FOUND) ? -1 : kRetryMs);
                continue;
            }
            // The mark carries over from one wait to the next, so a change made
            // while the callback ran wakes the next wait at once.
            r = RegWaitForChangeAfter(key, TRUE, kFilter, INFINITE, stopEvent_, &mark_);
            RegCloseKey(key);
            if (stop_.load()) break;
            if (r == ERROR_SUCCESS) {
                if (callback_) callback_(userData_);
            } else if (r != LONG(ERROR_CANCELLED)) {
                WaitForStopOnly(kRetryMs);
            }
        }
    } catch (...) {
        // A callback that throws ends the watch; nothing crosses the thread.
    }
}
