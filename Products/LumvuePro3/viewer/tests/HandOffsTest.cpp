// The viewer's hand-offs to the suite and the desktop: which plug-in a settings command names,
// the panes the plug-in view hides, help contexts, the slide show's rule, the context menu, the
// wallpaper's arguments, the printable items, the actions of changed options and the batch table.
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageSaving/Wallpaper.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Viewer/HandOffs.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace HandOffsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Makes the entry directly, without the catalog, so the file need not exist. Entries that must
// resolve as shortcuts come from the fixture's Entry instead.
DirEntryRefCountPtr Item(const fs::path& path) {
    FindData data;
    data.name = path.filename().wstring();
    return DirEntryRefCountPtr(new CDirEntry(path.wstring(), std::move(data)));
}

// A folder of the test's own, with the catalog's items of it (shortcuts resolve through them).
class TestFolder : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("viewer-handoffs-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    // A symbolic link is deleted as a link and not followed, so the order in which links and their
    // targets go does not matter.
    void TearDown() override { fs::remove_all(dir_); }
    // Asks the catalog for the item, unlike Item above, so that a link made by MakeLink can be
    // resolved to its target.
    DirEntryRefCountPtr Entry(const char* name) { return manager_.GetDirEntry((dir_ / name).wstring()); }
    // A link to a file beside it.
    void MakeLink(const char* name, const char* target) {
        // The stream is a temporary and closes at the end of this statement, so the target is
        // complete on disk before the link to it is made.
        std::ofstream(dir_ / target) << "x";
        fs::create_symlink(dir_ / target, dir_ / name);
    }
    fs::path dir_;
    CDataManager manager_;
};

}  // namespace

// A command is valid when it lies in a kind's range and its offset there is below the number of
// plug-ins loaded. Decoders start at 2679, so with three loaded 2681 is index 2 and 2682 names
// nothing.
TEST(PlugInSettingsCommands, CommandsNameThePlugInOfTheirKindOrNothingPastTheList) {
    // decoders, encoders, panes, command extensions, cameras, archives
    const std::array<int, kPlugInKinds> counts = {3, 1, 0, 2, 8, 1};
    // kind is empty where no plug-in is meant, and index is then not looked at. 2741 has none
    // because no pane plug-in is loaded, and 2678 and 2851 because they fall outside the ranges.
    struct Case {
        int command;
        std::optional<PlugInKind> kind;
        int index;
    } cases[] = {
        {2679, PlugInKind::decoder, 0},     {2681, PlugInKind::decoder, 2},  {2682, std::nullopt, 0},
        {2711, PlugInKind::encoder, 0},     {2712, std::nullopt, 0},         {2741, std::nullopt, 0},
        {2762, PlugInKind::commandExtension, 1},
        {2798, PlugInKind::camera, 7},      {2799, std::nullopt, 0},  // the ninth camera: only eight loaded
        {2821, PlugInKind::archive, 0},     {2678, std::nullopt, 0},         {2851, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto target = ResolvePlugInSettingsCommand(c.command, counts);
        // Stops the test on a mismatch, because the lines after the skip dereference both
        // optionals.
        ASSERT_EQ(target.has_value(), c.kind.has_value()) << c.command;
        if (!target) continue;
        EXPECT_EQ(target->range->kind, *c.kind) << c.command;
        EXPECT_EQ(target->index, c.index) << c.command;
    }
    // Only the kind's own code means "no settings dialog": -7 for an archive, -4 for a decoder.
    const auto archive = *ResolvePlugInSettingsCommand(2821, counts);
    EXPECT_TRUE(ShowsNoDialogMessage(archive, -7));
    EXPECT_FALSE(ShowsNoDialogMessage(archive, -4));
    const auto decoder = *ResolvePlugInSettingsCommand(2679, counts);
    EXPECT_TRUE(ShowsNoDialogMessage(decoder, -4));
    EXPECT_FALSE(ShowsNoDialogMessage(decoder, 0));
}

TEST(PlugInSettingsCommands, MenuHasOneSubMenuPerKindWithPlugIns) {
    std::array<std::vector<std::wstring>, kPlugInKinds> names;
    // The second decoder has an empty name. It still gets its entry, since the command number is
    // counted from the position; leaving it out would shift the commands of those behind it.
    names[0] = {L"JPEG", L""};
    names[1] = {L"PNG"};
    names[2] = {L"Film"};
    names[3] = {L"Album"};
    // The callback is given an id and a fallback text. Returning the fallback makes the titles the
    // built-in ones the checks expect.
    const auto menu = PlugInSettingsMenu(names, [](unsigned, const wchar_t* fallback) { return fallback; });
    ASSERT_EQ(menu.size(), 4u);  // no camera, no archive: no empty sub-menu
    EXPECT_EQ(menu[0].text, L"Image Decoders");
    ASSERT_EQ(menu[0].items.size(), 2u);
    EXPECT_EQ(menu[0].items[1].command, 2680);
    EXPECT_EQ(menu[0].items[1].text, L"");
    EXPECT_EQ(menu[3].text, L"Command Extensions");
    EXPECT_EQ(menu[3].items[0].command, 2761);
    // A kind with more plug-ins than its range lists as many as the range holds.
    names = {};
    // The pane range runs from 2741 to 2760, 20 commands, so five of the 25 names get no entry. A
    // twenty-first would take 2761, which is already the first command extension.
    names[2].assign(25, L"pane");
    const auto full = PlugInSettingsMenu(names, [](unsigned, const wchar_t* fallback) { return fallback; });
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].items.size(), 20u);
    EXPECT_EQ(full[0].items.back().command, 2760);
}

// Remembers which panes were visible when a plug-in view came up, so that leaving it brings back
// those and no others.
TEST(PlugInViewState, HidesTheVisiblePanesAndShowsOnlyThoseAgain) {
    CPlugInViewState view;
    EXPECT_EQ(view.Leave(), ViewerPaneVisibility{});  // never up: nothing to show again
    const ViewerPaneVisibility visible{true, false, true};  // magnifier and survey; histogram hidden before
    // Enter returns the remembered panes. The hidden histogram is not among them, so it stays
    // hidden after Leave.
    EXPECT_EQ(view.Enter(visible), visible);
    EXPECT_TRUE(view.IsActive());
    EXPECT_FALSE(view.IsDrawing());
    // A second plug-in item while the panes are hidden: they are still the ones to bring back.
    EXPECT_EQ(view.Enter({}), visible);
    EXPECT_EQ(view.Leave(), visible);
    EXPECT_FALSE(view.IsActive());
    // Leave gives the panes back once; a second call finds nothing, so a pane the user has closed
    // since is not reopened.
    EXPECT_EQ(view.Leave(), ViewerPaneVisibility{});
}

TEST(PlugInViewState, CommandsOnThePictureAreDisabledWhileAPlugInViewShows) {
    for (int command : {2238, 2239, 2254, 2300, 2301, 2253, 2302, 2248, 2251, 2371, 2093, 2095, 2264, 2285, 21851})
        EXPECT_TRUE(DisabledWhilePlugInViewShows(command)) << command;
    // Commands on the item, not its picture, stay as their own rules say.
    for (int command : {1992, 1993, 2233, 2334, 2268, 10576, 2267, 2276, 2873})
        EXPECT_FALSE(DisabledWhilePlugInViewShows(command)) << command;
}

// Each built-in extension's item stays only while that extension (by its file name) is loaded;
// other items and pop-ups are left alone.
TEST(CommandExtensions, ItemsOfExtensionsNotLoadedGo) {
    // Four commands belong to extensions, while 2283 belongs to none and stays even when nothing
    // is loaded. The pop-up holds 2071 as well, although that command goes from the top level when
    // its extension is missing.
    const std::vector<MenuItem> popup = {
        MenuItem::Command(2071, L"E-mail"), MenuItem::Command(21803, L"Upload"), MenuItem::Separator(),
        MenuItem::Command(2397, L"TiVo"),   MenuItem::Command(2072, L"Album"),   MenuItem::Command(2283, L"Watch"),
        MenuItem::Popup(L"More", {MenuItem::Command(2071, L"E-mail")})};
    // The third row's file names differ in letter case from the fourth row's and must still match.
    // The separator stays in all rows, even where it ends up first, so tidying separators is not
    // this function's work.
    struct Case {
        std::vector<std::wstring> loaded;
        std::vector<int> kept;  // 0 a separator, -1 the pop-up
    } cases[] = {
        {{}, {0, 2283, -1}},
        {{L"CX_Pirrolet.apl"}, {2071, 0, 2283, -1}},
        {{L"ferrovane.APL", L"CX_Tavrel.apl"}, {21803, 0, 2072, 2283, -1}},
        {{L"CX_Hobbrin.apl", L"CX_Pirrolet.apl", L"Ferrovane.apl", L"CX_Tavrel.apl"}, {2071, 21803, 0, 2397, 2072, 2283, -1}},
    };
    for (const Case& c : cases) {
        // The function edits the list in place, so each case works on its own copy.
        std::vector<MenuItem> items = popup;
        DropUnloadedCmdExtItems(items, [&](const wchar_t* file) {
            return std::ranges::any_of(c.loaded, [file](const std::wstring& f) { return win::EqualsNoCase(f, file); });
        });
        std::vector<int> kept;
        for (const MenuItem& item : items) kept.push_back(item.popup ? -1 : item.command);
        EXPECT_EQ(kept, c.kept) << c.loaded.size();
    }
    // The mode commands of the plug-in's view name modes 1 to 4, nothing else does.
    for (auto [command, mode] : {std::pair{1563, 0}, {1564, 1}, {1566, 3}, {1567, 4}, {1568, 0}})
        EXPECT_EQ(PlugInViewModeOf(command), mode) << command;
}

// The rules have an order: 2873 asks for the contents whatever else holds, then a focused pane
// decides the topic, and after that the command does. So 2241 gives 11, or 12 in edit mode, but
// 11530 once the survey pane has the focus.
TEST(HelpContexts, CommandsAndFocusedPanes) {
    struct Case {
        int command;
        bool editMode;
        HelpPane pane;
        // The first member of HelpCall asks for the contents and the second is the topic. An empty
        // optional means the command is not a help command at all, unlike topic 0, which 2272
        // really asks for.
        std::optional<HelpCall> call;
    } cases[] = {
        {2873, false, HelpPane::none, HelpCall{true, 0}},
        {2873, true, HelpPane::survey, HelpCall{true, 0}},  // the contents whatever has the focus
        {2241, false, HelpPane::none, HelpCall{false, 11}},
        {2241, true, HelpPane::none, HelpCall{false, 12}},
        {2411, false, HelpPane::none, HelpCall{false, 13}},
        {2272, false, HelpPane::none, HelpCall{false, 0}},
        {2241, false, HelpPane::survey, HelpCall{false, 11530}},
        {2411, true, HelpPane::histogram, HelpCall{false, 11510}},
        {2272, false, HelpPane::magnifier, HelpCall{false, 11520}},
        {2231, false, HelpPane::none, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(HelpCallFor(c.command, c.editMode, c.pane), c.call) << c.command;
}

// The arguments are the items and the pages of the current one. Either being above 1 is enough, so
// a single document of three pages can run.
TEST(SlideShow, NeedsMoreThanOneItemOrPage) {
    EXPECT_FALSE(CanStartSlideShow(0, 0));
    EXPECT_FALSE(CanStartSlideShow(1, 1));
    EXPECT_TRUE(CanStartSlideShow(1, 3));
    EXPECT_TRUE(CanStartSlideShow(2, 1));
}

TEST(ContextMenu, ImageOnlyAndDisabledItemsGoAndSeparatorsAreTidied) {
    // Without an image 2259 and both wallpaper commands go. That leaves separators next to each
    // other on either side of the removed Print, and they must shrink to one: 2338, 0, 2233, 0,
    // 2282.
    const std::vector<MenuItem> menu = {
        MenuItem::Command(2338, L"Zoom to Selection"), MenuItem::Separator(),
        MenuItem::Command(2259, L"Print"),             MenuItem::Separator(),
        MenuItem::Popup(L"Wallpaper", {MenuItem::Command(2265, L"Centred"), MenuItem::Command(2266, L"Tiled")}),
        MenuItem::Command(2233, L"Open"),              MenuItem::Separator(),
        MenuItem::Command(2282, L"Print List"),
    };
    // Flattens a menu to its commands so that one list can be compared. A separator becomes 0, and
    // a pop-up is replaced by its items.
    auto commands = [](const std::vector<MenuItem>& items) {
        std::vector<int> out;
        // Held in a std::function because the lambda calls itself, which one declared with auto
        // could not do by name.
        std::function<void(const std::vector<MenuItem>&)> walk = [&](const std::vector<MenuItem>& level) {
            for (const MenuItem& i : level) {
                if (i.popup) walk(i.items);
                else out.push_back(i.separator ? 0 : i.command);
            }
        };
        walk(items);
        return out;
    };
    const auto all = [](int) { return true; };
    EXPECT_EQ(commands(ViewerContextMenuItems(menu, true, all)),
              (std::vector<int>{2338, 0, 2259, 0, 2265, 2266, 2233, 0, 2282}));
    // Without an image: the picture's items go, the wallpaper pop-up left empty goes with them.
    EXPECT_EQ(commands(ViewerContextMenuItems(menu, false, all)), (std::vector<int>{2338, 0, 2233, 0, 2282}));
    // Disabled items go too; no separator is left first, last or doubled.
    EXPECT_EQ(commands(ViewerContextMenuItems(menu, false, [](int c) { return c == 2233; })), (std::vector<int>{2233}));
    // With everything disabled nothing is left, not even the separators or the empty pop-up.
    EXPECT_TRUE(ViewerContextMenuItems(menu, true, [](int) { return false; }).empty());

    // The first flag is enough alone. The second is the Shift key, which counts unless the third
    // says the menu was asked for by keyboard.
    EXPECT_TRUE(WantsShellContextMenu(true, false, false));
    EXPECT_TRUE(WantsShellContextMenu(false, true, false));
    EXPECT_FALSE(WantsShellContextMenu(false, true, true));  // Shift+F10 is the menu key
    EXPECT_FALSE(WantsShellContextMenu(false, false, false));
}

// Only 2264 reads the modifier keys, and Alt is looked at before Shift. The other commands name
// their placement themselves.
TEST(Wallpaper, ModifierKeysSelectionAndFormatChooseTheArguments) {
    const RECT none{}, selection{10, 20, 50, 60};
    struct Case {
        const char* what;
        int command;
        // The facts are given in order: Alt, Shift, fitting, the selection, and whether the format
        // is recognised. Fitting changes the centred command but not the tiled one. An empty
        // selection means no crop, and restoring needs no recognised format because no picture is
        // read.
        WallpaperFacts facts;
        std::optional<WallpaperRequest> request;
    } cases[] = {
        {"plain: centred", 2264, {false, false, false, none, true}, WallpaperRequest{false, 0, {}}},
        {"Shift: tiled", 2264, {false, true, false, none, true}, WallpaperRequest{false, kWallpaperTile, {}}},
        {"Alt with Shift: restore", 2264, {true, true, false, none, false}, WallpaperRequest{true, 0, {}}},
        {"restore needs no picture", 2267, {}, WallpaperRequest{true, 0, {}}},
        {"centred by fitting", 2265, {false, false, true, none, true}, WallpaperRequest{false, kWallpaperFit, {}}},
        {"tiled", 2266, {false, false, true, none, true}, WallpaperRequest{false, kWallpaperTile, {}}},
        {"stretched", 21897, {false, false, false, none, true}, WallpaperRequest{false, kWallpaperStretch, {}}},
        {"the selection is the crop", 2265, {false, false, false, selection, true},
         WallpaperRequest{false, 0, selection}},
        {"no recognised format", 2265, {false, false, false, none, false}, std::nullopt},
        {"not a wallpaper command", 2268, {false, false, false, none, true}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = ChooseWallpaperRequest(c.command, c.facts);
        // Stops before the optionals are dereferenced if just one of them holds a request.
        ASSERT_EQ(got.has_value(), c.request.has_value()) << c.what;
        if (!got) continue;
        EXPECT_EQ(got->restore, c.request->restore) << c.what;
        EXPECT_EQ(got->flags, c.request->flags) << c.what;
        ASSERT_EQ(got->crop.has_value(), c.request->crop.has_value()) << c.what;
        if (got->crop) { EXPECT_EQ(got->crop->right, c.request->crop->right) << c.what; }
    }
}

namespace {
// An in-memory desktop. Its starting values play the user's own wallpaper, which the restore has
// to bring back, and Write replaces them so a test can read what was set.
struct FakeDesktop : IWallpaperBackend {
    WallpaperValues values{L"/usr/share/backgrounds/before.png", L"0", L"6"};
    bool Read(WallpaperValues& out) override {
        out = values;
        return true;
    }
    bool Write(const WallpaperValues& v) override {
        values = v;
        return true;
    }
    // Small and of another shape than the test picture, so a file of exactly 64 by 48 shows that
    // the picture was scaled to the screen.
    SIZE ScreenSize() override { return {64, 48}; }
};

// A picture made by ImageMagick; its path is the test's own.
fs::path Picture(const fs::path& dir, const char* size) {
    // The name holds a space, which is why the path stands in single quotes in the shell command
    // below.
    const fs::path path = dir / "photo one.bmp";
    const std::string command = std::string("convert -size ") + size + " gradient:red-blue 'BMP3:" + path.string() + "'";
    // Fails the test when the convert program is missing or refuses, but the path is returned all
    // the same.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return path;
}

// Returns width and height as text, such as 64 48. Error output is dropped, so an unreadable file
// or a missing program gives an empty string and the comparison fails.
std::string Identify(const std::wstring& path) {
    const std::string command = "identify -format '%w %h' '" + win::WideToUtf8(path) + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[64];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) pclose(pipe);
    return out;
}
}  // namespace

// The codec plug-ins decode the picture; the previous values go into a registry of the test's own.
class WallpaperThroughTheSetter : public TestFolder {
protected:
    // The base goes first because the paths below are built from dir_, which it sets.
    void SetUp() override {
        TestFolder::SetUp();
        fs::create_directories(dir_ / "hives");
        setenv("LUMVUE_REGISTRY_DIR", (dir_ / "hives").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        // The variable is set before the hives are closed, so a hive opened from here on finds the
        // test's folder in the environment.
        registry::CloseHives();
        InitDIBManager();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        // The default folders are switched off, so the folder added below is the one named for
        // this test. It has to be added before LoadPlugIns, which does the loading.
        host.defaultFolders = false;
        host.journalFolder = (dir_ / "journal").string();
        plugIns_.Init(host, 1);
        plugIns_.SetQuietMode();
        plugIns_.AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        plugIns_.LoadPlugIns();
        // From here on the program holds pointers to two members of this fixture, so both must be
        // taken back before the fixture is destroyed.
        SetImagePlugInManager(&plugIns_);
        SetWallpaperBackend(&desktop_);
    }
    // Undoes SetUp from the end. The pointers to the members go first, then the hives are closed
    // while their folder still exists, and the base removes the folder last.
    void TearDown() override {
        SetWallpaperBackend(nullptr);
        SetImagePlugInManager(nullptr);
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
        TestFolder::TearDown();
    }
    CPlugInManager plugIns_;
    FakeDesktop desktop_;
};

TEST_F(WallpaperThroughTheSetter, TheDesktopGetsOurOwnFileAndTheOldValuesBack) {
    const fs::path photo = Picture(dir_, "200x100");
    // The selected part, stretched: the desktop shows our own copy of that part only.
    WallpaperFacts facts;
    facts.recognisedFormat = true;
    // The left upper quarter of the 200 by 100 picture.
    facts.selection = {0, 0, 100, 50};
    auto request = ChooseWallpaperRequest(kWallpaperStretchedCommand, facts);
    ASSERT_TRUE(request);
    // 1 is the answer for success. It is asserted because the checks below read the file this call
    // writes.
    ASSERT_EQ(SetViewerWallpaper(nullptr, nullptr, *request, photo.wstring()), 1);
    EXPECT_EQ(desktop_.values.wallpaper, WallpaperFilePath());
    EXPECT_NE(desktop_.values.wallpaper, photo.wstring());
    // The 100 by 50 part is twice as wide as high, yet the file has the screen's 64 by 48:
    // stretching fills the screen and does not keep the proportions.
    EXPECT_EQ(Identify(WallpaperFilePath()), "64 48");
    // The original may go: the desktop's picture stays.
    fs::remove(photo);
    EXPECT_TRUE(fs::exists(WallpaperFilePath()));

    // The plain wallpaper command with Alt held becomes a restore. It needs neither a recognised
    // format nor a path, so both are left empty.
    request = ChooseWallpaperRequest(kWallpaperCommand, {true, false, false, {}, false});
    ASSERT_EQ(SetViewerWallpaper(nullptr, nullptr, *request, L""), 1);
    EXPECT_EQ(desktop_.values.wallpaper, L"/usr/share/backgrounds/before.png");
    // The style comes back together with the path. Restoring the path alone would show the old
    // picture in the new placement.
    EXPECT_EQ(desktop_.values.style, L"6");
}

// The desktop's own store (GSettings, in memory for the test): centred sets the picture options
// and our file's URI; restore puts both previous values back.
TEST_F(WallpaperThroughTheSetter, CentredThroughTheDesktopsStoreAndBack) {
    // Takes the fixture's fake away, so the calls below go to the desktop's settings store.
    // TearDown sets null again, which does no harm.
    SetWallpaperBackend(nullptr);
    // Must come before the first GSettings object, because GIO picks its backend once per process.
    // The memory backend keeps the values in this process, so the user's real wallpaper is not
    // touched.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    GSettingsSchemaSource* schemas = g_settings_schema_source_get_default();
    // Looked up first because g_settings_new ends the whole process when the schema is not
    // installed; this way the test is skipped instead. The lookup returns a reference of its own,
    // released below once the answer is known.
    GSettingsSchema* schema = schemas ? g_settings_schema_source_lookup(schemas, "org.gnome.desktop.background", TRUE) : nullptr;
    if (!schema) GTEST_SKIP() << "org.gnome.desktop.background is not installed (gsettings-desktop-schemas)";
    g_settings_schema_unref(schema);
    GSettings* store = g_settings_new("org.gnome.desktop.background");
    // g_settings_get_string returns a newly allocated string, so it is copied and then freed here.
    auto get = [store](const char* key) {
        gchar* value = g_settings_get_string(store, key);
        std::string text = value ? value : "";
        g_free(value);
        return text;
    };
    // Both previous values are set by the test, so the restore at the end is checked against known
    // text and not against the schema's defaults.
    g_settings_set_string(store, "picture-uri", "file:///usr/share/backgrounds/before.png");
    g_settings_set_string(store, "picture-options", "zoom");

    WallpaperFacts facts;
    facts.recognisedFormat = true;
    const auto request = ChooseWallpaperRequest(kWallpaperCentredCommand, facts);
    ASSERT_TRUE(request);
    ASSERT_EQ(SetViewerWallpaper(nullptr, nullptr, *request, Picture(dir_, "120x80").wstring()), 1);
    EXPECT_EQ(get("picture-options"), "centered");
    // The expected URI is built by GLib, so characters that need escaping in the path are escaped.
    // The string belongs to the caller and is freed after the comparison.
    gchar* uri = g_filename_to_uri(win::WideToUtf8(WallpaperFilePath()).c_str(), nullptr, nullptr);
    EXPECT_EQ(get("picture-uri"), uri);
    g_free(uri);

    // The empty facts are enough for a restore, which is why the request is dereferenced without a
    // check.
    ASSERT_EQ(SetViewerWallpaper(nullptr, nullptr, *ChooseWallpaperRequest(kWallpaperRestoreCommand, {}), L""), 1);
    EXPECT_EQ(get("picture-uri"), "file:///usr/share/backgrounds/before.png");
    EXPECT_EQ(get("picture-options"), "zoom");
    g_object_unref(store);
}

// CanPrintItem judges one index of a table, and PrintableItems collects those that pass, with
// shortcuts replaced by their targets.
TEST_F(TestFolder, OnlyFilesThatAreNoFilmsPrint) {
    const fs::path& dir = dir_;
    MakeLink("link.jpg", "target.jpg");
    CDirRefTable items;
    items.Add(Item(dir / "a.jpg"));
    items.Add(Item(dir / "clip.mp4"));
    items.Add(Item(dir / "song.mp3"));  // a sound is a file that prints (its picture, when it has one)
    // The attribute makes this a folder, which does not print. Nothing called sub is created on
    // disk.
    FindData folder;
    folder.name = L"sub";
    folder.attributes = kAttrDirectory;
    items.Add(DirEntryRefCountPtr(new CDirEntry((dir / "sub").wstring(), std::move(folder))));
    // Comes from the catalog and not from Item, so that it can be resolved to target.jpg.
    items.Add(Entry("link.jpg"));
    const bool expected[] = {true, false, true, false, true};
    for (int i = 0; i < items.GetCount(); ++i) EXPECT_EQ(CanPrintItem(items, i), expected[i]) << i;
    // -1 and the count itself are the nearest indexes outside the table; both are answered with
    // false.
    EXPECT_FALSE(CanPrintItem(items, -1));
    EXPECT_FALSE(CanPrintItem(items, items.GetCount()));

    const CDirRefTable printable = PrintableItems(items);
    // Of the five items the film and the folder drop out. a.jpg, song.mp3 and the link remain in
    // table order, so the link's target stands at index 2.
    ASSERT_EQ(printable.GetCount(), 3);
    EXPECT_EQ(printable.GetAt(0)->GetPath(), (dir / "a.jpg").wstring());
    EXPECT_EQ(printable.GetAt(2)->GetPath(), (dir / "target.jpg").wstring());  // the shortcut's target
    EXPECT_EQ(PrintableItems(CDirRefTable()).GetCount(), 0);
}

TEST(ApplyOptionChanges, EachChangeAndFlagGivesItsActions) {
    const ViewerOptionSnapshot base;
    // One bit of each group: 0x50 and 0x3E400 also hold the colours' and the background's bits.
    constexpr uint32_t kViewerGroup = 0x10, kDisplayGroup = 0x400;
    // change edits a copy of the base options, and expect edits an empty set of actions, so a row
    // states just the differences. With auto shrink on, zoom mode 1 gives fit mode 3, where it
    // gives 1 without; auto zoom at a fixed zoom drops the read-ahead but refits nothing. deep
    // says whether the document has more than 8 bits, since dithering matters there alone.
    struct Case {
        const char* what;
        std::function<void(ViewerOptionSnapshot&)> change;
        uint32_t flags;
        bool deep;
        std::function<void(OptionChangeActions&)> expect;
    } cases[] = {
        {"nothing changed", [](auto&) {}, kViewerGroup, false, [](auto&) {}},
        {"zoom mode alone refits", [](auto& o) { o.zoomMode = 2; }, kViewerGroup, false,
         [](auto& a) { a.fitMode = 2; a.refit = a.redisplay = true; }},
        {"gamma", [](auto& o) { o.useGamma = true; o.gamma = 2.2; }, kDisplayGroup, false,
         [](auto& a) { a.gamma = 2.2; a.releaseDisplayCopy = a.repaint = true; }},
        {"dither on a deep document", [](auto& o) { o.dither8 = true; }, kDisplayGroup, true,
         [](auto& a) { a.redither = a.redisplay = true; }},
        {"dither on an 8-bit document", [](auto& o) { o.dither8 = true; }, kDisplayGroup, false, [](auto&) {}},
        {"read-ahead off", [](auto& o) { o.readAhead = false; }, kViewerGroup, false,
         [](auto& a) { a.dropReadAhead = true; }},
        {"cache behind off", [](auto& o) { o.cacheBehind = false; }, kViewerGroup, false,
         [](auto& a) { a.dropCachedPrevious = true; }},
        {"auto shrink in a fit mode", [](auto& o) { o.autoShrink = true; o.zoomMode = 1; }, kViewerGroup, false,
         [](auto& a) { a.dropReadAhead = a.resetAutoFit = a.refit = a.redisplay = true; a.fitMode = 3; }},
        {"auto zoom at a fixed zoom", [](auto& o) { o.autoZoom = true; }, kViewerGroup, false,
         [](auto& a) { a.dropReadAhead = true; }},
        {"full-screen mode", [](auto& o) { o.fullScreenMode = true; }, kViewerGroup, false,
         [](auto& a) { a.toggleFullScreen = true; }},
        {"page view", [](auto& o) { o.showPageView = true; }, kViewerGroup, false,
         [](auto& a) { a.togglePageView = a.redisplay = true; }},
        {"resampling", [](auto& o) { o.resampleLevel = 2; }, kDisplayGroup, false,
         [](auto& a) { a.repaint = true; }},
        {"sharpen", [](auto& o) { o.sharpen = true; }, kViewerGroup, false, [](auto& a) { a.sharpen = true; }},
        {"background flag", [](auto&) {}, kChangeBackground, false, [](auto& a) { a.rebuildBackground = true; }},
        {"interface colours", [](auto&) {}, kChangeInterfaceColours, false, [](auto& a) { a.rebuildBackground = true; }},
        {"colour management on", [](auto& o) { o.colourManagement = true; }, kChangeColourManagement, false,
         [](auto& a) { a.setupColourSpace = a.repaint = true; }},
        {"colour management off", [](auto&) {}, kChangeColourManagement, false, [](auto& a) { a.repaint = true; }},
        {"zoom and gamma together", [](auto& o) { o.zoomMode = 1; o.useGamma = true; o.gamma = 1.8; },
         kChangeViewerGroups | kChangeDisplayGroups, false, [](auto& a) {
             // rebuildBackground is expected here although no background option changed: the full
             // viewer and display groups also contain the bits of the background and the colours.
             a.fitMode = 1; a.gamma = 1.8;
             a.refit = a.redisplay = a.releaseDisplayCopy = a.repaint = a.rebuildBackground = true;
         }},
    };
    for (const Case& c : cases) {
        ViewerOptionSnapshot after = base;
        c.change(after);
        OptionChangeActions expected;
        c.expect(expected);
        // The last argument says the frame is visible. The whole set of actions is compared, so an
        // action nobody asked for fails the row too.
        EXPECT_EQ(DiffOptionChanges(base, after, c.flags, c.deep, true), expected) << c.what;
    }
    // A hidden frame neither toggles full screen nor repaints for the gamma.
    ViewerOptionSnapshot after = base;
    after.fullScreenMode = after.useGamma = true;
    after.gamma = 2.0;
    // The last argument is false for the hidden frame. The display copy is still released, because
    // it was made with the old gamma and would be wrong once the frame shows.
    const OptionChangeActions hidden = DiffOptionChanges(base, after, 0x10, false, false);
    EXPECT_FALSE(hidden.toggleFullScreen);
    EXPECT_FALSE(hidden.repaint);
    EXPECT_TRUE(hidden.releaseDisplayCopy);

    EXPECT_TRUE(NeedsApplyOptionChanges(0x50));
    EXPECT_TRUE(NeedsApplyOptionChanges(0x400));
    // The same bits as two lines above, which needed applying; the added flag alone turns the
    // answer.
    EXPECT_FALSE(NeedsApplyOptionChanges(0x50 | kChangeFromViewer));  // applied already by the viewer
    EXPECT_TRUE(NeedsApplyOptionChanges(kChangeColourManagement));  // among the display groups' bits
    EXPECT_FALSE(NeedsApplyOptionChanges(kChangeImageReload));
}

TEST(BatchCommands, EnableRulesOfEachKind) {
    // The starting point allows everything, and each row takes something away, so the commands
    // missing from its list are the ones that depend on that fact.
    BatchItemFacts image;
    image.hasItem = image.hasParent = image.imageLoaded = image.timeStampAllowed = image.metadataAllowed = true;
    struct Case {
        const char* what;
        std::function<void(BatchItemFacts&)> change;
        // In the order of kBatchCommands, since the loop below collects them by walking that
        // table. A RAW file loses 2285, 21851, 21852 and 21861, folder kind 7 loses 2284 and
        // 21860, and refused metadata costs 21853 alone.
        std::vector<int> enabled;
    } cases[] = {
        {"a loaded image", [](auto&) {}, {2268, 2284, 2285, 10576, 11060, 21851, 21852, 21853, 21860, 21861}},
        {"no item", [](auto& f) { f = {}; }, {}},
        {"no parent folder", [](auto& f) { f.hasParent = false; }, {}},
        {"a RAW file", [](auto& f) { f.isRaw = true; }, {2268, 2284, 10576, 11060, 21853, 21860}},
        {"a plug-in view shows it", [](auto& f) { f.plugInViewShows = true; f.imageLoaded = false; },
         {2268, 2284, 10576, 11060, 21853, 21860}},
        {"the folder refuses changes", [](auto& f) { f.parentRefusesChange = true; }, {}},
        {"folder kind 7", [](auto& f) { f.parentKind = 7; }, {2268, 2285, 10576, 11060, 21851, 21852, 21853, 21861}},
        {"no metadata", [](auto& f) { f.metadataAllowed = false; },
         {2268, 2284, 2285, 10576, 11060, 21851, 21852, 21860, 21861}},
    };
    for (const Case& c : cases) {
        BatchItemFacts facts = image;
        c.change(facts);
        std::vector<int> enabled;
        for (const BatchCommandRow& row : kBatchCommands)
            if (IsBatchCommandEnabled(row, facts)) enabled.push_back(row.command);
        EXPECT_EQ(enabled, c.enabled) << c.what;
    }
    // 2266 is a wallpaper command and not in the batch table. Callers have to expect null for such
    // a number.
    EXPECT_EQ(FindBatchCommand(2266), nullptr);
}

TEST_F(TestFolder, BatchTablesShortcutsAndFollowUps) {
    const fs::path& dir = dir_;
    MakeLink("link.jpg", "target.jpg");
    const DirEntryRefCountPtr link = Entry("link.jpg"), film = Item(dir / "clip.mp4");
    // Refuses the film by name and dereferences the item, so it must not be called with a null
    // one.
    const auto processable = [](const DirEntryRefCountPtr& item) { return item->GetName() != L"clip.mp4"; };
    // The three numbers are in the batch table, so the results are dereferenced without a test for
    // null.
    const BatchCommandRow& wizard = *FindBatchCommand(10576);
    const BatchCommandRow& convert = *FindBatchCommand(2268);
    const BatchCommandRow& rotate = *FindBatchCommand(2285);

    // The wizard works on the file itself, so the link is replaced by target.jpg in its table.
    CDirRefTable table = BatchInputTable(wizard, link, processable);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0)->GetPath(), (dir / "target.jpg").wstring());
    EXPECT_EQ(BatchInputTable(wizard, film, processable).GetCount(), 0);  // the wizard does not run
    table = BatchInputTable(convert, link, processable);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0)->GetPath(), (dir / "link.jpg").wstring());  // the classic ones take the item itself
    // No item gives an empty table. This has to be settled before processable is asked, since that
    // would dereference the null handle.
    EXPECT_EQ(BatchInputTable(convert, DirEntryRefCountPtr(), processable).GetCount(), 0);

    // The arguments are the row, the operation's result and a further flag, and what counts
    // differs by command. 2284 has its follow-up even with a result of 0, while rotating has one
    // for 1 and none for 0. The wizard goes by the flag: 0 with true gives a follow-up, and 1 with
    // false gives none.
    EXPECT_EQ(BatchFollowUpOf(convert, 1, false), (BatchFollowUp{true, true, false, false}));
    EXPECT_EQ(BatchFollowUpOf(*FindBatchCommand(2284), 0, false), (BatchFollowUp{true, true, false, false}));
    EXPECT_EQ(BatchFollowUpOf(rotate, 1, false), (BatchFollowUp{false, false, true, false}));
    EXPECT_EQ(BatchFollowUpOf(rotate, 0, false), BatchFollowUp{});
    EXPECT_EQ(BatchFollowUpOf(wizard, 0, true), (BatchFollowUp{false, true, false, true}));
    EXPECT_EQ(BatchFollowUpOf(wizard, 1, false), BatchFollowUp{});
    // Neither a result of 1 nor the flag gives 21852 a follow-up, while 21860 has one with the
    // same arguments.
    EXPECT_EQ(BatchFollowUpOf(*FindBatchCommand(21852), 1, true), BatchFollowUp{});
    EXPECT_EQ(BatchFollowUpOf(*FindBatchCommand(21860), 1, true), (BatchFollowUp{true, true, false, false}));
    EXPECT_EQ(BatchFollowUpOf(*FindBatchCommand(21860), 0, false), BatchFollowUp{});

    // The null operations do not offer converting, so a caller can ask Offers before it starts
    // one.
    EXPECT_FALSE(NullBatchOperations().Offers(BatchOperation::convert));
}

}  // namespace
}  // namespace HandOffsTest_cpp
