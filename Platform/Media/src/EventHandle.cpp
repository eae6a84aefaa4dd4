/*
 * Wraps an eventfd counter as an event that threads signal and wait on, or that a GLib main loop
 * watches. Signal adds one, Take empties the counter, and Wait uses up a single signal and puts
 * the others back. The descriptor does not block, so a read that finds nothing returns at once.
 */
#include "Media/EventHandle.h"

#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace media {

CEventHandle::CEventHandle() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CEventHandle::~CEventHandle() {
    if (fd_ >= 0) ::close(fd_);
}

void CEventHandle::Signal() {
    const uint64_t one = 1;
    while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

unsigned CEventHandle::Take() {
    uint64_t count = 0;
    while (::read(fd_, &count, sizeof count) < 0) {
        if (errno != EINTR) return 0;
    }
    return unsigned(count);
}

bool CEventHandle::Wait(int timeoutMs) {
    // The counter is read in semaphore fashion by hand: one signal taken, the rest left pending.
    for (;;) {
        pollfd watch{fd_, POLLIN, 0};
        const int ready = ::poll(&watch, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        uint64_t count = 0;
        if (::read(fd_, &count, sizeof count) != sizeof count) continue;  // another waiter took it
        // The read emptied the counter, so with three signals pending two are written back for
        // other waiters.
        if (count > 1) {
            const uint64_t rest = count - 1;
            while (::write(fd_, &rest, sizeof rest) < 0 && errno == EINTR) {
            }
        }
        return true;
    }
}

namespace {

struct Watch {
    EventPtr event;
    std::function<bool()> onSignal;
};

gboolean OnReadable(gint, GIOCondition, gpointer data) {
    auto* watch = static_cast<Watch*>(data);
    // Emptied before the callback: several signals give one call, and one raised during the call
    // triggers another.
    watch->event->Take();
    return watch->onSignal() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace

unsigned WatchEvent(const EventPtr& event, std::function<bool()> onSignal) {
    if (!event || !event->Valid()) return 0;
    // GLib owns the Watch and deletes it with the source, whether onSignal returns false or
    // RemoveEventWatch is called.
    auto* watch = new Watch{event, std::move(onSignal)};
    return g_unix_fd_add_full(G_PRIORITY_DEFAULT, event->Descriptor(), G_IO_IN, OnReadable, watch,
                              [](gpointer data) { delete static_cast<Watch*>(data); });
}

void RemoveEventWatch(unsigned sourceId) {
    if (sourceId) g_source_remove(sourceId);
}

}  // namespace media
