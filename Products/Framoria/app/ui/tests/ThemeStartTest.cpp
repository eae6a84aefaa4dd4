/*
 * Checks that LoadThemesOrTell fails with exactly one error box when a folder holds only a theme
 * without buttons, and succeeds with no box for the shipped themes. A replacement message-box
 * handler records each box in a local vector and answers IDOK, so text, caption and type can be
 * compared. The expected text is read from the same string table the call receives. Both calls
 * fill one theme list, and the record is cleared between them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/ResourceBundle.h"
#include "FoundationUI/WindowHelpers.h"
#include "FramoriaAppUI/ThemeStart.h"
#include "ThemeDecoding.h"

namespace ThemeStartTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace framoria;

namespace {

struct Shown {
    std::wstring text, caption;
    UINT type;
};

TEST(ThemeStart, WithoutAThemeWithButtonsTheStartEndsWithMessage109) {
    const fs::path root = fs::temp_directory_path() / ("framoria-theme-start-" + std::to_string(::getpid()));
    framoria::testing::ThemeDecoding decoding;
    ASSERT_TRUE(decoding.Start(root));
    ResourceModule module;
    std::wstring error;
    ASSERT_TRUE(LoadStringTableFile(FRAMORIA_STRINGS, module, error)) << error;
    std::vector<Shown> shown;
    const MessageBoxHandler old = SetMessageBoxHandler([&](wxWindow*, const std::wstring& text,
                                                           const std::wstring& caption, UINT type) {
        shown.push_back({text, caption, type});
        return IDOK;
    });

    // Only the shipped button-less theme: the start is told why it cannot go on.
    const fs::path buttonless = root / "themes";
    fs::create_directories(buttonless);
    fs::copy(fs::path(FRAMORIA_THEMES) / "Paper", buttonless / "Paper");
    CThemeList themes;
    EXPECT_FALSE(LoadThemesOrTell(themes, buttonless, &module, nullptr));
    EXPECT_EQ(themes.GetThemeCount(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadResourceString(&module, kNoThemeWithButtonsText));
    EXPECT_EQ(shown[0].caption, L"Lumvue Promavo");
    EXPECT_EQ(shown[0].type, MB_ICONERROR);

    // The shipped themes: nothing to tell.
    shown.clear();
    EXPECT_TRUE(LoadThemesOrTell(themes, FRAMORIA_THEMES, &module, nullptr));
    EXPECT_EQ(themes.GetThemeCount(), 3);
    EXPECT_TRUE(shown.empty());

    // The handler captures `shown` by reference, so the old one goes back before that vector
    // leaves scope.
    SetMessageBoxHandler(old);
    themes.FreeThemes();
    decoding.Stop();
}

}  // namespace
}  // namespace
}  // namespace ThemeStartTest_cpp
