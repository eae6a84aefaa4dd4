// The Edit menu's category menu over a small real catalog: it lists the catalog's categories as it
// opens, ticks those every selected file has, and its commands give a category to the selection,
// take it away again, and take every category away (read back through the catalog).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "AppInterface/ILumvueApp.h"
#include "BrowserTrees/CategoryTree.h"
#include "BrowserUI/Browser.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListController.h"
#include "FrameListing.h"
#include "RealCatalog.h"
#include "WindowTesting.h"

namespace CategoryMenuWindowTest_cpp {
namespace {
namespace {

using Node = CCategoryTree::CCategoryTreeNode;

// Opens the category menu of a real browser frame and runs its commands on two selected files,
// then asks the catalog which of them carry the category. The application object hands the frame a
// category tree built from the same catalog, so menu, tree and stored assignments can be compared.
// Commands and their enabled and ticked states travel as ordinary window events through the frame.
// Menus have to be opened before a command is looked up, because the numbers are found in the
// opened items.
const std::wstring kKey = L"Software\\Vyk Systems\\CategoryMenuTest";

// A file item whose catalog asset is known.
struct AssetItem : CDirEntry {
    AssetItem(const std::wstring& name, int64_t asset) : CDirEntry(L"/c/" + name, FindData{name, 0u}), asset(asset) {}
    // Answers the id given at construction whatever the argument, so the item stands for a known
    // catalog row.
    int64_t GetAssetID(bool) override { return asset; }
    int64_t asset;
};

// The least application a frame needs here: it reports a single frame, opens no others and hands
// out the one prepared tree whichever data manager is passed.
struct CategoryApp : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    std::shared_ptr<CCategoryTree> GetCategoryTree(CDataManager*, bool) override { return tree; }
    std::shared_ptr<CCategoryTree> tree;
};

// Looks at the top level only. The pointer leads into the vector passed in and is valid only as
// long as that vector is.
const MenuItem* FindPopup(const std::vector<MenuItem>& items, const std::wstring& text) {
    for (const MenuItem& item : items)
        if (item.popup && item.text == text) return &item;
    return nullptr;
}

class CategoryMenu : public testing::Test {
protected:
    void SetUp() override {
        // The tree is ready before the application is registered and the frame created, so a
        // request for it does not find a null pointer.
        app_.tree = CCategoryTree::Build(real_.manager.get());
        ASSERT_TRUE(app_.tree);
        places_ = app_.tree->FindChildByName(nullptr, L"Places");
        ASSERT_TRUE(places_);
        rome_ = app_.tree->AddCategory(places_, L"Rome", 0);
        ASSERT_TRUE(rome_);
        SetLumvueApp(&app_);
        frame_ = new CBrowser("categories", kKey);
        frame_->AttachData(real_.manager.get(), nullptr, 0, nullptr);
        frame_->Show();
        for (const wchar_t* name : {L"p0.jpg", L"p1.jpg"}) {
            const int64_t asset = real_.Asset(name);
            assets_.push_back(asset);
            items_.Add(DirEntryRefCountPtr(new AssetItem(name, asset)));
        }
        ShowListing(*frame_, items_);
        Settle(5);
        std::vector<int32_t> ids;
        // Selection goes by the items' unique ids, so it has to follow the listing. The first item
        // also gets the focus.
        for (int i = 0; i < items_.GetCount(); ++i) ids.push_back(items_.GetAt(i)->GetUniqueID());
        frame_->GetFileListController()->SelectIdentifiersFocus(ids, ids.front());
        Settle(3);
    }
    void TearDown() override {
        // The list is emptied while the frame still exists, and the application stays registered
        // until the frame has been destroyed, so that closing code can still call it.
        ShowListing(*frame_, CDirRefTable());
        frame_->Destroy();
        Settle(3);
        SetLumvueApp(nullptr);
    }
    // The category pop-up of the Edit menu as it opens.
    std::vector<MenuItem> OpenCategories() {
        // Finds the menu strip among the frame's direct children and prepares its Edit menu as if
        // it were being opened. The result is empty when the strip, the Edit menu or the
        // Categories pop-up is absent.
        CLumvueMenuBar* strip = nullptr;
        for (wxWindow* child : frame_->GetChildren())
            if (auto* bar = dynamic_cast<CLumvueMenuBar*>(child)) strip = bar;
        if (!strip) return {};
        const std::vector<MenuItem>& menus = strip->GetMenus().menus;
        for (size_t i = 0; i < menus.size(); ++i)
            if (menus[i].popup && menus[i].text == L"&Edit") {
                const std::vector<MenuItem> edit = strip->PrepareMenuItems(i);
                const MenuItem* categories = FindPopup(edit, L"Categories");
                // The items are copied out, because `edit` ends with this function.
                return categories ? categories->items : std::vector<MenuItem>{};
            }
        return {};
    }
    // Searches depth first and matches commands only; a pop-up with the same text is entered but
    // not returned. 0 means not found, so it cannot serve as a real command here.
    int CommandOf(const std::vector<MenuItem>& items, const std::wstring& text) {
        for (const MenuItem& item : items) {
            if (!item.popup && item.text == text) return item.command;
            if (item.popup)
                if (const int found = CommandOf(item.items, text)) return found;
        }
        return 0;
    }
    // How many selected files the catalog gives the category.
    int Carrying(const Node* node) {
        int count = 0;
        for (int64_t asset : assets_) {
            std::vector<int64_t> ids;
            real_.catalog->GetAssetCategories(asset, ids);
            // The comparison adds 0 or 1, so a file counts once even if the catalog listed the
            // category twice for it.
            count += std::count(ids.begin(), ids.end(), node->GetCategory()->GetID()) > 0;
        }
        return count;
    }
    // First is whether the command is enabled, second whether it is ticked, as the frame's update
    // handlers leave the event.
    std::pair<bool, bool> State(int command) {
        wxUpdateUIEvent event(command);
        frame_->ProcessWindowEvent(event);
        return {event.GetEnabled(), event.GetChecked()};
    }
    void Run(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        frame_->ProcessWindowEvent(event);
        Settle(5);
    }

    // Declared before app_ and so destroyed after it: the tree app_ holds was built on this
    // catalog's manager.
    RealCatalog real_;
    CategoryApp app_;
    Node* places_ = nullptr;
    Node* rome_ = nullptr;
    CBrowser* frame_ = nullptr;
    CDirRefTable items_;
    std::vector<int64_t> assets_;
};

}  // namespace

TEST_F(CategoryMenu, TheEditMenusCategoriesGiveAndTakeACategory) {
    std::vector<MenuItem> menu = OpenCategories();
    ASSERT_FALSE(menu.empty()) << "the category menu lists the catalog's categories";
    const int rome = CommandOf(menu, L"Rome");
    ASSERT_GE(rome, kCategoryMenuFirstCommand);
    ASSERT_LE(rome, kCategoryMenuLastCommand);
    EXPECT_NE(CommandOf(menu, L"Places"), 0);
    EXPECT_EQ(menu.back().command, kAllCategoriesCommand) << "outside the view-by menu it ends with Remove All";
    EXPECT_EQ(frame_->MenuMaps().categoryCommands.at(rome), rome_->GetCategory()->GetID());
    EXPECT_EQ(State(rome), std::pair(true, false));

    Run(rome);
    EXPECT_EQ(Carrying(rome_), 2) << "both selected files have it";
    // The menu is opened anew and the command looked up again, since a number from an earlier
    // opening need not still belong to Rome.
    menu = OpenCategories();
    EXPECT_EQ(State(CommandOf(menu, L"Rome")), std::pair(true, true)) << "ticked: every selected file has it";

    Run(CommandOf(menu, L"Rome"));
    EXPECT_EQ(Carrying(rome_), 0) << "chosen again, it is taken away";

    // Gives the category back first, so that Remove All has something to take away.
    Run(CommandOf(OpenCategories(), L"Rome"));
    ASSERT_EQ(Carrying(rome_), 2);
    Run(kAllCategoriesCommand);
    EXPECT_EQ(Carrying(rome_), 0) << "Remove All Categories";
}

TEST_F(CategoryMenu, WithoutASelectionTheCategoryCommandsAreDisabled) {
    frame_->GetFileListController()->SelectIdentifiersFocus({}, -1);
    Settle(3);
    const std::vector<MenuItem> menu = OpenCategories();
    const int rome = CommandOf(menu, L"Rome");
    ASSERT_NE(rome, 0);
    EXPECT_FALSE(State(rome).first);
    EXPECT_FALSE(State(kAllCategoriesCommand).first);
    // Sent although it is disabled: the handler itself must also cope with an empty selection and
    // assign nothing.
    Run(rome);
    EXPECT_EQ(Carrying(rome_), 0);
}

}  // namespace
}  // namespace CategoryMenuWindowTest_cpp
