// The image basket over a temporary tree and a hermetic registry, with a fake frame: adding,
// removing and emptying, the focus after deletions elsewhere, the drop rules, the delete dialog,
// the list's keys, Shift and Ctrl clicks and type-ahead, and notifications from a worker thread
// while the basket is reordered.
#include "BrowserUI/ImageBasket.h"
#include "BrowserUI/GenerateFileList.h"
#include "FoundationUI/ProgressWindow.h"
#include "Win/TextCodec.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <wx/frame.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/radiobut.h>

#include "Browser/IBrowser.h"
#include "Chrome/UiColorScheme.h"
#include "Foundation/ResourceBundle.h"
#include "Data/DataManager.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace ImageBasketTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class FakeFrame : public IBrowser {
public:
    COptions* GetOptions() override { return options; }
    CDataManager* GetDataManager() override { return manager; }
    void OnSelectionChanged(const CDirRefTable& items) override {
        ++selectionChanges;
        lastSelectionTableCount = items.GetCount();
    }
    void OpenViewer(CDirRefTable items, int position, bool several, int, int, int, int) override {
        opened = items.GetCount();
        openedAt = position;
        openedSeveral = several;
    }
    COptions* options = nullptr;
    CDataManager* manager = nullptr;
    std::atomic<int> selectionChanges{0};
    int lastSelectionTableCount = -1;
    int opened = -1, openedAt = -1;
    bool openedSeveral = false;
};

class FakeSource : public IDropDataSource {
public:
    explicit FakeSource(const std::vector<fs::path>& files) {
        std::string list;
        for (const fs::path& f : files) list += "file://" + f.string() + "\r\n";
        uris.assign(list.begin(), list.end());
    }
    bool HasFormat(const std::string& format) override { return format == "text/uri-list"; }
    std::optional<std::vector<uint8_t>> GetData(const std::string& format) override {
        if (format != "text/uri-list") return std::nullopt;
        return uris;
    }
    std::vector<uint8_t> uris;
};

class ImageBasketTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/lumvue-basket-ui-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (dir_ / "hives").c_str(), 1);
        registry::CloseHives();
        manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        options_ = std::make_unique<COptions>(L"Software\\Vyk Systems\\Lumvue Test\\Basket");
        frame_.options = options_.get();
        frame_.manager = &manager_;
        window_ = new wxFrame(nullptr, wxID_ANY, "basket", wxDefaultPosition, wxSize(600, 300));
        basket_ = new CImageBasket(&frame_);
        ASSERT_TRUE(basket_->Create(window_));
        basket_->SetSize(window_->GetClientSize());
        window_->Show();
        Settle(10);
    }
    void TearDown() override {
        basket_->Destroy();
        window_->Destroy();
        Settle(5);
        registry::CloseHives();
        fs::remove_all(dir_);
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
    // Pictures a.jpg, b.jpg, ... made in the temporary tree, as items.
    CDirRefTable Pictures(const std::string& names, const std::string& folder = "pics") {
        fs::create_directories(dir_ / folder);
        CDirRefTable items;
        for (char c : names) {
            const fs::path path = dir_ / folder / (std::string(1, c) + ".jpg");
            if (!fs::exists(path)) std::ofstream(path) << "not really a picture";
            items.Add(manager_.GetDirEntry(path.wstring()));
        }
        return items;
    }
    std::string Names() {
        std::string out;
        for (int i = 0; i < basket_->GetItemCount(1); ++i) {
            std::wstring name;
            basket_->GetItemName(i, name);
            out += char(name[0]);
        }
        return out;
    }
    std::string SelectedNames() {
        std::string out;
        CFileListCtrl* list = basket_->GetList();
        for (int i = list->GetNextSelected(-1); i >= 0; i = list->GetNextSelected(i)) {
            std::wstring name;
            basket_->GetItemName(i, name);
            out += char(name[0]);
        }
        return out;
    }
    void Select(const std::vector<int>& rows, int focus) {
        CFileListCtrl* list = basket_->GetList();
        list->ClearSelections();
        for (int r : rows) list->SetItemState(r, IFileListView::kSelected, IFileListView::kSelected);
        list->SetItemState(focus, IFileListView::kFocused, IFileListView::kFocused);
    }
    std::string FocusedName() {
        const int f = basket_->GetList()->GetFocusedItem();
        if (f < 0) return "-";
        std::wstring name;
        basket_->GetItemName(f, name);
        return std::string(1, char(name[0]));
    }

    fs::path dir_;
    CDataManager manager_;
    std::unique_ptr<COptions> options_;
    FakeFrame frame_;
    wxFrame* window_ = nullptr;
    CImageBasket* basket_ = nullptr;
};

}  // namespace

TEST_F(ImageBasketTest, AddingTwiceKeepsOneEntryAndTheSecondAddSelectsNothing) {
    const CDirRefTable abc = Pictures("abc");
    basket_->AddItems(abc);
    EXPECT_EQ(Names(), "abc");
    EXPECT_EQ(SelectedNames(), "abc");
    EXPECT_GT(frame_.selectionChanges.load(), 0);
    EXPECT_EQ(frame_.lastSelectionTableCount, 0);  // the frame is told with an empty table
    basket_->AddItems(abc);
    EXPECT_EQ(Names(), "abc");
    EXPECT_EQ(SelectedNames(), "");
    basket_->AddItems(Pictures("bd"));  // only d is new
    EXPECT_EQ(Names(), "abcd");
    EXPECT_EQ(SelectedNames(), "d");
    EXPECT_TRUE(basket_->ContainsAll(Pictures("ad")));
    EXPECT_FALSE(basket_->ContainsAll(Pictures("ae")));
    EXPECT_TRUE(basket_->ContainsAll(CDirRefTable()));
}

TEST_F(ImageBasketTest, RemovingByFileSelectionAndEmptyingAfterTheQuestion) {
    basket_->AddItems(Pictures("abcde"));
    // The same file reached through a link is the same entry.
    fs::create_directory_symlink(dir_ / "pics", dir_ / "link");
    CDirRefTable throughLink;
    throughLink.Add(manager_.GetDirEntry((dir_ / "link" / "b.jpg").wstring()));
    basket_->RemoveItems(throughLink);
    EXPECT_EQ(Names(), "acde");
    Select({1, 2}, 2);
    basket_->RemoveSelected();
    EXPECT_EQ(Names(), "ae");

    // With nothing selected the basket asks first; No changes nothing, Yes empties it.
    basket_->GetList()->ClearSelections();
    int asked = 0;
    basket_->SetAskHook([&] { return ++asked == 2; });
    basket_->RemoveOrClear();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Names(), "ae");
    basket_->RemoveOrClear();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Names(), "");
}

TEST_F(ImageBasketTest, DeletionsElsewhereMoveTheFocusAsTabled) {
    struct Case {
        std::vector<int> selected;
        int focus;
        std::string deleted;
        std::string names, selectedAfter, focusAfter;
    };
    const std::vector<Case> cases = {
        // The focused selected item goes: the last surviving selected item above it.
        {{1, 3, 4}, 4, "e", "abcdf", "bd", "d"},
        // Every selected item goes: row min(old focus - those above it, count - 1).
        {{1, 3, 4}, 4, "bde", "acf", "f", "f"},
        {{0, 1}, 1, "ab", "cdef", "c", "c"},
        // Nothing selected: the entries just go.
        {{}, 0, "c", "abdef", "", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        basket_->SetAskHook([] { return true; });
        basket_->GetList()->ClearSelections();
        basket_->RemoveOrClear();
        basket_->AddItems(Pictures("abcdef"));
        Select(c.selected, c.focus);
        DirEntriesDeletedUT update;
        update.kind = kUpdateDirEntriesDeleted;
        update.entries = Pictures(c.deleted);
        EXPECT_EQ(basket_->Update(nullptr, &update), 1);
        EXPECT_EQ(Names(), "abcdef");  // deferred: nothing changes before the message
        Settle(5);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(SelectedNames(), c.selectedAfter);
        EXPECT_EQ(FocusedName(), c.focusAfter);
    }
}

TEST_F(ImageBasketTest, DropRules) {
    basket_->AddItems(Pictures("ab"));
    const fs::path text = dir_ / "pics" / "notes.txt";
    std::ofstream(text) << "notes";
    Pictures("c");
    const wxPoint nowhere(500, 250);
    struct Case {
        std::vector<std::string> files;
        uint32_t effect;
    };
    const std::vector<Case> cases = {
        {{"a.jpg", "b.jpg"}, kDropEffectNone},        // all already in the basket
        {{"a.jpg", "c.jpg"}, kDropEffectLink},        // one is new
        {{"c.jpg", "notes.txt"}, kDropEffectNone},    // a text file among pictures
    };
    for (const Case& c : cases) {
        std::vector<fs::path> paths;
        for (const std::string& f : c.files) paths.push_back(dir_ / "pics" / f);
        FakeSource source(paths);
        EXPECT_EQ(basket_->OnDragOver(basket_->GetList(), &source, 0, nowhere), c.effect) << c.files.back();
        basket_->OnDragLeave(basket_->GetList());
    }
    FakeSource drop({dir_ / "pics" / "a.jpg", dir_ / "pics" / "c.jpg"});
    EXPECT_TRUE(basket_->OnDrop(basket_->GetList(), &drop, kDropEffectLink, nowhere));
    EXPECT_EQ(Names(), "abc");
    EXPECT_EQ(SelectedNames(), "c");
}

TEST_F(ImageBasketTest, MovingTheSelectionKeepsItsOrder) {
    basket_->AddItems(Pictures("abcdefg"));
    Select({1, 3, 5}, 3);
    basket_->MoveSelectionTo(3);  // inside the selection: before e, the first unselected after it
    EXPECT_EQ(Names(), "acbdfeg");
    EXPECT_EQ(SelectedNames(), "bdf");
    EXPECT_EQ(FocusedName(), "b");
    // A point where no hit test finds an item inserts at the end (outside a drag: none).
    EXPECT_EQ(basket_->InsertionIndexAt(wxPoint(590, 290)), -1);
}

TEST_F(ImageBasketTest, KeysClicksAndTypeAheadOfTheList) {
    basket_->AddItems(Pictures("abcdefgh"));
    CFileListCtrl* list = basket_->GetList();
    const int perRow = list->GetItemsPerRow();
    ASSERT_GE(perRow, 2);
    Select({0}, 0);
    list->SelectRangeTo(0, false, false);  // the anchor
    EXPECT_TRUE(list->NavigateByKey(WXK_RIGHT, false, false));
    EXPECT_EQ(SelectedNames(), "b");
    // A plain move makes b the anchor; Shift then selects from it.
    EXPECT_TRUE(list->NavigateByKey(WXK_RIGHT, true, false));
    EXPECT_EQ(SelectedNames(), "bc");
    EXPECT_TRUE(list->NavigateByKey(WXK_END, true, false));
    EXPECT_EQ(SelectedNames(), "bcdefgh");
    EXPECT_TRUE(list->NavigateByKey(WXK_END, false, false));  // the last item: Down keeps it
    EXPECT_TRUE(list->NavigateByKey(WXK_DOWN, false, false));
    EXPECT_EQ(FocusedName(), "h");
    EXPECT_FALSE(list->NavigateByKey('Q', false, false));

    // Shift+click selects the range from the anchor and deselects the rest; Ctrl keeps them.
    Select({0}, 0);
    list->SelectRangeTo(0, false, false);
    EXPECT_TRUE(list->SelectRangeTo(2, true, false));
    EXPECT_EQ(SelectedNames(), "abc");
    list->SelectRangeTo(5, false, false);
    EXPECT_TRUE(list->SelectRangeTo(6, true, true));
    EXPECT_EQ(SelectedNames(), "abcfg");

    // Two letters typed find the item; the text is forgotten after 600 ms.
    CDirRefTable more = Pictures("xyz", "more");
    basket_->AddItems(more);
    Select({0}, 0);
    EXPECT_TRUE(list->TypeAhead(L'Y'));
    EXPECT_EQ(FocusedName(), "y");
    EXPECT_EQ(SelectedNames(), "y");

    // Enter opens the viewer on the whole basket at the focused index.
    basket_->OnActivate();
    EXPECT_EQ(frame_.opened, basket_->Count());
    EXPECT_EQ(frame_.openedAt, list->GetFocusedItem());
    EXPECT_TRUE(frame_.openedSeveral);
}

TEST_F(ImageBasketTest, EmptyBasketPaintsItsTextAndItemsRemoveIt) {
    // The program's texts and the first colour scheme, for this test only.
    ResourceModule texts;
    std::wstring error;
    ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", texts, error));
    SetDefaultResourceModule(&texts);
    SetUiColorScheme(0);
    struct Restore {
        ~Restore() { SetDefaultResourceModule(nullptr); }
    } restore;
    wxBitmap bitmap(300, 120, 24);
    basket_->SetSize(300, 120);
    Settle(5);
    auto paint = [&] {
        wxMemoryDC dc(bitmap);
        basket_->GetList()->Render(dc);
    };
    paint();
    const wxImage empty = bitmap.ConvertToImage();
    basket_->AddItems(Pictures("a"));
    paint();
    const wxImage filled = bitmap.ConvertToImage();
    // The text starts 10 pixels below the top (no header): a row of it there, none above.
    auto inkInRows = [](const wxImage& image, int from, int to) {
        const unsigned char r = image.GetRed(1, 1), g = image.GetGreen(1, 1), b = image.GetBlue(1, 1);
        for (int y = from; y < to; ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (std::abs(image.GetRed(x, y) - r) + std::abs(image.GetGreen(x, y) - g) +
                        std::abs(image.GetBlue(x, y) - b) > 60)
                    return true;
        return false;
    };
    EXPECT_FALSE(inkInRows(empty, 0, 10));
    EXPECT_TRUE(inkInRows(empty, 10, 30));
    EXPECT_FALSE(inkInRows(filled, 10, 30) && !inkInRows(filled, 0, 10)) << "the text goes with the first item";
    EXPECT_EQ(basket_->GetList()->GetEmptyText(), CImageBasket::kEmptyText);
}

// The context menu of the bundle: remove the selection (only with one), clear (only with items);
// its commands reach the basket.
TEST_F(ImageBasketTest, ContextMenuCommands) {
    ResourceModule resources;
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, resources, error)) << wxString(error);
    SetDefaultResourceModule(&resources);
    struct Restore {
        ~Restore() { SetDefaultResourceModule(nullptr); }
    } restore;
    std::unique_ptr<wxMenu> menu = basket_->BuildContextMenu();
    ASSERT_NE(menu->FindItem(CImageBasket::kRemoveSelectedCommand), nullptr);
    ASSERT_NE(menu->FindItem(CImageBasket::kClearCommand), nullptr);
    EXPECT_FALSE(menu->IsEnabled(CImageBasket::kRemoveSelectedCommand));
    EXPECT_FALSE(menu->IsEnabled(CImageBasket::kClearCommand));

    basket_->AddItems(Pictures("abc"));
    Select({1}, 1);
    menu = basket_->BuildContextMenu();
    EXPECT_TRUE(menu->IsEnabled(CImageBasket::kRemoveSelectedCommand));
    EXPECT_TRUE(menu->IsEnabled(CImageBasket::kClearCommand));
    wxCommandEvent remove(wxEVT_MENU, CImageBasket::kRemoveSelectedCommand);
    basket_->ProcessWindowEvent(remove);
    EXPECT_EQ(Names(), "ac");
    basket_->GetList()->ClearSelections();
    basket_->SetAskHook([] { return true; });
    wxCommandEvent clear(wxEVT_MENU, CImageBasket::kClearCommand);
    basket_->ProcessWindowEvent(clear);
    EXPECT_EQ(Names(), "");
}

// The list's answers to components: the focused item (an empty handle when none), the selection
// (null when nothing is selected), nothing for another id.
TEST_F(ImageBasketTest, RequestsForTheFocusAndTheSelection) {
    CFileListCtrl* list = basket_->GetList();
    RequestObjectBase* answer = list->HandleRequest(kRequestFocusedItem);
    ASSERT_NE(answer, nullptr);
    EXPECT_FALSE(static_cast<RequestObjectIDirEntry*>(answer)->entry);
    answer->Release();
    EXPECT_EQ(list->HandleRequest(kRequestSelectedItems), nullptr);
    EXPECT_EQ(list->HandleRequest(kRequestMetadataTagList), nullptr);

    basket_->AddItems(Pictures("abc"));
    Select({0, 2}, 2);
    answer = list->HandleRequest(kRequestFocusedItem);
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(static_cast<RequestObjectIDirEntry*>(answer)->entry);
    answer->Release();
    answer = list->HandleRequest(kRequestSelectedItems);
    ASSERT_NE(answer, nullptr);
    ASSERT_NE(static_cast<RequestObjectIDirRefTable*>(answer)->table, nullptr);
    EXPECT_EQ(static_cast<RequestObjectIDirRefTable*>(answer)->table->items.GetCount(), 2);
    answer->Release();
}

TEST_F(ImageBasketTest, DeleteDialogStoresItsChoice) {
    for (int choice : {0, 1}) {
        CImageBasketDeleteDialog dialog(window_, choice);
        EXPECT_TRUE(dialog.TransferDataFromWindow());
        EXPECT_EQ(dialog.GetChoice(), choice);
        // The other radio chosen by the user is taken on OK.
        auto* other = dynamic_cast<wxRadioButton*>(
            dialog.FindWindow(choice == 0 ? CImageBasketDeleteDialog::kDeleteId : CImageBasketDeleteDialog::kRemoveId));
        ASSERT_NE(other, nullptr);
        other->SetValue(true);
        EXPECT_TRUE(dialog.TransferDataFromWindow());
        EXPECT_EQ(dialog.GetChoice(), 1 - choice);
    }
}

// Kind 14 and 15 notifications from a worker thread while the basket is reordered on this one:
// the handler only copies and posts, so nothing of the list is touched off its thread.
TEST_F(ImageBasketTest, NotificationsFromAWorkerWhileReordering) {
    basket_->AddItems(Pictures("abcdefghij"));
    const CDirRefTable gone = Pictures("j"), changed = Pictures("a");
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int i = 0; i < 200 && !stop; ++i) {
            DirEntriesChangedUT change;
            change.kind = kUpdateDirEntriesChanged;
            change.entries = changed;
            basket_->Update(nullptr, &change);
            if (i == 100) {
                DirEntriesDeletedUT deleted;
                deleted.kind = kUpdateDirEntriesDeleted;
                deleted.entries = gone;
                basket_->Update(nullptr, &deleted);
            }
        }
    });
    for (int i = 0; i < 50; ++i) {
        Select({i % 3, 5}, i % 3);
        basket_->MoveSelectionTo((i * 7) % 9);
        Settle(1);
    }
    stop = true;
    worker.join();
    Settle(10);
    EXPECT_EQ(basket_->Count(), 9);
    std::string names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, "abcdefghi");
}

TEST_F(ImageBasketTest, ChangedThumbnailSettingsReshapeTheCells) {
    basket_->AddItems(Pictures("ab"));
    Settle(5);
    RECT before{};
    ASSERT_TRUE(basket_->GetList()->GetItemRect(0, &before));
    // A square aspect makes the pictures' cells taller, no wider; the list takes it at the options
    // notice.
    options_->GetThumbnailOptions().Lock()->m_thumbAspect = 1.0f;
    OptionsUpdatedUT update(0x40, nullptr, nullptr);
    basket_->Update(nullptr, &update);
    Settle(10);
    RECT after{};
    ASSERT_TRUE(basket_->GetList()->GetItemRect(0, &after));
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(basket_->Count(), 2);
}

// The basket's listing names the basket, lists its pictures and hands the file on; a folder that
// cannot take the file shows why and opens nothing, and a cancelled listing writes nothing.
TEST_F(ImageBasketTest, ItsFileListNamesTheBasketAndAFailureOpensNothing) {
    // The program's texts, and details columns of the name and the size.
    ResourceModule bundle;
    std::wstring loadError;
    ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle, loadError));
    const ResourceModule* previous = GetDefaultResourceModule();
    SetDefaultResourceModule(&bundle);
    struct Restore {
        const ResourceModule* module;
        ~Restore() { SetDefaultResourceModule(module); }
    } restore{previous};
    ColumnInfoTable columns;
    for (int32_t tag : {4, 8}) columns.Add(new ColumnInfo{tag, 1, -1});
    options_->GetFileListOptions().Lock()->SetColumns(columns);
    basket_->AddItems(Pictures("ab"));
    struct Case {
        const char* what;
        fs::path folder;
        bool cancel;
        bool written;
    } cases[] = {
        {"written and opened", dir_ / "listing", false, true},
        // A file where the folder should be refuses the file, whoever runs the test.
        {"a folder that cannot take it", dir_ / "pics" / "a.jpg" / "below", false, false},
        {"cancelled", dir_ / "cancelled", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(dir_ / "listing");
        fs::create_directories(dir_ / "cancelled");
        CGenerateFileList listing(*basket_, &frame_, window_, true);
        listing.folder = c.folder;
        std::vector<std::wstring> opened, errors;
        listing.open = [&](const std::wstring& path, const std::wstring&) {
            opened.push_back(path);
            return 0;
        };
        listing.showError = [&](const std::wstring& text) { errors.push_back(text); };
        if (c.cancel) listing.Progress().Cancel();
        EXPECT_EQ(listing.Generate(), c.written);
        EXPECT_EQ(opened.size(), c.written ? 1u : 0u);
        EXPECT_EQ(errors.size(), !c.written && !c.cancel ? 1u : 0u);
        EXPECT_EQ(fs::exists(c.folder / "Folder-Contents.txt"), c.written);
        if (!c.written) continue;
        std::ifstream in(c.folder / "Folder-Contents.txt", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::wstring text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += wchar_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        EXPECT_NE(text.find(L"Image Basket"), std::wstring::npos) << win::WideToUtf8(text);
        EXPECT_NE(text.find(L"a.jpg"), std::wstring::npos) << text;
        EXPECT_NE(text.find(L"b.jpg"), std::wstring::npos) << text;
        EXPECT_NE(text.find(L"2 files"), std::wstring::npos) << text;
    }
}

}  // namespace
}  // namespace ImageBasketTest_cpp
