// The image-list table: its six kinds, the process's lists 4 and 5 shared by every table, and
// lists that stay alive while a list control still shows them.
#include "BrowserNavigationUI/FileListImageLists.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include <memory>

#include "WindowTesting.h"

namespace FileListImageListsTest_cpp {
namespace {
namespace {

std::unique_ptr<wxImageList> MakeList(int size) { return std::make_unique<wxImageList>(size, size, true, 4); }

TEST(FileListImageLists, SixKindsAndNoneOutside) {
    CFileListImageLists table;
    EXPECT_FALSE(table.Find(-1));
    EXPECT_FALSE(table.Find(6));
    struct {
        int32_t kind, value;
        bool systemLists;
    } const kinds[] = {{0, 0, false}, {1, 1, true}, {2, 3, true}, {3, 0, true}, {4, 0, false}, {5, 1, false}};
    for (const auto& k : kinds) {
        const auto entry = table.Find(k.kind);
        ASSERT_TRUE(entry) << k.kind;
        EXPECT_EQ(entry->GetKind(), k.kind);
        EXPECT_EQ(entry->GetValue(), k.value) << k.kind;
        if (k.systemLists) {
            EXPECT_NE(entry->GetList(true), entry->GetList(false)) << "large and small icons, kind " << k.kind;
            EXPECT_EQ(entry->GetList(true), table.Find(1)->GetList(true));
        }
    }
    auto thumbnails = MakeList(96);
    wxImageList* raw = thumbnails.get();
    table.SetThumbnailList(std::move(thumbnails));
    EXPECT_EQ(table.Find(0)->GetList(true), raw);
    EXPECT_EQ(table.Find(0)->GetList(false), raw);
}

TEST(FileListImageLists, ListsFourAndFiveAreTheProcesssOwn) {
    CFileListImageLists first, second;
    auto list4 = MakeList(64);
    wxImageList* raw4 = list4.get();
    first.SetList4(std::move(list4));
    EXPECT_EQ(second.Find(4)->GetList(true), raw4);
    EXPECT_EQ(second.Find(4)->GetList(false), raw4);
    second.SetList5(MakeList(32));
    EXPECT_EQ(first.Find(5)->GetList(true), second.Find(5)->GetList(true));
    // Each table's thumbnail list is its own.
    first.SetThumbnailList(MakeList(96));
    EXPECT_EQ(second.Find(0)->GetList(true), nullptr);
}

TEST(FileListImageLists, AListStaysWhileAControlShowsIt) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "lists", wxPoint(0, 0), wxSize(300, 200));
    auto* control = new wxListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200), wxLC_ICON);
    frame->Show();
    std::weak_ptr<wxImageList> watch;
    {
        auto kept = std::make_unique<CFileListImageLists>();
        std::shared_ptr<wxImageList> shown;
        {
            CFileListImageLists other;
            auto list4 = MakeList(48);
            list4->Add(wxBitmap(48, 48));
            other.SetList4(std::move(list4));
            // The control shows list 4 through the kept table; the other table goes.
            shown = kept->Find(4)->ShareList(true);
            control->SetImageList(shown.get(), wxIMAGE_LIST_NORMAL);
            control->InsertItem(0, "a", 0);
        }
        watch = shown;
        control->Refresh();
        Settle();
        ASSERT_FALSE(watch.expired());
        EXPECT_EQ(control->GetImageList(wxIMAGE_LIST_NORMAL)->GetImageCount(), 1);
        // Replaced in a table, the old list lives on for the control that holds it.
        kept->SetList4(MakeList(48));
        EXPECT_FALSE(watch.expired());
        control->Refresh();
        Settle();
        control->SetImageList(kept->Find(4)->GetList(true), wxIMAGE_LIST_NORMAL);
        shown.reset();
        EXPECT_TRUE(watch.expired());
        watch = kept->Find(4)->ShareList(true);
        control->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
    }
    // The last table let the shared lists go.
    EXPECT_EQ(CFileListImageLists::LiveTables(), 0);
    EXPECT_TRUE(watch.expired());
    frame->Destroy();
    Settle(3);
}

TEST(FileListImageLists, TheApplicationsShutDownDropsWhatIsLeft) {
    auto table = std::make_unique<CFileListImageLists>();
    table->SetList5(MakeList(16));
    std::weak_ptr<wxImageList> watch = table->Find(5)->ShareList(false);
    CFileListImageLists::ReleaseSharedLists();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(table->Find(5)->GetList(true), nullptr);
    // The system lists come again for a table made afterwards.
    table.reset();
    CFileListImageLists again;
    EXPECT_NE(again.Find(2)->GetList(true), nullptr);
}

}  // namespace
}  // namespace
}  // namespace FileListImageListsTest_cpp
