// Events in the manner of the Windows ones, over a mutex and a condition variable: auto-reset
// (one waiter passes, the event turns off again) and manual-reset (stays on until reset). Events
// that one thread waits for together share an EventGroup, whose lock and condition they use.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>

namespace ThreadLib {

class EventGroup {
public:
    EventGroup() = default;
    EventGroup(const EventGroup&) = delete;
    EventGroup& operator=(const EventGroup&) = delete;

private:
    friend class Event;
    std::mutex lock_;
    std::condition_variable changed_;
};

class Event {
public:
    enum class Reset { Auto, Manual };

    // An event of its own group.
    Event(Reset reset, bool signalled);
    // An event of `group`, which must outlive it.
    Event(EventGroup& group, Reset reset, bool signalled);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void ResetEvent();
    // Wakes the threads waiting for it now and leaves it off.
    void Pulse();
    // Whether it is on, without taking it.
    bool IsSet() const;
    // Waits until it is on; an auto-reset event is taken.
    void Wait();
    // Waits until one of the events (all of one group) is on and takes it: its place in the
    // list. The first in the list wins when several are on; -1 for events of different groups.
    static int WaitAny(std::initializer_list<Event*> events);

private:
    // Under the group's lock.
    bool TakeLocked();

    EventGroup own_;
    EventGroup& group_;
    Reset reset_;
    bool on_;
    // Waiters woken by a pulse of this event; a pulse passes them even after it is off again.
    uint64_t pulses_ = 0;
};

}  // namespace ThreadLib
