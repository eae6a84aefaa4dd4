/*
 * Checks the mask translations and the GIO reader, which need no display, and then the lifetime of
 * a DropSite against its widget in both orders of destruction, which is skipped when GTK cannot
 * start.
 */
#include "DragDrop/DropSite.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>

namespace DropSiteTest_cpp {
namespace {

using namespace dragdrop;

TEST(DragDropMapping, ActionsModifiersAndEffects) {
    EXPECT_EQ(EffectsOfActions(GDK_ACTION_COPY | GDK_ACTION_MOVE), 3u);
    EXPECT_EQ(EffectsOfActions(GDK_ACTION_LINK), 4u);
    EXPECT_EQ(EffectsOfActions(GDK_ACTION_ASK), 7u);
    // Only single effects survive the round trip, so combinations are left out.
    for (uint32_t effect : {1u, 2u, 4u}) EXPECT_EQ(EffectsOfActions(ActionOfEffect(effect)), effect);
    EXPECT_EQ(ActionOfEffect(0), 0u);
    EXPECT_EQ(KeyStateOfModifiers(GDK_BUTTON1_MASK | GDK_CONTROL_MASK), 0x09u);
    // Right button 0x02, Shift 0x04 and Alt 0x20 add up to 0x26.
    EXPECT_EQ(KeyStateOfModifiers(GDK_BUTTON3_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK), 0x26u);
}

TEST(DragDropMapping, UriStreamReadsThroughGio) {
    const auto path = std::filesystem::temp_directory_path() / ("uristream-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // Open.
    std::ofstream(path) << "twelve bytes";
    auto stream = UriStream::Open("file://" + path.string());
    ASSERT_TRUE(stream);
    char buffer[64];
    EXPECT_EQ(stream->Read(buffer, sizeof buffer), 12);
    EXPECT_EQ(stream->Read(buffer, sizeof buffer), 0);
    EXPECT_FALSE(UriStream::Open("file:///no/such/file"));
    std::filesystem::remove(path);
}

namespace {
struct NullClient : IDropSiteClient {
    std::vector<std::string> Formats() override { return {"text/uri-list"}; }
    uint32_t Enter(const Snapshot&, const DragState&, int, int) override { return 0; }
    uint32_t Over(const DragState&, int, int) override { return 0; }
    uint32_t Drop(const DragState&, uint32_t, int, int) override { return 0; }
    void Leave() override {}
};
}  // namespace

TEST(DragDropSite, OutlivesItsWidget) {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    NullClient client;
    GtkWidget* widget = gtk_label_new("x");
    // A new label has a floating reference; sinking it makes the test the owner, so the unref
    // below really destroys the widget.
    g_object_ref_sink(widget);
    auto site = std::make_unique<DropSite>(widget, client);
    g_object_unref(widget);  // gone before the site
    site.reset();
    GtkWidget* kept = gtk_label_new("y");
    g_object_ref_sink(kept);
    { DropSite other(kept, client); }
    // The site went first here, and its destructor must have unset the widget as a drop target,
    // list included.
    EXPECT_EQ(gtk_drag_dest_get_target_list(kept), nullptr);
    g_object_unref(kept);
}

}  // namespace
}  // namespace DropSiteTest_cpp
