// The View menu's display styles and its Sort By menu are filled from the bundle's templates as
// they open: the styles tick and restyle the list, Sort By lists the file list's columns of the
// moment before the template's items, and a column chosen there becomes the list's sort field.
// Tools › Open in Photo Editor is its template with the user's editors of the moment.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/image.h>

#include "Browser/PopupMenuHook.h"
#include "Browser/ViewCommands.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserNavigationCommands.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/RequestLayerCatalog.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "FrameListing.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace PopupTemplatesWindowTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

constexpr int kModifiedDateTag = 10;  // the catalog's modification-date field

struct NoHandlers : CNotificationHandlers {
    int Handle(CNotification*) override { return 1; }
};

// A frame over a catalog made here, whose fields name the file list's columns, listing two
// pictures.
class PopupTemplates : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("popup-templates-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (folder_ / "hives").c_str(), 1);
        registry::CloseHives();
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle_, error)) << std::string(error.begin(), error.end());
        // A new catalog names its tables' fields with the catalog's texts.
        AddCatalogStrings(bundle_);
        previousBundle_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        savedHooks_ = GetDataManagerHooks();
        DataManagerHooks hooks = savedHooks_;
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        ASSERT_EQ(layer_.Start(&handlers_), 1);
        catalog_ = std::make_unique<CRequestLayerCatalog>(layer_.Requests(), (folder_ / "catalog").wstring());
        ASSERT_EQ(catalog_->CreateCatalog((folder_ / "catalog").wstring()), 513);
        manager_ = std::make_unique<CDataManager>(catalog_.get(), (folder_ / "catalog").wstring());
        manager_->SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
        for (const char* name : {"a.jpg", "b.jpg"}) {
            ASSERT_TRUE(wxImage(16, 16).SaveFile((folder_ / name).string(), wxBITMAP_TYPE_JPEG));
            items_.Add(manager_->GetDirEntry((folder_ / name).wstring()));
        }
        frame_ = new CBrowser("popup templates", L"Software\\Vyk Systems\\PopupTemplatesTest");
        frame_->AttachData(manager_.get(), nullptr, 0, nullptr);
        frame_->Show();
        ShowListing(*frame_, items_);
        Settle(5);
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        Settle(3);
        manager_.reset();
        catalog_.reset();
        layer_.Stop();
        SetDataManagerHooks(savedHooks_);
        SetDefaultResourceModule(previousBundle_);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    std::vector<MenuItem> OpenedViewPopup(const wchar_t* text) { return OpenedPopup(L"&View", text); }
    // A pop-up of a top-level menu as it opens, after the frame's hook.
    std::vector<MenuItem> OpenedPopup(const wchar_t* menu, const wchar_t* text) {
        CLumvueMenuBar* strip = nullptr;
        for (wxWindow* child : frame_->GetChildren())
            if (auto* bar = dynamic_cast<CLumvueMenuBar*>(child)) strip = bar;
        if (!strip) return {};
        const std::vector<MenuItem>& menus = strip->GetMenus().menus;
        for (size_t i = 0; i < menus.size(); ++i) {
            if (!menus[i].popup || menus[i].text != menu) continue;
            for (const MenuItem& item : strip->PrepareMenuItems(i))
                if (item.popup && item.text == text) return item.items;
        }
        return {};
    }
    static std::vector<int> Ids(const std::vector<MenuItem>& items) {
        std::vector<int> ids;
        for (const MenuItem& item : items) ids.push_back(item.separator ? -1 : item.command);
        return ids;
    }
    void Run(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        frame_->ProcessWindowEvent(event);
        Settle(5);
    }
    int SortFieldTag() {
        auto group = frame_->GetOptions()->GetFileListOptions();
        return group.Lock()->m_sortFieldTag;
    }

    fs::path folder_;
    ResourceModule bundle_;
    const ResourceModule* previousBundle_ = nullptr;
    DataManagerHooks savedHooks_;
    NoHandlers handlers_;
    RequestLayer layer_{{nullptr, 4, std::chrono::milliseconds(0), 32, std::chrono::seconds(10),
                         std::chrono::milliseconds(300)}};
    std::unique_ptr<CRequestLayerCatalog> catalog_;
    std::unique_ptr<CDataManager> manager_;
    CDirRefTable items_;
    CBrowser* frame_ = nullptr;
};

}  // namespace

TEST_F(PopupTemplates, DisplayStyleIsTheTemplatesStylesAndEachRestylesTheList) {
    const std::vector<MenuItem> styles = OpenedViewPopup(L"&Display Style");
    EXPECT_EQ(Ids(styles), (std::vector<int>{kModeThumbnailCommand, kModeIconCommand, kModeListCommand, kModeDetailsCommand,
                                             kModeTilesCommand, kModeFilmstripCommand, kModeThumbsPlusCommand, -1,
                                             kChooseDetailsCommand, kAutoSizeColumnsCommand}));
    EXPECT_TRUE(std::all_of(styles.begin(), styles.begin() + 7, [](const MenuItem& i) { return i.checkable; }));
    EXPECT_FALSE(styles.back().checkable);
    // The styles' own handlers answer them: Details ticks once chosen.
    Run(kModeDetailsCommand);
    wxUpdateUIEvent update(kModeDetailsCommand);
    frame_->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetChecked());
}

TEST_F(PopupTemplates, SortByListsTheColumnsAndAColumnChosenBecomesTheSortField) {
    const std::vector<MenuItem> sort = OpenedViewPopup(L"Sort B&y");
    ASSERT_FALSE(sort.empty());
    const std::vector<int> ids = Ids(sort);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kArrangePopupMarker), 0) << "the marker is gone";
    // The columns first, by their positions, then the template's items from its separator on.
    const auto firstTemplateItem = std::find_if(sort.begin(), sort.end(), [](const MenuItem& i) { return i.separator; });
    ASSERT_NE(firstTemplateItem, sort.begin());
    for (auto it = sort.begin(); it != firstTemplateItem; ++it) {
        EXPECT_GE(it->command, kArrangeByFirstCommand);
        EXPECT_LE(it->command, kArrangeByLastCommand);
        EXPECT_TRUE(it->checkable);
    }
    EXPECT_EQ(std::vector<int>(ids.begin() + (firstTemplateItem - sort.begin()), ids.end()),
              (std::vector<int>{-1, kSortForwardCommand, kSortBackwardCommand, -1, kCustomSortCommand,
                                kDeleteCustomSortCommand, -1, kPickSortFieldCommand}));

    // The new catalog names the modification date among the default columns; choosing it makes
    // it the list's sort field.
    const auto modified = std::find_if(sort.begin(), firstTemplateItem, [](const MenuItem& i) { return i.text == L"Date Modified"; });
    ASSERT_NE(modified, firstTemplateItem);
    Run(modified->command);
    EXPECT_EQ(SortFieldTag(), kModifiedDateTag);
    wxUpdateUIEvent update(modified->command);
    frame_->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetChecked()) << "the column sorted by shows its tick";
}

TEST_F(PopupTemplates, OpenInPhotoEditorListsTheEditorsOfTheMomentBetweenTheTemplatesItems) {
    constexpr int kConfigureEditorsCommand = 2184;
    const std::vector<MenuItem> bare = OpenedPopup(L"&Tools", L"Open in Photo Edito&r");
    EXPECT_EQ(Ids(bare), (std::vector<int>{PhotoEditorList::kDefaultEditorCommand, -1, kConfigureEditorsCommand}))
        << "no editors: the template as it is";
    // An editor added (as the editors dialog does) shows at the next opening, and its item is
    // enabled for the selected picture.
    PhotoEditorList& editors = frame_->Commands<CNavigationCommands>().PhotoEditors();
    ASSERT_TRUE(editors.Add({L"Paint", L"/usr/bin/true"}));
    const std::vector<MenuItem> listed = OpenedPopup(L"&Tools", L"Open in Photo Edito&r");
    EXPECT_EQ(Ids(listed), (std::vector<int>{PhotoEditorList::kDefaultEditorCommand, -1, kEditorMenuFirstId, -1,
                                             kConfigureEditorsCommand}));
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[2].text, L"&1 Paint");
}

}  // namespace
}  // namespace PopupTemplatesWindowTest_cpp
