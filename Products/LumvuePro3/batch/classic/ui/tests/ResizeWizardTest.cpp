// The resize's wizard driven as a person does: its three panels, the checks of Next, the
// enabling rule, the print size's unit change, the options dialog with the shared folder history,
// and a run whose outputs identify reads; the pages in both schemes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "BatchClassic/BatchResize.h"
#include "BatchClassicUI/ResizeWizard.h"
#include "BatchTestTools.h"
#include "ChromeUI/UiDrawing.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "FoundationUI/WindowHelpers.h"
#include "Registry/RegistryValues.h"
#include "Win/TextCodec.h"
#include "WizardFixture.h"
#include "WizardWalk.h"

namespace ResizeWizardTest_cpp {
namespace {

namespace fs = std::filesystem;

wxWizard* Wizard() { return dynamic_cast<wxWizard*>(wxWindow::FindWindowByName("ResizeWizard")); }

// A change as the user makes it: the control's value, then its event.
void Choose(wxChoice* choice, int selection) {
    choice->SetSelection(selection);
    wxCommandEvent changed(wxEVT_CHOICE, choice->GetId());
    changed.SetEventObject(choice);
    changed.SetInt(selection);
    choice->GetEventHandler()->ProcessEvent(changed);
}
class ResizeWizardTest : public BatchWizardTest {
protected:
    void SetUp() override {
        BatchWizardTest::SetUp();
        for (const char* name : {"one.jpg", "two.jpg"}) AddPicture(name, "-size 1600x1000 gradient:navy-orange");
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        // A unit of its own, whatever the locale.
        RegWriteDword(key, L"BatchResizeActualUnit", CBatchResize::kInches);
        RegCloseKey(key);
    }
    void TearDown() override {
        RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
        BatchWizardTest::TearDown();
    }
    bool Run() { return RunBatchResize(nullptr, nullptr, &items_, &changed_, &added_, &removed_, kKey, Root()); }

    static constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\ResizeWizardTest";
};

// Each mode shows its own panel; Next checks all three whatever the mode, with the percentage's
// message first; fitting one side greys the other's edit, and without the ratio the fit list.
TEST_F(ResizeWizardTest, PanelsChecksAndTheEnablingRule) {
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        messages_.clear();
        std::vector<std::string> shown;
        bool heightGrey = false, fitGrey = false, widthBack = false, backHidden = false;
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
            wxWizard* wizard = Wizard();
            backHidden = !wizard->FindWindow(wxID_BACKWARD)->IsShown();
            const std::pair<int, const char*> modes[] = {
                {4335, "BatchResizePercentageDialog"}, {4336, "BatchResizePixelsDialog"}, {4337, "BatchResizeActualDialog"}};
            for (const auto& [radio, panel] : modes) {
                Click(Find<wxRadioButton>(wizard, radio));
                for (const auto& [other, name] : modes)
                    if (wxWindow* w = wxWindow::FindWindowByName(name, wizard); w && w->IsShown()) shown.push_back(name);
                Shoot(wizard, std::string("resize-") + std::to_string(radio), scheme);
            }
            // The percentage is checked in print-size mode too, and the sizes in percentage mode.
            Find<wxTextCtrl>(wizard, 4525)->ChangeValue(L"5001");
            Press(wizard->FindWindow(wxID_FORWARD));
            Find<wxTextCtrl>(wizard, 4525)->ChangeValue(L"50");
            Click(Find<wxRadioButton>(wizard, 4335));
            Find<wxTextCtrl>(wizard, 4527)->ChangeValue(L"0");
            Press(wizard->FindWindow(wxID_FORWARD));
            Find<wxTextCtrl>(wizard, 4527)->ChangeValue(L"800");
            // The enabling rule of the pixel panel.
            Click(Find<wxRadioButton>(wizard, 4336));
            Check(Find<wxCheckBox>(wizard, 4286), true);
            Choose(Find<wxChoice>(wizard, 4294), CBatchResize::kFitWidth);
            heightGrey = !Find<wxWindow>(wizard, 4526)->IsEnabled() && !Find<wxWindow>(wizard, 4471)->IsEnabled() &&
                         !Find<wxWindow>(wizard, 4571)->IsEnabled() && Find<wxWindow>(wizard, 4527)->IsEnabled();
            Check(Find<wxCheckBox>(wizard, 4286), false);
            fitGrey = !Find<wxWindow>(wizard, 4294)->IsEnabled() && !Find<wxWindow>(wizard, 4573)->IsEnabled();
            widthBack = Find<wxWindow>(wizard, 4526)->IsEnabled();
            Press(wizard->FindWindow(wxID_CANCEL));
        });
        EXPECT_FALSE(Run());
        EXPECT_TRUE(backHidden);
        EXPECT_EQ(shown, (std::vector<std::string>{"BatchResizePercentageDialog", "BatchResizePixelsDialog",
                                                   "BatchResizeActualDialog"}));
        EXPECT_EQ(messages_, (std::vector<std::string>{"Please enter a percentage from 1 to 5000.",
                                                       "Please enter a width and a height from 1 to 20000."}));
        EXPECT_TRUE(heightGrey);
        EXPECT_TRUE(fitGrey);
        EXPECT_TRUE(widthBack);
    }
}

// Inches to centimetres and back: 6 × 4 becomes 15.24 × 10.16 and then 6 × 4 again; a step of the
// spin is 0.01.
TEST_F(ResizeWizardTest, ThePrintSizeUnitChangeRoundsToTwoDecimals) {
    std::vector<std::wstring> values;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
        wxWizard* wizard = Wizard();
        Click(Find<wxRadioButton>(wizard, 4337));
        auto* width = Find<wxTextCtrl>(wizard, 4523);
        auto* height = Find<wxTextCtrl>(wizard, 4522);
        const auto read = [&] { values.push_back((width->GetValue() + L" x " + height->GetValue()).ToStdWstring()); };
        read();
        Choose(Find<wxChoice>(wizard, 4293), CBatchResize::kCentimetres);
        read();
        Choose(Find<wxChoice>(wizard, 4293), CBatchResize::kInches);
        read();
        wxSpinEvent up(wxEVT_SPIN_UP, 4469);
        up.SetEventObject(wizard->FindWindow(4469));
        wizard->FindWindow(4469)->GetEventHandler()->ProcessEvent(up);
        read();
        Press(wizard->FindWindow(wxID_CANCEL));
    });
    EXPECT_FALSE(Run());
    ASSERT_EQ(values.size(), 4u);
    // The edits write the user's decimal separator.
    for (std::wstring& value : values) std::replace(value.begin(), value.end(), L',', L'.');
    EXPECT_EQ(values, (std::vector<std::wstring>{L"6.00 x 4.00", L"15.24 x 10.16", L"6.00 x 4.00", L"6.01 x 4.00"}));
}

// The options dialog shows the newest folder of the history the rotation and the filter share,
// greys what the output place does not use, and a relative folder is the first item's folder's;
// the run then writes into it at the pixel size, and the settings are kept.
TEST_F(ResizeWizardTest, OptionsAndARunIntoAFolder) {
    fs::create_directories(root_ / "small");
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        for (const char* name : {"small/one.jpg", "small/two.jpg"}) fs::remove(root_ / name);
        std::string shownFolder;
        bool replaceGreys = false, folderGreyBeside = false, finished = false;
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
            wxWizard* wizard = Wizard();
            Click(Find<wxRadioButton>(wizard, 4336));
            Find<wxTextCtrl>(wizard, 4527)->ChangeValue(L"800");
            Find<wxTextCtrl>(wizard, 4526)->ChangeValue(L"600");
            Check(Find<wxCheckBox>(wizard, 4286), true);
            Choose(Find<wxChoice>(wizard, 4294), CBatchResize::kFitInside);
            wxTheApp->CallAfter([&] {
                wxDialog* options = ModalDialog("BatchResizeOptionsDialog");
                ASSERT_NE(options, nullptr);
                auto* folder = Find<wxComboBox>(options, 4513);
                shownFolder = folder->GetValue().ToStdString();
                Click(Find<wxRadioButton>(options, 4546));
                replaceGreys = !folder->IsEnabled() && !Find<wxWindow>(options, 4497)->IsEnabled() &&
                               !Find<wxWindow>(options, 4284)->IsEnabled();
                Click(Find<wxRadioButton>(options, 4544));
                folderGreyBeside = !folder->IsEnabled() && Find<wxWindow>(options, 4497)->IsEnabled();
                Click(Find<wxRadioButton>(options, 4547));
                folder->SetValue(L"small");
                Shoot(options, "resize-options", scheme);
                Press(options->FindWindow(wxID_OK));
            });
            Press(Find<wxWindow>(wizard, 4325));
            Press(wizard->FindWindow(wxID_FORWARD));
            finished = SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
            Shoot(wizard, "resize-progress", scheme);
            Press(wizard->FindWindow(wxID_FORWARD));
        });
        EXPECT_TRUE(Run());
        EXPECT_TRUE(finished);
        EXPECT_TRUE(replaceGreys);
        EXPECT_TRUE(folderGreyBeside);
        // The default folder at first; the second run shows the newest folder of the history.
        EXPECT_EQ(shownFolder, scheme == 0 ? root_.string() : (root_ / "small").string());
        for (const char* name : {"small/one.jpg", "small/two.jpg"})
            EXPECT_EQ(Shell("identify -format '%wx%h' '" + (root_ / name).string() + "'"), "800x500") << name;
        CBatchResize again(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
        again.LoadSettings(kKey, L"/elsewhere", &items_);
        EXPECT_EQ(again.FileOutput, CBatchResize::kIntoFolder);
        EXPECT_EQ(win::WideToUtf8(again.OutputFolder), (root_ / "small").string());
    }
}

}  // namespace
}  // namespace ResizeWizardTest_cpp
