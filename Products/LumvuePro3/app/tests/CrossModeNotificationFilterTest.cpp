#include "LumvueApp/CrossModeNotificationFilter.h"

#include <gtest/gtest.h>

#include "Browser/BrowserUpdates.h"

namespace CrossModeNotificationFilterTest_cpp {
namespace {
namespace {
struct Frame : IBrowser {};
struct Recorder : Observer {
    int32_t Update(Observable* source, UpdateType* update) override {
        sources.push_back(source);
        kinds.push_back(update->kind);
        if (auto* c = dynamic_cast<CrossModeUpdate*>(update)) forwarded.push_back(c->forwarded);
        if (auto* s = dynamic_cast<FileListSyncUT*>(update)) {
            senders.push_back(s->sender);
            flags.push_back(s->flags);
        }
        return 1;
    }
    std::vector<Observable*> sources;
    std::vector<int32_t> kinds, forwarded, flags;
    std::vector<IBrowser*> senders;
};

// Three frames of one catalog, each with its filter; `all` lists them.
struct Catalog {
    Frame a, b, c;
    std::vector<IBrowser*> all{&a, &b, &c};
    CrossModeNotificationFilter::OtherFrames others = [this](IBrowser*) { return all; };
    CrossModeNotificationFilter fa{&a, others}, fb{&b, others}, fc{&c, others};
};
}  // namespace

TEST(CrossModeNotificationFilter, ForwardsMarkedCopiesOnceToTheOtherFrames) {
    Catalog catalog;
    Recorder ra, rb, rc;
    catalog.a.AddObserver(&ra);
    catalog.b.AddObserver(&rb);
    catalog.c.AddObserver(&rc);
    FileListSyncUT sync(&catalog.a, kSyncResort);
    catalog.a.NotifyObservers(&sync);
    // The sender's observers get the original, the others one copy each, marked forwarded and
    // not passed on again by their own filters.
    EXPECT_EQ(ra.forwarded, std::vector<int32_t>{0});
    for (Recorder* r : {&rb, &rc}) {
        EXPECT_EQ(r->kinds, std::vector<int32_t>{kUpdateFileListSync});
        EXPECT_EQ(r->forwarded, std::vector<int32_t>{1});
        EXPECT_EQ(r->senders, std::vector<IBrowser*>{&catalog.a});
        EXPECT_EQ(r->flags, std::vector<int32_t>{kSyncResort});
    }
    EXPECT_EQ(rb.sources, std::vector<Observable*>{&catalog.b});
    EXPECT_EQ(sync.forwarded, 0);  // the original is untouched
    for (auto* r : {&ra, &rb, &rc}) r->kinds.clear();

    // An update that already was forwarded, and kinds that are not cross-mode, stay in their frame.
    FileListSyncUT copy(&catalog.a, 1);
    copy.forwarded = 1;
    catalog.a.NotifyObservers(&copy);
    CategoriesRefreshUT categories;
    catalog.a.NotifyObservers(&categories);
    CalendarDescriptionSyncUT description(&catalog.a, {}, L"x");
    catalog.a.NotifyObservers(&description);
    OptionsUpdatedUT options(1, nullptr, &catalog.a);
    catalog.a.NotifyObservers(&options);
    EXPECT_EQ(ra.kinds.size(), 4u);
    EXPECT_EQ(rb.kinds, (std::vector<int32_t>{kUpdateCalendarDescriptionSync, kUpdateOptions}));
    EXPECT_EQ(rc.kinds, rb.kinds);
    // Each copy arrived once, marked forwarded (the first is the sync record's above).
    EXPECT_EQ(rb.forwarded, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(options.forwarded, 0);
    catalog.a.RemoveObserver(&ra);
    catalog.b.RemoveObserver(&rb);
    catalog.c.RemoveObserver(&rc);
}

TEST(CrossModeNotificationFilter, ALoneFrameForwardsNothing) {
    Frame a;
    Recorder ra;
    CrossModeNotificationFilter filter(&a, [&](IBrowser*) { return std::vector<IBrowser*>{&a, nullptr}; });
    a.AddObserver(&ra);
    FileListSyncUT sync(&a, 2);
    a.NotifyObservers(&sync);
    EXPECT_EQ(ra.kinds.size(), 1u);
    a.RemoveObserver(&ra);
}

}  // namespace
}  // namespace CrossModeNotificationFilterTest_cpp
