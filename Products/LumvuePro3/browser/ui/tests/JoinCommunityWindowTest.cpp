// The newsletter sign-up and the multisession warning as a person uses them: OK's checks with
// the focus on the field to mend, the values stored on OK and on Cancel, the link through the
// desktop's opener, the English-only newsletter box, and both dialogs in the light and the dark
// scheme.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "Browser/JoinSignup.h"
#include "BrowserUI/JoinCommunityDlg.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/Label.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/DesktopOpener.h"
#include "FoundationUI/WindowHelpers.h"
#include "GtkTheme/ThemeVariant.h"
#include "KeptShots.h"
#include "LooksRight.h"
#include "Options/BurnBasketOptions.h"
#include "Options/Options.h"
#include "ProgramTesting/FrameTesting.h"
#include "Registry/RegistryStore.h"
#include "Win/WinTime.h"
#include "WindowTesting.h"

namespace JoinCommunityWindowTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::CaptureClient;
using testing_frame::Click;
using testing_frame::RunModal;

namespace {

// The sign-up tests and the option behind the multisession warning all use this one key. It lies
// in hives kept in the fixture's own folder, so what a test finds there was stored by that same
// test.
constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\SignupWindowTest";

// Swaps four process-wide settings for the length of a test: the registry folder, the default
// string table, the message box handler and the link launcher. The last two become recorders, so
// warnings land in messages_ and links in opened_ while no real box or browser gets in the way of
// a modal run.
class SignupDialogs : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's hives. Tests
        // in one process share the name, which is why TearDown has to remove the folder.
        folder_ = fs::temp_directory_path() / ("signup-dialogs-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (folder_ / "hives").c_str(), 1);
        // Closed only after the variable points at the new folder, so that no hive left open
        // earlier is carried into this test.
        registry::CloseHives();
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error));
        previousBundle_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        // Answers IDOK at once: a real box would wait for a person and hold up the script driving
        // the dialog.
        previousBoxes_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
        SetLinkLauncher([this](LinkHandler, const std::string& url) {
            opened_.push_back(url);
            return true;
        });
        parent_ = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(80, 60), wxSize(600, 400));
        parent_->Show();
        Settle(5);
    }
    // The window goes first, with a few turns of the event loop because wxWidgets deletes a
    // destroyed frame later; the strings and recorders are still in place for that. The hives are
    // closed before their folder is deleted.
    void TearDown() override {
        parent_->Destroy();
        Settle(2);
        // The look test ends on the dark scheme, so the light one is put back for whatever runs
        // next.
        SetThemeVariant(ThemeVariant::kLight);
        SetLinkLauncher(nullptr);
        SetMessageBoxHandler(previousBoxes_);
        SetDefaultResourceModule(previousBundle_);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    // Empty when the key cannot be opened, as before anything was stored. Otherwise
    // ReadShowSignupFlag judges the raw bytes, so 0, 1 and "no flag" stay distinct for the tests.
    // The unique_ptr owns the array that QueryValueAlloc returns.
    static std::optional<uint32_t> StoredFlag() {
        RegistryKey key;
        if (key.OpenReadKey(HKEY_CURRENT_USER, kKey) != ERROR_SUCCESS) return std::nullopt;
        DWORD size = 0;
        std::unique_ptr<BYTE[]> bytes(key.QueryValueAlloc(kShowSignupValue, &size));
        return ReadShowSignupFlag(bytes.get(), size);
    }
    static bool HasDate() {
        RegistryKey key;
        if (key.OpenReadKey(HKEY_CURRENT_USER, kKey) != ERROR_SUCCESS) return false;
        DWORD size = 0;
        std::unique_ptr<BYTE[]> bytes(key.QueryValueAlloc(kSignupDateValue, &size));
        return ReadSignupDate(bytes.get(), size).has_value();
    }

    fs::path folder_;
    ResourceModule bundle_;
    const ResourceModule* previousBundle_ = nullptr;
    MessageBoxHandler previousBoxes_;
    std::vector<std::wstring> messages_;
    std::vector<std::string> opened_;
    wxFrame* parent_ = nullptr;
};

}  // namespace

// OK with a field left empty warns and keeps the dialog, the focus on the empty field (the
// address first); a bad address warns and puts the focus on it; nothing is stored meanwhile.
TEST_F(SignupDialogs, OkKeepsTheFocusOnTheFieldToMend) {
    CJoinCommunityDlg dialog(kKey, parent_, L"EN");
    // RunModal runs the lambda while the dialog is modal and returns the dialog's answer. A failed
    // ASSERT inside leaves only the lambda; the checks after RunModal still run.
    const int answer = RunModal(dialog, [&] {
        struct Step {
            const wchar_t *first, *email;
            unsigned text;
            wxTextCtrl* focus;
        };
        // Both fields empty gives text 2124 with the focus on the address, and so does "Tom"
        // without an address; only an address without a name leads to the name field. "ab@.cd" is
        // filled in but malformed, so it gives 2126 instead.
        for (const Step& step : {Step{L"", L"", 2124, dialog.EmailEdit()}, Step{L"Tom", L"", 2124, dialog.EmailEdit()},
                                 Step{L"", L"a@b.c", 2124, dialog.FirstNameEdit()},
                                 Step{L"Tom", L"ab@.cd", 2126, dialog.EmailEdit()}}) {
            // ChangeValue, unlike SetValue, sends no text event, so the refusals below come from
            // OK alone.
            dialog.FirstNameEdit()->ChangeValue(step.first);
            dialog.EmailEdit()->ChangeValue(step.email);
            // The focus starts elsewhere, so that OK is what moves it.
            (step.focus == dialog.EmailEdit() ? dialog.FirstNameEdit() : dialog.EmailEdit())->SetFocus();
            Settle(2);
            // Emptied for each step, so the count of one below belongs to this click.
            messages_.clear();
            Click(&dialog, wxID_OK);
            Settle(2);
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_EQ(messages_[0], LoadResourceString(nullptr, step.text));
            EXPECT_EQ(wxWindow::FindFocus(), step.focus) << step.first << "/" << step.email;
            EXPECT_TRUE(dialog.IsModal());
        }
        EXPECT_FALSE(StoredFlag().has_value()) << "nothing stored before a good OK";
        // The ampersand is there on purpose: the XML expected at the end is the one built for
        // "Tom_Jerry", so the dialog must replace the character before building it.
        dialog.FirstNameEdit()->ChangeValue("Tom&Jerry");
        dialog.EmailEdit()->ChangeValue("tom@example.com");
        dialog.NewslettersCheck()->SetValue(true);
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(answer, wxID_OK);
    // The do-not-ask box was not touched here: a good OK stores 1 by itself.
    EXPECT_EQ(StoredFlag(), 1u);
    EXPECT_TRUE(HasDate());
    EXPECT_TRUE(dialog.WantsNewsletters());
    EXPECT_EQ(dialog.BuildSignupXML(), BuildSignupXml(L"Tom_Jerry", L"tom@example.com", true));
}

// German: no newsletter box and "false" whatever it held; Cancel stores the do-not-ask box.
TEST_F(SignupDialogs, OtherLanguagesHaveNoNewsletterBoxAndCancelStoresTheBox) {
    {
        CJoinCommunityDlg dialog(kKey, parent_, L"DE");
        RunModal(dialog, [&] {
            EXPECT_FALSE(dialog.NewslettersCheck()->IsShown());
            // Checked by code although hidden, so the "false" below can only come from the
            // language and not from an empty box.
            dialog.NewslettersCheck()->SetValue(true);
            dialog.FirstNameEdit()->ChangeValue("Anna");
            dialog.EmailEdit()->ChangeValue("anna@example.de");
            Click(&dialog, wxID_OK);
        });
        EXPECT_FALSE(dialog.WantsNewsletters());
        EXPECT_NE(dialog.BuildSignupXML().find(L"<Newsletters>false</Newsletters>"), std::wstring::npos);
    }
    // The unchecked pass comes first and must write 0 over whatever the German OK left; the second
    // must then turn it into 1. A Cancel that stored nothing would fail one of the two.
    for (const bool dontAsk : {false, true}) {
        CJoinCommunityDlg dialog(kKey, parent_, L"FR");
        EXPECT_EQ(RunModal(dialog, [&] {
                      dialog.DontShowCheck()->SetValue(dontAsk);
                      Click(&dialog, wxID_CANCEL);
                  }),
                  wxID_CANCEL);
        EXPECT_EQ(StoredFlag(), dontAsk ? 1u : 0u);
        EXPECT_TRUE(HasDate());
    }
}

// The link opens the community's page (a web address) through the desktop's opener.
TEST_F(SignupDialogs, TheLinkOpensTheCommunityPage) {
    CJoinCommunityDlg dialog(kKey, parent_, L"EN");
    RunModal(dialog, [&] {
        dialog.Link()->Click();
        Settle(2);
    });
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], "https://www.lumvue.com/newsletters");
}

// The start-up run: shown when the rule holds, the XML handed to the service, thanks after an
// accepted upload; never shown for a language it does not speak.
TEST_F(SignupDialogs, TheStartUpRunSendsTheSignUpAndThanks) {
    {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    }
    // Nothing is queued yet to answer a dialog, so this call has to return without showing one.
    EXPECT_FALSE(RunJoinCommunity(kKey, L"NL", parent_, {}));
    std::vector<std::wstring> sent;
    // RunJoinCommunity builds its dialog itself and blocks until it closes, so the answer is
    // queued beforehand and runs from the event loop. It looks through the top-level windows for
    // up to 200 turns, and waits for IsModal because a dialog that is not yet modal cannot be
    // ended by OK.
    wxTheApp->CallAfter([] {
        for (int i = 0; i < 200; ++i) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CJoinCommunityDlg*>(window); dialog && dialog->IsModal()) {
                    dialog->FirstNameEdit()->ChangeValue("Tom");
                    dialog->EmailEdit()->ChangeValue("a@b.c");
                    Click(dialog, wxID_OK);
                    // Leaves at once, since the dialog may be gone after OK and the window list
                    // changed.
                    return;
                }
            Settle(1);
        }
    });
    // Returning true stands for an accepted upload, which is what brings the thanks, text 2123, as
    // the only message.
    EXPECT_TRUE(RunJoinCommunity(kKey, L"EN", parent_, [&](const std::wstring& xml) {
        sent.push_back(xml);
        return true;
    }));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(L"<FirstName>Tom</FirstName>"), std::wstring::npos);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], LoadResourceString(nullptr, 2123));
    EXPECT_FALSE(RunJoinCommunity(kKey, L"EN", parent_, {})) << "signed up: never again";
}

// The warning's box and its options button.
TEST_F(SignupDialogs, TheMultisessionWarningsBoxAndOptionsButton) {
    int optionsShown = 0;
    CNorrithMultisessionDlg dialog(parent_, [&] { ++optionsShown; });
    RunModal(dialog, [&] {
        // The options button must leave the dialog open: the box and OK after it belong to the
        // same modal run.
        Click(&dialog, CNorrithMultisessionDlg::kOptionsButton);
        dialog.DontShowCheck()->SetValue(true);
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(optionsShown, 1);
    EXPECT_TRUE(dialog.DontShowAgain());
}

// The warning comes while the option is set and never after its box was checked (stored as 0).
TEST_F(SignupDialogs, TheMultisessionWarningShowsUntilItsBoxIsChecked) {
    COptions options(kKey);
    int shown = 0;
    // Queues one answer for the next warning and counts it in shown. dontShow is captured by copy
    // because the parameter is gone when the queued lambda runs, while shown lives in the test's
    // body.
    const auto answer = [&](bool dontShow) {
        wxTheApp->CallAfter([&shown, dontShow] {
            for (int i = 0; i < 200; ++i) {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* dialog = dynamic_cast<CNorrithMultisessionDlg*>(window); dialog && dialog->IsModal()) {
                        ++shown;
                        dialog->DontShowCheck()->SetValue(dontShow);
                        // Ended directly and not through a click, so the option must be stored
                        // without an OK event.
                        dialog->EndModal(wxID_OK);
                        return;
                    }
                Settle(1);
            }
        });
    };
    answer(false);
    ShowMultisessionWarning(options, parent_, {});
    EXPECT_EQ(shown, 1);
    // The option is the opposite of the box: left unchecked it stays 1, checked it becomes 0.
    EXPECT_EQ(options.GetBurnBasketOptions().Lock()->m_showMultiSessionWarning, 1);
    answer(true);
    ShowMultisessionWarning(options, parent_, {});
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(options.GetBurnBasketOptions().Lock()->m_showMultiSessionWarning, 0);
    answer(false);  // would close a warning that came wrongly
    ShowMultisessionWarning(options, parent_, {});
    // No modal loop ran this time, so the queued answer gets its turns here. It must finish its
    // search while shown still exists.
    Settle(20);
    EXPECT_EQ(shown, 2) << "not again";
}

// Both dialogs in both schemes: every label readable, every control inside its window.
TEST_F(SignupDialogs, BothDialogsLookRightInBothSchemes) {
    for (const bool dark : {false, true}) {
        // Set before the dialogs are built, so that they are created in the scheme under test.
        SetThemeVariant(dark ? ThemeVariant::kDark : ThemeVariant::kLight);
        Settle(5);
        const std::string scheme = dark ? "dark" : "light";
        CJoinCommunityDlg signup(kKey, parent_, L"EN");
        RunModal(signup, [&] {
            RedoUiColours(&signup);
            Settle(5);
            const wxImage shot = CaptureClient(&signup);
            KeepShot(shot, "join-community-" + scheme);
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(&signup));
            // The picture holds only the client area, so its top-left corner on the screen is
            // passed along to match each label with its pixels.
            EXPECT_TRUE(looks::LabelsAreReadable(&signup, shot, signup.GetScreenPosition() + signup.GetClientAreaOrigin()));
        });
        CNorrithMultisessionDlg warning(parent_, [] {});
        RunModal(warning, [&] {
            RedoUiColours(&warning);
            Settle(5);
            const wxImage shot = CaptureClient(&warning);
            KeepShot(shot, "multisession-warning-" + scheme);
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(&warning));
            EXPECT_TRUE(looks::LabelsAreReadable(&warning, shot, warning.GetScreenPosition() + warning.GetClientAreaOrigin()));
        });
    }
}

}  // namespace
}  // namespace JoinCommunityWindowTest_cpp
