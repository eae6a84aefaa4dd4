// The exclusion command's windows over a temporary tree and folder records in memory: messages
// through the message-box handler, the confirmation and the busy dialog through a modal hook.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/modalhook.h>

#include "Browser/IBrowser.h"
#include "BrowserUI/ExcludedFoldersProgressDialog.h"
#include "ControlsUI/EZSnakeCtrl.h"
#include "ControlsUI/NoShowMessageBox.h"
#include "ExclusionTestSupport.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace ExclusionWindowTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

struct Host : IBrowser {
    explicit Host(ICatalog* catalog) : manager(catalog), options(L"Software\\Lumvue\\ExclusionTest") {}
    COptions* GetOptions() override { return &options; }
    CDataManager* GetDataManager() override { return &manager; }
    ExclusionManager manager;
    COptions options;
};

// Answers the confirmation as told and lets the busy dialog run, recording both.
struct Dialogs : wxModalDialogHook {
    Dialogs() { Register(); }
    ~Dialogs() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<COkCancelNoShowMessageBox*>(dialog)) {
            shown.push_back("confirm");
            if (tick) ClickNoShowCheckBox(box->CheckBox(), true);
            return answer;
        }
        if (auto* busy = dynamic_cast<CExcludedFoldersProgressDialog*>(dialog)) {
            shown.push_back("busy");
            snakeId = busy->Snake()->GetId();
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
    std::vector<std::string> shown;
    int answer = wxID_OK;
    bool tick = false;
    int snakeId = 0;
};

class ExclusionWindows : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("exclusion-ui-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error));
        previous_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring& caption, UINT) {
            messages_.push_back(text);
            EXPECT_EQ(caption, Text(IDS_EXCLUSION_CAPTION));
            return IDOK;
        });
        std::ofstream(tree_.root / "file.jpg") << "x";
        host_ = std::make_unique<Host>(&catalog_);
    }
    void TearDown() override {
        host_.reset();
        SetMessageBoxHandler(nullptr);
        SetDefaultResourceModule(previous_);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    std::wstring Text(UINT id) const {
        std::wstring text;
        bundle_.LoadString(id, text);
        return text;
    }
    DirEntryRefCountPtr Item(const char* name) { return host_->manager.GetDirEntry(tree_.Path(name)); }
    CDirRefTable Table(std::initializer_list<const char*> names) {
        CDirRefTable table;
        for (const char* name : names) table.Add(Item(name));
        return table;
    }
    int Inform() { return host_->options.GetBrowserOptions().Lock()->m_informAboutFolderExclusion; }
    void SetInform(int value) { host_->options.GetBrowserOptions().Lock()->m_informAboutFolderExclusion = value; }

    fs::path folder_;
    ResourceModule bundle_;
    const ResourceModule* previous_ = nullptr;
    std::vector<std::wstring> messages_;
    ExclusionTree tree_;
    ExclusionCatalog catalog_;
    std::unique_ptr<Host> host_;
};

}  // namespace

// Refusals: the first failing item names the message (interactive only) and nothing changes.
TEST_F(ExclusionWindows, RefusalsShowTheirMessageOnlyWhenInteractive) {
    ASSERT_TRUE(Item("b")->SetExcluded(true));
    const int writes = catalog_.stateWrites;
    Dialogs dialogs;
    struct Case {
        std::initializer_list<const char*> items;
        int interactive;
        std::vector<std::wstring> messages;
    };
    const Case cases[] = {
        {{"b"}, 1, {Text(IDS_EXCLUSION_ALREADY_EXCLUDED)}},
        {{"b"}, 0, {}},
        {{"a", "c", "file.jpg"}, 1, {Text(IDS_EXCLUSION_CANNOT_EXCLUDE)}},
        {{}, 1, {Text(IDS_EXCLUSION_NOT_A_FOLDER)}},
    };
    for (const Case& c : cases) {
        messages_.clear();
        EXPECT_EQ(SetFoldersExcluded(nullptr, 1, Table(c.items), host_.get(), c.interactive, 0), 0);
        EXPECT_EQ(messages_, c.messages) << c.items.size() << " items, interactive " << c.interactive;
    }
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(catalog_.stateWrites, writes);
    EXPECT_FALSE(Item("a")->IsExcluded());
    EXPECT_FALSE(Item("c")->IsExcluded());

    // With skip checks the excluded folder goes through the worker again.
    EXPECT_EQ(SetFoldersExcluded(nullptr, 1, Table({"b"}), host_.get(), 0, 1), 1);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"busy"});
    EXPECT_EQ(dialogs.snakeId, int(CExcludedFoldersProgressDialog::IDC_SNAKE));
}

// The confirmation: Cancel changes nothing; OK with the box ticked turns it off from then on;
// while it is off none is shown; including never asks.
TEST_F(ExclusionWindows, ConfirmationAndItsSwitch) {
    Dialogs dialogs;
    SetInform(1);
    dialogs.answer = wxID_CANCEL;
    EXPECT_EQ(SetFoldersExcluded(nullptr, 1, Table({"a", "c"}), host_.get(), 1, 0), 0);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"confirm"});
    EXPECT_EQ(catalog_.stateWrites, 0);
    EXPECT_EQ(Inform(), 1);

    dialogs.shown.clear();
    dialogs.answer = wxID_OK;
    dialogs.tick = true;
    EXPECT_EQ(SetFoldersExcluded(nullptr, 1, Table({"a"}), host_.get(), 1, 0), 1);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"confirm", "busy"}));
    EXPECT_TRUE(Item("a")->IsExcluded());
    EXPECT_EQ(Inform(), 0);
    // Saved with the option group: a fresh copy reads it off.
    COptions reread(L"Software\\Lumvue\\ExclusionTest");
    EXPECT_EQ(reread.GetBrowserOptions().Lock()->m_informAboutFolderExclusion, 0);

    dialogs.shown.clear();
    EXPECT_EQ(SetFoldersExcluded(nullptr, 1, Table({"c"}), host_.get(), 1, 0), 1);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"busy"});
    EXPECT_TRUE(Item("c")->IsExcluded());

    SetInform(1);
    dialogs.shown.clear();
    EXPECT_EQ(SetFoldersExcluded(nullptr, 0, Table({"a", "c"}), host_.get(), 1, 0), 1);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"busy"});
    EXPECT_FALSE(Item("a")->IsExcluded());
    EXPECT_FALSE(Item("c")->IsExcluded());
}

// The busy dialog closes itself on the flag, not before: a close request while the work runs is
// refused.
TEST_F(ExclusionWindows, BusyDialogClosesOnlyOnTheDoneFlag) {
    auto* dialog = new CExcludedFoldersProgressDialog(nullptr);
    SharedDoneFlag flag = dialog->GetDoneFlag();
    dialog->Show();
    Settle(3);
    const int step = dialog->Snake()->GetPos();
    dialog->Close();
    Settle(3);
    EXPECT_FALSE(dialog->IsClosed());
    EXPECT_NE(dialog->Snake()->GetPos(), step);  // the bar moves on the timer
    // A picture of the dialog for looking at it by eye (LUMVUE_SHOT names the file).
    if (const char* shot = std::getenv("LUMVUE_SHOT")) {
        const wxRect r = dialog->GetScreenRect();
        const std::string command = "import -window root -crop " + std::to_string(r.width) + "x" +
                                    std::to_string(r.height) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y) +
                                    " '" + shot + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    flag->store(1);
    Settle(5);
    EXPECT_TRUE(dialog->IsClosed());
    dialog->Destroy();
    Settle(2);
    EXPECT_EQ(flag.use_count(), 1);  // the flag outlives the dialog
}

}  // namespace
}  // namespace ExclusionWindowTest_cpp
