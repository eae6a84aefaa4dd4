// The plain file list's label editing over files of a temporary folder: a name shown without its
// extension keeps it, Escape closes the editor, and an unchanged name opens the editor again.
#include "FileListUI/FileListCtrl.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <wx/app.h>
#include <wx/frame.h>

#include "BrowserNavigationUI/ListViewEdit.h"
#include "Data/DataManager.h"
#include "FileListUI/FileListControllerBase.h"
#include "Data/ImageCache.h"
#include "Options/Options.h"
#include "WindowTesting.h"

namespace fs = std::filesystem;

namespace {

class EditFrame : public IFileListFrame {
public:
    EditFrame() : options(L"Software\\LumvueTest\\EditFrame"), cache(nullptr, 16ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CDataManager* GetDataManager() override { return &manager; }
    CImageCache* GetImageCache() override { return &cache; }
    COptions options;
    CImageCache cache;
    CDataManager manager;
};

// Shows its items by name without the extension and renames the files themselves.
class Renamer : public CFileListControllerBase {
public:
    explicit Renamer(EditFrame& frame) : CFileListControllerBase(&frame, frame.options.GetFileListOptions(), 0), m_frame(frame) {}
    void DrawItemOverlays(int, wxDC&, const wxRect&, BOOL) override {}
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }
    void OnBeginDrag() override {}
    int GetViewStyle() override { return kThumbnails; }
    BOOL GetShowLabels() override { return 1; }
    BOOL CanRename(int) override { return 1; }
    void GetItemName(int index, std::wstring& out) override {
        const std::wstring name = GetItem(index)->GetName();
        out = name.substr(0, name.rfind(L'.'));
    }
    BOOL RenameItem(int index, const std::wstring& name) override {
        const fs::path from(GetItem(index)->GetPath());
        std::error_code error;
        fs::rename(from, from.parent_path() / name, error);
        if (error) return 0;
        CDirRefTable items;
        items.Add(m_frame.manager.GetDirEntry((from.parent_path() / name).wstring()));
        SetItems(items);
        ++renames;
        return 1;
    }
    int renames = 0;

private:
    EditFrame& m_frame;
};

}  // namespace

TEST(FileListCtrlLabels, RenameKeepsTheHiddenExtensionAndEscapeCloses) {
    char tmpl[] = "/tmp/lumvue-labels-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    std::ofstream(dir / "photo.jpg") << "x";
    EditFrame frame;
    auto* window = new wxFrame(nullptr, wxID_ANY, "labels", wxDefaultPosition, wxSize(400, 300));
    Renamer controller(frame);
    CDirRefTable items;
    items.Add(frame.manager.GetDirEntry((dir / "photo.jpg").wstring()));
    controller.SetItems(items);
    auto* list = new CFileListCtrl(window, wxID_ANY, &controller, false);
    list->SetSingleSelection(false);
    list->SetCellSize(wxSize(120, 120));
    controller.SetList(list, list);
    list->UpdateItemCount(0);
    window->Show();
    Settle(5);

    ASSERT_TRUE(list->EditLabel(0));
    ASSERT_NE(list->LabelEditor(), nullptr);
    EXPECT_EQ(list->LabelEditor()->GetValue(), "photo");
    list->LabelEditor()->SetValue("trip");
    EXPECT_TRUE(list->EndLabelEdit(false));
    EXPECT_TRUE(fs::exists(dir / "trip.jpg"));
    EXPECT_FALSE(fs::exists(dir / "photo.jpg"));
    Settle(5);
    EXPECT_EQ(list->LabelEditor(), nullptr) << "a rename that worked opens nothing again";

    // Escape closes the editor and renames nothing.
    ASSERT_TRUE(list->EditLabel(0));
    list->LabelEditor()->SetValue("other");
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    list->LabelEditor()->GetEventHandler()->ProcessEvent(escape);
    Settle(5);
    EXPECT_EQ(list->LabelEditor(), nullptr);
    EXPECT_EQ(controller.renames, 1);

    // Enter without a change, or a name the checks refuse, opens the editor again.
    list->FocusItem(0);
    ASSERT_TRUE(list->EditLabel(0));
    EXPECT_FALSE(list->EndLabelEdit(false));
    Settle(10);
    ASSERT_NE(list->LabelEditor(), nullptr);
    EXPECT_TRUE(list->EndLabelEdit(true) == false);
    EXPECT_EQ(controller.renames, 1);

    controller.SetList(nullptr, nullptr);
    window->Destroy();
    Settle(5);
    fs::remove_all(dir);
}
