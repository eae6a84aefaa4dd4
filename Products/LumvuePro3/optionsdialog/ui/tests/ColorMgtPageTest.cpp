// The colour management page as a person meets it: in the options dialog through the browser
// frame's Tools > Options..., alone as the colour manager runs it, and as the comparison page.
// The profiles are made by the test in a folder of its own, the only profile folder in force.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <lcms2.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Browser/ColorManager.h"
#include "Foundation/RegistryKey.h"
#include "ImageDocument/Image.h"
#include "LooksRight.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "OptionsDialogUI/OptionsColorMgtDlg.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsTestHelpers.h"
#include "Options/AppHooks.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "ReferenceImage.h"
#include "ToolsOptions.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace ColorMgtPageTest_cpp {
namespace {
namespace {

using namespace options_testing;
using Page = COptionsColorMgtDlg;

// Looks through the window and its descendants. The result is null when the id is absent or
// belongs to another kind of control, so a wrong type shows up as a null pointer and not as a bad
// cast.
template <class T>
T* Control(wxWindow& page, int id) {
    return dynamic_cast<T*>(page.FindWindow(id));
}

// Paths are compared as wide strings, the form in which the options and the registry hold the
// profile names.
std::wstring W(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// Takes over the profile and closes it after saving, so callers can pass a newly created one
// without keeping the handle. The description tag has to be written before the save to get into
// the file. Little CMS keeps its own copy of a tag, so the text can be freed as soon as it is
// written.
void SaveProfile(cmsHPROFILE profile, const fs::path& path, const char* description) {
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    ASSERT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsCloseProfile(profile);
}

// What the tests keep of one call of the colour management hook: its first argument, the input
// profile, and its fourth, the switch.
struct HookCall {
    std::wstring input;
    int on;
};
// At namespace scope because the hook is installed for the whole process and captures nothing.
// Loading a group can add calls too, so the tests clear it just before the steps they want to
// count.
std::vector<HookCall> g_calls;

class ColorMgtPageTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
        char pattern[] = "/tmp/lumvue-color-ui-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        SaveProfile(cmsCreate_sRGBProfile(), m_folder / "sRGB.icc", "sRGB made by the test");
        // The curve can be freed once the gray profile has been saved, since the profile carries a
        // copy of it.
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        SaveProfile(cmsCreateGrayProfile(cmsD50_xyY(), gamma), m_folder / "Gray.icm", "Gray 2.2");
        cmsFreeToneCurve(gamma);
        SaveProfile(cmsCreateLab4Profile(nullptr), m_folder / "Lab.icc", "Lab identity");
        // The same colours as sRGB.icc but with a file name and a description that differ from
        // each other. This lets a test tell the box, which lists file names, from the tool tip,
        // which holds the description.
        SaveProfile(cmsCreate_sRGBProfile(), m_folder / "Input Scanner.icc", "The test's scanner");
        // With this as the only folder the boxes list exactly the four files, in name order: 0
        // Gray.icm, 1 Input Scanner.icc, 2 Lab.icc, 3 sRGB.icc. The indexes passed to Choose count
        // on that order, so another profile here would shift them.
        SetColorProfileFolders({W(m_folder)});
        // No print server: the printer label stays as it is on every machine.
        ::setenv("CUPS_SERVER", (m_folder / "no-cups.sock").c_str(), 1);
        SetColorManagementHook([](const std::wstring& input, const std::wstring&, int, int on, int) {
            g_calls.push_back({input, on});
        });
        g_calls.clear();
    }
    // The hook, the profile folders and the environment variable belong to the process and not to
    // the fixture. They are put back so that a later test does not look for profiles in a folder
    // that is removed here.
    void TearDown() override {
        SetColorManagementHook(nullptr);
        SetColorProfileFolders({});
        ::unsetenv("CUPS_SERVER");
        fs::remove_all(m_folder);
    }
    // SetSelection sends no event, so the choice event is sent by hand with the index in it;
    // without it the page would not learn of the new profile.
    static void Choose(wxWindow& page, int id, int index) {
        auto* box = Control<wxChoice>(page, id);
        ASSERT_NE(box, nullptr);
        box->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(box);
        event.SetInt(index);
        box->GetEventHandler()->ProcessEvent(event);
    }
    // Sets the given state and does not flip it, so the calls do not depend on what came before.
    // The event type has to match the control: a radio button's handler is bound to another event
    // than a check box's, and an event of the wrong type would pass unnoticed.
    static void Toggle(wxWindow& page, int id, bool on) {
        wxWindow* window = page.FindWindow(id);
        ASSERT_NE(window, nullptr);
        wxEventType type = wxEVT_CHECKBOX;
        if (auto* box = dynamic_cast<wxCheckBox*>(window)) box->SetValue(on);
        if (auto* radio = dynamic_cast<wxRadioButton*>(window)) {
            radio->SetValue(on);
            type = wxEVT_RADIOBUTTON;
        }
        wxCommandEvent event(type, id);
        event.SetEventObject(window);
        event.SetInt(on);
        window->GetEventHandler()->ProcessEvent(event);
    }
    // The controls that follow the on switch, and the proof group.
    static void ExpectEnabling(wxWindow& page, bool on, bool proof, bool previewEnabled) {
        // The proof group and the preview switch get expectations of their own because neither
        // simply follows the main switch: proofing also needs its radio button, and the preview
        // stays disabled when the page runs alone.
        for (int id : {Page::kUseEmbedded, Page::kInputProfile, Page::kInputLabel, Page::kProofOff, Page::kProofOn,
                       Page::kMonitorLabel, Page::kMonitorProfile, Page::kPrinterLabel, Page::kPrinterProfile,
                       Page::kIntentLabel, Page::kBasicIntent})
            EXPECT_EQ(page.FindWindow(id)->IsEnabled(), on) << id;
        for (int id : {Page::kProofProfileLabel, Page::kProofProfile, Page::kProofIntentLabel, Page::kProofIntent})
            EXPECT_EQ(page.FindWindow(id)->IsEnabled(), proof) << id;
        EXPECT_EQ(page.FindWindow(Page::kPreview)->IsEnabled(), previewEnabled);
        // These three have to work in every state; the first is the only way to turn colour
        // management on again.
        for (int id : {Page::kEnabled, Page::kProfileList, Page::kResetProfiles})
            EXPECT_TRUE(page.FindWindow(id)->IsEnabled()) << id;
    }
    fs::path m_folder;
};

}  // namespace

// In the options dialog: off disables all but the switch and the buttons; on enables them with
// the proof group following its radio buttons; the made input profile chosen, OK stores it with
// the switch, reports the display change and hands the settings on once.
TEST_F(ColorMgtPageTest, InTheOptionsDialog) {
    // Named once because the test opens the same key again after the dialog to read what was
    // stored.
    constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\ColorPageDialogTest";
    COptions* kept = nullptr;
    int flags = 0;
    RunToolsOptions<Page>(
        kKey, [&](COptions& options) { kept = &options; },
        [&](COptionsDlg& dialog, Page& page) {
            g_calls.clear();  // the group's own load hands its settings on too
            EXPECT_EQ(dialog.FindWindow(Page::kHelpButton), nullptr) << "the page's own buttons only when alone";
            ASSERT_EQ(page.GetProfileList().size(), 4u);
            auto* input = Control<wxChoice>(page, Page::kInputProfile);
            EXPECT_EQ(input->GetString(0), "Gray.icm");
            EXPECT_EQ(input->GetStringSelection(), "sRGB.icc") << "no stored profile: sRGB";
            EXPECT_EQ(Control<wxChoice>(page, Page::kBasicIntent)->GetStringSelection(), "Perceptual");
            EXPECT_EQ(Control<wxChoice>(page, Page::kProofIntent)->GetStringSelection(), "Relative colorimetric");
            // The tip has to hold the description from inside the profile, which shows that the
            // file was read and not just listed.
            EXPECT_NE(page.GetTipText(kInputProfileBox).find(L"sRGB made by the test"), std::wstring::npos);
            EXPECT_EQ(page.GetTipText(kInputProfileBox).find(L'\t'), std::wstring::npos);
            ExpectEnabling(page, false, false, false);
            Settle(5);
            const wxImage off = Capture(&dialog, "options-color-management");
            ASSERT_TRUE(off.IsOk());
            EXPECT_TRUE(MatchesReference(off, "options-color-management"));
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));

            Toggle(page, Page::kEnabled, true);
            ExpectEnabling(page, true, false, true);
            Toggle(page, Page::kProofOn, true);
            ExpectEnabling(page, true, true, true);
            // Preview must be ticked as well: the hook is handed 1 only when both it and the main
            // switch are on.
            Toggle(page, Page::kPreview, true);
            Choose(page, Page::kInputProfile, 1);  // "Input Scanner.icc"
            EXPECT_NE(page.GetTipText(kInputProfileBox).find(L"The test's scanner"), std::wstring::npos);
            Settle(3);
            const wxImage on = Capture(&dialog, "options-color-management-on");
            ASSERT_TRUE(on.IsOk());
            EXPECT_TRUE(looks::LabelsAreReadable(&dialog, on, dialog.GetScreenPosition()));
            // Turning proofing off again must disable its four controls while the rest of the page
            // stays enabled.
            Toggle(page, Page::kProofOff, true);
            ExpectEnabling(page, true, false, true);
            Click(&dialog, wxID_OK);
            flags = dialog.GetChangeFlags();
        });
    // Both bits are required here, as a new input profile and the main switch alter what the
    // display shows. The printer test below expects only the first.
    EXPECT_EQ(flags & int(kChangeColorManagement | kChangeColorManagementConditional),
              int(kChangeColorManagement | kChangeColorManagementConditional));
    // Exactly one call since the list was cleared at the start of the callback: choosing and
    // toggling hand nothing on, OK does so once.
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].input, W(m_folder / "Input Scanner.icc"));
    EXPECT_EQ(g_calls[0].on, 1) << "on and preview";
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    // The default of 0 makes a missing value fail just as a stored 0 would.
    EXPECT_EQ(key.GetDWORD(L"ColorMgt-Enabled", 0), 1u);
    std::wstring stored;
    ASSERT_EQ(key.QueryStringValue(L"ColorMgt-InputProfile", stored), ERROR_SUCCESS);
    EXPECT_EQ(stored, W(m_folder / "Input Scanner.icc"));
}

// Only the printer profile changed: the page reports 0x20000 without the display bit and the
// settings are not handed on. Restore clears the embedded switch and selects sRGB in the boxes;
// the list of all profiles names the folder and every profile.
TEST_F(ColorMgtPageTest, PrinterOnlyRestoreAndTheProfileList) {
    int flags = 0;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\ColorPagePrinterTest",
        [&](COptions& options) {
            auto lock = options.GetColorMgtOptions().Lock();
            lock->m_enabled = 1;
            lock->m_useEmbedded = 1;
            lock->m_inputProfile = W(m_folder / "Lab.icc");
            lock->m_monitorProfile = W(m_folder / "sRGB.icc");
            lock->m_proofProfile = W(m_folder / "sRGB.icc");
            // No such file is made in SetUp. The other three profiles exist, so the printer box is
            // the only one that has to fall back to sRGB.
            lock->m_printerProfile = W(m_folder / "gone.icc");
        },
        [&](COptionsDlg& dialog, Page& page) {
            g_calls.clear();
            EXPECT_EQ(Control<wxChoice>(page, Page::kInputProfile)->GetStringSelection(), "Lab.icc");
            EXPECT_EQ(Control<wxChoice>(page, Page::kPrinterProfile)->GetStringSelection(), "sRGB.icc")
                << "a stored profile that is gone shows sRGB";
            EXPECT_TRUE(Control<wxCheckBox>(page, Page::kUseEmbedded)->GetValue());
            // Index 0 is Gray.icm. It is the only change made before OK, which is what the flag
            // checks below depend on.
            Choose(page, Page::kPrinterProfile, 0);
            std::wstring listed;
            // Queued before the click, because the click stays in the list dialog's modal loop
            // until that dialog ends. The queued function runs inside the loop, reads the text and
            // ends the dialog. If no dialog is found, the text stays empty and the checks after
            // the click fail.
            page.CallAfter([&] {
                Settle(3);
                auto* list = FindTopLevel<CColorProfileListDlg>();
                if (!list) return;
                listed = list->GetText();
                // The text is built with CR LF line ends while the text control gives back LF
                // alone, so they are brought to the same form before comparing.
                wxString shown(listed);
                shown.Replace("\r\n", "\n");
                EXPECT_EQ(Control<wxTextCtrl>(*list, CColorProfileListDlg::kText)->GetValue(), shown);
                list->EndModal(wxID_OK);
            });
            Click(&page, Page::kProfileList);
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the text begins with the heading and the folder.
            EXPECT_EQ(listed.rfind(L"Windows Color Directory:\r\n" + W(m_folder) + L"\r\n\r\n", 0), 0u);
            for (const char* name : {"Gray.icm", "Input Scanner.icc", "Lab.icc", "sRGB.icc"})
                EXPECT_NE(listed.find(W(m_folder / name) + L"\r\n"), std::wstring::npos) << name;
            Click(&dialog, wxID_OK);
            flags = dialog.GetChangeFlags();
        });
    EXPECT_EQ(flags & int(kChangeColorManagement), int(kChangeColorManagement));
    EXPECT_EQ(flags & int(kChangeColorManagementConditional), 0);
    EXPECT_TRUE(g_calls.empty());

    // Run again on the same key without a preset, so the page shows what the first run stored:
    // Gray.icm in place of the profile that was gone.
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\ColorPagePrinterTest", nullptr, [&](COptionsDlg& dialog, Page& page) {
            EXPECT_EQ(Control<wxChoice>(page, Page::kPrinterProfile)->GetStringSelection(), "Gray.icm");
            page.RestoreDefaults();
            EXPECT_FALSE(Control<wxCheckBox>(page, Page::kUseEmbedded)->GetValue());
            EXPECT_FALSE(Control<wxCheckBox>(page, Page::kEnabled)->GetValue());
            for (int id : Page::kProfileControls)
                EXPECT_EQ(Control<wxChoice>(page, id)->GetStringSelection(), "sRGB.icc") << id;
            ExpectEnabling(page, false, false, false);
            Click(&dialog, wxID_CANCEL);
        });
}

// Alone, as the colour manager opens it: its own caption, OK, Cancel and Help, the preview switch
// disabled even with colour management on; Help opens the page's context, OK saves and ends.
TEST_F(ColorMgtPageTest, AloneFromTheColourManager) {
    // Registers the runner through which the colour manager shows the page. It is global, so the
    // end of the test takes it out again.
    InstallColorOptionsDialog();
    TestFrame frame;
    COptions options(L"Software\\Vyk Systems\\ColorPageAloneTest");
    options.GetColorMgtOptions().Lock()->m_enabled = 1;
    CLumvueColorManager manager;
    manager.Init(&options);
    // Cleared after Init, so that only calls caused by the dialog are counted.
    g_calls.clear();
    wxString help;
    // Tells a run in which the page was really examined from one that ended early.
    bool reached = false;
    // Has to be queued before OpenOptionsDialog further down, which blocks in a modal loop until
    // the dialog ends; the checks run inside that loop.
    frame.window->CallAfter([&] {
        Settle(5);
        auto* host = FindTopLevel<wxDialog>();
        Page* page = host ? dynamic_cast<Page*>(host->FindWindow(Page::kPageNumber)) : nullptr;
        if (!page) {
            ADD_FAILURE() << "the colour manager shows no page";
            // Ends a dialog that shows no page; otherwise its modal loop would wait for ever and
            // the test would hang.
            if (host) host->EndModal(wxID_CANCEL);
            return;
        }
        reached = true;
        EXPECT_EQ(host->GetTitle(), "Color Management");
        EXPECT_TRUE(host->IsModal());
        // The ids come from different enums, so each is cast to int to give the list a single
        // type.
        for (int id : {int(wxID_OK), int(wxID_CANCEL), int(Page::kHelpButton)})
            EXPECT_TRUE(page->FindWindow(id) && page->FindWindow(id)->IsShown()) << id;
        // Colour management is on, yet the preview switch is expected disabled, unlike in the
        // options dialog where the same state enables it.
        ExpectEnabling(*page, true, false, false);
        const wxImage shot = Capture(host, "options-color-management-alone");
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(MatchesReference(shot, "options-color-management-alone"));
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(host));
        {
            // The closer is made before the click so that it is there when help opens, and the
            // loop keeps events running until it is done. It also fills in the topic that is
            // compared at the end.
            HelpCloser closer(help);
            Click(page, Page::kHelpButton);
            while (closer.IsRunning()) Settle(1);
        }
        // Closing help must leave the page's own dialog open.
        EXPECT_TRUE(host->IsModal());
        Toggle(*page, Page::kUseEmbedded, true);
        Click(page, wxID_OK);
    });
    EXPECT_EQ(manager.OpenOptionsDialog(frame.window), CLumvueColorManager::kOptionsDialogOK);
    EXPECT_TRUE(reached);
    EXPECT_EQ(help, "topic111000.htm");
    EXPECT_TRUE(manager.IsUseEmbedded()) << "OK saved";
    ASSERT_EQ(g_calls.size(), 1u);
    SetColorOptionsDialogRunner(nullptr);
}

// The comparison page of instance 2, alone: it shows that instance, Cancel saves nothing, OK
// writes instance 2 only, reports 0x200000 and hands nothing on.
TEST_F(ColorMgtPageTest, ComparisonPageEditsItsInstance) {
    TestFrame frame;
    COptions options(L"Software\\Vyk Systems\\ColorPageCompareTest");
    // A value set in instance 2 alone, by which the page can be seen to show that instance and not
    // another.
    options.GetColorMgtOptionsAt(2).Lock()->m_basicIntent = 2;
    // Fetched only for its effect: whatever the main group hands on when it loads comes before the
    // list is cleared and is not counted against the page.
    options.GetColorMgtOptions();
    g_calls.clear();
    // Cancel goes first. As it saves nothing, the second round must again find the intent 2 it
    // started from.
    for (int end : {int(wxID_CANCEL), int(wxID_OK)}) {
        SCOPED_TRACE(end);
        COptionsCompareColorMgtDlg page(frame.window, &options, 2, 1);
        // The page is a local variable captured by reference; this is sound because the queued
        // function runs within DoModal, while the page still exists.
        frame.window->CallAfter([&] {
            Settle(5);
            wxDialog* host = page.GetHost();
            if (!host) {
                ADD_FAILURE() << "no dialog";
                return;
            }
            EXPECT_EQ(Control<wxChoice>(page, Page::kBasicIntent)->GetSelection(), 2);
            if (end == wxID_OK) {
                const wxImage shot = Capture(host, "options-color-management-compare");
                ASSERT_TRUE(shot.IsOk());
                EXPECT_TRUE(MatchesReference(shot, "options-color-management-compare"));
            }
            Toggle(page, Page::kEnabled, true);
            Choose(page, Page::kMonitorProfile, 2);  // "Lab.icc"
            Click(&page, end);
        });
        EXPECT_EQ(page.DoModal(), end);
        // Tells the two rounds apart: 1 after OK, 0 after Cancel.
        EXPECT_EQ(page.GetModified(), end == wxID_OK ? 1 : 0);
        int flags = 0;
        page.AddChangeFlags(&flags);
        // Expected after Cancel as well as after OK, so the flag says which page was shown and
        // GetModified says whether it saved.
        EXPECT_EQ(flags, int(kChangeCompareColorPage));
    }
    EXPECT_TRUE(g_calls.empty());
    // Index -1 stands for the main group and the others for the numbered instances. All but
    // instance 2 must still have an empty monitor profile and be off, so a write to the wrong
    // group fails with its index.
    for (int index = -1; index < COptions::kColorMgtInstances; ++index) {
        auto group = index < 0 ? options.GetColorMgtOptions() : options.GetColorMgtOptionsAt(index);
        auto lock = group.Lock();
        EXPECT_EQ(lock->m_monitorProfile, index == 2 ? W(m_folder / "Lab.icc") : L"") << index;
        EXPECT_EQ(lock->m_enabled, index == 2 ? 1 : 0) << index;
    }
}

}  // namespace
}  // namespace ColorMgtPageTest_cpp
