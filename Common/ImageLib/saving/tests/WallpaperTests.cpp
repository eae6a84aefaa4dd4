// The wallpaper setter over a fake desktop, and over GSettings read back by the real gsettings.
#include <fstream>
#include <iterator>

#include "Foundation/RegistryKey.h"
#include "ImageSaving/ImageSaver.h"
#include "ImageSaving/Wallpaper.h"
#include "SaveFixture.h"
#include "WinTesting/NoHome.h"

namespace WallpaperTests_cpp {
namespace {
namespace {

// An in-memory desktop whose first values ("0" for tile, "6" for style, the original picture path)
// are the ones the tests later expect to be remembered and restored.
struct FakeDesktop : IWallpaperBackend {
    WallpaperValues values{L"/usr/share/backgrounds/original.png", L"0", L"6"};
    bool refuse = false;
    int writes = 0;
    bool Read(WallpaperValues& out) override {
        out = values;
        return true;
    }
    // A refused write still counts but leaves the values alone, so a test can tell a setter that
    // asked and was turned down from one that never asked.
    bool Write(const WallpaperValues& v) override {
        ++writes;
        if (refuse) return false;
        values = v;
        return true;
    }
    SIZE ScreenSize() override { return {64, 48}; }
};

// Reads a remembered value from the registry key itself instead of through the setter. A key that
// cannot be opened gives an empty text, which then fails the comparison in the test.
std::wstring Prev(const wchar_t* name) {
    RegistryKey key;
    std::wstring text;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kWallpaperKey) == ERROR_SUCCESS) key.QueryStringValue(name, text);
    return text;
}

// Makes a 40 by 30 JPEG in the test's folder. Different seeds keep the pictures apart. EXPECT does
// not stop a test, so the path comes back even when the encoding failed.
fs::path Photo(const std::string& name, int seed) {
    const fs::path path = Env().dir / name;
    EXPECT_EQ(EncodeDIB(TestPicture(40, 30, 24, seed), kJPG, nullptr, W(path).c_str(), nullptr, nullptr), 0);
    return path;
}

class WallpaperTest : public ::testing::Test {
protected:
    // Tests register a desktop that lives on their own stack, so the pointer must not stay
    // registered for the next test. Doing this here also covers a test that an ASSERT ends early.
    void TearDown() override { SetWallpaperBackend(nullptr); }
};

}  // namespace

TEST_F(WallpaperTest, PreviousValuesKeptAndRestored) {
    FakeDesktop desktop;
    SetWallpaperBackend(&desktop);
    const fs::path first = Photo("first.jpg", 1), second = Photo("second.jpg", 2);
    const fs::path bmp = win::WideToUtf8(WallpaperFilePath());

    ASSERT_EQ(SetDesktopWallpaper(nullptr, nullptr, nullptr, W(first).c_str(), nullptr, kWallpaperStretch, 1.0, nullptr), 1);
    EXPECT_EQ(desktop.values.wallpaper, WallpaperFilePath());
    // The photo is 40 by 30 and the fake screen 64 by 48, so this size shows that the stretch was
    // rendered into the file at screen size.
    EXPECT_EQ(RunCommand("identify -format '%m %w %h' '" + bmp.string() + "'"), "BMP3 64 48");
    // A second picture through the same file: the previous values stay those of the original.
    ASSERT_EQ(SetDesktopWallpaper(nullptr, nullptr, nullptr, W(second).c_str(), nullptr, kWallpaperTile, 1.0, nullptr), 1);
    EXPECT_EQ(desktop.values.tile, L"1");
    EXPECT_EQ(Prev(L"PrevWallpaper"), L"/usr/share/backgrounds/original.png");
    EXPECT_EQ(Prev(L"PrevWallpaperStyle"), L"6");

    // The desktop refuses: 0, and the file and values stay.
    const auto before = Bytes(bmp);
    // This has to be a copy, taken before the refusal: a reference would follow any change and the
    // comparison below would hold regardless.
    const WallpaperValues kept = desktop.values;
    desktop.refuse = true;
    EXPECT_EQ(SetDesktopWallpaper(nullptr, nullptr, nullptr, W(first).c_str(), nullptr, kWallpaperRotateLeft, 1.0, nullptr), 0);
    EXPECT_EQ(Bytes(bmp), before);
    EXPECT_EQ(desktop.values.wallpaper, kept.wallpaper);
    EXPECT_EQ(desktop.values.tile, kept.tile);
    // The folder holds just the one bitmap, so the refused call left no temporary or backup file
    // behind.
    EXPECT_EQ(FilesIn(bmp.parent_path()), std::vector<std::string>{"Vyk Wallpaper.bmp"});
    // Restoring goes through Write as well, so the refusal must be lifted first.
    desktop.refuse = false;

    // A restore puts the previous values back without an image.
    ASSERT_EQ(SetDesktopWallpaper(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1.0, nullptr), 1);
    EXPECT_EQ(desktop.values.wallpaper, L"/usr/share/backgrounds/original.png");
    EXPECT_EQ(desktop.values.tile, L"0");
    EXPECT_EQ(desktop.values.style, L"6");
    // A picture that does not decode changes nothing.
    const int writes = desktop.writes;
    EXPECT_EQ(SetDesktopWallpaper(nullptr, nullptr, nullptr, W(Env().dir / "none.jpg").c_str(), nullptr, 0, 1.0, nullptr), 0);
    EXPECT_EQ(desktop.writes, writes);
}

TEST_F(WallpaperTest, GSettingsReadBackByGsettings) {
    // This object just tells whether the schema can be used. It is not registered, so the setter
    // below runs with no backend set by the test.
    auto desktop = MakeGSettingsWallpaperBackend();
    if (!desktop) GTEST_SKIP() << "org.gnome.desktop.background is not installed (gsettings-desktop-schemas)";
    const fs::path photo = Photo("gsettings.jpg", 5);
    ASSERT_EQ(SetDesktopWallpaper(nullptr, nullptr, nullptr, W(photo).c_str(), nullptr, kWallpaperFit, 1.0, nullptr), 1);
    // The keyfile backend of GSettings keeps its data below XDG_CONFIG_HOME, so the separate
    // gsettings process looks into the test's folder and not into the settings of the user running
    // the test.
    const std::string env = "GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME='" + (Env().dir / "config").string() + "' ";
    // The setting holds a URI, so the space in the file name has to appear as %20.
    const std::string uri = "file://" + (Env().dir / "data" / "lumvue").string() + "/Vyk%20Wallpaper.bmp";
    EXPECT_EQ(RunCommand(env + "gsettings get org.gnome.desktop.background picture-uri"), "'" + uri + "'\n");
    EXPECT_EQ(RunCommand(env + "gsettings get org.gnome.desktop.background picture-uri-dark"), "'" + uri + "'\n");
    EXPECT_EQ(RunCommand(env + "gsettings get org.gnome.desktop.background picture-options"), "'centered'\n");
    EXPECT_EQ(RunCommand("identify -format '%m' '" + win::WideToUtf8(WallpaperFilePath()) + "'"), "BMP3");
}

// A user without a home folder has no wallpaper file: the setter answers 0 and tells the desktop
// nothing (the file went to /tmp/.local/share/lumvue, which anyone may fill first).
TEST_F(WallpaperTest, NoFileWithoutAHome) {
    FakeDesktop desktop;
    SetWallpaperBackend(&desktop);
    const fs::path photo = Photo("homeless.jpg", 3);
    bool unknownUser = false;
    // The callback reports by number: 1 for a path that is not empty, 2 for a setter that did not
    // answer 0, 3 for a desktop that was written to. The photo is made beforehand, while the home
    // folder is still there.
    const int answer = wintest::RunWithoutHome([&] {
        if (!WallpaperFilePath().empty()) return 1;
        if (SetDesktopWallpaper(nullptr, nullptr, nullptr, W(photo).c_str(), nullptr, 0, 1.0, nullptr) != 0) return 2;
        return desktop.writes == 0 ? 0 : 3;
    }, unknownUser);
    if (!unknownUser) GTEST_SKIP() << "a user without a password entry needs root";
    EXPECT_EQ(answer, 0);
}

}  // namespace
}  // namespace WallpaperTests_cpp
