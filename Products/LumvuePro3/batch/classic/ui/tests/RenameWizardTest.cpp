// The rename's wizard driven as a person does, over three JPEGs with ".xmp" sidecars, one of them
// already bearing a name another file is to get: an empty template is refused at Next, the
// preview lists the new names, and after the run the folder holds exactly the preview's names,
// the sidecars following their pictures; the frame's tables hold the old and the new items. The
// pages and tabs in both schemes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "BatchClassicUI/BatchRunPages.h"
#include "BatchClassicUI/RenameWizard.h"
#include "ChromeUI/UiDrawing.h"
#include "Registry/Registry.h"
#include "Win/TextCodec.h"
#include "WizardFixture.h"
#include "WizardWalk.h"

namespace RenameWizardTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace rename_wizard;

wxWizard* Wizard() { return dynamic_cast<wxWizard*>(wxWindow::FindWindowByName("RenameWizard")); }

// A text typed into a field: its value, with the text event the toolkit sends.
void Type(wxTextEntry* field, const std::string& text) { field->SetValue(wxString::FromUTF8(text)); }

std::set<std::string> Files(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class RenameWizardTest : public BatchWizardTest {
protected:
    static constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\RenameWizardTest";
    static constexpr const wchar_t* kHistoryKey = L"Software\\Vyk Systems\\RenameWizardHistoryTest";

    void SetUp() override {
        BatchWizardTest::SetUp();
        // The run's journal goes to a state folder of the test's own.
        ASSERT_EQ(::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1), 0);
        fs::create_directories(root_ / "pics");
        // "trip_01.jpg" is the name the second picture gets: the run swaps names within the selection.
        for (const char* name : {"pics/beach.jpg", "pics/harbour.jpg", "pics/trip_01.jpg"}) {
            AddPicture(name, "-size 32x24 gradient:navy-orange");
            std::ofstream(root_ / (std::string(name) + ".xmp")) << "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>\n";
        }
    }
    void TearDown() override {
        for (const wchar_t* key : {kKey, kHistoryKey}) RegDeleteKeyW(HKEY_CURRENT_USER, key);
        ::unsetenv("XDG_STATE_HOME");
        BatchWizardTest::TearDown();
    }
};

TEST_F(RenameWizardTest, TheFilesGetThePreviewsNamesAndTheirSidecarsFollow) {
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        // The second round renames the first one's names again.
        const std::string prefix = scheme ? "tour_" : "trip_", suggested = scheme ? "trip_##" : "beach###";
        std::vector<std::string> preview;
        bool closed = false;
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
            wxWizard* wizard = Wizard();
            wxWindow* main = wizard->FindWindow("RenameMainPage");
            ASSERT_NE(main, nullptr);
            wxWindow* templateTab = main->FindWindow(kTemplateTab);
            auto* combo = Find<wxComboBox>(templateTab, kTemplateCombo);
            auto* list = Find<CRenamePreviewList>(main, CRenamePreviewList::kId);
            auto* tabs = Find<wxNotebook>(main, kTabs);
            ASSERT_TRUE(combo && list && tabs);
            // The first file's name suggests the template.
            EXPECT_EQ(combo->GetValue().utf8_string(), suggested);
            for (int tab = 0; tab < 3; ++tab) {
                tabs->SetSelection(size_t(tab));
                Shoot(wizard, "rename-main-tab" + std::to_string(tab), scheme);
            }
            tabs->SetSelection(0);
            // An empty template stays on the page with its message.
            Type(combo, "");
            EXPECT_EQ(list->GetItemText(0, 1), wxString());
            Press(wizard->FindWindow(wxID_FORWARD));
            EXPECT_EQ(wizard->GetCurrentPage(), main);
            EXPECT_EQ(messages_.size(), 1u);
            Type(combo, prefix + "##");
            Type(Find<wxTextCtrl>(templateTab, kFixedEdit), "0");
            for (int row = 0; row < list->GetItemCount(); ++row) preview.push_back(list->GetItemText(row, 1).utf8_string());
            Press(wizard->FindWindow(wxID_FORWARD));
            // The run ends on the progress page with Close as the only working button.
            closed = SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
            Shoot(wizard, "rename-progress", scheme);
            Press(wizard->FindWindow(wxID_FORWARD));
        });
        CDirRefTable removed, added;
        RunBatchRenameWizard(nullptr, manager_, items_, kKey,
                             [&](const BatchRenameRun& run) { run(removed, added); });
        EXPECT_TRUE(closed);
        EXPECT_EQ(preview, (std::vector<std::string>{prefix + "00.jpg", prefix + "01.jpg", prefix + "02.jpg"}));
        std::set<std::string> expected;
        for (const std::string& name : preview) expected.insert({name, name + ".xmp"});
        EXPECT_EQ(Files(root_ / "pics"), expected) << "what find lists is what the preview showed";
        // The pictures and their sidecars went under their old names and came under the new ones.
        std::set<std::string> went, came;
        for (int i = 0; i < removed.GetCount(); ++i) went.insert(fs::path(win::WideToUtf8(removed.GetAt(i)->GetPath())).filename());
        for (int i = 0; i < added.GetCount(); ++i) came.insert(fs::path(win::WideToUtf8(added.GetAt(i)->GetPath())).filename());
        std::set<std::string> old;
        for (int i = 0; i < items_.GetCount(); ++i) old.insert(fs::path(win::WideToUtf8(items_.GetAt(i)->GetPath())).filename());
        EXPECT_TRUE(std::includes(went.begin(), went.end(), old.begin(), old.end())) << "every selected item goes";
        EXPECT_EQ(came, expected);
        items_ = CDirRefTable();
        for (const std::string& name : preview)
            items_.Add(manager_.GetDirEntry(win::Utf8ToWide((root_ / "pics" / name).string())));
        messages_.clear();
    }
}

TEST_F(RenameWizardTest, ACancelDuringTheRunLeavesEveryOldNameAndTheFinishPageSaysSo) {
    LetToolkitFollowUiColorScheme();
    const std::set<std::string> before = Files(root_ / "pics");
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        bool finishShown = false;
        std::string log;
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
            wxWizard* wizard = Wizard();
            wxWindow* main = wizard->FindWindow("RenameMainPage");
            ASSERT_NE(main, nullptr);
            // A new extension makes the run ask first; Cancel is pressed while it asks. (Queued
            // after the run, which the page starts once shown, so that the question's loop runs it.)
            Type(Find<wxComboBox>(main->FindWindow(kTemplateTab), kTemplateCombo), "trip_##.png");
            Press(wizard->FindWindow(wxID_FORWARD));
            wxTheApp->CallAfter([&] {
                wxDialog* question = nullptr;
                SettleUntil([&] {
                    for (wxWindow* w : wxTopLevelWindows)
                        if (auto* d = dynamic_cast<wxDialog*>(w); d && d != wizard && d->IsModal()) question = d;
                    return question != nullptr;
                });
                ASSERT_NE(question, nullptr) << "the question about the changed extensions";
                Press(wizard->FindWindow(wxID_CANCEL));
                question->EndModal(wxID_OK);
            });
            finishShown = SettleUntil([&] {
                wxWindow* page = wizard->GetCurrentPage();
                return page && page->GetName() == "RenameFinishPage";
            });
            if (finishShown) {
                log = Find<wxTextCtrl>(wizard->GetCurrentPage(), CBatchFinishPage::kLogText)->GetValue().utf8_string();
                Shoot(wizard, "rename-finish", scheme);
            }
            Press(wizard->FindWindow(wxID_FORWARD));
        });
        CDirRefTable removed, added;
        RunBatchRenameWizard(nullptr, manager_, items_, kKey,
                             [&](const BatchRenameRun& run) { run(removed, added); });
        EXPECT_TRUE(finishShown);
        EXPECT_NE(log.find("stopped"), std::string::npos) << log;
        EXPECT_EQ(Files(root_ / "pics"), before) << "every file under its old name";
        EXPECT_EQ(added.GetCount(), 0);
    }
}

TEST_F(RenameWizardTest, TheTemplateTabsControlsDriveThePreview) {
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
        wxWizard* wizard = Wizard();
        wxWindow* main = wizard->FindWindow("RenameMainPage");
        wxWindow* tab = main->FindWindow(kTemplateTab);
        auto* combo = Find<wxComboBox>(tab, kTemplateCombo);
        auto* fixed = Find<wxTextCtrl>(tab, kFixedEdit);
        auto* list = Find<CRenamePreviewList>(main, CRenamePreviewList::kId);
        Type(combo, "trip_##");
        Click(Find<wxRadioButton>(tab, kLetters));
        EXPECT_EQ(fixed->GetValue(), "A");
        EXPECT_EQ(list->GetItemText(1, 1), "trip_AB.jpg");
        EXPECT_FALSE(tab->FindWindow(kFromNameEdit)->IsEnabled());
        // Nine letters pass the counter's range: refused with a warning, the field emptied.
        Type(fixed, "ZZZZZZZZZ");
        EXPECT_EQ(messages_.size(), 1u);
        EXPECT_EQ(fixed->GetValue(), "");
        EXPECT_EQ(list->GetItemText(0, 1), "trip_AA.jpg");
        Type(fixed, "bc");
        EXPECT_EQ(fixed->GetValue(), "BC");
        EXPECT_EQ(list->GetItemText(0, 1), "trip_BC.jpg");
        Click(Find<wxRadioButton>(tab, kDigits));
        EXPECT_EQ(list->GetItemText(0, 1), "trip_01.jpg") << "the digit start remembered";
        // A double click takes the template from that row's name.
        wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        activated.SetEventObject(list);
        activated.m_itemIndex = 2;
        list->GetEventHandler()->ProcessEvent(activated);
        EXPECT_EQ(combo->GetValue(), "trip_##");
        activated.m_itemIndex = 1;
        list->GetEventHandler()->ProcessEvent(activated);
        EXPECT_EQ(combo->GetValue(), "harbour###");
        wizard->EndModal(wxID_CANCEL);
    });
    RunBatchRenameWizard(nullptr, manager_, items_, kKey, [](const BatchRenameRun&) {});
}

TEST_F(RenameWizardTest, ARefusedQuestionAboutAReadOnlyFileRenamesNothing) {
    fs::permissions(root_ / "pics" / "harbour.jpg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::set<std::string> before = Files(root_ / "pics");
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
        Type(Find<wxComboBox>(Wizard()->FindWindow("RenameMainPage")->FindWindow(kTemplateTab), kTemplateCombo), "trip_##");
        // The fixture answers the question with OK, which is not Yes.
        Press(Wizard()->FindWindow(wxID_FORWARD));
    });
    CDirRefTable removed, added;
    RunBatchRenameWizard(nullptr, manager_, items_, kKey, [&](const BatchRenameRun& run) { run(removed, added); });
    EXPECT_EQ(messages_.size(), 1u) << "the question about the read-only file";
    EXPECT_EQ(Files(root_ / "pics"), before);
    fs::permissions(root_ / "pics" / "harbour.jpg", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(RenameWizardTest, TheHistoryKeepsExactTemplatesAndClearingItWaitsForNext) {
    RegDeleteKeyW(HKEY_CURRENT_USER, kHistoryKey);
    const auto history = [](wxWizard* wizard) {
        auto* combo = Find<wxComboBox>(wizard->FindWindow("RenameMainPage")->FindWindow(kTemplateTab), kTemplateCombo);
        std::vector<std::string> entries;
        for (unsigned i = 0; i < combo->GetCount(); ++i) entries.push_back(combo->GetString(i).utf8_string());
        return entries;
    };
    const auto run = [&](const std::function<void(wxWizard*)>& walk) {
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
            walk(Wizard());
        });
        RunBatchRenameWizard(nullptr, manager_, items_, kHistoryKey, [](const BatchRenameRun& rename) {
            CDirRefTable removed, added;
            rename(removed, added);
        });
    };
    // A template with spaces at both ends, saved by Next as it was typed, before the one the
    // first file's name suggested.
    run([&](wxWizard* wizard) {
        wxWindow* main = wizard->FindWindow("RenameMainPage");
        Type(Find<wxComboBox>(main->FindWindow(kTemplateTab), kTemplateCombo), " a  b# ");
        Press(wizard->FindWindow(wxID_FORWARD));
        SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
        Press(wizard->FindWindow(wxID_FORWARD));
    });
    std::vector<std::string> cleared;
    run([&](wxWizard* wizard) {
        EXPECT_EQ(history(wizard), (std::vector<std::string>{" a  b# ", "beach###"}));
        Press(wizard->FindWindow("RenameMainPage")->FindWindow(kTemplateTab)->FindWindow(kClearHistory));
        cleared = history(wizard);
        wizard->EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(cleared.empty());
    run([&](wxWizard* wizard) {
        EXPECT_EQ(history(wizard), (std::vector<std::string>{" a  b# ", "beach###"})) << "a Cancel keeps the stored list";
        wizard->EndModal(wxID_CANCEL);
    });
}

}  // namespace
}  // namespace RenameWizardTest_cpp
