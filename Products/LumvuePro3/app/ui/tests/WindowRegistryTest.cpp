#include <gtest/gtest.h>

#include <thread>

#include <wx/app.h>

#include "LumvueAppUI/WindowRegistry.h"

namespace WindowRegistryTest_cpp {
namespace {

// Posts from another thread reach a registered handler, and never one that was unregistered.
TEST(WindowRegistry, PostsOnlyToLiveWindows) {
    CWindowRegistry registry;
    wxEvtHandler handler;
    int received = 0;
    handler.Bind(wxEVT_THREAD, [&](wxThreadEvent&) { ++received; });
    const uint32_t id = registry.Register(&handler);
    EXPECT_NE(id, 0u);
    std::thread worker([&] {
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(registry.Post(id, new wxThreadEvent(wxEVT_THREAD)));
    });
    worker.join();
    registry.Unregister(id);
    EXPECT_FALSE(registry.Post(id, new wxThreadEvent(wxEVT_THREAD)));
    EXPECT_FALSE(registry.Contains(id));
    for (int i = 0; i < 20 && received < 10; ++i) handler.ProcessPendingEvents();  // one event per call
    EXPECT_EQ(received, 10);
    EXPECT_NE(registry.Register(&handler), id) << "ids are never reused";
}

}  // namespace
}  // namespace WindowRegistryTest_cpp
