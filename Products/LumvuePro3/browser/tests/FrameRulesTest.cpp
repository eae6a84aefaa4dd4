/*
 * Checks how the frame chooses a focus pane, routes keys, answers overlay clicks, builds its title
 * and decides about private folders. Most tests feed plain facts to a function and compare the
 * result, often from a table of cases. The two tests of the private folder answer work on a cached
 * value shared by the whole process, so they reset it before the first question and again at the
 * end. The last test also reads a real value from a registry store placed in a temporary
 * directory.
 */
#include "Browser/FrameRules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Options/Options.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace FrameRulesTest_cpp {
namespace {

namespace fs = std::filesystem;

TEST(FrameRules, PaneOfChainIsTheNearestPaneWindow) {
    // The addresses of these integers stand in for window handles; only their identity is
    // compared, never their values.
    int list = 0, tree = 0, inner = 0, other = 0;
    const std::vector<PaneWindow> panes = {{&list, kPaneFileList}, {&tree, kPaneFolderTree}};
    // The focus inside the tree's child, then the tree, then the frame.
    EXPECT_EQ(FindPaneOfChain({&inner, &tree, &other}, panes).kind, kPaneFolderTree);
    EXPECT_EQ(FindPaneOfChain({&inner, &tree, &other}, panes).window, &tree);
    // Both windows in this chain are panes. The chain runs from the innermost window outwards, so
    // the first match wins, whatever the order of the pane list.
    EXPECT_EQ(FindPaneOfChain({&list, &tree}, panes).kind, kPaneFileList);
    // A null entry in the chain matches no pane and does not stop the search; with no match at all
    // the kind is kPaneNone.
    EXPECT_EQ(FindPaneOfChain({nullptr, &other}, panes).kind, kPaneNone);
    EXPECT_EQ(FindPaneOfChain({}, panes).window, nullptr);
}

TEST(FrameRules, FocusPaneChoice) {
    const auto allShown = [](PaneKind) { return true; };
    const auto noneShown = [](PaneKind) { return false; };
    const auto onlyTaskPane = [](PaneKind k) { return k == kPaneTaskPane; };
    // These kinds can be focused directly, so each comes back unchanged when it is shown. The last
    // argument says that the cursor is over the task pane.
    for (int kind : {0, 1, 2, 3, 4, 6, 7}) {
        EXPECT_EQ(ChooseFocusPane(kind, allShown, false), kind);
        // The predicate also calls the file list hidden, yet it is still returned: the fallback is
        // not itself checked for visibility.
        EXPECT_EQ(ChooseFocusPane(kind, noneShown, false), kPaneFileList) << "hidden panes are never chosen";
        EXPECT_EQ(ChooseFocusPane(kind, allShown, true), kPaneTaskPane) << "the task pane under the cursor wins";
    }
    // Kinds that are not focused this way, and none.
    for (int kind : {-1, 5, 8, 9, 10, 11}) EXPECT_EQ(ChooseFocusPane(kind, allShown, false), kPaneFileList) << kind;
    // The task pane needs both conditions, the cursor over it and being shown. The next line drops
    // the second and falls back to the file list.
    EXPECT_EQ(ChooseFocusPane(0, onlyTaskPane, true), kPaneTaskPane);
    EXPECT_EQ(ChooseFocusPane(0, noneShown, true), kPaneFileList) << "a hidden task pane under the cursor";
}

TEST(FrameRules, KeyRoutes) {
    // An entry is modifiers, key and command. The second one uses the key right after F10, which
    // the plain F10 case must not match.
    const std::vector<ShortcutEntry> keys = {{kAccelCtrl, 'A', 2060}, {0, kKeyF10 + 1, 2075}};
    struct Case {
        const char* name;
        KeyState state;
        KeyRoute route;
        int command;
    };
    // The cases fix the order of the checks: label editing and the view filter, then the
    // extension, then a modal dialog, then the shortcuts. The extension row also sets modalActive
    // to show which of the two wins. A letter matches in either case, but modifiers must match
    // exactly, so Ctrl+Shift+A does not run the Ctrl+A command.
    const Case cases[] = {
        {"view filter busy", {.viewFilterBusy = true, .flags = kAccelCtrl, .key = 'A'}, KeyRoute::kToWindow, 0},
        {"file list edits a label", {.fileListEditing = true, .flags = kAccelCtrl, .key = 'A'}, KeyRoute::kToWindow, 0},
        {"a tree edits a label", {.paneEditing = true, .flags = kAccelCtrl, .key = 'A'}, KeyRoute::kToWindow, 0},
        {"an extension took it", {.extensionTook = true, .modalActive = true, .key = 'A'}, KeyRoute::kConsumed, 0},
        {"modal dialog", {.modalActive = true, .flags = kAccelCtrl, .key = 'A'}, KeyRoute::kToWindow, 0},
        {"shortcut", {.flags = kAccelCtrl, .key = 'A'}, KeyRoute::kCommand, 2060},
        {"shortcut, other case", {.flags = kAccelCtrl, .key = 'a'}, KeyRoute::kCommand, 2060},
        {"wrong modifiers", {.flags = kAccelCtrl | kAccelShift, .key = 'A'}, KeyRoute::kToFrame, 0},
        {"plain F10", {.key = kKeyF10}, KeyRoute::kToWindow, 0},
        {"Alt+F10", {.flags = kAccelAlt, .key = kKeyF10}, KeyRoute::kToWindow, 0},
        {"Ctrl+F10", {.flags = kAccelCtrl, .key = kKeyF10}, KeyRoute::kToFrame, 0},
        {"Shift+F10", {.flags = kAccelShift, .key = kKeyF10}, KeyRoute::kToFrame, 0},
        {"Alt+F (menu mnemonic)", {.flags = kAccelAlt, .key = 'F'}, KeyRoute::kToFrame, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that RouteKey writes 0 when there is no command and does not
        // leave the variable as it was.
        int command = -1;
        EXPECT_EQ(RouteKey(c.state, keys, &command), c.route) << c.name;
        EXPECT_EQ(command, c.command) << c.name;
    }
}

TEST(FrameRules, OverlayClicksByKind) {
    OverlayItemFacts none;
    // This item has every fact that kinds 0 to 3 and 10 ask for. The variants below change one
    // fact each, so a different action can be traced to that fact. Auto-rotation needs
    // failsFurtherTests to be true.
    OverlayItemFacts all{.passesKindTest = true, .hasSound = true, .hasRating = true, .orientationKind1 = true,
                         .failsFurtherTests = true, .parentUsable = true, .selectionCount = 1};
    OverlayItemFacts status = none;
    status.firstStatus = true;
    using A = OverlayAction;
    struct Case {
        int kind;
        bool flag;
        OverlayItemFacts item;
        A action;
    };
    OverlayItemFacts several = all;
    several.selectionCount = 3;
    OverlayItemFacts noSelection = all;
    noSelection.selectionCount = 0;
    OverlayItemFacts offline = all;
    offline.parentUsable = false;
    OverlayItemFacts notKind1 = all;
    notKind1.orientationKind1 = false;
    OverlayItemFacts passesTests = all;
    passesTests.failsFurtherTests = false;
    // Kinds 0 to 3 act only when their fact holds, while kind 4 acts only when firstStatus is not
    // set. For kind 8 the flag with the status tags the selection, and neither of them inverts the
    // tag. For kind 10 the selection count matters only with the flag: 1 rotates automatically, 3
    // runs the rotate and flip command, and 0 does nothing.
    const Case cases[] = {
        {0, false, all, A::kShowProperties},    {0, false, none, A::kNone},
        {1, false, all, A::kShowCategoryTree},  {1, false, none, A::kNone},
        {2, false, all, A::kToggleAudio},       {2, false, none, A::kNone},
        {3, false, all, A::kShowRating},        {3, false, none, A::kNone},
        {4, false, none, A::kShowProperties},   {4, false, status, A::kNone},
        {5, false, all, A::kNone},              {6, true, all, A::kNone},
        {7, false, all, A::kNone},              {9, true, all, A::kNone},
        {8, true, status, A::kTagSelection},    {8, false, none, A::kInvertTag},
        {8, false, status, A::kNone},           {10, false, all, A::kAutoRotate},
        {10, true, all, A::kAutoRotate},        {10, true, several, A::kRotateFlipCommand},
        {10, true, noSelection, A::kNone},      {10, false, several, A::kAutoRotate},
        {10, false, offline, A::kNone},         {10, false, notKind1, A::kNone},
        {10, false, passesTests, A::kNone},     {11, false, all, A::kNone},
        {-1, false, all, A::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideOverlayClick(c.kind, c.flag, c.item), c.action) << "kind " << c.kind << " flag " << c.flag;
    // Being empty overrides every other fact, so even the item that satisfies the most kinds gets
    // no action.
    OverlayItemFacts empty = all;
    empty.empty = true;
    for (int kind = 0; kind <= 10; ++kind) EXPECT_EQ(DecideOverlayClick(kind, true, empty), A::kNone) << kind;
}

TEST(FrameRules, Title) {
    const std::wstring app = L"Lumvue Pro";
    // The first flag says the text is the path of one folder, and only then is it cut to its last
    // part. The second flag asks for the whole path.
    EXPECT_EQ(MakeFrameTitle(L"/home/u/Pictures/Trip", true, false, app), L"Trip - Lumvue Pro");
    EXPECT_EQ(MakeFrameTitle(L"/home/u/Pictures/Trip", true, true, app), L"/home/u/Pictures/Trip - Lumvue Pro");
    // Not one folder (a search, several folders): the description as it is.
    EXPECT_EQ(MakeFrameTitle(L"Search: a/b", false, false, app), L"Search: a/b - Lumvue Pro");
    // Nothing after the last separator: the whole path stays.
    EXPECT_EQ(MakeFrameTitle(L"/", true, false, app), L"/ - Lumvue Pro");
    // Without a separator there is nothing to cut, so the text stays whole.
    EXPECT_EQ(MakeFrameTitle(L"Trip", true, false, app), L"Trip - Lumvue Pro");
}

TEST(FrameRules, PrivateFoldersAllowedTable) {
    EXPECT_FALSE(PrivateFoldersAllowed(0, false));
    EXPECT_FALSE(PrivateFoldersAllowed(0, true));
    EXPECT_FALSE(PrivateFoldersAllowed(1, false));
    // The setting counts as on for 7 as well as 1, so it is tested for being non-zero; the second
    // condition must hold too.
    EXPECT_TRUE(PrivateFoldersAllowed(7, true));
}

TEST(FrameRules, PrivateFoldersAnswerIsComputedOnce) {
    int asked = 0;
    ResetPrivateFoldersAllowed();
    // The comma expression raises the counter and then returns the setting, so asked tells how
    // often the setting was really read.
    const PrivateFolderFacts yes{[&] { return ++asked, 1u; }, [] { return true; }};
    const PrivateFolderFacts no{[&] { return ++asked, 0u; }, [] { return false; }};
    EXPECT_TRUE(ArePrivateFoldersAllowed(yes));
    EXPECT_TRUE(ArePrivateFoldersAllowed(no));  // the cached answer
    EXPECT_EQ(asked, 1);
    ResetPrivateFoldersAllowed();
    EXPECT_FALSE(ArePrivateFoldersAllowed(no));
    // Clears the refusal just cached, which would otherwise answer for whatever asks next in this
    // process.
    ResetPrivateFoldersAllowed();
}

TEST(FrameRules, PrivateFoldersFromTheMachineKey) {
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // directory.
    const fs::path root = fs::temp_directory_path() / ("private-folders-" + std::to_string(::getpid()));
    fs::create_directories(root);
    ::setenv("LUMVUE_REGISTRY_DIR", root.c_str(), 1);
    ::setenv("LUMVUE_REGISTRY_MACHINE_WRITABLE", "1", 1);
    const auto zip = [] { return true; };
    ResetPrivateFoldersAllowed();
    // With a null first callback the setting comes from the machine key. The value does not exist
    // yet, and a missing value means not allowed.
    EXPECT_FALSE(ArePrivateFoldersAllowed({nullptr, zip}));  // no value
    HKEY key = nullptr;
    // The assertion is needed because the key handle is used right after it and is valid only on
    // success.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kLumvueRegistryKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const DWORD one = 1;
    RegSetValueExW(key, L"AllowPrivateFolders", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
    // Without this reset the refusal cached before the value was written would be returned again.
    ResetPrivateFoldersAllowed();
    EXPECT_TRUE(ArePrivateFoldersAllowed({nullptr, zip}));
    ResetPrivateFoldersAllowed();
    // No archive plug-ins are loaded here.
    EXPECT_FALSE(ArePrivateFoldersAllowed());
    ResetPrivateFoldersAllowed();
    // The hives are closed first because the next line deletes the directory they live in.
    registry::CloseHives();
    fs::remove_all(root);
}

}  // namespace
}  // namespace FrameRulesTest_cpp
