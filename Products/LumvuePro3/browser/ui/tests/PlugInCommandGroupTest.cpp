// The plug-in commands as a group over a frame of its own: the commands whose engines are not
// built tell so over the modal frame or stay off, the wallpaper follows the desktop and the
// selection, and nothing of a plug-in is on without the plug-ins of a catalog.
#include <gtest/gtest.h>

#include "BrowserUI/BrowserPlugInCommands.h"
#include "FakeCommandHost.h"
#include "ImageSaving/Wallpaper.h"

namespace PlugInCommandGroupTest_cpp {
namespace {
namespace {

struct Desktop : IWallpaperBackend {
    bool Read(WallpaperValues&) override { return true; }
    bool Write(const WallpaperValues&) override { return true; }
};

class PlugInCommandGroup : public testing::Test {
protected:
    void TearDown() override { SetWallpaperBackend(nullptr); }
    bool Enabled(int command) { return ::Enabled(group_, command); }
    void Run(int command) { ::Run(group_, command); }
    using Message = ShownMessages::Message;

    FakeCommandHost host_;
    CPlugInCommands group_{host_};
    ShownMessages messages_{host_};
};

}  // namespace

// Start Slide Show and Configure Slide Show are on; the screen saver, the gallery, the print
// commands and the PDF and presentation wizards are off. Run anyway, each says what it misses (here Start Slide Show has
// no engine registered) over the modal frame.
TEST_F(PlugInCommandGroup, ACommandWithoutItsEngineSaysSoOverTheModalFrame) {
    const int talking[] = {2042, 2201, 2049, 2193, 2536};
    for (int command : talking) Run(command);
    EXPECT_EQ(messages_.shown, std::vector<Message>(std::size(talking), Message{host_.Window(), true}));
    EXPECT_FALSE(host_.modal);
    EXPECT_TRUE(Enabled(2042));
    EXPECT_TRUE(Enabled(2201));
    for (int command : {2049, 2193, 2106, 10377, 10376, 12230, 2068, 2535, 2536})
        EXPECT_FALSE(Enabled(command)) << command;
}

// Restoring the wallpaper needs only a desktop that takes one; setting one needs a picture too.
// Without a catalog's plug-ins the settings, the help and the extensions' commands do nothing.
TEST_F(PlugInCommandGroup, TheWallpaperFollowsTheDesktopAndPlugInsNeedACatalog) {
    Desktop desktop;
    SetWallpaperBackend(&desktop);
    EXPECT_TRUE(Enabled(2180));
    EXPECT_FALSE(Enabled(2178)) << "nothing selected";
    EXPECT_FALSE(Enabled(2179)) << "nothing selected";
    EXPECT_FALSE(Enabled(2051));
    EXPECT_FALSE(Enabled(2548)) << "no extension loaded";
    EXPECT_FALSE(Enabled(2070));
    Run(2051);
    Run(2700);
    Run(2548);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(host_.modalTimes, 0);
}

}  // namespace
}  // namespace PlugInCommandGroupTest_cpp
