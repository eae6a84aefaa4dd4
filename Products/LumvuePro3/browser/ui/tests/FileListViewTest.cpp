// The file list's visible rows as the ordered scan asks for them: positions in the table the
// list was given, as runs, and only when they changed.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "BrowserUI/FileListView.h"
#include "Data/DirEntry.h"
#include "WindowTesting.h"

TEST(FileListView, VisibleRangesFollowTheScroll) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(400, 300));
    auto* list = new CFileListView(frame, 160, 120);
    frame->Show();
    // Given in reverse: the list shows f000 first, which stands last in the table.
    constexpr int kItems = 200;
    CDirRefTable items;
    for (int i = kItems - 1; i >= 0; --i) {
        wchar_t name[16];
        swprintf(name, 16, L"f%03d.jpg", i);
        items.Add(DirEntryRefCountPtr(new CDirEntry(std::wstring(L"/photos/") + name, FindData{name})));
    }
    list->SetItems(items);
    list->Refresh();
    Settle(10);

    CVisibleRangeArray ranges;
    ASSERT_TRUE(list->TakeVisibleRanges(ranges));
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].last, kItems - 1) << "the first rows are the table's last items";
    EXPECT_GT(ranges[0].first, kItems - 20) << "only a few rows show";
    EXPECT_FALSE(list->TakeVisibleRanges(ranges)) << "nothing changed since";
    EXPECT_EQ(CFileListView::VisibleRangeCallback(list, ranges), 0);

    list->EnsureVisible(150);  // row 150 is f150, at position 49
    Settle(10);
    ASSERT_EQ(CFileListView::VisibleRangeCallback(list, ranges), 1);
    ASSERT_FALSE(ranges.empty());
    EXPECT_LE(ranges.front().first, 49);
    EXPECT_GE(ranges.back().last, 49);
    EXPECT_LT(ranges.back().last, kItems - 1);

    list->SetItems(CDirRefTable());  // a new listing forgets the old rows
    EXPECT_FALSE(list->TakeVisibleRanges(ranges));
    frame->Destroy();
    Settle(3);
}
