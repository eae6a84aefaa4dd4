/*
 * Tests the settings and quarantine dialogs against a real manager that holds two encoders made in
 * memory, with no plug-in files loaded. The dialogs are never shown: the tests tick boxes, call
 * ApplyChanges themselves and then ask the manager what changed. The Help test sends a button
 * event by hand and reads what the callback recorded in a global.
 */
#include "PlugInsUI/PlugInSettingsDialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checklst.h>
#include <wx/init.h>

#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace PlugInSettingsDialogTest_cpp {
namespace {
namespace {

IEP_FormatInfo Format(uint32_t id) {
    IEP_FormatInfo f{};
    f.formatId = id;
    std::strcpy(f.shortName, "X");
    return f;
}

// A fresh registry folder and a manager with two encoders held in memory.
class TwoEncoders : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/lumvue-plugins-ui-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ::setenv("LUMVUE_REGISTRY_DIR", tmpl, 1);
        registry::CloseHives();
        manager_ = std::make_unique<CPlugInManager>();
        PlugInHostInfo host;
        host.defaultFolders = false;
        manager_->Init(host, 1);
        IEP_FormatInfo formats[] = {Format(1)};
        IEP_PlugInInfo info{0, PI_INFO_VERSION, "First", 0, 1, formats};
        // The manager takes ownership; one_ and two_ only point into it and are dead after the
        // reset in TearDown.
        one_ = manager_->AddPlugIn(std::make_unique<IE_PlugIn>(manager_.get(), L"/p/IE_One.apl", info));
        two_ = manager_->AddPlugIn(std::make_unique<IE_PlugIn>(manager_.get(), L"/p/IE_Two.apl", info));
    }
    void TearDown() override {
        manager_.reset();
        registry::CloseHives();
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
    std::unique_ptr<CPlugInManager> manager_;
    PlugIn* one_ = nullptr;
    PlugIn* two_ = nullptr;
};

}  // namespace

TEST_F(TwoEncoders, SettingsDialogHasOnePagePerKindAndTheBoxesSaveTheEnabledFlag) {
    CPlugInManager& manager = *manager_;
    {
        // One box starts on and the other off, so the swap below tests both directions.
        manager.SetPlugInEnabled(L"IE_Two.apl", false);

        CPlugInSettingsDialog dialog(nullptr, manager, -1);
        EXPECT_EQ(dialog.GetPageCount(), 6);
        // The manager has encoders only, and they are at index 1 of kPageKinds; the decoder page
        // before it is empty.
        EXPECT_EQ(dialog.GetSelectedPage(), 1) << "the first page with plug-ins";
        wxCheckListBox* list = dialog.GetList(1);
        ASSERT_EQ(list->GetCount(), 2u);
        EXPECT_TRUE(list->IsChecked(0));
        EXPECT_FALSE(list->IsChecked(1));
        list->Check(0, false);
        list->Check(1, true);
        dialog.ApplyChanges();
        // A disabled file answers -1 and an enabled one 0, so the result must not be read as a
        // bool.
        EXPECT_EQ(manager.IsPlugInEnabled(L"IE_One.apl"), -1);
        EXPECT_EQ(manager.IsPlugInEnabled(L"IE_Two.apl"), 0);
        // Page 4 lists no plug-in, yet a page asked for wins over the first filled one.
        CPlugInSettingsDialog chosen(nullptr, manager, 4);
        EXPECT_EQ(chosen.GetSelectedPage(), 4);
    }
}

TEST_F(TwoEncoders, QuarantineDialogReleasesTheCheckedFiles) {
    manager_->ReportFault(one_, "IEP_ImageEncodeW", "test");
    manager_->ReportFault(two_, "IEP_ImageEncodeW", "test");
    CPlugInQuarantineDialog dialog(nullptr, *manager_);
    ASSERT_EQ(dialog.GetList()->GetCount(), 2u);
    dialog.GetList()->Check(1, true);
    dialog.ApplyChanges();
    EXPECT_TRUE(one_->IsQuarantined());
    EXPECT_FALSE(two_->IsQuarantined());
    EXPECT_EQ(manager_->GetQuarantinedFiles(), std::vector<std::wstring>{L"IE_One.apl"});
}

TEST_F(TwoEncoders, QuarantineDialogListsAndReleasesEntriesOfSingleFiles) {
    const std::string file = dir_ + "/picture.jpg";
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("bytes", f);
    std::fclose(f);
    PlugInFileKey key;
    ASSERT_TRUE(MakePlugInFileKey(win::Utf8ToWide(file).c_str(), key));
    // With a key, the fault counts against one_ for this picture alone; without one, as in the
    // next call, the whole plug-in is quarantined.
    manager_->ReportFault(one_, "IEP_ImageEncodeW", "test", &key);
    manager_->ReportFault(two_, "IEP_ImageEncodeW", "test");
    CPlugInQuarantineDialog dialog(nullptr, *manager_);
    ASSERT_EQ(dialog.GetList()->GetCount(), 2u);
    // The rows do not follow the order of the reports: the single-file entry was reported first
    // but is row 1, written as file name, bar and path.
    EXPECT_EQ(dialog.GetList()->GetString(1), wxString(L"IE_One.apl|" + key.path));
    EXPECT_FALSE(one_->IsQuarantined()) << "only for that file";
    EXPECT_TRUE(manager_->IsQuarantinedFor(one_, key));
    dialog.GetList()->Check(1, true);
    dialog.ApplyChanges();
    EXPECT_FALSE(manager_->IsQuarantinedFor(one_, key));
    EXPECT_EQ(manager_->GetQuarantinedFiles(), std::vector<std::wstring>{L"IE_Two.apl"});
}

namespace {

struct HelpCall {
    void* owner = nullptr;
    int request = -1;
    uintptr_t topic = 0;
    int count = 0;
};
HelpCall g_help;

int RecordHelp(void* owner, int request, uintptr_t topic) {
    // The old count is read before the assignment replaces the record, so it goes up by one with
    // each call.
    g_help = {owner, request, topic, g_help.count + 1};
    return 1;
}

}  // namespace

TEST_F(TwoEncoders, SettingsDialogsHelpButtonAsksTheCallbackForItsTopic) {
    {
        CPlugInSettingsDialog plain(nullptr, *manager_, -1);
        EXPECT_EQ(plain.FindWindow(wxID_HELP), nullptr) << "no callback, no Help button";
    }
    g_help = {};
    CPlugInSettingsDialog dialog(nullptr, *manager_, -1, &RecordHelp);
    wxWindow* button = dialog.FindWindow(wxID_HELP);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_HELP);
    click.SetEventObject(button);
    // The dialog bound the handler, not the button: a command event travels up from the button to
    // its parents. ProcessEvent returns after the handlers have run, so g_help can be checked at
    // once.
    button->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(g_help.count, 1);
    // Cast through wxWindow* as the dialog does, since a void pointer made straight from the
    // derived class need not hold the same address.
    EXPECT_EQ(g_help.owner, static_cast<void*>(static_cast<wxWindow*>(&dialog)));
    EXPECT_EQ(g_help.request, kHelpRequestTopic);
    EXPECT_EQ(g_help.topic, CPlugInSettingsDialog::kHelpTopic);
}

}  // namespace
}  // namespace PlugInSettingsDialogTest_cpp
