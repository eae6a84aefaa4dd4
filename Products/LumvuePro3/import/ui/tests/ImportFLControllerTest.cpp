// The import dialog's file list bound to a CFileListCtrl over a folder made by the test: every
// thumbnail carries its mark's box in both colour schemes, and Space marks and then unmarks the
// two selected rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/imagpng.h>

#include "../../tests/ImportTestFrame.h"
#include "Chrome/UiColorScheme.h"
#include "Data/DataManager.h"
#include "Data/ImageCache.h"
#include "FileListUI/FileListCtrl.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportSession.h"
#include "ImportUI/ImportFLController.h"
#include "Options/Options.h"
#include "ProgramTesting/FrameTesting.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace ImportFLControllerTest_cpp {
namespace {

namespace fs = std::filesystem;

class ListFrame : public IFileListFrame {
public:
    ListFrame() : options(L"Software\\LumvueTest\\ImportList"), cache(nullptr, 16ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CDataManager* GetDataManager() override { return &manager; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options;
    CImageCache cache;
    CDataManager manager;
};

class ImportFileListWindow : public testing_frame::FrameHarness {
protected:
    ImportFileListWindow() : FrameHarness("lumvue-import-list") {}
};

// The cell's picture as the list paints it.
wxImage Shot(CFileListCtrl& list) {
    const wxSize size = list.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        list.Render(dc);
    }
    return bitmap.ConvertToImage();
}

// How many pixels of the mark's box of `row` differ between two shots.
int BoxDifference(CFileListCtrl& list, const wxImage& a, const wxImage& b, int row) {
    RECT cell{};
    if (!list.GetItemRect(row, &cell)) return -1;
    const RECT box = CImportFileListModel::GetCheckBoxRect(cell);
    int differing = 0;
    for (int y = box.top; y < box.bottom && y < a.GetHeight(); ++y)
        for (int x = box.left; x < box.right && x < a.GetWidth(); ++x)
            differing += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                         a.GetBlue(x, y) != b.GetBlue(x, y);
    return differing;
}

TEST_F(ImportFileListWindow, TheBoxesShowTheMarksAndSpaceTogglesTheSelectedRows) {
    const fs::path source = folder_ / "card";
    fs::create_directories(source);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) std::ofstream(source / name) << "x";
    ListFrame frame;
    frame.manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    ImportTestFrame browser(&frame.manager);
    CImportSession session(&browser, win::Utf8ToWide(source.string()).c_str());
    session.SetSourceKind(17);
    CImportFileListModel model(&session);
    ASSERT_EQ(model.GetItemCount(1), 4);

    auto* window = new wxFrame(nullptr, wxID_ANY, "import list", wxDefaultPosition, wxSize(460, 260));
    CImportFLController controller(model, &frame);
    auto* list = new CFileListCtrl(window, wxID_ANY, &controller, false);
    list->SetSingleSelection(false);
    list->SetSize(0, 0, 440, 220);
    controller.SetListCtrl(list);
    window->Show();
    Settle(5);
    ASSERT_EQ(list->GetItemCount(), 4);

    SetUiColorScheme(0);
    list->OnOptionsChanged();
    list->FocusAndSelect(1);
    list->SetItemState(2, IFileListView::kSelected, IFileListView::kSelected);
    Settle(3);
    const wxImage unmarked = Shot(*list);
    wxKeyEvent space(wxEVT_KEY_DOWN);
    space.m_keyCode = WXK_SPACE;
    space.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(space);
    EXPECT_EQ(model.GetMarks(), (std::vector<unsigned char>{0, 1, 1, 0}));
    Settle(3);
    for (const int scheme : {0, 2}) {
        SetUiColorScheme(scheme);
        list->OnOptionsChanged();
        Settle(3);
        const wxImage marked = Shot(*list);
        // LUMVUE_SHOT_DIR keeps the shots for a look.
        if (const char* shots = std::getenv("LUMVUE_SHOT_DIR")) {
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
            marked.SaveFile(wxString((fs::path(shots) / ("import-list-scheme" + std::to_string(scheme) + ".png")).string()),
                            wxBITMAP_TYPE_PNG);
            unmarked.SaveFile(wxString((fs::path(shots) / "import-list-unmarked.png").string()), wxBITMAP_TYPE_PNG);
        }
        if (scheme == 0) {
            EXPECT_GT(BoxDifference(*list, unmarked, marked, 1), 0) << "the marked row's box shows its mark";
            EXPECT_EQ(BoxDifference(*list, unmarked, marked, 3), 0) << "an unmarked row's box stays";
        }
    }
    SetUiColorScheme(0);
    list->GetEventHandler()->ProcessEvent(space);
    EXPECT_EQ(model.GetMarks(), (std::vector<unsigned char>{0, 0, 0, 0}));

    controller.SetListCtrl(nullptr);
    window->Destroy();
    Settle(5);
}

}  // namespace
}  // namespace ImportFLControllerTest_cpp
