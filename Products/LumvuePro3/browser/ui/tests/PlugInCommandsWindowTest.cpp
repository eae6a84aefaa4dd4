// The frame's plug-in commands with the test command extension loaded: the Create menu lists its
// commands, each enabled by its availability flags, and choosing one runs the plug-in on the
// selection. The wallpaper commands hand the focused picture to a fake desktop.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include <wx/image.h>

#include "BrowserTreesUI/FavoritesTreeBar.h"
#include "BrowserTreesUI/FavoritesTreeCtrl.h"
#include "BrowserTreesUI/FolderTreeBar.h"
#include "BrowserTreesUI/FolderTreeCtrl.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserPlugInCommands.h"
#include "BrowserUI/ImageBasket.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListController.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "FrameListing.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageSaving/Wallpaper.h"
#include "ChromeUI/DockingPanes.h"
#include "Controls/menus/MenuTemplate.h"
#include "Data/ArchiveFolder.h"
#include "AppInterface/ILumvueApp.h"
#include "PlugInABI/PanePlugIn.h"
#include "PlugIns/CmdExtList.h"
#include "PlugIns/PlugInManager.h"
#include "PrintUI/PrintComponent.h"
#include "PrintUI/PrintDlg.h"
#include "TestPlugInHost.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace PlugInCommandsWindowTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\PlugInCommandsTest";

struct FakeDesktop : IWallpaperBackend {
    WallpaperValues values{L"/usr/share/backgrounds/original.png", L"0", L"6"};
    int writes = 0;
    bool Read(WallpaperValues& out) override {
        out = values;
        return true;
    }
    bool Write(const WallpaperValues& v) override {
        ++writes;
        values = v;
        return true;
    }
    SIZE ScreenSize() override { return {64, 48}; }
};

// A menu template's bytes: (flags, command, text) in stream order.
std::vector<uint8_t> Template(std::initializer_list<std::tuple<UINT, UINT, const wchar_t*>> items) {
    std::vector<uint8_t> bytes(4, 0);
    const auto word = [&](UINT value) {
        bytes.push_back(uint8_t(value & 0xFF));
        bytes.push_back(uint8_t(value >> 8));
    };
    for (const auto& [flags, command, text] : items) {
        word(flags);
        if (!(flags & MF_POPUP)) word(command);
        for (const wchar_t* c = text; *c; ++c) word(UINT(*c));
        word(0);
    }
    return bytes;
}

// The ids of a native pop-up, -1 for a separator.
std::vector<int> Ids(const wxMenu& menu) {
    std::vector<int> ids;
    for (const wxMenuItem* item : menu.GetMenuItems()) ids.push_back(item->IsSeparator() ? -1 : item->GetId());
    return ids;
}

class PlugInCommands : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("plugin-commands-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "hives");
        fs::create_directories(folder_ / "PlugIns");
        ::setenv("LUMVUE_REGISTRY_DIR", (folder_ / "hives").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        // The texts of the program's bundle.
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error));
        previousBundle_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        // The same test plug-in as an unknown extension and as the archive extension.
        for (const char* name : {"CX_Custom.apl", "CX_Obrindel.apl"})
            fs::copy_file(fs::path(LUMVUE_TEST_PLUGINS) / "TP_command.apl", folder_ / "PlugIns" / name);
        if (withPanes_) fs::copy_file(fs::path(LUMVUE_TEST_PLUGINS) / "TP_pane.apl", folder_ / "PlugIns" / "PX_Test.apl");
        InitTestPlugInHost(plugIns_, folder_);
        plugIns_.AddPlugInFolder(win::Utf8ToWide((folder_ / "PlugIns").string()).c_str());
        plugIns_.AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        plugIns_.LoadPlugIns();
        SetImagePlugInManager(&plugIns_);
        manager_.UsePlugInTests(&plugIns_);
        manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
        wxImage picture(80, 60);
        picture.SetRGB(wxRect(0, 0, 80, 60), 200, 120, 40);
        ASSERT_TRUE(picture.SaveFile((folder_ / "a.jpg").string(), wxBITMAP_TYPE_JPEG));
        for (const char* name : {"one", "two"}) fs::create_directories(folder_ / name);
        for (const char* name : {"a.jpg", "one", "two"}) items_.Add(manager_.GetDirEntry((folder_ / name).wstring()));
        frame_ = new CBrowser("plug-ins", kKey);
        frame_->AttachData(&manager_, nullptr, 0, nullptr);
        frame_->Show();
        ShowListing(*frame_, items_);
        Settle(5);
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        Settle(3);
        SetWallpaperBackend(nullptr);
        SetImagePlugInManager(nullptr);
        SetDefaultResourceModule(previousBundle_);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(folder_);
    }
    void Select(std::initializer_list<int> indexes) {
        std::vector<int32_t> ids;
        for (int i : indexes) ids.push_back(items_.GetAt(i)->GetUniqueID());
        frame_->GetFileListController()->SelectIdentifiersFocus(ids, ids.front());
        Settle(2);
    }
    bool Enabled(int command) {
        wxUpdateUIEvent event(command);
        frame_->ProcessWindowEvent(event);
        return event.GetEnabled();
    }
    const MenuItem* Menu(const wchar_t* text) {
        CLumvueMenuBar* strip = nullptr;
        for (wxWindow* child : frame_->GetChildren())
            if (auto* bar = dynamic_cast<CLumvueMenuBar*>(child)) strip = bar;
        if (!strip) return nullptr;
        for (const MenuItem& menu : strip->GetMenus().menus)
            if (menu.popup && menu.text == text) return &menu;
        return nullptr;
    }
    // The items of a top-level menu as they open, after the frame's hook.
    std::vector<MenuItem> Opened(const wchar_t* text) {
        CLumvueMenuBar* strip = nullptr;
        for (wxWindow* child : frame_->GetChildren())
            if (auto* bar = dynamic_cast<CLumvueMenuBar*>(child)) strip = bar;
        if (!strip) return {};
        const std::vector<MenuItem>& menus = strip->GetMenus().menus;
        for (size_t i = 0; i < menus.size(); ++i)
            if (menus[i].popup && menus[i].text == text) return strip->PrepareMenuItems(i);
        return {};
    }
    // The command id of the test plug-in's command by its name in the unknown extension.
    int CustomCommand(const std::wstring& name) {
        CCmdExtList* list = frame_->GetCmdExtList();
        for (int i = 0; list && i < list->GetCount(); ++i)
            if (list->GetAt(i)->plugIn->GetFileName() == L"CX_Custom.apl" && list->GetAt(i)->name == name)
                return list->GetAt(i)->commandId;
        return 0;
    }

    bool withPanes_ = false;  // the test pane extension is installed too
    fs::path folder_;
    ResourceModule bundle_;
    const ResourceModule* previousBundle_ = nullptr;
    CPlugInManager plugIns_;
    CDataManager manager_;
    CDirRefTable items_;
    CBrowser* frame_ = nullptr;
};

}  // namespace

TEST_F(PlugInCommands, TheCreateMenuListsTheCommandsOfTheCreatePlacement) {
    const MenuItem* create = Menu(L"&Create");
    ASSERT_NE(create, nullptr);
    std::vector<std::pair<int, std::wstring>> items;
    for (const MenuItem& item : create->items) items.emplace_back(item.separator ? -1 : item.command, item.text);
    const int shortCommand = CustomCommand(L"Short"), fourth = CustomCommand(L"Fourth");
    ASSERT_NE(fourth, 0);
    // The archive extension's command 1 has its own id and place; its other commands are listed
    // nowhere, and the fixed commands of extensions not loaded are gone. The contact sheet follows
    // the built-in commands, the plug-ins' commands end the menu.
    const std::vector<std::pair<int, std::wstring>> expected = {
        {2070, L"&Archive..."}, {-1, L""}, {2068, L"&Contact Sheet..."}, {-1, L""}, {shortCommand, L"Short"},
        {fourth, L"Fourth"}};
    EXPECT_EQ(items, expected);
}

// Just before a menu opens the frame's hook drops the commands of plug-ins that are not loaded
// then, with the separators they leave, wherever the menu came from.
TEST_F(PlugInCommands, AMenuOpensWithoutTheCommandsOfPlugInsThatAreNotLoaded) {
    CLumvueMenuBar* strip = nullptr;
    for (wxWindow* child : frame_->GetChildren())
        if (auto* bar = dynamic_cast<CLumvueMenuBar*>(child)) strip = bar;
    ASSERT_NE(strip, nullptr);
    MenuModel menus = strip->GetMenus();
    const auto create = std::find_if(menus.menus.begin(), menus.menus.end(),
                                     [](const MenuItem& m) { return m.popup && m.text == L"&Create"; });
    ASSERT_NE(create, menus.menus.end());
    const size_t index = size_t(create - menus.menus.begin());
    // A menu that still names the album extension, which is not installed here.
    create->items.insert(create->items.begin(), {MenuItem::Command(2072, L"&Tavrel Album..."), MenuItem::Separator()});
    strip->SetMenus(menus);
    std::vector<int> shown;
    for (const MenuItem& item : strip->PrepareMenuItems(index)) shown.push_back(item.separator ? -1 : item.command);
    const std::vector<int> expected = {2070, -1, 2068, -1, CustomCommand(L"Short"), CustomCommand(L"Fourth")};
    EXPECT_EQ(shown, expected);
}

TEST_F(PlugInCommands, AvailabilityFlagsAndTheInvokedSelection) {
    const int fourth = CustomCommand(L"Fourth");
    // The test plug-in refuses a single item and any file.
    frame_->GetFileListController()->SelectIdentifiersFocus({}, -1);
    Settle(2);
    EXPECT_FALSE(Enabled(fourth)) << "nothing selected";
    Select({0});
    EXPECT_FALSE(Enabled(fourth)) << "one file";
    Select({0, 1});
    EXPECT_FALSE(Enabled(fourth)) << "a file among folders";
    Select({1, 2});
    EXPECT_TRUE(Enabled(fourth)) << "two folders";
    EXPECT_FALSE(Enabled(2599)) << "an id no plug-in holds";

    wxCommandEvent event(wxEVT_MENU, fourth);
    frame_->ProcessWindowEvent(event);
    Settle(2);
    using Fn = int32_t (*)(uint32_t*, int32_t*, int32_t*, int32_t*, const char**, uint32_t*);
    const CCmdExtInfo* info = frame_->GetCmdExtList()->FindById(uint16_t(fourth));
    ASSERT_NE(info, nullptr);
    auto last = reinterpret_cast<Fn>(info->plugIn->GetProcAddress("TP_LastInvoke"));
    ASSERT_NE(last, nullptr);
    uint32_t magic = 0, tag = 0;
    int32_t fileInfo = 0, unsupported = 0, width = 0;
    const char* path = nullptr;
    EXPECT_EQ(last(&magic, &fileInfo, &unsupported, &width, &path, &tag), 3) << "the command's index";
    EXPECT_EQ(fs::path(path).filename(), "one");
}

TEST_F(PlugInCommands, WallpaperOfAListedPictureLeavesThePictureAsItWas) {
    FakeDesktop desktop;
    SetWallpaperBackend(&desktop);
    constexpr int kCentred = 2178, kTiled = 2179, kRestore = 2180;
    frame_->GetFileListController()->SelectIdentifiersFocus({}, -1);
    Settle(2);
    EXPECT_FALSE(Enabled(kCentred)) << "nothing selected";
    EXPECT_TRUE(Enabled(kRestore)) << "restoring needs no selection";
    Select({1});
    EXPECT_FALSE(Enabled(kTiled)) << "a folder";
    Select({0});
    ASSERT_TRUE(Enabled(kCentred));
    struct stat before {}, after {};
    ASSERT_EQ(::stat((folder_ / "a.jpg").c_str(), &before), 0);
    wxCommandEvent event(wxEVT_MENU, kTiled);
    frame_->ProcessWindowEvent(event);
    Settle(2);
    EXPECT_EQ(desktop.values.wallpaper, WallpaperFilePath());
    EXPECT_EQ(desktop.values.tile, L"1");
    // The picture is read where it lies: the same file, unchanged.
    ASSERT_EQ(::stat((folder_ / "a.jpg").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    wxCommandEvent restore(wxEVT_MENU, kRestore);
    frame_->ProcessWindowEvent(restore);
    Settle(2);
    EXPECT_EQ(desktop.values.wallpaper, L"/usr/share/backgrounds/original.png") << "the wallpaper from before";
    EXPECT_TRUE(fs::exists(folder_ / "a.jpg"));
}

TEST_F(PlugInCommands, PlugInHelpListsTheLoadedKindsAndSaysWhenAPlugInHasNone) {
    // The help pop-up is filled as the Tools menu opens.
    const std::vector<MenuItem> tools = Opened(L"&Tools");
    const auto help = std::find_if(tools.begin(), tools.end(),
                                   [](const MenuItem& i) { return i.popup && i.text == L"Plug-in &Help"; });
    ASSERT_NE(help, tools.end());
    // The codec folder's kinds and the command extensions; no pane or camera plug-in is loaded.
    const MenuItem* commands = nullptr;
    for (const MenuItem& kind : help->items) {
        EXPECT_NE(kind.text, L"Pane Extensions");
        EXPECT_NE(kind.text, L"Camera Plug-ins");
        if (kind.text == L"Command Extensions") commands = &kind;
    }
    ASSERT_NE(commands, nullptr);
    ASSERT_EQ(commands->items.size(), 2u) << "both copies of the test command extension";
    EXPECT_EQ(commands->items[0].command, 2761);
    EXPECT_EQ(commands->items[1].command, 2762);
    std::vector<std::pair<std::wstring, std::wstring>> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler(
        [&](wxWindow*, const std::wstring& text, const std::wstring& caption, UINT) {
            shown.emplace_back(text, caption);
            return IDOK;
        });
    wxCommandEvent event(wxEVT_MENU, 2761);
    frame_->ProcessWindowEvent(event);
    wxCommandEvent past(wxEVT_MENU, 2763);
    frame_->ProcessWindowEvent(past);
    SetMessageBoxHandler(previous);
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {{L"This plug-in has no help.", L"Plug-in Help"}};
    EXPECT_EQ(shown, expected) << "a position past the list does nothing";
}

// The frame hides behind the comparison window only once that window is on the screen: a
// window that cannot be made leaves the program with its frame.
TEST_F(PlugInCommands, AComparisonWindowThatCannotBeMadeLeavesTheFrameVisible) {
    EXPECT_FALSE(frame_->ShowBehindComparison([]() -> wxTopLevelWindow* { return nullptr; }));
    EXPECT_TRUE(frame_->IsShown());
    EXPECT_FALSE(frame_->IsHiddenForComparison());
    wxFrame* comparison = nullptr;
    EXPECT_TRUE(frame_->ShowBehindComparison([&]() -> wxTopLevelWindow* {
        comparison = new wxFrame(nullptr, wxID_ANY, "comparison");
        return comparison;
    }));
    EXPECT_TRUE(comparison->IsShown());
    EXPECT_FALSE(frame_->IsShown());
    EXPECT_TRUE(frame_->IsHiddenForComparison());
    comparison->Destroy();
    frame_->ShowFrame();
    EXPECT_TRUE(frame_->IsShown());
    EXPECT_FALSE(frame_->IsHiddenForComparison());
}

// A menu that carries the send marker keeps the built-in extensions' commands whose plug-in is
// loaded, and loses the marker.
TEST_F(PlugInCommands, TheSendMenuKeepsOnlyTheLoadedExtensionsCommands) {
    std::vector<MenuItem> send = {MenuItem::Command(kSendMarker, L" "), MenuItem::Command(2071, L"&E-mail..."),
                                  MenuItem::Command(2397, L"&TiVo..."), MenuItem::Command(21803, L"&FTP..."),
                                  MenuItem::Command(2070, L"&Archive...")};
    frame_->PreparePopupMenu(send);
    ASSERT_EQ(send.size(), 1u) << "only the archive extension is loaded";
    EXPECT_EQ(send[0].command, 2070);
}

namespace {

// With the test pane extension as well: three panes, "Plain" placed in the Create menu.
class PaneExtensions : public PlugInCommands {
protected:
    PaneExtensions() { withPanes_ = true; }
    // The docking pane of a pane extension's command: the frame's child with that id.
    CLumvuePaneExtBar* Bar(int command) {
        for (wxWindow* child : frame_->GetChildren())
            if (auto* bar = dynamic_cast<CLumvuePaneExtBar*>(child); bar && bar->GetId() == command) return bar;
        return nullptr;
    }
    wxAuiPaneInfo& Pane(wxWindow* bar) { return wxAuiManager::GetManager(frame_)->GetPane(bar); }
    void Run(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        frame_->ProcessWindowEvent(event);
        Settle(3);
    }
    // What the plug-in was last asked to start, read from the plug-in itself.
    PXP_StartInfo LastStart() {
        PXP_StartInfo start{};
        void* module = ::dlopen((folder_ / "PlugIns" / "PX_Test.apl").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!module) return start;
        using Fn = int32_t (*)(PXP_StartInfo*);
        if (auto last = reinterpret_cast<Fn>(::dlsym(module, "TP_LastStart"))) last(&start);
        ::dlclose(module);
        return start;
    }
};

}  // namespace

TEST_F(PaneExtensions, ViewListsThePanesAndCreateThoseItPlacesThere) {
    const std::vector<MenuItem> view = Opened(L"&View");
    const auto panes = std::find_if(view.begin(), view.end(), [](const MenuItem& i) { return i.popup && i.text == L"E&xtension Panes"; });
    ASSERT_NE(panes, view.end());
    std::vector<std::pair<int, std::wstring>> listed;
    for (const MenuItem& item : panes->items) listed.emplace_back(item.command, item.text);
    const std::vector<std::pair<int, std::wstring>> expected = {{2601, L"Plain"}, {2602, L"Right"}, {2603, L"Other"}};
    EXPECT_EQ(listed, expected);
    const std::vector<MenuItem> create = Opened(L"&Create");
    ASSERT_FALSE(create.empty());
    EXPECT_EQ(create.back().command, 2601) << "only the pane placed in the Create menu, after the commands";
}

TEST_F(PaneExtensions, APaneStartsInsideItsDockingPaneAndShowsDocked) {
    CLumvuePaneExtBar* bar = Bar(2601);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(Pane(bar).IsShown()) << "hidden until its command";
    Run(2601);
    EXPECT_TRUE(Pane(bar).IsShown());
    EXPECT_TRUE(Pane(bar).IsDocked());
    const PXP_StartInfo start = LastStart();
    EXPECT_EQ(start.pane, 0);
    EXPECT_EQ(start.parent, static_cast<void*>(static_cast<wxWindow*>(bar))) << "started inside the docking pane";
    EXPECT_EQ(start.hostContext, static_cast<void*>(static_cast<IBrowser*>(frame_)));
}

TEST_F(PaneExtensions, AFloatingPaneCoversTheClientAreaAtMost800By600) {
    frame_->SetSize(wxSize(1100, 760));
    Settle(3);
    CLumvuePaneExtBar* bar = Bar(2602);
    ASSERT_NE(bar, nullptr);
    Pane(bar).Float().FloatingSize(200, 150);
    wxAuiManager::GetManager(frame_)->Update();
    Run(2602);
    ASSERT_TRUE(Pane(bar).IsShown());
    ASSERT_TRUE(Pane(bar).IsFloating());
    const wxSize client = frame_->GetClientSize();
    ASSERT_GT(client.x, 800) << "the client area is wider than a floating pane may be";
    EXPECT_EQ(Pane(bar).floating_size, wxSize(800, std::min(client.y, 600)));
    EXPECT_EQ(Pane(bar).floating_pos, frame_->ClientToScreen(wxPoint(0, 0)));
    EXPECT_EQ(LastStart().pane, 1);
}

TEST_F(PaneExtensions, APaneThatCannotStartIsHiddenWithoutAMessage) {
    CLumvuePaneExtBar* bar = Bar(2603);
    ASSERT_NE(bar, nullptr);
    // The plug-in's file is no library any more when the pane is first asked for.
    PlugIn* plugIn = plugIns_.GetPane(0);
    ASSERT_NE(plugIn, nullptr);
    plugIn->Unload();
    fs::remove(folder_ / "PlugIns" / "PX_Test.apl");
    std::ofstream(folder_ / "PlugIns" / "PX_Test.apl") << "not a library";
    int messages = 0;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](wxWindow*, const std::wstring&, const std::wstring&, UINT) {
        ++messages;
        return IDOK;
    });
    Pane(bar).Show();
    Run(2603);
    SetMessageBoxHandler(previous);
    EXPECT_FALSE(Pane(bar).IsShown());
    EXPECT_EQ(messages, 0);
}

// The image basket's and the folder trees' context menus pass the frame's hook before they are
// built, as the file list's do: a send marker in them goes, and with it the built-in extensions'
// commands whose plug-in is not loaded.
TEST_F(PlugInCommands, TheBasketsAndTheFolderTreesContextMenusPassTheFramesHook) {
    const std::vector<uint8_t> menu = Template({{MF_POPUP | MF_END, 0, L"Menu"},
                                                {0, 2384, L"&Remove from Image Basket"},
                                                {0, kSendMarker, L" "},
                                                {0, 2071, L"&E-mail..."},
                                                {MF_END, 2070, L"&Archive..."}});
    bundle_.SetResource(ResourceModule::Kind::Menu, 411, menu);
    bundle_.SetResource(ResourceModule::Kind::Menu, 401, menu);
    auto* basketBar = dynamic_cast<CImageBasketBar*>(frame_->PaneLayout().FindDockingPane("ImageBasket"));
    ASSERT_NE(basketBar, nullptr);
    CImageBasket* basket = basketBar->EnsureBasket();
    ASSERT_NE(basket, nullptr);
    EXPECT_EQ(Ids(*basket->BuildContextMenu()), (std::vector<int>{2384, 2070}));

    auto* treeBar = dynamic_cast<CFolderTreeBar*>(frame_->PaneLayout().FindDockingPane("FolderTree"));
    ASSERT_NE(treeBar, nullptr);
    if (!treeBar->GetTree()) {
        wxCommandEvent show(wxEVT_MENU, 2001);
        frame_->ProcessWindowEvent(show);
        Settle(3);
    }
    ASSERT_NE(treeBar->GetTree(), nullptr);
    EXPECT_EQ(Ids(*treeBar->GetTree()->BuildContextMenu()), (std::vector<int>{2384, 2070}));

    // The favourites tree derives from the folder tree: its menu passes the hook too.
    bundle_.SetResource(ResourceModule::Kind::Menu, CFavoritesTreeCtrl::kFavoritesMenuID, menu);
    auto* favourites = dynamic_cast<CFavoritesTreeBar*>(frame_->PaneLayout().FindDockingPane("Favorites"));
    ASSERT_NE(favourites, nullptr);
    // It sits in the folders' group behind the folder tree, counted as shown: the first toggle
    // takes it away, the second brings it to the front.
    for (int i = 0; i < 2 && !favourites->GetTreeCtrl(); ++i) {
        wxCommandEvent toggle(wxEVT_MENU, 1997);
        frame_->ProcessWindowEvent(toggle);
        Settle(3);
    }
    ASSERT_NE(favourites->GetTreeCtrl(), nullptr);
    EXPECT_EQ(Ids(*favourites->GetTreeCtrl()->BuildContextMenu()), (std::vector<int>{2384, 2070}));
}

namespace {

// The program as far as the plug-in settings ask it: its help callback.
struct HelpApp : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    PlugInHelpCallback GetHelpCallback() const override { return &Help; }
    static int Help(void*, int, uintptr_t) { return 1; }
};
PlugInHelpCallback g_shownWith = nullptr;
int g_settingsShown = 0;

}  // namespace

TEST_F(PlugInCommands, PlugInSettingsGetTheProgramsHelpCallback) {
    HelpApp app;
    SetLumvueApp(&app);
    CPlugInManager::SetSettingsDialog([](CPlugInManager&, const ResourceModule*, void*, PlugInHelpCallback help, int) {
        g_shownWith = help;
        ++g_settingsShown;
        return 1;
    });
    g_settingsShown = 0;
    wxCommandEvent event(wxEVT_MENU, 2051);
    frame_->ProcessWindowEvent(event);
    CPlugInManager::SetSettingsDialog(nullptr);
    SetLumvueApp(nullptr);
    EXPECT_EQ(g_settingsShown, 1);
    EXPECT_EQ(g_shownWith, &HelpApp::Help);
}

// With the program's print component the print family opens the dialog in each command's launch
// mode and kind over the selection's pictures alone; the folders beside them are left out.
TEST_F(PlugInCommands, ThePrintCommandsOpenTheDialogInTheirModesOverTheSelectedPictures) {
    struct Opened {
        int mode, kind, pictures;
        std::wstring first;
    };
    std::vector<Opened> opened;
    CPrintComponent component;
    component.SetModalRunner([&](CPrintDlg& dlg) {
        opened.push_back({dlg.m_nLaunchMode, dlg.m_printKind, dlg.m_images.GetCount(),
                          dlg.m_images.GetCount() ? dlg.m_images.GetAt(0)->m_path : std::wstring()});
        return 0;
    });
    SetPrintComponent(&component);
    Select({0});
    EXPECT_TRUE(Enabled(2106));
    Select({0, 1, 2});
    const std::pair<int, std::pair<int, int>> commands[] = {
        {2106, {0, 1}}, {10377, {1, 1}}, {10376, {2, 2}}, {12230, {4, 4}}, {2068, {3, 3}}};
    for (const auto& [command, launch] : commands) {
        wxCommandEvent event(wxEVT_MENU, command);
        frame_->ProcessWindowEvent(event);
    }
    SetPrintComponent(nullptr);
    ASSERT_EQ(opened.size(), std::size(commands));
    for (size_t i = 0; i < opened.size(); ++i) {
        EXPECT_EQ(opened[i].mode, commands[i].second.first) << commands[i].first;
        EXPECT_EQ(opened[i].kind, commands[i].second.second) << commands[i].first;
        EXPECT_EQ(opened[i].pictures, 1) << commands[i].first;
        EXPECT_EQ(opened[i].first, (folder_ / "a.jpg").wstring()) << commands[i].first;
    }
    EXPECT_FALSE(Enabled(2106));
}

// Without the program's print component the print commands are disabled, and the PDF and
// PowerPoint wizards are not built: their commands are disabled for any selection, and the
// PowerPoint command, run anyway, says why it does nothing.
TEST_F(PlugInCommands, PrintAndOfficeCommandsStayDisabledAndPowerPointSaysWhy) {
    Select({0});
    for (int command : {2106, 10377, 10376, 12230, 2068, 2535, 2536}) EXPECT_FALSE(Enabled(command)) << command;
    std::vector<std::wstring> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
        shown.push_back(text);
        return IDOK;
    });
    wxCommandEvent event(wxEVT_MENU, 2536);
    frame_->ProcessWindowEvent(event);
    SetMessageBoxHandler(previous);
    EXPECT_EQ(shown, std::vector<std::wstring>{LoadResourceString(nullptr, 449)});
    EXPECT_FALSE(shown.front().empty());
}

// A picture inside an archive becomes the wallpaper through a temporary copy, which is gone
// afterwards; the archive is left as it was.
TEST_F(PlugInCommands, WallpaperOfAnArchiveMemberRemovesItsTemporaryCopy) {
    FakeDesktop desktop;
    SetWallpaperBackend(&desktop);
    const fs::path zip = folder_ / "pack.zip";
    // Written by Python's own zip module, with the picture the fixture made.
    ASSERT_EQ(std::system(("/usr/bin/python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                           "z.write(sys.argv[2],'in.jpg'); z.close()\" '" + zip.string() + "' '" +
                           (folder_ / "a.jpg").string() + "'").c_str()),
              0);
    fs::create_directories(folder_ / "run");
    ASSERT_TRUE(CArchiveFolder::InitArchiveFolders(&plugIns_, (folder_ / "run").wstring()));
    struct stat before {}, after {};
    ASSERT_EQ(::stat(zip.c_str(), &before), 0);
    const DirEntryRefCountPtr pack = manager_.GetDirEntry(zip.wstring());
    ASSERT_TRUE(pack && pack->GetFolder());
    CDirRefTable inside;
    ASSERT_EQ(pack->GetFolder()->ListItems(inside, false, false, nullptr), 1);
    ASSERT_EQ(inside.GetCount(), 1);
    ShowListing(*frame_, inside);
    Settle(3);
    frame_->GetFileListController()->SelectIdentifiersFocus({inside.GetAt(0)->GetUniqueID()}, inside.GetAt(0)->GetUniqueID());
    Settle(2);
    ASSERT_TRUE(Enabled(2178));
    const auto copies = [&] {
        int found = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder_ / "run"))
            found += entry.is_regular_file() && entry.path().filename() == "in.jpg";
        return found;
    };
    int boxes = 0;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](wxWindow*, const std::wstring&, const std::wstring&, UINT) {
        ++boxes;
        return IDOK;
    });
    wxCommandEvent event(wxEVT_MENU, 2178);
    frame_->ProcessWindowEvent(event);
    Settle(2);
    SetMessageBoxHandler(previous);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(desktop.values.wallpaper, WallpaperFilePath()) << "the desktop took the picture";
    EXPECT_EQ(copies(), 0) << "no copy of the member is left behind";
    ASSERT_EQ(::stat(zip.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    ShowListing(*frame_, items_);
    CArchiveFolder::TermArchiveFolders();
}

}  // namespace
}  // namespace PlugInCommandsWindowTest_cpp
