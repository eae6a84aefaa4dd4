// The preset strip on a test page, driven through clicks and keys: saving presets under names
// typed into the name dialog (the blocking window disabled meanwhile), choosing one from the combo
// box (the page takes its text), deleting with Yes, Return on focused buttons, the page's keys
// passed on; a failed save reported once; the themed strip's picture in the light and the dark
// scheme; the credits that the one word opens, their picture after 60 ticks, and a missing
// bitmap that stops them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FlatComboBox.h"
#include "EditUI/Credits.h"
#include "EditUI/PresetControlsDialog.h"
#include "EditUI/TabFilterPage.h"
#include "FakeFilterHost.h"
#include "ModalTesting.h"
#include "EditWindowTesting.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace PresetStripWindowTest_cpp {
namespace {
namespace {

// A host that names a window to block and keeps the status texts it was given.
struct StripHost : FakeFilterHost {
    wxWindow* blocking = nullptr;
    std::vector<std::wstring> status;
    void* GetBlockingWindow() override { return blocking; }
    void ShowStatusText(const wchar_t* text) override { status.emplace_back(text); }
};

// A page whose one setting is its slider: "<Test value="N"/>".
class SliderPage : public CTabFilterPage {
public:
    explicit SliderPage(StripHost* host) : CTabFilterPage(26100) { m_host = host; }
    int CreatePage(wxWindow* parent) override { return CreatePanel(parent) ? 1 : 0; }
    void OnInitDialog() override { slider = new wxSlider(this, wxID_ANY, 50, 0, 100, wxPoint(10, 40), wxSize(200, -1)); }
    int GetTabInfo(FilterTabInfo*, IFilterCB* host) override { return m_host = host, 1; }
    int RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) override { return 0; }
    std::wstring GetTitle(int) override { return L"Strip page"; }
    void GetSettings(std::wstring& text) override { text = L"<Test value=\"" + std::to_wstring(slider->GetValue()) + L"\"/>"; }
    void LoadSettings(CPresetItem* item, int) override {
        const std::wstring text = PresetText(*item);
        loaded.push_back(text);
        const size_t at = text.find(L"value=\"");
        if (at != std::wstring::npos) slider->SetValue(std::stoi(text.substr(at + 7)));
    }
    int AddDefaultPresets(IDefaultConfigListSet* list) override {
        static const wchar_t text[] = L"<Test value=\"50\"/>";
        list->AddDefaultConfig({L"Default", sizeof(text), text});
        return 1;
    }
    wxSlider* slider = nullptr;
    std::vector<std::wstring> loaded;
};

// The program's strings and the bundle's icons as the default module.
struct Bundle {
    ResourceModule module;
    const ResourceModule* previous = nullptr;
    Bundle() {
        std::wstring error;
        LoadStringTableFile(std::string(LUMVUE_BUNDLE) + "/strings.txt", module, error);
        LoadResourceFiles(LUMVUE_BUNDLE, module, error);
        previous = GetDefaultResourceModule();
        SetDefaultResourceModule(&module);
        CButtonST::SetResourceModule(&module);
    }
    ~Bundle() {
        SetDefaultResourceModule(previous);
        CButtonST::SetResourceModule(nullptr);
    }
};

template <class Done>
bool Pump(Done done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    return done();
}

struct PresetStripWindowTest : testing_frame::FrameHarness {
    PresetStripWindowTest() : FrameHarness("lumvue-stripui") {}
    void SetUp() override {
        FrameHarness::SetUp();
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        previousHandler = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring& caption, UINT) {
            questions.push_back(caption + L": " + text);
            return answer;
        });
        frame = new wxFrame(nullptr, wxID_ANY, "strip", wxPoint(0, 0), wxSize(420, 260));
        wxTheApp->SetTopWindow(frame);
        host.blocking = frame;
        page = std::make_unique<SliderPage>(&host);
        ASSERT_EQ(page->CreatePage(frame), 1);
        page->SetSize(frame->GetClientSize());
        frame->Show();
        ASSERT_TRUE(Pump([&] { return page->IsShownOnScreen(); }));
        strip = page->GetPresetStrip();
        ASSERT_NE(strip, nullptr);
    }
    void TearDown() override {
        registry::InjectWriteFault(0, 0);
        page.reset();
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        SetMessageBoxHandler(previousHandler);
        ResetUiColorSchemeForTesting();
        FrameHarness::TearDown();
    }
    void ClickOn(wxWindow* window) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
        Pump([] { return true; });
        mouse.MouseClick();
    }
    void Focus(wxWindow* window) {
        window->SetFocus();
        ASSERT_TRUE(Pump([&] { return wxWindow::FindFocus() == window; }));
    }
    // The next name dialog gets `name` typed and Return; the frame must be disabled meanwhile.
    void TypeNameWhenAsked(const std::wstring& name) {
        WhenModal<CPresetNameDlg>([this, name](CPresetNameDlg& dialog) {
            blockedWhileAsked = !frame->IsEnabled();
            // The keys go where the X server has its focus: with no window manager, presenting
            // the dialog puts it there.
            dialog.Raise();
            ClickOn(dialog.NameEdit());
            Pump([&] { return wxWindow::FindFocus() == dialog.NameEdit(); });
            wxUIActionSimulator keys;
            keys.Text(std::string(name.begin(), name.end()).c_str());  // the names typed here are ASCII
            Pump([&] { return dialog.NameEdit()->GetValue() == wxString(name); });
            keys.Char(WXK_RETURN);
        });
    }
    void SaveAs(int value, const std::wstring& name) {
        page->slider->SetValue(value);
        const int before = saves;
        TypeNameWhenAsked(name);
        ClickOn(strip->SaveButton());
        // The click's handler returns once the dialog ended.
        ASSERT_TRUE(Pump([&] { return !ModalDialog<CPresetNameDlg>() && strip->List().Count() > 0 &&
                                      strip->List().At(strip->List().Count() - 1).name == name; }))
            << before;
        ++saves;
    }
    std::vector<std::wstring> ComboTexts() const {
        std::vector<std::wstring> texts;
        for (unsigned i = 0; i < strip->Combo()->GetCount(); ++i) texts.push_back(strip->Combo()->GetString(i).ToStdWstring());
        return texts;
    }

    Bundle bundle;
    wxFrame* frame = nullptr;
    StripHost host;
    std::unique_ptr<SliderPage> page;
    CPresetControlsDialog* strip = nullptr;
    MessageBoxHandler previousHandler;
    std::vector<std::wstring> questions;
    int answer = IDYES;
    bool blockedWhileAsked = false;
    int saves = 0;
};

}  // namespace

TEST_F(PresetStripWindowTest, SaveTwoChooseOneAndDeleteItThroughClicksAndKeys) {
    // No stored set: the page's built-in preset, selected but not applied.
    EXPECT_EQ(page->LoadPresetSet(L"Strip page"), 0);
    EXPECT_EQ(page->AddDefaultPresetsToControls(), 1);
    EXPECT_EQ(ComboTexts(), std::vector<std::wstring>{L"Default"});
    EXPECT_EQ(strip->Combo()->GetSelection(), 0);
    EXPECT_TRUE(page->loaded.empty());
    EXPECT_EQ(strip->GetPosition(), wxPoint(0, 0));

    SaveAs(20, L"Soft");
    EXPECT_TRUE(blockedWhileAsked);
    EXPECT_TRUE(frame->IsEnabled());
    SaveAs(80, L"Strong");
    EXPECT_EQ(ComboTexts(), (std::vector<std::wstring>{L"Default", L"Soft", L"Strong"}));
    EXPECT_EQ(strip->Combo()->GetSelection(), 2);
    EXPECT_EQ(strip->ComboTip(), L"Strong");
    EXPECT_TRUE(strip->DeleteButton()->IsEnabled());
    EXPECT_TRUE(questions.empty());

    // The same name again, answered No: asked once, nothing changes.
    answer = IDNO;
    {
        TypeNameWhenAsked(L"Soft");
        ClickOn(strip->SaveButton());
        ASSERT_TRUE(Pump([&] { return questions.size() == 1 && !ModalDialog<CPresetNameDlg>(); }));
        EXPECT_EQ(questions[0], L"Replace Preset: A preset with this name exists already. Replace it?");
        EXPECT_EQ(ComboTexts(), (std::vector<std::wstring>{L"Default", L"Soft", L"Strong"}));
    }
    answer = IDYES;

    // Up in the combo box chooses "Soft": the page takes its text.
    Focus(strip->Combo());
    wxUIActionSimulator keys;
    keys.Char(WXK_UP);
    ASSERT_TRUE(Pump([&] { return page->loaded.size() == 1; }));
    EXPECT_EQ(page->loaded[0], L"<Test value=\"20\"/>");
    EXPECT_EQ(page->slider->GetValue(), 20);
    EXPECT_EQ(strip->ComboTip(), L"Soft");

    // Return on the focused delete button asks with the name; Yes deletes it and applies entry 0.
    Focus(strip->DeleteButton());
    keys.Char(WXK_RETURN);
    ASSERT_TRUE(Pump([&] { return strip->List().Count() == 2; }));
    EXPECT_EQ(questions.back(), L"Delete Preset: Delete the preset \"Soft\"?");
    EXPECT_EQ(ComboTexts(), (std::vector<std::wstring>{L"Default", L"Strong"}));
    EXPECT_EQ(strip->Combo()->GetSelection(), 0);
    EXPECT_EQ(page->loaded.back(), L"<Test value=\"50\"/>");
    EXPECT_EQ(page->slider->GetValue(), 50);

    // Return on the focused save button opens the name dialog; Cancel ends it without a preset.
    WhenModal<CPresetNameDlg>([this](CPresetNameDlg& dialog) { ClickOn(dialog.FindWindow(wxID_CANCEL)); });
    Focus(strip->SaveButton());
    keys.Char(WXK_RETURN);
    ASSERT_TRUE(Pump([&] { return !ModalDialog<CPresetNameDlg>(); }));
    EXPECT_EQ(strip->List().Count(), 2);

    // Keys that are the page's: + zooms, Ctrl+Z undoes; Return and Escape never leave the strip.
    int frameKeys = 0;
    bool marker = false;  // a key of nobody's, which does reach the frame: the keys before it came
    frame->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE || e.GetKeyCode() == WXK_RETURN) ++frameKeys;
        if (e.GetKeyCode() == 'Q') marker = true;
        e.Skip();
    });
    host.undoCount = 1;
    Focus(strip->Combo());
    host.Clear();
    keys.Char(WXK_NUMPAD_ADD);
    keys.Char('Z', wxMOD_CONTROL);
    ASSERT_TRUE(Pump([&] { return host.log.size() == 2; }));
    EXPECT_EQ(host.log, (std::vector<std::string>{"OnKeyPlus", "Undo"}));
    keys.Char(WXK_ESCAPE);
    keys.Char(WXK_RETURN);
    keys.Char('q');
    ASSERT_TRUE(Pump([&] { return marker; }));
    EXPECT_EQ(frameKeys, 0);

    // The set in the registry: the list in its order.
    EXPECT_EQ(page->SavePresetSet(), 1);
    PresetList stored;
    ASSERT_EQ(stored.Load(L"Strip page"), 1);
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored.At(1).name, L"Strong");
    EXPECT_EQ(PresetText(*stored.At(1).item), L"<Test value=\"80\"/>");
    EXPECT_TRUE(host.status.empty());

    // Applying stores the last used entry; selecting it applies it.
    page->slider->SetValue(33);
    page->StoreLastUsedPreset();
    page->slider->SetValue(0);
    page->SelectLastUsedPreset();
    EXPECT_EQ(page->slider->GetValue(), 33);
    EXPECT_EQ(ComboTexts().back(), L"Last used");
}

// A save that the store refuses keeps the stored set and the list, and says so once.
TEST_F(PresetStripWindowTest, FailedSaveIsReportedOnceAndLosesNothing) {
    page->LoadPresetSet(L"Strip page");
    page->AddDefaultPresetsToControls();
    ASSERT_EQ(page->SavePresetSet(), 1);
    SaveAs(10, L"Soft");
    // The stored "Default" stands where the list has it and is rewritten in place: the second
    // write is the new preset's.
    registry::InjectWriteFault(2, ERROR_WRITE_FAULT);
    EXPECT_EQ(page->SavePresetSet(), 0);
    ASSERT_EQ(host.status.size(), 1u);
    EXPECT_NE(host.status[0].find(L"Strip page"), std::wstring::npos);
    EXPECT_EQ(ComboTexts(), (std::vector<std::wstring>{L"Default", L"Soft"}));
    PresetList stored;
    stored.Load(L"Strip page");
    EXPECT_EQ(stored.Count(), 1);
}

// The strip's picture on a themed page in the light and the dark scheme, and unthemed.
TEST_F(PresetStripWindowTest, ThemedStripLooksAsRecorded) {
    page->LoadPresetSet(L"Strip page");
    page->AddDefaultPresetsToControls();
    // The pointer away from the buttons, which light up under it, and the focus on the slider:
    // the combo box shows its entry highlighted while it has the focus.
    wxUIActionSimulator().MouseMove(frame->GetScreenRect().GetBottomRight() - wxPoint(20, 20));
    Focus(page->slider);
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        strip->UpdateColours();
        page->ApplySchemeColours();
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        wxImage shot;
        // Painted once the area right of the buttons shows colour D.
        ASSERT_TRUE(Pump([&] {
            strip->Refresh();
            strip->Update();
            shot = CaptureScreenArea(wxRect(strip->GetScreenPosition(), strip->GetSize()));
            const int x = shot.GetWidth() - 2;
            return shot.IsOk() && wxColour(shot.GetRed(x, 1), shot.GetGreen(x, 1), shot.GetBlue(x, 1)) != *wxBLACK &&
                   strip->DeleteButton()->IsShownOnScreen();
        }));
        // Settled once two captures in a row agree (no paint half done).
        ASSERT_TRUE(Pump([&] {
            wxTheApp->Yield(true);
            const wxImage next = CaptureScreenArea(wxRect(strip->GetScreenPosition(), strip->GetSize()));
            const bool same = next.IsOk() && next.GetSize() == shot.GetSize() &&
                              std::equal(next.GetData(), next.GetData() + next.GetWidth() * next.GetHeight() * 3,
                                         shot.GetData());
            shot = next;
            return same;
        }));
        KeepShot(shot, "preset-strip" + suffix);
        KeepShot(CaptureScreenArea(page->GetScreenRect()), "preset-strip-page" + suffix);
        EXPECT_TRUE(MatchesReference(shot, "preset-strip" + suffix));
    }
}

// The one word typed as a name shows the credits, then saves the preset; the same word in other
// letters saves without them.
TEST_F(PresetStripWindowTest, TheWordShowsTheCreditsThenSaves) {
    page->LoadPresetSet(L"Strip page");
    page->AddDefaultPresetsToControls();
    bool creditsRolled = false;
    WhenModal<CCredits>([&](CCredits& credits) {
        creditsRolled = credits.TimerRunning();
        // The roll moves with its timer.
        Pump([&] { return credits.Roll().Scrolled() > 0 || !credits.Roll().CurrentLine().empty(); });
        wxUIActionSimulator().Char(WXK_RETURN);
    });
    SaveAs(40, L"kelpfrogdim");
    EXPECT_TRUE(creditsRolled);
    int credits = 0;
    const auto watching = WhenModal<CCredits>([&](CCredits& c) {
        ++credits;
        c.OnOK();
    });
    SaveAs(41, L"Kelpfrogdim");
    *watching = false;
    EXPECT_EQ(ComboTexts(), (std::vector<std::wstring>{L"Default", L"kelpfrogdim", L"Kelpfrogdim"}));
    EXPECT_EQ(credits, 0);
}

// The credits' area after 60 ticks: the title has scrolled up by its line and the empty one, the
// first name is coming in.
TEST_F(PresetStripWindowTest, CreditsAfterSixtyTicksLookAsRecorded) {
    CCredits credits(frame);
    credits.StopTimer();
    for (int i = 0; i < 60; ++i) credits.Tick();
    // The title (from tick 15) and the empty line after it (from tick 36) held 21 ticks each;
    // the first name came in at tick 57.
    EXPECT_EQ(credits.Roll().CurrentLine(), L"Lumvue edit mode team");
    EXPECT_EQ(credits.Roll().Scrolled(), 4);
    const wxImage picture = credits.Picture().ConvertToImage();
    EXPECT_TRUE(MatchesReference(picture, "credits-60-ticks"));
    KeepShot(picture, "credits-60-ticks");
    credits.Show();
    ASSERT_TRUE(Pump([&] { return credits.Area()->IsShownOnScreen(); }));
    KeepShot(CaptureScreenArea(credits.GetScreenRect()), "credits-window");
}

// A bitmap line whose bitmap does not exist stops the timer and says which.
TEST_F(PresetStripWindowTest, MissingCreditsBitmapStopsTheTimer) {
    static const std::array<std::wstring_view, kCreditsLineCount> lines = {L"65000\b", L"", L"", L"", L"", L"",
                                                                           L"", L"", L"", L"", L"", L""};
    CCredits credits(frame, lines);
    credits.Show();
    EXPECT_TRUE(credits.TimerRunning());
    ASSERT_TRUE(Pump([&] { return !questions.empty(); }));
    EXPECT_FALSE(credits.TimerRunning());
    EXPECT_TRUE(credits.Roll().Stopped());
    EXPECT_EQ(questions[0], L": Could not find bitmap resource \"65000\".\r\nBe sure to assign the bitmap a QUOTED resource name");
}

}  // namespace
}  // namespace PresetStripWindowTest_cpp
