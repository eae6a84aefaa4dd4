#include "Foundation/ThreadEvents.h"

#include <vector>

namespace ThreadLib {

Event::Event(Reset reset, bool signalled) : group_(own_), reset_(reset), on_(signalled) {}

Event::Event(EventGroup& group, Reset reset, bool signalled) : group_(group), reset_(reset), on_(signalled) {}

void Event::Set() {
    {
        std::lock_guard hold(group_.lock_);
        on_ = true;
    }
    group_.changed_.notify_all();
}

void Event::ResetEvent() {
    std::lock_guard hold(group_.lock_);
    on_ = false;
}

void Event::Pulse() {
    {
        std::lock_guard hold(group_.lock_);
        ++pulses_;
        on_ = false;
    }
    group_.changed_.notify_all();
}

bool Event::IsSet() const {
    std::lock_guard hold(group_.lock_);
    return on_;
}

bool Event::TakeLocked() {
    if (!on_) return false;
    if (reset_ == Reset::Auto) on_ = false;
    return true;
}

void Event::Wait() {
    std::unique_lock hold(group_.lock_);
    const uint64_t pulses = pulses_;
    group_.changed_.wait(hold, [&] { return pulses_ != pulses || TakeLocked(); });
}

int Event::WaitAny(std::initializer_list<Event*> events) {
    if (events.size() == 0) return -1;
    EventGroup& group = (*events.begin())->group_;
    for (Event* event : events)
        if (&event->group_ != &group) return -1;
    std::unique_lock hold(group.lock_);
    std::vector<uint64_t> pulses;
    for (Event* event : events) pulses.push_back(event->pulses_);
    int taken = -1;
    group.changed_.wait(hold, [&] {
        int i = 0;
        for (Event* event : events) {
            if (event->pulses_ != pulses[size_t(i)] || event->TakeLocked()) {
                taken = i;
                return true;
            }
            ++i;
        }
        return false;
    });
    return taken;
}

}  // namespace ThreadLib
