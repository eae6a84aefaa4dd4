// An event that streaming threads signal and one owner waits on: an eventfd, so that a poll, a
// GLib source on the user-interface loop or a plain wait can watch it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace media {

class CEventHandle {
public:
    CEventHandle();
    ~CEventHandle();
    CEventHandle(const CEventHandle&) = delete;
    CEventHandle& operator=(const CEventHandle&) = delete;

    bool Valid() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // Safe from any thread; signals count up until the owner takes them.
    void Signal();
    // Takes every pending signal without waiting: how many there were.
    unsigned Take();
    // Waits up to `timeoutMs` (-1: without end) for a signal and takes one: false on timeout.
    bool Wait(int timeoutMs);

private:
    int fd_ = -1;
};

using EventPtr = std::shared_ptr<CEventHandle>;

// An event signalled when the cursor of a buffer passes `offset`, or when it stops (kNotifyOnStop).
struct NotifyPosition {
    uint32_t offset = 0;
    EventPtr event;
};
inline constexpr uint32_t kNotifyOnStop = 0xFFFFFFFFu;

// Calls `onSignal` on the default GLib main context (the user-interface loop) each time `event`
// fires, with the signals taken; it answers false to end the watch. Returns the source id.
unsigned WatchEvent(const EventPtr& event, std::function<bool()> onSignal);
void RemoveEventWatch(unsigned sourceId);

}  // namespace media
