#include "Foundation/ThreadEvents.h"

#include <gtest/gtest.h>

#include <thread>

namespace ThreadEventsTest_cpp {
namespace {

using ThreadLib::Event;
using ThreadLib::EventGroup;

TEST(ThreadEvents, AutoResetPassesOneWaitAndManualStaysOn) {
    struct Case {
        Event::Reset reset;
        bool signalled;
        bool setAfterWait;  // on again after one wait
    };
    const Case cases[] = {
        {Event::Reset::Auto, true, false},
        {Event::Reset::Manual, true, true},
    };
    for (const Case& c : cases) {
        Event event(c.reset, c.signalled);
        event.Wait();
        EXPECT_EQ(event.IsSet(), c.setAfterWait);
        event.Set();
        event.ResetEvent();
        EXPECT_FALSE(event.IsSet());
    }
}

TEST(ThreadEvents, WaitAnyTakesTheFirstThatIsOn) {
    EventGroup group;
    Event start(group, Event::Reset::Auto, false), quit(group, Event::Reset::Auto, false);
    quit.Set();
    start.Set();
    EXPECT_EQ(Event::WaitAny({&start, &quit}), 0);
    EXPECT_FALSE(start.IsSet());
    EXPECT_TRUE(quit.IsSet());
    EXPECT_EQ(Event::WaitAny({&start, &quit}), 1);
    EXPECT_FALSE(quit.IsSet());

    Event other(Event::Reset::Auto, true);
    EXPECT_EQ(Event::WaitAny({&start, &other}), -1);
}

// Every schedule: the waiter is either already waiting (woken by the set) or not yet (finds the
// event on); either way it passes once and takes the auto-reset event.
TEST(ThreadEvents, SetFromAnotherThreadWakesTheWaiter) {
    EventGroup group;
    Event start(group, Event::Reset::Auto, false), quit(group, Event::Reset::Auto, false);
    int taken = -2;
    std::thread waiter([&] { taken = Event::WaitAny({&start, &quit}); });
    quit.Set();
    waiter.join();
    EXPECT_EQ(taken, 1);
    EXPECT_FALSE(quit.IsSet());
}

}  // namespace
}  // namespace ThreadEventsTest_cpp
