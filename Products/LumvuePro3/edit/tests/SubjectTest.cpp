/*
 * Checks the link between a subject and its observers: attaching lists an observer, notifying
 * calls the listed ones in order, and the death of either side must undo the link. Recorders stand
 * in for the observers and write to one shared vector, which therefore shows who was called, with
 * which code and in what order. A recorder can also run a hook from inside its Update, which is
 * how the last test changes the list, or deletes the subject, in the middle of a notification.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Edit/Subject.h"

namespace SubjectTest_cpp {
namespace {
namespace {

struct Recorder : IObserver {
    explicit Recorder(std::vector<int>* calls, int id) : calls(calls), id(id) {}
    void Update(int code, void*) override {
        // Observer 2 given code 5 records 205. The entry is written before the hook runs, so it
        // stands even when the hook deletes the subject.
        calls->push_back(id * 100 + code);
        // Once: the call may end this observer's subject.
        if (auto once = std::move(onUpdate)) {
            // A moved-from std::function has an unspecified value, so it is cleared explicitly to
            // keep a later Update from running the hook again.
            onUpdate = nullptr;
            once();
        }
    }
    std::vector<int>* calls;
    int id;
    std::function<void()> onUpdate;
};

std::vector<IObserver*> Listed(const CSubject& subject) { return {subject.GetObservers().begin(), subject.GetObservers().end()}; }

}  // namespace

TEST(Subject, AttachDetachAndNotifyOrder) {
    std::vector<int> calls;
    Recorder a(&calls, 1), b(&calls, 2), stranger(&calls, 9);
    CSubject subject;
    subject.Attach(&a);
    subject.Attach(&b);
    subject.Attach(&a);  // twice: two entries, two calls
    // A null observer adds no entry: the list checked next still has three.
    subject.Attach(nullptr);
    EXPECT_EQ(Listed(subject), (std::vector<IObserver*>{&a, &b, &a}));
    subject.Notify(5, nullptr);
    EXPECT_EQ(calls, (std::vector<int>{105, 205, 105}));

    subject.Detach(&stranger);  // never attached
    EXPECT_EQ(Listed(subject), (std::vector<IObserver*>{&a, &b, &a}));
    subject.Detach(&a);  // once removes both entries
    EXPECT_EQ(Listed(subject), (std::vector<IObserver*>{&b}));
    subject.Detach(&a);
    EXPECT_EQ(Listed(subject), (std::vector<IObserver*>{&b}));
    calls.clear();
    subject.Notify(6, nullptr);
    EXPECT_EQ(calls, (std::vector<int>{206}));
}

// Neither side may be left pointing at the other: the tools die while pages observe them.
TEST(Subject, EitherSideMayDieFirst) {
    std::vector<int> calls;
    auto page = std::make_unique<Recorder>(&calls, 1);
    {
        auto tool = std::make_unique<CSubject>();
        tool->Attach(page.get());
        tool->Attach(page.get());
        tool.reset();  // tells no one
        EXPECT_TRUE(calls.empty());
    }
    CSubject later;
    later.Attach(page.get());
    later.Detach(page.get());  // the dead tool is no longer among the page's subjects
    page.reset();

    CSubject tool;
    auto observer = std::make_unique<Recorder>(&calls, 2);
    Recorder other(&calls, 3);
    tool.Attach(observer.get());
    tool.Attach(&other);
    observer.reset();  // detaches itself
    EXPECT_EQ(Listed(tool), (std::vector<IObserver*>{&other}));
    tool.Notify(1, nullptr);
    EXPECT_EQ(calls, (std::vector<int>{301}));
}

// What pages do in Update: detach themselves or others, attach, or end the tool.
TEST(Subject, UpdateMayChangeTheListOrDeleteTheSubject) {
    struct Case {
        const char* name;
        // The pointer is passed by reference so that the deleting case can null the test's own
        // variable; the delete at the end of the loop then does nothing.
        std::function<void(CSubject*& tool, Recorder& a, Recorder& b, Recorder& c)> duringA;
        // Detaching itself must not make the walk skip the next observer. Attaching b again adds
        // no second 201 in the round under way, and deleting the subject ends the round after 101.
        std::vector<int> calls;
    } cases[] = {
        {"detaches itself", [](CSubject*& t, Recorder& a, Recorder&, Recorder&) { t->Detach(&a); }, {101, 201, 301}},
        {"detaches a later one", [](CSubject*& t, Recorder&, Recorder& b, Recorder&) { t->Detach(&b); }, {101, 301}},
        {"attaches another", [](CSubject*& t, Recorder&, Recorder& b, Recorder&) { t->Attach(&b); }, {101, 201, 301}},
        {"deletes the tool",
         [](CSubject*& t, Recorder&, Recorder&, Recorder&) {
             delete t;
             t = nullptr;
         },
         {101}},
    };
    for (const Case& c : cases) {
        std::vector<int> calls;
        Recorder a(&calls, 1), b(&calls, 2), d(&calls, 3);
        CSubject* tool = new CSubject;
        tool->Attach(&a);
        tool->Attach(&b);
        tool->Attach(&d);
        a.onUpdate = [&] { c.duringA(tool, a, b, d); };
        tool->Notify(1, nullptr);
        EXPECT_EQ(calls, c.calls) << c.name;
        delete tool;
    }
}

}  // namespace
}  // namespace SubjectTest_cpp
