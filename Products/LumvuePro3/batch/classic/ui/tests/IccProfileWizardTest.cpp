// The colour-profile conversion's wizard driven as a person does. The installed profiles are a
// folder of the test's own (a made "sRGB-test.icc", a wide-gamut profile made with Little CMS and
// a file that is no profile) before the system's: the last "sRGB" one is the default, the preset
// target is chosen by its file name, a profile that does not open is refused at Next; a run next
// to the sources writes outputs that carry the target profile as exiftool reads it. The pages in
// both schemes.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "BatchClassicUI/IccProfileWizard.h"
#include "ChromeUI/UiDrawing.h"
#include "ImageDocument/Image.h"
#include "Win/TextCodec.h"
#include "WizardFixture.h"
#include "WizardWalk.h"

namespace IccProfileWizardTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

wxWizard* Wizard() { return dynamic_cast<wxWizard*>(wxWindow::FindWindowByName("IccProfileWizard")); }

void Choose(wxChoice* choice, const wxString& text) {
    ASSERT_NE(choice->FindString(text), wxNOT_FOUND) << text;
    choice->SetStringSelection(text);
    wxCommandEvent changed(wxEVT_CHOICE, choice->GetId());
    changed.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(changed);
}

class IccProfileWizardTest : public BatchWizardTest {
protected:
    void SetUp() override {
        BatchWizardTest::SetUp();
        for (const char* name : {"one.jpg", "two.jpg"}) AddPicture(name, "-size 48x32 gradient:navy-orange");
        const fs::path installed = root_ / "data" / "icc";
        fs::create_directories(installed);
        ASSERT_TRUE(MakeWideGamutProfile(installed / "wide.icc", "Lumvue Wizard Wide Gamut"));
        ASSERT_TRUE(MakeStandardProfile(installed / "sRGB-test.icc", "Lumvue Wizard sRGB"));
        std::ofstream(installed / "broken.icc") << "no profile";
        ASSERT_EQ(::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1), 0);
        SetColorProfileFolders({Root() + L"/data/icc", L"/usr/share/color/icc"});
    }
    void TearDown() override {
        SetColorProfileFolders({});
        ::unsetenv("XDG_DATA_HOME");
        BatchWizardTest::TearDown();
    }
    // The wizard over the pictures with `preset`; `walk` runs on its first page.
    bool Run(const std::wstring& preset, const std::function<void(wxWizard*)>& walk) {
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
            walk(Wizard());
        });
        return RunBatchIccProfile(nullptr, nullptr, &items_, &changed_, &added_, &removed_, kKey, Root(), preset);
    }
    static constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\IccProfileWizardTest";
};

TEST_F(IccProfileWizardTest, TheProfilesOfferedAndTheOnesNextRefuses) {
    const bool systemStandard = fs::exists("/usr/share/color/icc/sRGB.icc");
    struct Case {
        const char* what;
        std::wstring preset;
        wxString target;  // selected when the page opens
        wxString chosen;  // then chosen before Next (none: as it opened)
        bool leaves;
        size_t messages;
    };
    const wxString standard = systemStandard ? wxString("sRGB.icc") : wxString("sRGB-test.icc");
    const Case cases[] = {
        {"the last sRGB profile is the default", L"", standard, "", true, 0},
        {"a preset target is chosen by its file name", Root() + L"/data/icc/wide.icc", "wide.icc", "", true, 0},
        {"a preset that is not installed leaves the default", Root() + L"/elsewhere/wide2.icc", standard, "", true, 0},
        {"a file that is no profile is refused with a message", L"", standard, "broken.icc", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.clear();
        bool left = false;
        Run(c.preset, [&](wxWizard* wizard) {
            wxWindow* page = wizard->FindWindow("BatchIccProfileDialog");
            ASSERT_NE(page, nullptr);
            auto* target = Find<wxChoice>(page, CBatchIccProfileDialog::kTarget);
            EXPECT_EQ(target->GetStringSelection(), c.target);
            EXPECT_EQ(Find<wxChoice>(page, CBatchIccProfileDialog::kSource)->GetStringSelection(), standard);
            if (!c.chosen.empty()) Choose(target, c.chosen);
            // What the page lets through reaches the sheet, which keeps it here: no run is wanted.
            wizard->Bind(wxEVT_WIZARD_PAGE_CHANGING, [&](wxWizardEvent& event) {
                left = true;
                event.Veto();
            });
            Press(wizard->FindWindow(wxID_FORWARD));
            EXPECT_EQ(messages_.size(), c.messages);
            wizard->EndModal(wxID_CANCEL);
        });
        EXPECT_EQ(left, c.leaves);
    }
}

TEST_F(IccProfileWizardTest, ProfilesOfOneNameInTwoFoldersShowTheirFolders) {
    for (const char* folder : {"a", "b"}) {
        fs::create_directories(root_ / folder);
        ASSERT_TRUE(MakeStandardProfile(root_ / folder / "same.icc", folder));
    }
    const std::vector<IccProfileEntry> profiles = InstalledIccProfiles({Root() + L"/a", Root() + L"/b"});
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(win::WideToUtf8(profiles[0].shown), "same.icc (" + (root_ / "a").string() + ")");
    EXPECT_EQ(win::WideToUtf8(profiles[1].shown), "same.icc (" + (root_ / "b").string() + ")");
}

TEST_F(IccProfileWizardTest, TwoJpegsConvertedNextToTheSources) {
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        for (const char* name : {"one_converted.jpg", "two_converted.jpg"}) fs::remove(root_ / name);
        bool finishedWalk = false;
        EXPECT_TRUE(Run(Root() + L"/data/icc/wide.icc", [&](wxWizard* wizard) {
            wxWindow* page = wizard->FindWindow("BatchIccProfileDialog");
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(Find<wxChoice>(page, CBatchIccProfileDialog::kTarget)->GetStringSelection(), "wide.icc");
            Shoot(wizard, "icc-main", scheme);
            // The options dialog, shot and closed as it opened.
            wxTheApp->CallAfter([&] {
                if (wxDialog* options = ModalDialog("BatchIccProfileOptionsDialog")) {
                    Shoot(options, "icc-options", scheme);
                    options->EndModal(wxID_CANCEL);
                }
            });
            Press(page->FindWindow(CBatchIccProfileDialog::kOptions));
            Press(wizard->FindWindow(wxID_FORWARD));
            // The walk ends on the progress page with Close as the only working button.
            finishedWalk = SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
            Shoot(wizard, "icc-progress", scheme);
            Press(wizard->FindWindow(wxID_FORWARD));
        }));
        EXPECT_TRUE(finishedWalk);
        for (const char* name : {"one_converted.jpg", "two_converted.jpg"})
            EXPECT_EQ(Shell("exiftool -s3 -icc_profile:ProfileDescription '" + (root_ / name).string() + "'"),
                      "Lumvue Wizard Wide Gamut\n")
                << name;
    }
}

TEST_F(IccProfileWizardTest, AFileThatDoesNotDecodeEndsOnTheFinishPageWithItsLine) {
    std::ofstream(root_ / "three.jpg") << "no picture";
    items_.Add(manager_.GetDirEntry(win::Utf8ToWide((root_ / "three.jpg").string())));
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        for (const char* name : {"one_converted.jpg", "two_converted.jpg"}) fs::remove(root_ / name);
        std::string log;
        Run(L"", [&](wxWizard* wizard) {
            Press(wizard->FindWindow(wxID_FORWARD));
            ASSERT_TRUE(SettleUntil([&] {
                return wizard->GetCurrentPage() && wizard->GetCurrentPage()->GetName() == "BatchIccProfileFinishDialog";
            }));
            log = Find<wxTextCtrl>(wizard->GetCurrentPage(), CBatchFinishPage::kLogText)->GetValue().utf8_string();
            Shoot(wizard, "icc-finish", scheme);
            Press(wizard->FindWindow(wxID_FORWARD));
        });
        EXPECT_NE(log.find("three.jpg"), std::string::npos) << log;
        EXPECT_TRUE(fs::exists(root_ / "one_converted.jpg"));
    }
}

}  // namespace
}  // namespace
}  // namespace IccProfileWizardTest_cpp
