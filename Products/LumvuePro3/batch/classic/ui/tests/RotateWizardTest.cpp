// The rotate's wizard driven as a person does: the eight buttons acting as one group, file by
// file with Next and Back each file keeping its own choice, the warning when nothing is chosen,
// and a run for all files into a folder through the options dialog; the pages in both schemes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/tglbtn.h>
#include <wx/wizard.h>

#include "BatchClassic/BatchRotate.h"
#include "BatchClassicUI/RotateWizard.h"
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

namespace RotateWizardTest_cpp {
namespace {

namespace fs = std::filesystem;

wxWizard* Wizard() { return dynamic_cast<wxWizard*>(wxWindow::FindWindowByName("RotateWizard")); }

// A click on one of the eight buttons: it flips, then tells the page.
void Toggle(wxWindow* wizard, int id) {
    auto* button = Find<wxToggleButton>(wizard, id);
    button->SetValue(!button->GetValue());
    wxCommandEvent clicked(wxEVT_TOGGLEBUTTON, id);
    clicked.SetEventObject(button);
    clicked.SetInt(button->GetValue());
    button->GetEventHandler()->ProcessEvent(clicked);
}
// The ids of the eight buttons that are checked.
std::vector<int> Checked(wxWindow* wizard) {
    std::vector<int> on;
    for (int id : {4494, 4492, 4493, 4495, 4486, 4489, 4487, 4488})
        if (Find<wxToggleButton>(wizard, id)->GetValue()) on.push_back(id);
    return on;
}
class RotateWizardTest : public BatchWizardTest {
protected:
    void SetUp() override {
        BatchWizardTest::SetUp();
        // A red marker in the top-left corner of a blue 64 × 48 picture.
        for (const char* name : {"one.jpg", "two.jpg", "three.jpg"})
            AddPicture(name, "-size 64x48 xc:blue -fill red -draw 'rectangle 0,0 15,15' -quality 95");
    }
    void TearDown() override {
        RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
        BatchWizardTest::TearDown();
    }
    bool Run() { return RunBatchRotate(nullptr, nullptr, &items_, &changed_, &added_, &removed_, kKey, Root()); }
    // The size and the corner of the red marker: tl, tr, bl or br.
    std::string Marker(const fs::path& file) {
        const std::string size = Shell("identify -format '%wx%h' '" + file.string() + "'");
        const std::string corners = Shell("convert '" + file.string() +
                                          "' -format '%[fx:p{4,4}.r>0.6]%[fx:p{w-5,4}.r>0.6]%[fx:p{4,h-5}.r>0.6]"
                                          "%[fx:p{w-5,h-5}.r>0.6]' info:");
        const char* names[] = {"tl", "tr", "bl", "br"};
        std::string at;
        for (size_t i = 0; i < corners.size() && i < 4; ++i)
            if (corners[i] == '1') at += names[i];
        return size + " " + at;
    }

    static constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\RotateWizardTest";
};

// File by file: a click checks one button alone and a second click none; Back and Next step
// through the files, each keeping its choice; nothing chosen anywhere is refused; then each file
// is done as chosen, in place.
TEST_F(RotateWizardTest, FileByFileEachAsChosen) {
    std::vector<std::vector<int>> checked;
    std::vector<std::string> nextLabels;
    bool previewShown = false, finished = false;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
        wxWizard* wizard = Wizard();
        previewShown = !Find<wxWindow>(wizard, 4564)->IsShown();
        Check(Find<wxCheckBox>(wizard, 4501), false);
        nextLabels.push_back(wizard->FindWindow(wxID_FORWARD)->GetLabel().ToStdString());
        // Nothing chosen for any file: refused at the last.
        Press(wizard->FindWindow(wxID_FORWARD));
        Press(wizard->FindWindow(wxID_FORWARD));
        nextLabels.push_back(wizard->FindWindow(wxID_FORWARD)->GetLabel().ToStdString());
        Press(wizard->FindWindow(wxID_FORWARD));
        Press(wizard->FindWindow(wxID_BACKWARD));
        Press(wizard->FindWindow(wxID_BACKWARD));
        Toggle(wizard, 4494);
        Toggle(wizard, 4492);
        checked.push_back(Checked(wizard));
        Toggle(wizard, 4492);
        checked.push_back(Checked(wizard));
        Toggle(wizard, 4494);
        Press(wizard->FindWindow(wxID_FORWARD));
        checked.push_back(Checked(wizard));
        Toggle(wizard, 4492);
        Press(wizard->FindWindow(wxID_BACKWARD));
        checked.push_back(Checked(wizard));
        Press(wizard->FindWindow(wxID_FORWARD));
        checked.push_back(Checked(wizard));
        Press(wizard->FindWindow(wxID_FORWARD));
        Toggle(wizard, 4486);
        Press(wizard->FindWindow(wxID_FORWARD));
        finished = SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
        Press(wizard->FindWindow(wxID_FORWARD));
    });
    EXPECT_TRUE(Run());
    EXPECT_TRUE(finished);
    EXPECT_TRUE(previewShown);
    EXPECT_EQ(nextLabels, (std::vector<std::string>{"&Next File >", "&Start"}));
    EXPECT_EQ(messages_, (std::vector<std::string>{"Please choose a rotation or a flip."}));
    EXPECT_EQ(checked, (std::vector<std::vector<int>>{{4492}, {}, {}, {4494}, {4492}}));
    EXPECT_EQ(Marker(root_ / "one.jpg"), "48x64 tr");
    EXPECT_EQ(Marker(root_ / "two.jpg"), "64x48 br");
    EXPECT_EQ(Marker(root_ / "three.jpg"), "64x48 tr");
}

// One operation for all into a folder set in the options dialog: the outputs are turned, the
// originals untouched, and the settings are remembered: the next run starts with the operation.
TEST_F(RotateWizardTest, ForAllIntoAFolderThroughTheOptions) {
    fs::create_directories(root_ / "out");
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        for (const char* name : {"out/one.jpg", "out/two.jpg", "out/three.jpg"}) fs::remove(root_ / name);
        bool replaceGreys = false, finished = false;
        std::vector<int> startChecked;
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
            wxWizard* wizard = Wizard();
            Check(Find<wxCheckBox>(wizard, 4501), true);
            // The second run starts with the first's operation.
            startChecked = Checked(wizard);
            if (startChecked.empty()) Toggle(wizard, 4493);
            Shoot(wizard, "rotate-page", scheme);
            wxTheApp->CallAfter([&] {
                wxDialog* options = ModalDialog("BatchRotateOptionsDialog");
                ASSERT_NE(options, nullptr);
                Click(Find<wxRadioButton>(options, 4546));
                replaceGreys = !Find<wxWindow>(options, 4513)->IsEnabled() &&
                               !Find<wxWindow>(options, 4497)->IsEnabled();
                Click(Find<wxRadioButton>(options, 4547));
                Find<wxComboBox>(options, 4513)->SetValue(L"out");
                Shoot(options, "rotate-options", scheme);
                Press(options->FindWindow(wxID_OK));
            });
            Press(Find<wxWindow>(wizard, 4325));
            Press(wizard->FindWindow(wxID_FORWARD));
            finished = SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
            Press(wizard->FindWindow(wxID_FORWARD));
        });
        EXPECT_TRUE(Run());
        EXPECT_TRUE(finished);
        EXPECT_TRUE(replaceGreys);
        EXPECT_EQ(startChecked, scheme == 0 ? std::vector<int>{} : std::vector<int>{4493});
        for (const char* name : {"one.jpg", "two.jpg", "three.jpg"}) {
            EXPECT_EQ(Marker(root_ / "out" / name), "48x64 bl") << name;
            EXPECT_EQ(Marker(root_ / name), "64x48 tl") << name;
        }
        CBatchRotate again(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
        again.LoadSettings(kKey, L"/elsewhere", &items_);
        EXPECT_EQ(again.FileOutput, CBatchRotate::kIntoFolder);
        EXPECT_EQ(again.ApplyToAll, 1);
        EXPECT_EQ(again.CurrentOperation, CBatchRotate::kRotateLeft);
        EXPECT_EQ(win::WideToUtf8(again.OutputFolder), (root_ / "out").string());
    }
}

}  // namespace
}  // namespace RotateWizardTest_cpp
