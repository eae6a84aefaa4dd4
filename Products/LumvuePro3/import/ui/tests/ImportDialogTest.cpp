// The import dialog over a folder of made JPEGs in the test's own process: the thumbnails with
// their marks, the marked count and Import, the copy of the marked files through the progress
// window on the background engine, a destination that cannot be made, a disc's delete box, a
// rename template made in the templates' editor and the files imported under it, and Escape,
// after which the dialog deletes its session (ASan sees a leak or a second delete); the folder
// boxes' histories, the backup box, the subfolders by name and date with their check, and the
// rename preview's file. Light and dark shots.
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
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/modalhook.h>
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
#include "Import/ImportHistories.h"
#include "Import/ImportSession.h"
#include "Import/ImportSubfolders.h"
#include "ImportTestFrame.h"
#include "ImportUI/ImportDialog.h"
#include "ImportUI/ImportDialogPlacement.h"
#include "ImportUI/ImportFolderBox.h"
#include "ImportUI/ImportOrganiseControls.h"
#include "ImportUI/ImportSmallDlg.h"
#include "ImportUI/OfflinePropertyPane.h"
#include "ImportUI/PresetComboBox.h"
#include "ImportUI/RenameTemplatesEditorDlg.h"
#include "ImportUI/SettingNameDlg.h"
#include "ImportWindowTesting.h"
#include "ModalTesting.h"
#include "Options/Options.h"
#include "Options/SpecialFolders.h"
#include "Options/ThumbnailOptions.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "TodayText.h"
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
            return m_answer;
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
    // The camera "cam-1" of the device layer with three pictures in its DCIM folder; the test
    // takes the back end away at its end.
    struct Camera {
        std::shared_ptr<wia::FakeBackend> backend;
        wia::ItemKey dcim;
    };
    Camera AddCamera() {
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
        return {camera, dcim};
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
    void SetDestination(const fs::path& folder) { import_testing::SetImportDestination(m_dialog, folder); }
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
    // What every message box answers.
    int m_answer = IDOK;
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
    const Camera camera = AddCamera();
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
    SetDestination(m_dest);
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
    EXPECT_EQ(camera.backend->Find(camera.dcim) != nullptr, true) << "an import copies";
    CWIAController::GetInstance(&m_data)->SetBackend(nullptr);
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
    services.chooseSource = [&](wxWindow*, int& kind, std::wstring& path) {
        ++asked;
        EXPECT_EQ(kind, 17);
        path = source;
        return source.empty() ? 0 : 1;
    };
    EXPECT_EQ(OpenImportDialog(m_frame.get(), 17, m_window, services), 3);
    EXPECT_EQ(asked, 1);

    source = win::Utf8ToWide(m_source.string());
    bool sawCurrent = false;
    // The dialog runs once the prepare window has listed the source.
    auto waiting = WhenModal<CImportDialog>([&](CImportDialog& current) {
        sawCurrent = GetCurrentImportDialog() == &current;
        current.Close();
    });
    EXPECT_EQ(OpenImportDialog(m_frame.get(), 17, m_window, services), 0);
    *waiting = false;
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
        // The offline pane in its place, over one record for every file.
        ASSERT_EQ(m_dialog->FindWindow(CImportDialog::kPaneId), m_dialog->GetPropertyPane());
        EXPECT_TRUE(m_dialog->GetPropertyPane()->IsSingleRecordMode());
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

// ---- the folders, subfolders and rename options ----

class ImportDialogOptions : public ImportDialogWindow {
protected:
    std::wstring KeyPath() { return m_options->GetAcquireOptions().Lock()->GetKeyPath(); }
    template <class T>
    T* Control(int id) { return static_cast<T*>(m_dialog->FindWindow(id)); }
    // A check box clicked: its value flipped and its notice sent, as a click does.
    void Click(int id) {
        auto* box = Control<wxCheckBox>(id);
        box->SetValue(!box->GetValue());
        wxCommandEvent click(wxEVT_CHECKBOX, id);
        click.SetEventObject(box);
        click.SetInt(box->GetValue());
        box->GetEventHandler()->ProcessEvent(click);
    }
    void ChooseMode(int mode) {
        auto* modes = Control<wxChoice>(CImportOrganiseControls::kModeId);
        for (unsigned i = 0; i < modes->GetCount(); ++i)
            if (intptr_t(modes->GetClientData(i)) == mode) modes->SetSelection(int(i));
        wxCommandEvent chosen(wxEVT_CHOICE, CImportOrganiseControls::kModeId);
        chosen.SetEventObject(modes);
        modes->GetEventHandler()->ProcessEvent(chosen);
    }
    // Typed into the subfolder box: its text notice comes as typing sends it.
    void Type(const wxString& text) { Control<wxComboBox>(CImportOrganiseControls::kSubfolderId)->SetValue(text); }
    wxString Subfolder() { return Control<wxComboBox>(CImportOrganiseControls::kSubfolderId)->GetValue(); }
    wxString Preview() { return Control<wxStaticText>(CImportOrganiseControls::kPreviewId)->GetLabel(); }
    void ShootBothSchemes(const std::string& name) {
        LetToolkitFollowUiColorScheme();
        for (const int scheme : {0, 2}) {
            ApplyUiColorScheme(scheme);
            m_dialog->Refresh();
            Pump(100ms);
            Shoot(name + "-scheme" + std::to_string(scheme));
        }
        ApplyUiColorScheme(0);
    }
};

TEST_F(ImportDialogOptions, ADatePatternPreviewsTodayAndEachModeShowsItsHistory) {
    ASSERT_TRUE(SaveSubfolderHistory(KeyPath(), L"ImportSubfolderFormatOneByName", {L"Trip", L"2009\\Trip"}));
    Open(17);
    Click(CImportOrganiseControls::kOrganiseId);
    ChooseMode(importsub::kManyByFileDate);
    EXPECT_FALSE(m_dialog->GetOrganiseControls()->GetEntries().empty()) << "the predefined patterns";
    Type(L"yyyy-MM-dd");
    EXPECT_EQ(Preview(), TodayText("%Y-%m-%d"));
    EXPECT_TRUE(Control<wxStaticText>(CImportOrganiseControls::kPreviewId)->IsShown());
    // Typed letters fold into the pattern's own; others go.
    Type(L"YYYY-mm-ddx");
    EXPECT_EQ(Subfolder(), L"yyyy-MM-dd");
    ShootBothSchemes("import-options-date");

    ChooseMode(importsub::kByName);
    EXPECT_EQ(m_dialog->GetOrganiseControls()->GetEntries(), (std::vector<std::wstring>{L"Trip", L"2009\\Trip"}));
    EXPECT_EQ(Subfolder(), L"Trip");
    EXPECT_FALSE(Control<wxStaticText>(CImportOrganiseControls::kPreviewId)->IsShown());
    Type(L"Tr*ip");
    EXPECT_EQ(Subfolder(), L"Trip");
    // A listed text chosen goes to the top of its history, unfiltered.
    auto* box = Control<wxComboBox>(CImportOrganiseControls::kSubfolderId);
    box->SetSelection(1);
    wxCommandEvent chosen(wxEVT_COMBOBOX, CImportOrganiseControls::kSubfolderId);
    chosen.SetEventObject(box);
    chosen.SetInt(1);
    box->GetEventHandler()->ProcessEvent(chosen);
    const std::vector<std::wstring> moved{L"2009\\Trip", L"Trip"};
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->GetOrganiseControls()->GetEntries() == moved; }));
    EXPECT_EQ(Subfolder(), L"2009\\Trip");
    EXPECT_EQ(LoadSubfolderHistory(KeyPath(), L"ImportSubfolderFormatOneByName"), moved);
}

TEST_F(ImportDialogOptions, TheRenamePreviewNamesTheFirstMarkedFile) {
    RenameTemplateMap stored;
    for (const auto& [name, text] : {std::pair{L"Counter", L"IMG_####"}, std::pair{L"Name and counter", L"*_###"},
                                     std::pair{L"<IMAGE:Date/time original> - *", L"<Image:Date/time original> - *"}})
        stored[name] = TRenameTemplate{1, name, text, 1};
    m_options->GetAcquireOptions().Lock()->SetRenameTemplates(stored);
    Open(17);
    // The date's template is the first choice, whatever the case of its name.
    EXPECT_EQ(Control<wxChoice>(CImportDialog::kRenameTemplateId)->GetStringSelection(), L"<IMAGE:Date/time original> - *");
    Click(CImportDialog::kRenameId);
    auto* templates = Control<wxChoice>(CImportDialog::kRenameTemplateId);
    CFileListCtrl* list = m_dialog->GetList();
    list->ClearSelections();
    CImportFileListModel* model = static_cast<CImportFileListModel*>(m_dialog->GetSession()->GetFileListController());
    model->SetItemChecked(5, 1);
    model->SetItemChecked(3, 1);
    const struct {
        const wchar_t* name;
        std::wstring expected;
    } cases[] = {{L"Counter", L"IMG_0001.jpg"},
                 {L"Name and counter", model->GetItemName(3).substr(0, model->GetItemName(3).rfind(L'.')) + L"_001.jpg"}};
    for (const auto& c : cases) {
        templates->SetStringSelection(c.name);
        wxCommandEvent chosen(wxEVT_CHOICE, CImportDialog::kRenameTemplateId);
        chosen.SetEventObject(templates);
        templates->GetEventHandler()->ProcessEvent(chosen);
        EXPECT_EQ(m_dialog->GetPreviewItem(), 3);
        EXPECT_EQ(Control<wxStaticText>(CImportDialog::kRenamePreviewId)->GetLabel(), c.expected);
    }
    ShootBothSchemes("import-options-rename");
    // A selected file comes before the marked ones.
    list->FocusAndSelect(7);
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->GetPreviewItem() == 7; }));
}

TEST_F(ImportDialogOptions, BackupWithAnEmptyBoxAsksForAFolderAndACancelTurnsItOff) {
    Open(17);
    ASSERT_EQ(m_dialog->GetBackupBox()->GetCount(), 0u);
    EXPECT_FALSE(m_dialog->GetBackupBox()->IsEnabled());
    // The folder picker answers Cancel without coming up.
    struct Pickers : wxModalDialogHook {
        Pickers() { Register(); }
        ~Pickers() override { Unregister(); }
        int Enter(wxDialog* dialog) override {
            if (!dynamic_cast<wxDirDialog*>(dialog)) return wxID_NONE;
            ++asked;
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}
        int asked = 0;
    } pickers;
    Click(CImportDialog::kBackupOnId);
    EXPECT_EQ(pickers.asked, 1);
    EXPECT_FALSE(Control<wxCheckBox>(CImportDialog::kBackupOnId)->GetValue());
    EXPECT_FALSE(m_dialog->GetBackupBox()->IsEnabled());
    EXPECT_FALSE(m_dialog->FindWindow(CImportDialog::kBackupBrowseId)->IsEnabled());

    // With a folder listed, backup goes on without asking.
    m_dialog->GetBackupBox()->AddFolder(CPidl(GetItemIdListFromPath(win::Utf8ToWide((folder_ / "b").string()).c_str()), FALSE), true);
    Click(CImportDialog::kBackupOnId);
    EXPECT_EQ(pickers.asked, 1);
    EXPECT_TRUE(Control<wxCheckBox>(CImportDialog::kBackupOnId)->GetValue());
    EXPECT_TRUE(m_dialog->GetBackupBox()->IsEnabled());
    ShootBothSchemes("import-options-backup");
}

// The destination's history: a folder chosen is listed first and kept for the next dialog, which
// shows My Pictures by its name when nothing was chosen before.
TEST_F(ImportDialogOptions, TheDestinationsHistoryIsKeptForTheNextDialog) {
    Open(17);
    ASSERT_EQ(m_dialog->GetDestinationBox()->GetCount(), 1u);
    LPITEMIDLIST pictures = nullptr;
    ASSERT_TRUE(GetMyPicturesIDList(&pictures));
    const CPidl picturesList(pictures, FALSE);
    EXPECT_TRUE(m_dialog->GetDestinationBox()->GetSelectedFolder().IsEqual(picturesList));
    // The desktop's own folders go by their names.
    InitSpecialFolders();
    int named = 0;
    using Special = void (*)(std::wstring&, std::wstring&, CPidl*);
    for (const Special special : {Special(&GetMyPicturesFolder), Special(&GetMyDocumentsFolder), Special(&GetDesktopFolder)}) {
        std::wstring name, parsing;
        CPidl list;
        special(name, parsing, &list);
        if (name.empty() || !list.GetPidl()) continue;
        ++named;
        EXPECT_EQ(GetImportFolderDisplayName(list), name) << win::WideToUtf8(parsing);
    }
    EXPECT_GT(named, 0);
    SetDestination(m_dest);
    EXPECT_EQ(GetImportFolderDisplayName(m_dialog->GetDestinationBox()->GetSelectedFolder()), win::Utf8ToWide(m_dest.string()));
    delete m_dialog;
    m_dialog = nullptr;
    Open(17);
    EXPECT_EQ(m_dialog->GetDestinationBox()->GetCount(), 2u);
    EXPECT_EQ(win::WideToUtf8(m_dialog->GetDestinationBox()->GetSelectedPath()), m_dest.string());
}

TEST_F(ImportDialogOptions, NestedDateFoldersAndDotDotRefusedBeforeTheImport) {
    Open(17);
    MarkThree();
    ASSERT_TRUE(PumpUntil([&] { return Count() == L"3"; }));
    SetDestination(m_dest);
    Click(CImportOrganiseControls::kOrganiseId);
    ChooseMode(importsub::kManyByDate);
    Type(L"..");
    wxPostEvent(m_dialog, wxCommandEvent(wxEVT_BUTTON, wxID_OK));
    ASSERT_TRUE(PumpUntil([&] { return !m_messages.empty(); }));
    EXPECT_EQ(m_messages.front().type & MB_ICONWARNING, MB_ICONWARNING);
    EXPECT_FALSE(m_dialog->IsHandedOver());
    EXPECT_FALSE(fs::exists(m_dest)) << "nothing is made before the text is checked";

    Type(L"yyyy/MM");
    wxPostEvent(m_dialog, wxCommandEvent(wxEVT_BUTTON, wxID_OK));
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsHandedOver(); }));
    EXPECT_TRUE(PumpUntil([&] { return m_engine->GetTaskIds(kImportTaskType).empty(); }, 60s));
    EXPECT_EQ(import_testing::CountFiles(m_dest / TodayText("%Y") / TodayText("%m")), 3u);
    EXPECT_EQ(Imported(), 3u);
    // The text is kept in its normal form, first in its history.
    const std::vector<std::wstring> history = LoadSubfolderHistory(KeyPath(), L"ImportSubfolderFormatManyByDate");
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front(), L"yyyy\\MM");
}

// ---- the presets ----

class ImportDialogPresets : public ImportDialogOptions {
protected:
    void SetUp() override {
        ImportDialogOptions::SetUp();
        RenameTemplateMap stored;
        for (const auto& [name, text] : {std::pair{L"Counter", L"IMG_####"}, std::pair{L"Name and counter", L"*_###"},
                                         std::pair{L"<Image:Date/time original> - *", L"<Image:Date/time original> - *"}})
            stored[name] = TRenameTemplate{1, name, text, 1};
        m_options->GetAcquireOptions().Lock()->SetRenameTemplates(stored);
        fs::create_directories(m_dest);
        fs::create_directories(folder_ / "backup");
    }
    CPidl Folder(const fs::path& path) {
        return CPidl(GetItemIdListFromPath(win::Utf8ToWide(path.string()).c_str()), FALSE);
    }
    // "Cards": into the destination, backed up, by the source's own folders, renamed by
    // `renameTemplate` (keeping the media files' names as it does), not rotated; marked last used.
    void StoreCards(const wchar_t* renameTemplate = L"Gone", bool deleteOn = true) {
        CImportSettings list;
        list.Init(HKEY_CURRENT_USER, KeyPath());
        auto cards = std::make_unique<ImportSettings>();
        cards->name = L"Cards";
        cards->isLastUsed = 1;
        cards->destinationFolder = Folder(m_dest);
        cards->backupEnabled = true;
        cards->backupFolder = Folder(folder_ / "backup");
        cards->useSubfolder = true;
        cards->subfolderMode = importsub::kSourceFolders;
        cards->renameEnabled = true;
        cards->renameTemplateName = renameTemplate;
        cards->keepMediaNames = true;
        cards->deleteAfterImport = deleteOn;
        list.Insert(cards.release(), 0);
        ASSERT_TRUE(list.Save());
    }
    const CImportDialog::PresetBox& Imports() { return m_dialog->GetImportPresetBox(); }
    std::vector<std::wstring> Entries(const CImportDialog::PresetBox& presets) {
        std::vector<std::wstring> texts;
        for (unsigned i = 0; i < presets.box->GetCount(); ++i) texts.push_back(presets.box->GetString(i).ToStdWstring());
        return texts;
    }
    std::wstring Selected(const CImportDialog::PresetBox& presets) {
        const int selected = presets.combo->GetCurSel();
        return selected < 0 ? std::wstring() : presets.box->GetString(unsigned(selected)).ToStdWstring();
    }
    // The entry `text` chosen in the box, as a choice there tells it.
    void Choose(const CImportDialog::PresetBox& presets, const wxString& text) {
        presets.combo->SetCurSel(presets.box->FindString(text, true));
        wxCommandEvent chosen(wxEVT_COMBOBOX, presets.box->GetId());
        chosen.SetEventObject(presets.box);
        chosen.SetInt(presets.combo->GetCurSel());
        presets.box->GetEventHandler()->ProcessEvent(chosen);
    }
    // The presets the value holds now, read again.
    std::vector<std::wstring> StoredNames() {
        CImportSettings list;
        list.Init(HKEY_CURRENT_USER, KeyPath());
        list.Load();
        std::vector<std::wstring> names;
        for (int i = 0; i < list.GetCount(); ++i)
            names.push_back(list.GetAt(i)->name + (list.GetAt(i)->isLastUsed ? L"*" : L""));
        return names;
    }
};

// The last-used preset is applied at the opening as its source allows: a camera has no folders
// of its own to keep, a disc's files are never deleted; a template that is gone leaves the
// template box as it was.
TEST_F(ImportDialogPresets, TheLastUsedPresetIsAppliedAsTheSourceAllows) {
    struct Case {
        int kind;
        bool organise;
        bool deleteOn;
    } cases[] = {{17, true, true}, {CImportFileListModel::kCameraSource, false, true}, {CImportDialog::kCdSource, true, false}};
    StoreCards();
    AddCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        if (c.kind == CImportFileListModel::kCameraSource) Open(c.kind, L"cam-1", 3);
        else Open(c.kind);
        EXPECT_EQ(Selected(Imports()), L"Cards");
        EXPECT_EQ(Imports().remembered, Imports().combo->GetCurSel());
        EXPECT_EQ(m_dialog->GetDestinationBox()->GetSelectedPath(), win::Utf8ToWide(m_dest.string()));
        EXPECT_TRUE(Control<wxCheckBox>(CImportDialog::kBackupOnId)->GetValue());
        EXPECT_EQ(m_dialog->GetBackupBox()->GetSelectedPath(), win::Utf8ToWide((folder_ / "backup").string()));
        EXPECT_EQ(m_dialog->GetOrganiseControls()->IsOn(), c.organise);
        // The camera offers no mode of the source's folders: its box keeps its first mode.
        EXPECT_EQ(m_dialog->GetOrganiseControls()->GetMode(),
                  c.kind == CImportFileListModel::kCameraSource ? importsub::kByName : importsub::kSourceFolders);
        EXPECT_EQ(Control<wxCheckBox>(CImportDialog::kDeleteId)->GetValue(), c.deleteOn);
        EXPECT_FALSE(Control<wxCheckBox>(CImportDialog::kRotateId)->GetValue());
        EXPECT_TRUE(Control<wxCheckBox>(CImportDialog::kRenameId)->GetValue());
        EXPECT_EQ(Control<wxChoice>(CImportDialog::kRenameTemplateId)->GetStringSelection(),
                  L"<Image:Date/time original> - *");
        ASSERT_NE(m_dialog->GetLastAppliedSettings(), nullptr);
        EXPECT_EQ(m_dialog->GetLastAppliedSettings()->subfolderMode, importsub::kSourceFolders);
        EXPECT_EQ(m_dialog->GetLastAppliedSettings()->destinationFolder.GetPidl(), nullptr) << "the folders stay the list's";
        EXPECT_TRUE(m_dialog->FindWindow(CImportDialog::kDeleteImportPresetId)->IsEnabled());
        delete m_dialog;
        m_dialog = nullptr;
    }
    CWIAController::GetInstance(&m_data)->SetBackend(nullptr);
}

// A change marks the default entry modified once and leaves a named preset selected; the default
// chosen over a preset asks first, and No keeps the preset.
TEST_F(ImportDialogPresets, ChangesMarkTheDefaultAndTheDefaultAsksBeforeReplacingAPreset) {
    Open(17);
    ASSERT_EQ(Entries(Imports()), (std::vector<std::wstring>{L"(No preset)"}));
    EXPECT_EQ(Imports().combo->GetCurSel(), 0);
    EXPECT_FALSE(m_dialog->FindWindow(CImportDialog::kDeleteImportPresetId)->IsEnabled());
    Click(CImportDialog::kRotateId);
    Click(CImportDialog::kDeleteId);
    EXPECT_EQ(Entries(Imports()), (std::vector<std::wstring>{L"(Modified)", L"(No preset)"})) << "one marker";
    EXPECT_EQ(Selected(Imports()), L"(Modified)");
    EXPECT_EQ(Imports().remembered, 0);

    // Saved as "Cards": the only preset, selected, and the marker gone.
    SetDestination(m_dest);
    WhenModal<CSettingNameDlg>([](CSettingNameDlg& name) {
        name.GetNameEdit()->SetValue(L" Cards ");
        testing_frame::Click(&name, wxID_OK);
    });
    testing_frame::Click(m_dialog, CImportDialog::kSaveImportPresetId);
    EXPECT_EQ(Entries(Imports()), (std::vector<std::wstring>{L"(No preset)", L"Cards"}));
    EXPECT_EQ(Selected(Imports()), L"Cards");
    EXPECT_TRUE(m_dialog->FindWindow(CImportDialog::kDeleteImportPresetId)->IsEnabled());
    EXPECT_EQ(StoredNames(), (std::vector<std::wstring>{L"Cards"}));
    Click(CImportDialog::kRotateId);
    EXPECT_EQ(Selected(Imports()), L"Cards") << "a named preset stays selected";

    // The default over "Cards": No keeps it and its settings.
    m_answer = IDNO;
    Choose(Imports(), L"(No preset)");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(Selected(Imports()), L"Cards");
    EXPECT_TRUE(Control<wxCheckBox>(CImportDialog::kDeleteId)->GetValue());
    // Yes takes the defaults.
    m_answer = IDYES;
    Choose(Imports(), L"(No preset)");
    EXPECT_EQ(Selected(Imports()), L"(No preset)");
    EXPECT_FALSE(Control<wxCheckBox>(CImportDialog::kDeleteId)->GetValue());
    EXPECT_TRUE(Control<wxCheckBox>(CImportDialog::kRotateId)->GetValue());
    ShootBothSchemes("import-presets");

    // Deleted after its question: gone from the value, the defaults back.
    Choose(Imports(), L"Cards");
    EXPECT_TRUE(Control<wxCheckBox>(CImportDialog::kDeleteId)->GetValue());
    testing_frame::Click(m_dialog, CImportDialog::kDeleteImportPresetId);
    EXPECT_NE(m_messages.back().text.find(L"Cards"), std::wstring::npos) << "the question names it";
    EXPECT_TRUE(StoredNames().empty());
    EXPECT_EQ(Entries(Imports()), (std::vector<std::wstring>{L"(No preset)"}));
    EXPECT_FALSE(Control<wxCheckBox>(CImportDialog::kDeleteId)->GetValue());
}

// The import keeps an unchanged named preset as last used; a changed option stores the unnamed
// preset beside it, and the next dialog opens on the one last used.
TEST_F(ImportDialogPresets, AnImportRemembersItsSettings) {
    const auto importWith = [&](const std::function<void()>& change) {
        Open(17);
        Choose(Imports(), L"Cards");
        change();
        MarkThree();
        ASSERT_TRUE(PumpUntil([&] { return Count() == L"3"; }));
        wxPostEvent(m_dialog, wxCommandEvent(wxEVT_BUTTON, wxID_OK));
        ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsHandedOver(); }));
        EXPECT_TRUE(PumpUntil([&] { return m_engine->GetTaskIds(kImportTaskType).empty(); }, 60s));
        delete m_dialog;
        m_dialog = nullptr;
        if (CImportSmallDlg* progress = FindProgress()) progress->Destroy();
        ASSERT_TRUE(PumpUntil([&] { return FindProgress() == nullptr; }));
    };
    StoreCards(L"Counter", false);
    importWith([] {});
    EXPECT_EQ(StoredNames(), (std::vector<std::wstring>{L"Cards*", L""}));
    importWith([&] { Click(CImportDialog::kRotateId); });
    EXPECT_EQ(StoredNames(), (std::vector<std::wstring>{L"Cards", L""})) << "the unnamed preset is the last used";
    Open(17);
    EXPECT_EQ(Selected(Imports()), L"Last import");
    EXPECT_TRUE(Control<wxCheckBox>(CImportDialog::kRotateId)->GetValue()) << "the changed option";
}

// The last-used organise preset goes into the pane at the opening, its category into the
// categories tab; the default entry clears it.
TEST_F(ImportDialogPresets, TheLastUsedOrganisePresetFillsBothTabs) {
    constexpr int kCaption = 376;
    {
        CImportOrganizeSettings list;
        list.Init(HKEY_CURRENT_USER, KeyPath());
        auto family = std::make_unique<ImportOrganizePreset>();
        family->name = L"Family";
        family->isLastUsed = 1;
        auto caption = std::make_unique<BaseTagInfo>();
        caption->tag = kCaption;
        caption->type = BaseTagInfo::kTexts;
        caption->texts.push_back(L"Harbour");
        family->tags.Add(caption.release());
        auto category = std::make_unique<BaseTagInfo>();
        category->tag = BaseTagInfo::kCategoryTag;
        category->type = BaseTagInfo::kNumbers;
        category->numbers = {7};
        family->tags.Add(category.release());
        list.Insert(family.release(), 0);
        ASSERT_TRUE(list.Save());
    }
    Open(17);
    EXPECT_EQ(Selected(m_dialog->GetOrganisePresetBox()), L"Family");
    EXPECT_TRUE(m_dialog->FindWindow(CImportDialog::kDeleteOrganisePresetId)->IsEnabled());
    // The pane's one record holds the category; the test's catalog knows no caption field, which
    // the metadata tab then leaves out (the program test sees it there).
    const CImportFileMetadata* record = m_dialog->GetPropertyPane()->GetSingleRecord();
    ASSERT_NE(record, nullptr);
    std::vector<int64_t> categories;
    record->GetCategoryIds(categories);
    EXPECT_EQ(categories, (std::vector<int64_t>{7}));
    // The default entry clears the pane.
    m_answer = IDYES;
    Choose(m_dialog->GetOrganisePresetBox(), L"(No preset)");
    record->GetCategoryIds(categories);
    EXPECT_TRUE(categories.empty());
}

}  // namespace
}  // namespace ImportDialogTest_cpp
