// The import dialog over a folder of made JPEGs in the test's own process: the thumbnails with
// their marks, the marked count and Import, the copy of the marked files through the progress
// window on the background engine, a destination that cannot be made, a disc's delete box, a
// rename template made in the templates' editor and the files imported under it, and Escape,
// after which the dialog deletes its session (ASan sees a leak or a second delete).
// Light and dark shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <thread>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BackgroundFixture.h"
#include "BatchBackground/BackgroundEngine.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DataManager.h"
#include "Data/WiaController.h"
#include "DataTesting/WiaFake.h"
#include "Data/ImageCache.h"
#include "FakeCatalog.h"
#include "FileList/FileListFrame.h"
#include "FileListUI/FileListCtrl.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLib/DIBManager.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "Import/ImportFolders.h"
#include "Import/ImportSession.h"
#include "ImportTestFrame.h"
#include "ImportUI/ImportDialog.h"
#include "ImportUI/ImportDialogPlacement.h"
#include "ImportUI/ImportFolderBox.h"
#include "ImportUI/ImportSmallDlg.h"
#include "ImportUI/RenameTemplatesEditorDlg.h"
#include "ImportUI/SettingNameDlg.h"
#include "ImportWindowTesting.h"
#include "ModalTesting.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace ImportDialogTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_frame::Pump;
using testing_frame::PumpUntil;

constexpr int kPictures = 30;

// The frame over the test's window, which the progress window stands over and, when that window
// is not active at the end, asks for the user's attention.
class DialogFrame : public ImportScanFrame {
public:
    DialogFrame(CDataManager* data, wxWindow* window) : ImportScanFrame(data), m_window(window) {}
    wxWindow* GetFrameWnd() override { return m_window; }

private:
    wxWindow* m_window;
};

// An import task of the engine that runs until the test ends it, and counts its activations.
class ImportGate : public bgtest::GateTask {
public:
    using GateTask::GateTask;
    bool Activate() override {
        ++activations;
        return true;
    }
    std::atomic<int> activations{0};
};

// What the file list reads through its frame: the options, the catalog and the image cache.
class ListFrame : public IFileListFrame {
public:
    ListFrame(COptions* options, CDataManager* data) : m_options(options), m_data(data), m_cache(nullptr, 16ull << 20) {}
    COptions* GetOptions() override { return m_options; }
    CDataManager* GetDataManager() override { return m_data; }
    CImageCache* GetImageCache() override { return &m_cache; }

private:
    COptions* m_options;
    CDataManager* m_data;
    CImageCache m_cache;
};

class ImportDialogWindow : public import_testing::CardFixture {
protected:
    ImportDialogWindow() : CardFixture("lumvue-import-dialog") {}
    void SetUp() override {
        CardFixture::SetUp();
        m_dest = folder_ / "photos" / "new";
        import_testing::MakeJpegs(m_source, kPictures, 64, 48, 0);
        m_window = import_testing::MakeFrameWithImportPane(m_bar, wxPoint(20, 20), wxSize(700, 500));
        m_frame = std::make_unique<DialogFrame>(&m_data, m_window);
        m_options = std::make_unique<COptions>(L"Software\\LumvueTest\\ImportDialog");
        m_listFrame = std::make_unique<ListFrame>(m_options.get(), &m_data);
        m_previous = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT type) {
            m_messages.push_back({text, type});
            return IDOK;
        });
    }
    void TearDown() override {
        delete m_dialog;
        SetMessageBoxHandler(m_previous);
        // An import still running ends before the engine goes.
        if (CImportSmallDlg* progress = FindProgress()) {
            progress->GetSession()->Cancel();
            EXPECT_TRUE(PumpUntil([&] { return m_engine->GetTaskIds(kImportTaskType).empty(); }, 60s));
            // A finished import's window stays until the user closes it.
            if ((progress = FindProgress())) progress->Destroy();
            EXPECT_TRUE(PumpUntil([&] { return FindProgress() == nullptr; }));
        }
        CardFixture::TearDown();
    }
    CImportSmallDlg* FindProgress() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<CImportSmallDlg*>(window))
                if (!progress->IsBeingDeleted()) return progress;
        return nullptr;
    }

    // The dialog as OpenImportDialog makes it: the session listed on a worker of its own, then
    // the window, shown.
    void Open(int sourceKind, std::wstring source = {}, int count = kPictures) {
        if (source.empty()) source = win::Utf8ToWide(m_source.string());
        m_dialog = new CImportDialog(m_frame.get(), sourceKind, m_bar, CLumvueStatusBar::kImportPane);
        bool listed = false;
        std::thread prepare([&] { listed = m_dialog->CreateSession(source); });
        prepare.join();
        ASSERT_TRUE(listed);
        ASSERT_TRUE(m_dialog->Build(m_window, m_options.get(), m_listFrame.get()));
        m_dialog->SetEngine(m_engine.get());
        m_dialog->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_dialog->GetList()->GetItemCount() == count; }));
    }
    wxString Count() { return m_dialog->FindWindow(CImportDialog::kCountId)->GetLabel(); }
    bool ImportEnabled() { return m_dialog->FindWindow(wxID_OK)->IsEnabled(); }
    // Marks rows 0 to 2 with Space: two selected together, then the third alone.
    void MarkThree() {
        CFileListCtrl* list = m_dialog->GetList();
        list->SetFocus();
        list->FocusAndSelect(0);
        list->SetItemState(1, IFileListView::kSelected, IFileListView::kSelected);
        wxKeyEvent space(wxEVT_KEY_DOWN);
        space.m_keyCode = WXK_SPACE;
        space.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(space);
        list->FocusAndSelect(2);
        list->GetEventHandler()->ProcessEvent(space);
    }
    size_t Imported() const { return import_testing::CountFiles(m_dest); }
    // The folder chosen in the destination box, as a folder browsed to is.
    void SetDestination(const fs::path& folder) {
        m_dialog->GetDestinationBox()->AddFolder(
            CPidl(GetItemIdListFromPath(win::Utf8ToWide(folder.string()).c_str()), FALSE), true);
    }
    void Shoot(const std::string& name) { import_testing::SaveShot(m_dialog, name); }

    struct Message {
        std::wstring text;
        UINT type;
    };
    std::optional<wintest::ScratchRegistry> m_registry{std::in_place};
    std::unique_ptr<DialogFrame> m_frame;
    std::unique_ptr<COptions> m_options;
    std::unique_ptr<ListFrame> m_listFrame;
    CImportDialog* m_dialog = nullptr;
    MessageBoxHandler m_previous;
    std::vector<Message> m_messages;
};

TEST_F(ImportDialogWindow, ThreeMarkedFilesAreCopiedThroughTheProgressWindow) {
    Open(17);
    // The cells are laid out at the thumbnails' size from the start, so neighbours never overlap.
    RECT first{}, second{};
    ASSERT_TRUE(m_dialog->GetList()->Model().GetRowRect(0, &first, true));
    ASSERT_TRUE(m_dialog->GetList()->Model().GetRowRect(1, &second, true));
    const ThumbSize thumb = m_options->GetThumbnailOptions().Lock()->GetThumbSize(0);
    EXPECT_GE(first.right - first.left, thumb.cx);
    EXPECT_GE(second.left, first.right);
    EXPECT_EQ(Count(), L"0");
    EXPECT_FALSE(ImportEnabled());
    MarkThree();
    ASSERT_TRUE(PumpUntil([&] { return Count() == L"3"; })) << Count();
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        m_dialog->GetList()->OnOptionsChanged();
        m_dialog->Refresh();
        Pump(100ms);
        Shoot("import-dialog-scheme" + std::to_string(scheme));
    }
    ApplyUiColorScheme(0);
    EXPECT_TRUE(ImportEnabled());
    SetDestination(m_dest);
    wxPostEvent(m_dialog, wxCommandEvent(wxEVT_BUTTON, wxID_OK));
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsHandedOver(); }));
    EXPECT_FALSE(m_dialog->IsShown());
    ASSERT_NE(m_dialog->GetProgressWindow(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Imported() == 3; }, 60s)) << Imported();
    // The session is the progress window's now: the dialog goes without it.
    wxWindow* dialog = m_dialog;
    m_dialog->Destroy();
    m_dialog = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return wxTopLevelWindows.Find(dialog) == nullptr; }));
    EXPECT_TRUE(PumpUntil([&] { return m_engine->GetTaskIds(kImportTaskType).empty(); }, 60s));
    EXPECT_EQ(Imported(), 3u);
}

TEST_F(ImportDialogWindow, ACamerasPicturesAreListedAndTheTwoMarkedOnesDownloaded) {
    using namespace wia;
    auto camera = std::make_shared<FakeBackend>();
    CWIAController* controller = CWIAController::GetInstance(&m_data);
    controller->SetBackend(camera);
    const ItemKey device = camera->AddDevice(DeviceInfo{{L"Unique Device ID", std::wstring(L"cam-1")}},
                                             {{kDeviceType, 0x20000}, {kItemFlags, kRoot | kFolder}});
    const ItemKey dcim = camera->AddItem(device, {{kItemFlags, kFolder}, {kItemName, std::wstring(L"DCIM")}});
    for (int i = 1; i <= 3; ++i) {
        const std::wstring name = L"IMG_000" + std::to_wstring(i);
        camera->AddItem(dcim,
                        {{kItemFlags, kFile}, {kItemName, name}, {kFileNameExtension, std::wstring(L"JPG")},
                         {kItemSize, 6}, {kFullItemName, L"/DCIM/" + name + L".JPG"}},
                        "photo" + std::to_string(i));
    }
    controller->Refresh();

    Open(CImportFileListModel::kCameraSource, L"cam-1", 3);
    // The first two marked together with Space.
    CFileListCtrl* list = m_dialog->GetList();
    list->SetFocus();
    list->FocusAndSelect(0);
    list->SetItemState(1, IFileListView::kSelected, IFileListView::kSelected);
    wxKeyEvent space(wxEVT_KEY_DOWN);
    space.m_keyCode = WXK_SPACE;
    space.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(space);
    ASSERT_TRUE(PumpUntil([&] { return Count() == L"2"; })) << Count();
    static_cast<wxTextCtrl*>(m_dialog->FindWindow(CImportDialog::kDestinationId))
        ->SetValue(win::Utf8ToWide(m_dest.string()));
    wxPostEvent(m_dialog, wxCommandEvent(wxEVT_BUTTON, wxID_OK));
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsHandedOver(); }));
    ASSERT_TRUE(PumpUntil([&] { return Imported() == 2; }, 60s)) << Imported();
    EXPECT_TRUE(PumpUntil([&] { return m_engine->GetTaskIds(kImportTaskType).empty(); }, 60s));
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(m_dest))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            names.push_back(entry.path().filename().string() + "=" + std::string(std::istreambuf_iterator<char>(in), {}));
        }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"IMG_0001.JPG=photo1", "IMG_0002.JPG=photo2"}));
    EXPECT_EQ(camera->Find(dcim) != nullptr, true) << "an import copies";
    controller->SetBackend(nullptr);
}

TEST_F(ImportDialogWindow, ADestinationThatCannotBeMadeIsToldAndTheDialogStays) {
    Open(17);
    MarkThree();
    ASSERT_TRUE(PumpUntil([&] { return Count() == L"3"; }));
    fs::create_directories(m_dest.parent_path().parent_path());
    std::ofstream(m_dest.parent_path()) << "a file in the way";
    SetDestination(m_dest);
    wxPostEvent(m_dialog, wxCommandEvent(wxEVT_BUTTON, wxID_OK));
    ASSERT_TRUE(PumpUntil([&] { return !m_messages.empty(); }));
    EXPECT_EQ(m_messages.front().type & MB_ICONWARNING, MB_ICONWARNING);
    EXPECT_FALSE(m_dialog->IsHandedOver());
    EXPECT_TRUE(m_dialog->IsShown());
    EXPECT_EQ(Count(), L"3") << "the marks stay";
    EXPECT_TRUE(ImportEnabled());
    EXPECT_EQ(m_dialog->GetProgressWindow(), nullptr);
    EXPECT_TRUE(m_engine->GetTaskIds(kImportTaskType).empty());
}

TEST_F(ImportDialogWindow, EscapeClosesWithoutAnImport) {
    Open(17);
    MarkThree();
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(m_dialog);
    m_dialog->GetEventHandler()->ProcessEvent(escape);
    ASSERT_TRUE(PumpUntil([&] { return !m_dialog->IsShown(); }));
    EXPECT_FALSE(m_dialog->IsHandedOver());
    EXPECT_TRUE(m_engine->GetTaskIds(kImportTaskType).empty());
    EXPECT_FALSE(fs::exists(m_dest));
}

// The routine's answers: a cancelled choice 3; an open dialog 2 without asking for a source; the
// modal run 0, the current dialog set while it runs and cleared after; a running import 1, its
// window shown, and nothing asked.
TEST_F(ImportDialogWindow, OpenImportDialogAnswersInItsOrder) {
    int asked = 0;
    std::wstring source;
    ImportDialogServices services;
    services.engine = m_engine.get();
    services.options = m_options.get();
    services.statusBar = m_bar;
    services.pane = CLumvueStatusBar::kImportPane;
    services.listFrame = m_listFrame.get();
    services.chooseSource = [&](wxWindow*, int kind) {
        ++asked;
        EXPECT_EQ(kind, 17);
        return source;
    };
    EXPECT_EQ(OpenImportDialog(m_frame.get(), 17, m_window, services), 3);
    EXPECT_EQ(asked, 1);

    source = win::Utf8ToWide(m_source.string());
    bool sawCurrent = false;
    wxTheApp->CallAfter([&] {
        CImportDialog* current = GetCurrentImportDialog();
        sawCurrent = current != nullptr && current->IsModal();
        if (current) current->Close();
    });
    EXPECT_EQ(OpenImportDialog(m_frame.get(), 17, m_window, services), 0);
    EXPECT_TRUE(sawCurrent);
    EXPECT_EQ(GetCurrentImportDialog(), nullptr);
    EXPECT_EQ(asked, 2);

    Open(17);
    SetCurrentImportDialog(m_dialog);
    EXPECT_EQ(OpenImportDialog(m_frame.get(), 17, m_window, services), 2);
    EXPECT_EQ(asked, 2);

    // An import running comes first, even beside an open dialog.
    auto running = std::make_shared<ImportGate>(m_engine.get(), kImportTaskType, 0);
    ASSERT_TRUE(m_engine->AddTask(running));
    ASSERT_TRUE(PumpUntil([&] { return !m_engine->GetTaskIds(kImportTaskType).empty(); }));
    EXPECT_EQ(OpenImportDialog(m_frame.get(), 17, m_window, services), 1);
    EXPECT_EQ(running->activations.load(), 1);
    EXPECT_EQ(asked, 2);
    SetCurrentImportDialog(nullptr);
    running->Finish(true);
    EXPECT_TRUE(PumpUntil([&] { return m_engine->GetTaskIds(kImportTaskType).empty(); }));
}

// Closing saves where the dialog was, and the next one comes up there.
TEST_F(ImportDialogWindow, ComesBackWhereItWasClosed) {
    Open(17);
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect placed(area.x + 30, area.y + 20, kImportDialogWidth + 40, kImportDialogHeight + 8);
    m_dialog->SetSize(placed);
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->GetRect() == placed; }));
    m_dialog->Close();
    ASSERT_TRUE(PumpUntil([&] { return !m_dialog->IsShown(); }));
    delete m_dialog;
    m_dialog = nullptr;
    Open(17);
    EXPECT_EQ(m_dialog->GetRect(), placed);
}

// Enter in the file list is Import (here to a destination that cannot be made, so that it is
// told at once).
TEST_F(ImportDialogWindow, EnterInTheFileListIsImport) {
    Open(17);
    MarkThree();
    ASSERT_TRUE(PumpUntil([&] { return Count() == L"3"; }));
    std::ofstream(folder_ / "photos") << "a file in the way";
    SetDestination(m_dest);
    m_dialog->Raise();
    m_dialog->GetList()->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == m_dialog->GetList(); }));
    wxKeyEvent enter(wxEVT_CHAR_HOOK);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(m_dialog->GetList());
    m_dialog->GetEventHandler()->ProcessEvent(enter);
    EXPECT_TRUE(PumpUntil([&] { return m_messages.size() == 1; }));
    EXPECT_FALSE(m_dialog->IsHandedOver());
}

// The rotate and delete boxes take the acquire options; a disc's delete box is cleared and off.
TEST_F(ImportDialogWindow, TheDeleteBoxIsOffForADisc) {
    {
        auto acquire = m_options->GetAcquireOptions();
        auto locked = acquire.Lock();
        locked->m_autoRotate = 0;
        locked->m_deleteFiles = 1;
    }
    struct Case {
        int kind;
        bool deleteOn, deleteEnabled;
    };
    for (const Case c : {Case{17, true, true}, Case{CImportDialog::kCdSource, false, false}}) {
        SCOPED_TRACE(c.kind);
        Open(c.kind);
        auto* rotate = static_cast<wxCheckBox*>(m_dialog->FindWindow(CImportDialog::kRotateId));
        auto* remove = static_cast<wxCheckBox*>(m_dialog->FindWindow(CImportDialog::kDeleteId));
        EXPECT_FALSE(rotate->GetValue());
        EXPECT_EQ(remove->GetValue(), c.deleteOn);
        EXPECT_EQ(remove->IsEnabled(), c.deleteEnabled);
        EXPECT_FALSE(m_dialog->FindWindow(CImportDialog::kPaneId)->IsEnabled()) << "the pane's place";
        delete m_dialog;
        m_dialog = nullptr;
    }
}

// The templates button opens the editor over the focused file; a template made there is the
// box's choice after OK, its example that file's new name, and the import names the copies by it.
TEST_F(ImportDialogWindow, ATemplateMadeInTheEditorRenamesTheImport) {
    Open(17);
    auto* rename = static_cast<wxCheckBox*>(m_dialog->FindWindow(CImportDialog::kRenameId));
    rename->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, CImportDialog::kRenameId);
    click.SetEventObject(rename);
    rename->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(m_dialog->FindWindow(CImportDialog::kEditTemplatesId)->IsEnabled());
    MarkThree();
    ASSERT_TRUE(PumpUntil([&] { return Count() == L"3"; }));
    m_dialog->GetList()->FocusAndSelect(0);
    std::wstring sample;
    WhenModal<CRenameTemplatesEditorDlg>([&](CRenameTemplatesEditorDlg& editor) {
        WhenModal<CSettingNameDlg>([](CSettingNameDlg& name) {
            name.GetNameEdit()->SetValue(L"Holiday");
            testing_frame::Click(&name, wxID_OK);
        });
        testing_frame::Click(&editor, CRenameTemplatesEditorDlg::kNew);
        static_cast<wxTextCtrl*>(editor.FindWindow(CRenameTemplatesEditorDlg::kTemplateEdit))->SetValue(L"Trip_##");
        sample = editor.GetPreview();
        testing_frame::Click(&editor, wxID_OK);
    });
    testing_frame::Click(m_dialog, CImportDialog::kEditTemplatesId);
    EXPECT_EQ(sample, L"Trip_01.jpg") << "the focused file is the editor's sample";
    auto* box = static_cast<wxChoice*>(m_dialog->FindWindow(CImportDialog::kRenameTemplateId));
    EXPECT_EQ(box->GetStringSelection(), "Holiday");
    EXPECT_EQ(m_dialog->FindWindow(CImportDialog::kRenamePreviewId)->GetLabel(), "Trip_01.jpg");

    SetDestination(m_dest);
    wxPostEvent(m_dialog, wxCommandEvent(wxEVT_BUTTON, wxID_OK));
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsHandedOver(); }));
    EXPECT_TRUE(PumpUntil([&] { return m_engine->GetTaskIds(kImportTaskType).empty(); }, 60s));
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(m_dest))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Trip_01.jpg", "Trip_02.jpg", "Trip_03.jpg"}));
}

}  // namespace
}  // namespace ImportDialogTest_cpp
