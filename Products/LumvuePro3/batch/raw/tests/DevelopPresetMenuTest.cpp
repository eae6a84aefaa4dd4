// The develop preset menu over a hive of its own: the table the develop mode's keys give, the
// menu's ids and limit, and that it agrees with the frame's popup hook.
#include <gtest/gtest.h>

#include "BatchRaw/DevelopPresetMenu.h"
#include "Browser/PopupMenuHook.h"
#include "Edit/DevelopSettingsStore.h"
#include "Foundation/RegistryKey.h"
#include "RegistryFixture.h"

namespace DevelopPresetMenuTest_cpp {
namespace {
namespace {

class DevelopPresetMenuTest : public RegistryTest {
protected:
    // Each preset is a key of its own whose unnamed value holds the settings.
    void AddPreset(const std::wstring& name, const std::wstring& settings) {
        SetString(Create(HKEY_CURRENT_USER, (std::wstring(kGlobalDevelopPresetsKey) + L"\\" + name).c_str()), L"",
                  settings);
    }
    // Remembered settings sit in the develop key itself, under the name
    // LastDevelopSettingsValueName gives.
    void Remember(const std::wstring& settings) {
        SetString(Create(HKEY_CURRENT_USER, kDevelopSettingsKey), LastDevelopSettingsValueName().c_str(), settings);
    }
    static std::vector<int> Ids(const std::vector<MenuItem>& items) {
        std::vector<int> ids;
        for (const MenuItem& item : items) ids.push_back(item.command);
        return ids;
    }
};

}  // namespace

// Builds the menu from several registry states. Remembered settings, where present, take command
// 21080 and push the first preset to 21081; the menu stops at 70 items while the table keeps all
// 75.
TEST_F(DevelopPresetMenuTest, TheTableAndTheMenu) {
    struct Case {
        const char* name;
        bool remembered;
        int presets;
        size_t tableCount, menuCount;
        int firstPresetCommand;
    };
    const Case cases[] = {
        {"nothing", false, 0, 0, 0, 0},
        {"remembered settings and two presets", true, 2, 3, 3, 21081},
        {"two presets", false, 2, 2, 2, 21080},
        {"75 presets", false, 75, 75, 70, 21080},
    };
    for (const Case& c : cases) {
        // Without the reset, presets stored for the previous case would be counted in this one.
        registry::CloseHives();
        DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Vyk Systems");
        if (c.remembered) Remember(L"<command/>");
        // Numbering from 100 keeps the names at three digits (100 to 174), so text order and
        // creation order agree and "Preset 100" comes first.
        for (int i = 0; i < c.presets; ++i) AddPreset(L"Preset " + std::to_wstring(100 + i), L"<p/>");
        CDevelopPresetMenu menu;
        const std::vector<MenuItem>& items = menu.BuildMenu(false);
        EXPECT_EQ(menu.GetPresets().GetCount(), c.tableCount) << c.name;
        ASSERT_EQ(items.size(), c.menuCount) << c.name;
        // front() and back() are undefined on an empty vector, so the empty case ends here.
        if (c.menuCount == 0) continue;
        EXPECT_EQ(items.front().command, 21080) << c.name;
        // With 75 presets the last command is 21080 + 70 - 1 = 21149.
        EXPECT_EQ(items.back().command, 21080 + int(c.menuCount) - 1) << c.name;
        const int firstPreset = c.remembered ? 1 : 0;
        EXPECT_EQ(items[size_t(firstPreset)].command, c.firstPresetCommand) << c.name;
        EXPECT_EQ(items[size_t(firstPreset)].text, L"Preset 100") << c.name;
        if (c.remembered) {
            EXPECT_EQ(items[0].text, LastDevelopSettingsValueName()) << c.name;
        }

        // The frame's hook shows the same items for the same names.
        PopupMenuSources sources;
        sources.categoryTreeReady = true;
        for (size_t i = 0; i < menu.GetPresets().GetCount(); ++i)
            sources.developPresets.push_back(menu.GetPresets().GetAt(i)->name);
        // The popup starts with the marker alone; the hook is expected to put the preset items in
        // its place.
        std::vector<MenuItem> popup = {MenuItem::Command(kDevelopPresetsMarker, L"x")};
        PopupMenuMaps maps;
        ApplyPopupMenuHook(popup, sources, maps);
        EXPECT_EQ(Ids(popup), Ids(items)) << c.name;
    }
}

// The list stays as it was read: a preset added later shows only after Reload or ReloadPresets,
// the latter handing back the fresh table directly.
TEST_F(DevelopPresetMenuTest, PresetsStayAsReadUntilReload) {
    AddPreset(L"Warm", L"<w/>");
    CDevelopPresetMenu menu;
    EXPECT_EQ(menu.GetPresets().GetCount(), 1u);
    AddPreset(L"Cool", L"<c/>");
    EXPECT_EQ(menu.GetPresets().GetCount(), 1u) << "stale until reloaded";
    menu.Reload();
    EXPECT_EQ(menu.GetPresets().GetCount(), 2u);
    AddPreset(L"Vivid", L"<v/>");
    EXPECT_EQ(menu.ReloadPresets().GetCount(), 3u);
    // Graying the menu must not drop items, so all three are still there.
    EXPECT_EQ(menu.BuildMenu(true).size(), 3u);
    EXPECT_TRUE(menu.IsGrayed());
}

}  // namespace
}  // namespace DevelopPresetMenuTest_cpp
