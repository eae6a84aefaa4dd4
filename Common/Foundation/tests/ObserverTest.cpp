/*
 * Checks whom an Observable calls, in what order and under which lock. Recorders write their
 * letter into a shared string, so one comparison shows the order of calls and how many there were.
 * The later tests call back into the subject from inside Update, pass updates between two subjects
 * and notify from several threads. Observers are plain pointers to objects on the stack, so each
 * must outlive its registration or the subject itself.
 */
#include "Foundation/Observer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ObserverTest_cpp {
namespace {
namespace {

// Recorders in one test share the log, which must live longer than they do.
struct Recorder : Observer {
    Recorder(char id, std::string* log) : id(id), log(log) {}
    int32_t Update(Observable*, UpdateType* update) override {
        *log += id;
        lastKind = update->kind;
        return 1;
    }
    char id;
    std::string* log;
    int32_t lastKind = -1;
};

// Sends kind 5, the value lastKind is compared with later.
std::string Notify(Observable& subject) {
    UpdateType update(5);
    subject.NotifyObservers(&update);
    return {};
}

}  // namespace

TEST(Observable, OrderRemovalAndDuplicates) {
    std::string log;
    Recorder a('A', &log), b('B', &log), c('C', &log);
    struct Step {
        const char* action;  // +X adds X, -X removes X
        int32_t result;
        const char* calls;   // order of calls in the next notification
    };
    // Each step works on the list the previous one left. After "+A" the list is A, C, A; "-A"
    // takes out the first A, so C is now called before the remaining A.
    const Step steps[] = {
        {"+A", 1, "A"}, {"+B", 1, "AB"}, {"+C", 1, "ABC"}, {"-B", 1, "AC"},
        {"-B", 0, "AC"},                       // not in the list
        {"+A", 1, "ACA"},                      // a duplicate is called twice
        {"-A", 1, "CA"},                       // only the first of the two goes
    };
    Observable subject;
    for (const auto& step : steps) {
        Recorder* who = step.action[1] == 'A' ? &a : step.action[1] == 'B' ? &b : &c;
        int32_t r = step.action[0] == '+' ? subject.AddObserver(who) : subject.RemoveObserver(who);
        EXPECT_EQ(r, step.result) << step.action;
        log.clear();
        Notify(subject);
        EXPECT_EQ(log, step.calls) << step.action;
    }
    EXPECT_EQ(subject.CountObservers(), 2);
    EXPECT_EQ(a.lastKind, 5);
    // The result is 1 for success, not the number removed, which is two here.
    EXPECT_EQ(subject.RemoveAllObservers(), 1);
    EXPECT_EQ(subject.CountObservers(), 0);
}

// Ranked observers take their places by rank however late they come; unranked ones stay where
// they were added, and a removed ranked observer comes back into its place.
TEST(Observable, RankedObserversKeepTheirOrderWhateverTheOrderOfRegistration) {
    std::string log;
    Recorder filter('F', &log), own('0', &log), tree('3', &log), list('6', &log), favourites('1', &log),
        dialog('D', &log);
    Observable subject;
    // The trace of the list is F, F0, F06, F06D, F036D, F0136D. Tree and favourites go in front of
    // list because of their ranks, although dialog was added before them, and the unranked F and D
    // do not move.
    subject.AddObserver(&filter);
    subject.AddObserverRanked(&own, 0);
    subject.AddObserverRanked(&list, 6);
    subject.AddObserver(&dialog);
    subject.AddObserverRanked(&tree, 3);
    subject.AddObserverRanked(&favourites, 1);
    Notify(subject);
    EXPECT_EQ(log, "F0136D");
    // A plain AddObserver would put tree behind dialog; its rank brings it back between 1 and 6.
    subject.RemoveObserver(&tree);
    subject.AddObserverRanked(&tree, 3);
    log.clear();
    Notify(subject);
    EXPECT_EQ(log, "F0136D");
}

TEST(Observable, NotifyIfChangedCallsOnlyWhenChanged) {
    std::string log;
    Recorder a('A', &log);
    Observable subject;
    subject.AddObserver(&a);
    UpdateType update(1);
    // An unchanged subject reports success too, so the result does not tell whether anyone was
    // called; only the log does.
    EXPECT_EQ(subject.NotifyIfChanged(&update), 1);
    EXPECT_EQ(log, "");
    // SetChanged returns the flag as it was before the call, hence 0 and then 1.
    EXPECT_EQ(subject.SetChanged(), 0);
    EXPECT_EQ(subject.SetChanged(), 1);
    EXPECT_EQ(subject.HasChanged(), 1);
    subject.NotifyIfChanged(&update);
    EXPECT_EQ(log, "A");
    // The notification itself clears the flag, so one change leads to one round of calls.
    EXPECT_EQ(subject.HasChanged(), 0);
    subject.SetChanged();
    EXPECT_EQ(subject.ClearChanged(), 1);
    subject.NotifyIfChanged(&update);
    EXPECT_EQ(log, "A");
}

TEST(Observable, DestroyingTheSubjectLeavesObserversAlive) {
    std::string log;
    Recorder a('A', &log);
    {
        // The subject dies first, at the end of this block. It does not own its observers:
        // deleting one would destroy an object that lives on the stack.
        Observable subject;
        subject.AddObserver(&a);
    }
    UpdateType update(2);
    a.Update(nullptr, &update);
    EXPECT_EQ(log, "A");
}

TEST(Observable, CallsFromInsideUpdateOnTheSameSubjectFailInsteadOfDeadlocking) {
    // The subject holds its lock while it calls Update, so a call to it from the same thread would
    // wait for itself. It returns 0 instead. The other subject has a lock of its own and answers 1
    // even with no observers.
    struct Meddler : Observer {
        int32_t Update(Observable* source, UpdateType*) override {
            addResult = source->AddObserver(this);
            UpdateType inner(1);
            notifyResult = source->NotifyObservers(&inner);
            int32_t r = other.NotifyObservers(&inner);  // another subject is fine
            otherResult = r;
            return 1;
        }
        Observable other;
        int32_t addResult = -1, notifyResult = -1, otherResult = -1;
    } meddler;
    Observable subject;
    subject.AddObserver(&meddler);
    UpdateType update(3);
    EXPECT_EQ(subject.NotifyObservers(&update), 1);
    EXPECT_EQ(meddler.addResult, 0);
    EXPECT_EQ(meddler.notifyResult, 0);
    EXPECT_EQ(meddler.otherResult, 1);
    // The refused call left no second entry behind.
    EXPECT_EQ(subject.CountObservers(), 1);
}

namespace {
struct FolderSync : CrossModeUpdate {
    explicit FolderSync(int32_t folder) : folder(folder) { kind = 61; }
    // Only the folder is copied; the clone starts with forwarded at 0, and whoever passes it on
    // must set the flag.
    CrossModeUpdate* Clone() const override { return new FolderSync(folder); }
    int32_t folder;
};

// Passes cross-mode kinds from one frame to the others, once.
struct CrossModeFilter : Observer {
    int32_t Update(Observable*, UpdateType* update) override {
        auto* cross = dynamic_cast<CrossModeUpdate*>(update);
        if (!cross || cross->kind != 61 || cross->forwarded) return 1;
        // The clone keeps the sender's update unmarked, so further filters on the same subject
        // could still forward it. It is deleted on return, so observers of the target must not
        // keep the pointer.
        std::unique_ptr<CrossModeUpdate> clone(cross->Clone());
        // This must come before the notification: the filter on the target stops only at a set
        // flag and would otherwise try to send the update back.
        clone->forwarded = 1;
        target->NotifyObservers(clone.get());
        return 1;
    }
    Observable* target = nullptr;
};

// Notes -1 for an update that is not a FolderSync, so that an unexpected one shows up in the
// lists.
struct Sink : Observer {
    int32_t Update(Observable*, UpdateType* update) override {
        auto* sync = dynamic_cast<FolderSync*>(update);
        folders.push_back(sync ? sync->folder : -1);
        forwarded.push_back(sync ? sync->forwarded : -1);
        return 1;
    }
    std::vector<int32_t> folders, forwarded;
};
}  // namespace

TEST(Observable, CrossModeUpdatesAreForwardedOnce) {
    Observable browser, viewer;
    CrossModeFilter toViewer, toBrowser;
    toViewer.target = &viewer;
    toBrowser.target = &browser;
    Sink viewerSink, browserSink;
    browser.AddObserver(&toViewer);
    browser.AddObserver(&browserSink);
    viewer.AddObserver(&toBrowser);
    viewer.AddObserver(&viewerSink);

    FolderSync sync(42);
    EXPECT_EQ(sync.forwarded, 0);
    // The update reaches toViewer, which sends a marked clone to viewer. There toBrowser sees the
    // mark and stops, and viewerSink notes 42 and 1. Then browserSink gets the original, once.
    browser.NotifyObservers(&sync);
    EXPECT_EQ(viewerSink.folders, std::vector<int32_t>{42});
    EXPECT_EQ(viewerSink.forwarded, std::vector<int32_t>{1});
    EXPECT_EQ(browserSink.folders, std::vector<int32_t>{42});  // no echo back

    // A plain update is no CrossModeUpdate, so the filter lets it go and viewerSink still has one
    // entry.
    UpdateType other(7);
    browser.NotifyObservers(&other);
    EXPECT_EQ(viewerSink.folders.size(), 1u);
}

TEST(Observable, NotifiersOnSeveralThreadsAreSerialised) {
    struct Counter : Observer {
        int32_t Update(Observable*, UpdateType*) override {
            // A value other than 0 means another thread is already inside Update. The counter is
            // atomic so that it can detect an overlap without being upset by one.
            int v = inside.fetch_add(1);
            if (v != 0) overlap = true;
            ++calls;  // plain int: serialised by the subject's lock
            inside.fetch_sub(1);
            return 1;
        }
        std::atomic<int> inside{0};
        std::atomic<bool> overlap{false};
        int calls = 0;
    } counter;
    Observable subject;
    subject.AddObserver(&counter);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                UpdateType u(1);
                subject.NotifyObservers(&u);
                std::string log;
                // Other threads may call temp while it is registered. RemoveObserver must
                // therefore wait for a running notification, or temp and its log would be
                // destroyed during a call.
                Recorder temp('T', &log);
                subject.AddObserver(&temp);
                subject.RemoveObserver(&temp);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_FALSE(counter.overlap.load());
    // Four threads with 500 notifications each; a lost update of the plain int would give less.
    EXPECT_EQ(counter.calls, 2000);
}

}  // namespace
}  // namespace ObserverTest_cpp
