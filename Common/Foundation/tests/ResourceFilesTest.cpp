/*
 * Builds a scratch folder with one subfolder per resource kind, loads it into a ResourceModule and
 * reads the entries back by kind and number. The file contents are short tags, so a wrong lookup
 * shows up as the wrong text. A second load into an empty module then checks that one oversized
 * file makes the whole call fail.
 */
#include "Foundation/ResourceModule.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ScratchFolder.h"

namespace ResourceFilesTest_cpp {
namespace {

using Kind = ResourceModule::Kind;

TEST(ResourceFiles, ReadsEachKindByIdAndSkipsOtherNames) {
    ScratchFolder folder;
    for (const char* dir : {"icons", "bitmaps", "cursors", "toolbars", "menus", "sounds", "data"})
        std::filesystem::create_directory(folder.path() / dir);
    folder.Write("icons/3600.ico", "ico");
    folder.Write("bitmaps/3600.bmp", "bmp");
    folder.Write("cursors/7.cur", "cur");
    folder.Write("toolbars/200.toolbar", "tb");
    folder.Write("menus/300.menu", "menu");
    folder.Write("sounds/9.wav", "wav");
    folder.Write("data/10519.bin", "raw");
    folder.Write("icons/chevron.ico", "skipped");
    // 70000 does not fit in 16 bits, whose largest value is 65535.
    folder.Write("icons/70000.ico", "beyond the id range");
    folder.Write("icons/12.bmp", "wrong kind");
    folder.Write("strings.txt", "not here");

    ResourceModule module;
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(folder.path(), module, error)) << error.size();
    std::vector<uint8_t> bytes;
    struct Case { Kind kind; UINT id; const char* text; };
    for (const Case& c : {Case{Kind::IconGroup, 3600, "ico"}, Case{Kind::Bitmap, 3600, "bmp"}, Case{Kind::Cursor, 7, "cur"},
                          Case{Kind::ToolBar, 200, "tb"}, Case{Kind::Menu, 300, "menu"}, Case{Kind::Sound, 9, "wav"}}) {
        ASSERT_TRUE(module.LoadResource(c.kind, c.id, bytes)) << c.text;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.text);
    }
    // icons/12.bmp must count neither as a bitmap nor as an icon, since its folder and extension
    // disagree.
    EXPECT_FALSE(module.LoadResource(Kind::Bitmap, 12, bytes));
    EXPECT_FALSE(module.LoadResource(Kind::IconGroup, 12, bytes));
    EXPECT_FALSE(module.LoadResource(Kind::Sound, 3600, bytes));
    ASSERT_TRUE(module.LoadData(10519, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "raw");

    // A file too large for any resource fails the whole load and adds nothing.
    std::filesystem::resize_file(folder.Write("sounds/10.wav", ""), (16u << 20) + 1);
    ResourceModule fresh;
    EXPECT_FALSE(LoadResourceFiles(folder.path(), fresh, error));
    EXPECT_NE(error.find(L"10.wav"), std::wstring::npos);
    // This icon loaded into the first module, so its absence here shows that nothing was kept from
    // the failed load.
    EXPECT_FALSE(fresh.LoadResource(Kind::IconGroup, 3600, bytes));
}

}  // namespace
}  // namespace ResourceFilesTest_cpp
