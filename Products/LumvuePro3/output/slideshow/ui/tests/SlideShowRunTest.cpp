// The callers' way to a show and the settings dialog, on the test's own X server over three JPEGs
// written by libjpeg: the viewer's Slide Show Settings shows no source page and OK starts the GL
// engine full screen; Slide Show starts it without the dialog; the browser's Start Slide Show
// asks only when its situation says so; a cleared 3097 runs the dialog's values but keeps the
// options'; the screen-saver form edits only; an empty delay blocks OK with message 39; a
// remembered choice the situation does not offer gives way to the situation's default.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "Data/DataManager.h"
#include "Data/Originals.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "ModalTesting.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "SlideFixtures.h"
#include "SlideShowDialogTesting.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShowRunUI/SlideShowDlg.h"
#include "SlideShowRunUI/SlideShowRun.h"
#include "SlideShowUI/D3DSlideShow.h"
#include "SlideShowUI/SlideShowEngine.h"

namespace SlideShowRunTest_cpp {
namespace {

using namespace slidetest;
using testing_frame::PumpUntil;

int g_liveEngines = 0;

// Records what a show is given; makes no window.
class FakeEngine : public CSlideShow {
public:
    FakeEngine() { ++g_liveEngines; }
    ~FakeEngine() override { --g_liveEngines; }
    BOOL IsSupported() override { return 1; }
    BOOL TestDevice() override { return 1; }
    BOOL CreateInWindow(wxWindow*, RECT, UINT, BOOL, void*) override { return 0; }
    BOOL CreateFullScreen(wxWindow* parent, BOOL) override {
        parentGiven = parent;
        return created = true;
    }
    BOOL AddItem(CSlideShowItem* item) override {
        items.emplace_back(item);
        return 1;
    }
    int GetItemCount() override { return int(items.size()); }
    void SetDisplayTime(int ms) override { displayTime = ms; }
    BOOL Start() override { return started = true; }
    void SetTransitionTime(int ms) override { transitionMs = ms; }
    std::vector<std::unique_ptr<CSlideShowItem>> items;
    bool created = false, started = false;
    int transitionMs = -1;
    int displayTime = 0;
    wxWindow* parentGiven = reinterpret_cast<wxWindow*>(1);
};

using slideshow_dialog_testing::Press;
using slideshow_dialog_testing::ShootDialog;

std::vector<std::string> PageTexts(wxDialog& dialog) {
    auto* sheet = dynamic_cast<wxNotebook*>(dialog.FindWindow(CSlideShowDlg::kSheetFrame));
    std::vector<std::string> pages;
    for (size_t i = 0; sheet && i < sheet->GetPageCount(); ++i) pages.push_back(sheet->GetPageText(i).ToStdString());
    return pages;
}

class SlideShowRun : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = Codecs().dir / name;
        // A key of each test's own: the program's tests share one scratch registry.
        key_ = L"Software\\LumvueSlideShowTest\\" + win::Utf8ToWide(name);
        fs::create_directories(dir_);
        const uint32_t colours[] = {0x3030C0, 0x30A030, 0xC03030};
        for (int i = 0; i < 3; ++i) {
            const uint32_t c = colours[i];
            ASSERT_TRUE(WriteJpeg(dir_ / (std::string(1, char('a' + i)) + ".jpg"), 64, 48, [c](int, int, uint8_t rgb[3]) {
                rgb[0] = uint8_t(c >> 16), rgb[1] = uint8_t(c >> 8), rgb[2] = uint8_t(c);
            }));
        }
        manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        previous_ = GetDefaultResourceModule();
        strings_.SetString(kEmptyDelayText, L"Type a delay.");
        strings_.SetString(kTooFewSlideItemsText, L"Too few");
        SetDefaultResourceModule(&strings_);
        oldHandler_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
        SlideShowEngines engines;
        engines.gl = [this] {
            auto engine = std::make_unique<FakeEngine>();
            last_ = engine.get();
            return std::unique_ptr<CSlideShow>(std::move(engine));
        };
        engines.optionsKey = key_;
        InstallSlideShowEngines(std::move(engines));
    }
    void TearDown() override {
        InstallSlideShowEngines(SlideShowEngines{});
        SetMessageBoxHandler(oldHandler_);
        SetDefaultResourceModule(previous_);
        fs::remove_all(dir_);
    }
    CDirRefTable Items(std::initializer_list<const char*> names) {
        CDirRefTable table;
        for (const char* name : names) table.Add(manager_.GetDirEntry(W(dir_ / name)));
        return table;
    }
    SlideShowRequest Request(SlideShowAsk ask, bool fromViewer, std::initializer_list<const char*> selection) {
        SlideShowRequest request;
        request.applicationKey = key_;
        request.dataManager = &manager_;
        request.fromViewer = fromViewer;
        request.selection = Items(selection);
        request.browsed = Items({"a.jpg", "b.jpg", "c.jpg"});
        request.ask = ask;
        request.notice = kSlideShowFallbackNotice;
        return request;
    }

    fs::path dir_;
    std::wstring key_;
    CDataManager manager_;
    ResourceModule strings_;
    const ResourceModule* previous_ = nullptr;
    MessageBoxHandler oldHandler_;
    std::vector<std::wstring> messages_;
    FakeEngine* last_ = nullptr;
};


// The viewer's Slide Show Settings over three images: no source page; OK starts the GL engine's
// window over the whole screen, with no parent, and the frame keeps the engine.
TEST_F(SlideShowRun, TheViewersSettingsDialogStartsTheShowFullScreen) {
    SlideShowEngines engines;
    engines.gl = [] { return std::unique_ptr<CSlideShow>(std::make_unique<CD3DSlideShow>()); };
    engines.optionsKey = key_;
    InstallSlideShowEngines(std::move(engines));
    std::vector<std::string> pages;
    bool sourceBox = true;
    auto waiting = WhenModal<wxDialog>([&](wxDialog& dialog) {
        pages = PageTexts(dialog);
        sourceBox = dialog.FindWindow(CSlideShowFileSelectionPage::kChoiceBox) != nullptr;
        Press(dialog, wxID_OK);
    });
    std::unique_ptr<CSlideShow> engine;
    ASSERT_TRUE(StartSlideShow(engine, Request(SlideShowAsk::always, true, {"a.jpg", "b.jpg", "c.jpg"})));
    EXPECT_FALSE(*waiting) << "the dialog was shown";
    EXPECT_EQ(pages, (std::vector<std::string>{"Basic", "Advanced", "Text"}));
    EXPECT_FALSE(sourceBox);
    auto* show = dynamic_cast<CD3DSlideShow*>(engine.get());
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->GetItemCount(), 3);
    auto* frame = dynamic_cast<wxFrame*>(show->GetWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetParent(), nullptr);
    frame->Show();
    const wxRect screen = wxDisplay().GetGeometry();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen() && frame->GetScreenRect() == screen; }));
    wxImage shot;
    ASSERT_TRUE(PumpUntil([&] {
        show->RenderFrame(0.02);
        shot = CaptureScreenArea(screen);
        const int x = screen.x + screen.width / 2, y = screen.y + screen.height / 2;
        return shot.IsOk() && shot.GetBlue(x, y) > 150 && shot.GetRed(x, y) < 90;
    })) << "the first picture (blue) on the screen";
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + "/SlideShowFromSettingsDialog.png", wxBITMAP_TYPE_PNG);
    frame->Close();
    ASSERT_TRUE(PumpUntil([&] { return show->GetWindow() == nullptr; }));
}

// Without the dialog: the viewer's Slide Show and the browser's Start Slide Show under the default
// options (its originals folders left out). The previous show's engine goes before the next is
// made; the show has no parent.
TEST_F(SlideShowRun, TheCommandsWithoutTheDialogStartAtOnce) {
    auto dialogShown = WhenModal<wxDialog>([](wxDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
    std::unique_ptr<CSlideShow> engine;
    ASSERT_TRUE(StartSlideShow(engine, Request(SlideShowAsk::never, true, {"a.jpg", "b.jpg", "c.jpg"})));
    EXPECT_EQ(g_liveEngines, 1);
    EXPECT_EQ(engine->GetItemCount(), 3);
    EXPECT_EQ(last_->parentGiven, nullptr);
    EXPECT_TRUE(last_->started);
    // The browser's originals folders are no folders of the selection: two files alone do not ask
    // even when a folder beside files would.
    {
        CSlideShowOptions options(key_.c_str(), kSlideShowValuePrefix);
        options.SetMediaFolderDontAsk(0);
    }
    fs::create_directory(dir_ / COriginalsController::GetOriginalsFolderName());
    const std::string originals = win::WideToUtf8(COriginalsController::GetOriginalsFolderName());
    ASSERT_TRUE(StartSlideShow(engine, Request(SlideShowAsk::whenAsked, false, {originals.c_str(), "a.jpg", "b.jpg"})));
    EXPECT_EQ(g_liveEngines, 1) << "the previous engine went first";
    EXPECT_EQ(engine->GetItemCount(), 2) << "two files: only the selection";
    EXPECT_EQ(last_->displayTime, 9000);
    EXPECT_TRUE(*dialogShown) << "no dialog";
    *dialogShown = false;
    // One item is too few.
    EXPECT_FALSE(StartSlideShow(engine, Request(SlideShowAsk::never, true, {"a.jpg"})));
    EXPECT_EQ(messages_, std::vector<std::wstring>{L"Too few"});
    EXPECT_FALSE(last_->created);
    engine.reset();
    EXPECT_EQ(g_liveEngines, 0);
}

// "MediaDontAsk" 0: Start Slide Show opens the dialog on the source page for two files. With 3097
// cleared, OK runs the dialog's delay while the options keep theirs.
TEST_F(SlideShowRun, AskingOpensTheSourcePageAndAClearedSaveKeepsTheOptions) {
    {
        CSlideShowOptions options(key_.c_str(), kSlideShowValuePrefix);
        options.SetMediaDontAsk(0);
    }
    std::string page;
    auto waiting = WhenModal<wxDialog>([&](wxDialog& dialog) {
        auto* sheet = dynamic_cast<wxNotebook*>(dialog.FindWindow(CSlideShowDlg::kSheetFrame));
        page = sheet->GetPageText(size_t(sheet->GetSelection())).ToStdString();
        dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CSlideShowBasicPage::kDelayBox))->ChangeValue(L"4");
        dynamic_cast<wxCheckBox*>(dialog.FindWindow(CSlideShowDlg::kSaveSettingsBox))->SetValue(false);
        dynamic_cast<wxCheckBox*>(dialog.FindWindow(CSlideShowFileSelectionPage::kDontAskBox))->SetValue(true);
        Press(dialog, wxID_OK);
    });
    std::unique_ptr<CSlideShow> engine;
    ASSERT_TRUE(StartSlideShow(engine, Request(SlideShowAsk::whenAsked, false, {"a.jpg", "b.jpg"})));
    EXPECT_FALSE(*waiting);
    EXPECT_EQ(page, "Source");
    EXPECT_EQ(last_->displayTime, 4000);
    CSlideShowOptions stored(key_.c_str(), kSlideShowValuePrefix);
    EXPECT_EQ(stored.GetDelay(), 9);
    EXPECT_EQ(stored.GetMediaDontAsk(), 0);
}

// Settings only: the save box hidden and always on, no source page, the screen saver's caption;
// OK stores the values and no show starts.
TEST_F(SlideShowRun, TheScreenSaverFormEditsOnly) {
    strings_.SetString(kScreenSaverSettingsCaption, L"Screen Saver Settings");
    FakeEngine engine;
    CSlideShowOptions options(key_.c_str(), kScreenSaverValuePrefix, CSlideShowOptions::ScreenSaverCopy);
    std::vector<std::string> pages;
    bool saveShown = true, saverText = false, settingsText = true;
    std::wstring caption;
    auto waiting = WhenModal<wxDialog>([&](wxDialog& dialog) {
        pages = PageTexts(dialog);
        saveShown = dialog.FindWindow(CSlideShowDlg::kSaveSettingsBox)->IsShown();
        saverText = dialog.FindWindow(CSlideShowDlg::kScreenSaverText)->IsShown();
        settingsText = dialog.FindWindow(CSlideShowDlg::kSettingsText)->IsShown();
        caption = dialog.GetTitle().ToStdWstring();
        dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CSlideShowBasicPage::kDelayBox))->ChangeValue(L"12");
        Press(dialog, wxID_OK);
    });
    CSlideShowDlg dialog(nullptr);
    dialog.SetShow(&engine, FALSE);
    dialog.SetOptions(&options, nullptr);
    dialog.SetDataManager(&manager_);
    dialog.SetScreenSaverMode();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(*waiting);
    EXPECT_EQ(pages, (std::vector<std::string>{"Basic", "Advanced", "Text"}));
    EXPECT_FALSE(saveShown);
    EXPECT_TRUE(saverText);
    EXPECT_FALSE(settingsText);
    EXPECT_EQ(caption, L"Screen Saver Settings");
    EXPECT_EQ(options.GetDelay(), 12);
    EXPECT_FALSE(engine.created);
    EXPECT_TRUE(engine.items.empty());
}

// An empty delay box blocks OK with message 39; the dialog stays open.
TEST_F(SlideShowRun, AnEmptyDelayBlocksOk) {
    FakeEngine engine;
    CSlideShowOptions options(key_.c_str(), kSlideShowValuePrefix);
    bool stillOpen = false;
    auto waiting = WhenModal<wxDialog>([&](wxDialog& dialog) {
        auto* delay = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CSlideShowBasicPage::kDelayBox));
        delay->ChangeValue(L"");
        Press(dialog, wxID_OK);
        stillOpen = dialog.IsModal();
        dialog.EndModal(wxID_CANCEL);
    });
    CSlideShowDlg dialog(nullptr);
    dialog.SetShow(&engine, FALSE);
    dialog.SetOptions(&options, nullptr);
    dialog.SetSelection(Items({"a.jpg", "b.jpg"}), TRUE);
    dialog.HideSourcePage();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(*waiting);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages_, std::vector<std::wstring>{L"Type a delay."});
}

// A remembered basket choice while the basket holds one item: the box selects the situation's
// default (only the selection plays), and OK stores it.
TEST_F(SlideShowRun, ARememberedChoiceNotOfferedGivesWayToTheDefault) {
    for (UINT id = 1439; id <= 1459; ++id) strings_.SetString(id, L"Choice text " + std::to_wstring(id));
    FakeEngine engine;
    CSlideShowOptions options(key_.c_str(), kSlideShowValuePrefix);
    options.SetMedia(kBasketChoice);
    int selected = -2;
    auto waiting = WhenModal<wxDialog>([&](wxDialog& dialog) {
        auto* box = dynamic_cast<wxChoice*>(dialog.FindWindow(CSlideShowFileSelectionPage::kChoiceBox));
        selected = box->GetSelection();
        // Its look, light and dark.
        ShootDialog(dialog, false, "SlideShowSourcePage-light.png");
        ::setenv("GTK_THEME", "Adwaita:dark", 1);
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
        ShootDialog(dialog, true, "SlideShowSourcePage-dark.png");
        ::setenv("GTK_THEME", "Adwaita", 1);
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
        Press(dialog, wxID_OK);
    });
    CSlideShowDlg dialog(nullptr);
    dialog.SetShow(&engine, FALSE);
    dialog.SetOptions(&options, nullptr);
    dialog.SetSelection(Items({"a.jpg", "b.jpg"}), FALSE);
    dialog.SetBrowsedItems(Items({"c.jpg"}));
    dialog.SetBasketItems(Items({"c.jpg"}));
    dialog.StartOnSourcePage();
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(*waiting);
    EXPECT_EQ(selected, 2) << "choice 2 is the third of situation 1";
    EXPECT_EQ(options.GetMedia(), 2);
    EXPECT_TRUE(dialog.RunShow());
    EXPECT_EQ(engine.GetItemCount(), 2);
}

}  // namespace
}  // namespace SlideShowRunTest_cpp
