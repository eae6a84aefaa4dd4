// The progress dialog, the category dialogs and the category pane's marks and toggles over a
// small real catalog made through the request layer (read back through it, never through the
// job's own state).
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "Browser/IBrowser.h"
#include "BrowserTrees/ImageListFile.h"
#include "AppInterface/ILumvueApp.h"
#include "BrowserTreesUI/CategoryDialogs.h"
#include "BrowserTreesUI/CategoryTreeCombo.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "BrowserTreesUI/GenericProgressDlg.h"
#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/EZSnakeCtrl.h"
#include "Foundation/ResourceBundle.h"
#include "FoundationUI/WindowHelpers.h"
#include "LooksRight.h"
#include "RealCatalog.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace CategoryAssignmentUiTest_cpp {
namespace {
namespace {

using Node = CCategoryTree::CCategoryTreeNode;

// A file item whose catalog asset is known, as the file list hands them to the pane.
struct AssetItem : CDirEntry {
    // The name is placed under a made-up folder, so "p0.jpg" becomes the path "/c/p0.jpg". No such
    // file has to exist, because the asset number is handed in and not looked up.
    AssetItem(const std::wstring& name, int64_t asset) : CDirEntry(L"/c/" + name, FindData{name, 0u}), asset(asset) {}
    // Answers the stored number whatever the flag says, so a test decides which catalog asset the
    // item stands for without any import.
    int64_t GetAssetID(bool) override { return asset; }
    int64_t asset;
};

// Gives the condition up to 1000 short turns of Settle and stops at the first one that meets it.
// The condition is asked once more at the end, so the result tells success from running out of
// turns; it must therefore bear being called repeatedly.
bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) Settle(1);
    return done();
}

// The message boxes asked, answered from a script (the last answer repeats).
struct Messages {
    // The handler holds a pointer to this object, so the object must stay where it was made while
    // installed. The previous handler is kept and put back by the destructor, which limits the
    // script to the enclosing scope.
    Messages() {
        saved = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            texts.push_back(text);
            // With no script each box is answered OK. With answers {No, Yes} the first box gets No
            // and every later one Yes, since the last entry is not removed.
            const int answer = answers.empty() ? IDOK : answers.front();
            if (answers.size() > 1) answers.erase(answers.begin());
            return answer;
        });
    }
    ~Messages() { SetMessageBoxHandler(saved); }
    std::vector<std::wstring> texts;
    std::vector<int> answers;
    MessageBoxHandler saved;
};

class Bundled : public ::testing::Test {
protected:
    // The strings are read into the bundle before it becomes the default module, so a dialog made
    // by a test finds its texts at once. The earlier default is remembered for TearDown.
    void SetUp() override {
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error));
        ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", bundle, error));
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle);
    }
    // Events still queued are let run while the bundle is the default. The default must then be
    // put back, because the bundle is a member and dies with the test object, which would leave a
    // dangling pointer.
    void TearDown() override {
        Settle(5);
        SetDefaultResourceModule(saved);
    }
    // Looks the text up without naming a module, so expected messages come from the loaded strings
    // and a change of wording does not break the tests.
    static std::wstring Text(unsigned id) { return LoadResourceString(nullptr, id); }
    ResourceModule bundle;
    const ResourceModule* saved = nullptr;
};

// ---- the progress dialog ----

struct Work {
    // Must stay the first member: the dialog is given only the address of the Work, and a test
    // expects it to have written its window into this record.
    GenericProgressRecord progress;
    // Atomic because the test sets it from the dialog's event loop while the job waits for it on
    // another thread. The counter below is shared in the same way, in the other direction.
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    // A plain int is enough as long as it is set before the dialog is made, since the job only
    // reads it.
    int ending = kProgressDoneMessage;
    // A job that never looks at the record's quit flag: it ends only when a test raises release.
    // That lets the tests hold it at a known point and see what the dialog does meanwhile.
    static uint32_t IgnoringQuit(void* data) {
        auto* work = static_cast<Work*>(data);
        // Counted before the wait, so a test can tell that the job has begun although it has not
        // finished.
        ++work->ran;
        while (!work->release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        work->progress.Post(work->ending);
        return 1;
    }
};

using ProgressDialog = Bundled;

// No job is given here; the test posts the messages itself. The range of 10 selects the bar. The
// values run 0+1=1, then 1+1=2 because a wParam of 0 counts as one, then 2+3=5, and 5+50 is held
// at 10.
TEST_F(ProgressDialog, TheBarAdvancesByTheStepsPosted) {
    CGenericProgressDlg dialog(nullptr, 1499, 1498, nullptr, nullptr, 10);
    ASSERT_TRUE(dialog.IsBarMode());
    ASSERT_NE(dialog.GetBar(), nullptr);
    EXPECT_EQ(dialog.GetSnake(), nullptr);
    const struct {
        int message;
        uintptr_t wParam;
        int value;
    } steps[] = {{kProgressStepMessage, 0, 1}, {kProgressStepsMessage, 0, 2}, {kProgressStepsMessage, 3, 5},
                 {kProgressStepsMessage, 50, 10}};
    std::vector<int> values;
    // ShowModal does not return until the dialog ends, so the steps are queued beforehand and run
    // inside its event loop. The done message at their end is what lets ShowModal return.
    dialog.CallAfter([&] {
        for (const auto& s : steps) {
            dialog.PostToWindow(s.message, s.wParam, 0);
            Settle(2);
            // Read after every message and not just at the end, so that a step that is lost or
            // counted twice shows up in the list at its own place.
            values.push_back(dialog.GetBar()->GetValue());
        }
        dialog.PostToWindow(kProgressDoneMessage, 0, 0);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 5, 10})) << "wParam 0 counts as one step; the bar stops at its range";
}

// A range of 0 selects the snake. The bar is looked for both through the getter and by its window
// id, so a bar that was made but not handed out would be noticed too.
TEST_F(ProgressDialog, WithoutARangeASnakeRunsAndNoBarIsMade) {
    Work work;
    work.ending = kProgressCancelledMessage;
    CGenericProgressDlg dialog(nullptr, 1501, 1500, &Work::IgnoringQuit, &work, 0);
    EXPECT_FALSE(dialog.IsBarMode());
    EXPECT_EQ(dialog.GetBar(), nullptr);
    EXPECT_EQ(dialog.FindWindow(CGenericProgressDlg::kBarID), nullptr);
    ASSERT_NE(dialog.GetSnake(), nullptr);
    bool running = false;
    int moved = 0;
    dialog.CallAfter([&] {
        // The job has to be under way first; otherwise the running state and the position would be
        // sampled before there is anything to show.
        ASSERT_TRUE(WaitFor([&] { return work.ran > 0; }));
        running = dialog.IsSnakeRunning();
        const int before = dialog.GetSnake()->GetPos();
        WaitFor([&] { return dialog.GetSnake()->GetPos() != before; });
        moved = dialog.GetSnake()->GetPos() != before;
        // Posted before the job is released, so the dialog still has to cope with a steps message
        // while it has no bar to advance.
        dialog.PostToWindow(kProgressStepsMessage, 4, 0);  // changes nothing to be seen
        work.release = true;
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL) << "10146 ends it with Cancel";
    EXPECT_TRUE(running);
    EXPECT_TRUE(moved);
    EXPECT_EQ(work.progress.window, &dialog) << "the dialog wrote itself into the record";
}

TEST_F(ProgressDialog, CancelWaitsForTheWorkToAnswer) {
    Work work;
    // Gives the record a quit flag of its own, which the test reads at the end to learn whether
    // Cancel reached it.
    work.progress.quit.Reset(new CThreadStore::CQuitThread);
    CGenericProgressDlg dialog(nullptr, 1499, 1498, &Work::IgnoringQuit, &work, 0);
    bool stillShown = false;
    dialog.CallAfter([&] {
        ASSERT_TRUE(WaitFor([&] { return work.ran > 0; }));
        // The click is sent straight to the button's handler, so it needs no pointer and has been
        // dealt with when the call returns.
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        cancel.SetEventObject(dialog.FindWindow(wxID_CANCEL));
        dialog.FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(cancel);
        // A dialog that closed itself on Cancel would have time to do so here. The state is
        // sampled before the job is released, because after that the dialog may rightly end.
        Settle(20);
        stillShown = dialog.IsShown() && dialog.IsModal();
        work.release = true;
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK) << "the result is the one the work sent";
    EXPECT_TRUE(stillShown) << "the work ignored the quit flag: the dialog stayed";
    EXPECT_EQ(work.progress.quit->IsQuitRequested(), 1);
}

// The end may come before the modal loop is running. The first round has a job that finishes as
// soon as it starts, the second has no job and puts the done message in the queue before
// ShowModal; neither may be lost, or ShowModal would not return.
TEST_F(ProgressDialog, WorkEndingAtOnceLeavesNoDialogOpen) {
    Work work;
    work.release = true;
    for (bool postedBefore : {false, true}) {
        CGenericProgressDlg dialog(nullptr, 1499, 1498, postedBefore ? nullptr : &Work::IgnoringQuit, &work, 0);
        if (postedBefore) dialog.PostToWindow(kProgressDoneMessage, 0, 0);
        EXPECT_EQ(dialog.ShowModal(), wxID_OK) << postedBefore;
        // A few more turns, so that a late message able to bring the dialog back would have its
        // effect before the check.
        Settle(3);
        EXPECT_FALSE(dialog.IsShown()) << postedBefore;
    }
}

// The snake runs on a timer: once the dialog has gone nothing of it may still run (a timer left
// running called the dialog that was gone, and the program crashed later).
TEST_F(ProgressDialog, NothingOfItRunsAfterItHasGone) {
    // Released from the start, so both jobs end by themselves. Each dialog is destroyed at the end
    // of its round, before the waiting below begins, while the Work outlives them both.
    Work work;
    work.release = true;
    for (int run = 0; run < 2; ++run) {
        CGenericProgressDlg dialog(nullptr, 1501, 1500, &Work::IgnoringQuit, &work, 0);
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    }
    // Longer than the snake's period many times over, with the loop running its timers.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(350);
    while (std::chrono::steady_clock::now() < until) wxTheApp->Yield(true);
    // One run for each of the two dialogs: no job was started twice.
    EXPECT_EQ(work.ran, 2);
}

// ---- the category dialogs ----

class CategoryDialogs : public Bundled {
protected:
    void SetUp() override {
        Bundled::SetUp();
        // The catalog's own strings stand behind the bundle's.
        tree = CCategoryTree::Build(real.manager.get());
        ASSERT_TRUE(tree);
        // Set once more after the tree is built, so that the dialogs and Text read from the bundle
        // whatever the default was by then.
        SetDefaultResourceModule(&bundle);
        // A null parent means the top level. Both categories are expected to be in a fresh catalog
        // already, as nothing here makes them. The nodes belong to the tree and are used only
        // while it lives.
        people = tree->FindChildByName(nullptr, L"People");
        places = tree->FindChildByName(nullptr, L"Places");
        // Lower case on purpose: the rename test begins by changing nothing but the case of this
        // name.
        ASSERT_TRUE(tree->AddCategory(people, L"trip", 0));
        ASSERT_TRUE(tree->AddCategory(people, L"Anna", 0));
        ASSERT_TRUE(tree->AddCategory(places, L"Rome", 0));
    }
    // Runs the button's handlers synchronously, so the caller can look at the dialog's state right
    // after it. The id must belong to a control of the dialog, as the window found is used
    // unchecked.
    static void Press(wxDialog& dialog, int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog.FindWindow(id));
        dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    }
    // Puts the update question to the dialog directly instead of waiting for idle time. If no
    // handler gives a verdict the button counts as enabled; otherwise the verdict given decides.
    static bool OkEnabled(wxDialog& dialog) {
        wxUpdateUIEvent update(wxID_OK);
        update.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.ProcessWindowEvent(update);
        return !update.GetSetEnabled() || update.GetEnabled();
    }
    RealCatalog real;
    std::shared_ptr<CCategoryTree> tree;
    Node* people = nullptr;
    Node* places = nullptr;
};

// The cases build on one another and their order matters: the first turns "trip" into "Trip",
// which the next five look up, and the last leaves "Holiday" for the check at the end. "anna" is
// refused because of the sibling "Anna", whereas "Trip" for "trip" meets only itself.
TEST_F(CategoryDialogs, RenameRefusesInvalidNamesAndSiblingsButNotACaseChange) {
    const struct {
        const wchar_t* from;
        const wchar_t* typed;
        bool accepted;
        unsigned message;  // 0: none
        const wchar_t* name;  // the category's name afterwards
    } cases[] = {
        {L"trip", L"Trip", true, 0, L"Trip"},
        {L"Trip", L"  Trip  ", true, 0, L"Trip"},
        {L"Trip", L"anna", false, CategoryNames::kDuplicateText, L"Trip"},
        {L"Trip", L"a/b", false, CategoryNames::kInvalidText, L"Trip"},
        {L"Trip", L"..", false, CategoryNames::kInvalidText, L"Trip"},
        {L"Trip", L"Holiday", true, 0, L"Holiday"},
    };
    for (const auto& c : cases) {
        Messages messages;
        Node* node = tree->FindChildByName(people, c.from);
        ASSERT_NE(node, nullptr) << c.from;
        CCategoryEditDlg dialog(nullptr, tree.get(), node);
        dialog.GetNameBox()->SetValue(c.typed);
        // The dialog is never shown; Accept is called directly, and its result says whether the
        // name was taken. The node is read afterwards to make sure that a refusal left it
        // untouched.
        EXPECT_EQ(dialog.Accept(), c.accepted) << c.typed;
        EXPECT_EQ(messages.texts, c.message ? std::vector<std::wstring>{Text(c.message)} : std::vector<std::wstring>{})
            << c.typed;
        EXPECT_EQ(CCategoryTree::GetNodeName(node), c.name) << c.typed;
        if (c.message == CategoryNames::kDuplicateText) {
            EXPECT_EQ(dialog.GetNameBox()->GetValue(), c.from) << "the name at opening is put back";
        }
    }
    // The catalog holds the new name.
    auto again = CCategoryTree::Build(real.manager.get());
    // A second tree is built from the data manager, so the name is found only if the rename was
    // stored and not merely changed in the first tree.
    EXPECT_NE(again->FindChildByName(again->FindChildByName(nullptr, L"People"), L"Holiday"), nullptr);
}

// The name is checked against the parent finally chosen, not the one the dialog was given. With
// People given and Places picked, "Rome" is refused because Places has it, while "Anna" passes
// although People has one. The cases share one tree and what they make stays, so a new case must
// not clash with names made earlier.
TEST_F(CategoryDialogs, CreateChecksThePlaceItGoesTo) {
    const std::wstring fallback = Text(1250);
    const struct {
        const char* what;
        bool combo;
        Node* given;
        const wchar_t* picked;  // the combo's entry, null: as it opened
        bool topLevel;
        const wchar_t* typed;
        unsigned message;
        Node* madeUnder;  // null with no message: the top
    } cases[] = {
        {"a new name under the given parent", false, people, nullptr, false, L"Friends", 0, people},
        {"a sibling's name, case aside", false, people, nullptr, false, L"ANNA", CategoryNames::kDuplicateText, nullptr},
        {"combo: a name the chosen parent has", true, people, L"Places", false, L"Rome", CategoryNames::kDuplicateText,
         nullptr},
        {"combo: the given parent's name under another parent", true, people, L"Places", false, L"Anna", 0, places},
        {"at the top", false, people, nullptr, true, L"Trips", 0, nullptr},
        {"invalid characters", false, people, nullptr, false, L"a*b", CategoryNames::kInvalidText, nullptr},
    };
    for (const auto& c : cases) {
        Messages messages;
        CCategoryCreateDlg dialog(nullptr, tree.get(), c.given, 1250);
        dialog.SetComboBoxMode(c.combo);
        dialog.CallAfter([&] {
            if (c.picked) {
                CCategoryTreeCombo* combo = dialog.GetCombo();
                ASSERT_NE(combo, nullptr);
                for (unsigned i = 0; i < combo->GetCount(); ++i)
                    if (combo->GetEntry(i)->name == c.picked) combo->SetSelection(int(i));
            }
            if (c.topLevel) dialog.GetTopLevelRadio()->SetValue(true);
            // Typed after the place is chosen, so a proposal made for the new place cannot
            // overwrite it.
            dialog.GetNameBox()->SetValue(c.typed);
            Press(dialog, wxID_OK);
            // A refused name leaves the dialog open. It is ended here with Cancel, so ShowModal
            // returns and a result of Cancel means the OK was refused.
            if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
        });
        const int result = dialog.ShowModal();
        EXPECT_EQ(messages.texts, c.message ? std::vector<std::wstring>{Text(c.message)} : std::vector<std::wstring>{})
            << c.what;
        if (c.message) {
            EXPECT_EQ(result, wxID_CANCEL) << c.what << ": the dialog stayed";
            EXPECT_EQ(dialog.GetCreatedNode(), nullptr) << c.what;
            if (c.message == CategoryNames::kDuplicateText) {
                // The expected name is worked out from the default one for the parent chosen in
                // the dialog. The tree has not changed since the refusal, so the result can be
                // compared with what the name box holds.
                std::wstring unique = fallback;
                tree->MakeUniqueName(dialog.ChosenParent(), unique);
                EXPECT_EQ(dialog.GetNameBox()->GetValue(), unique) << c.what << ": the default name made unique";
            }
            continue;
        }
        ASSERT_EQ(result, wxID_OK) << c.what;
        ASSERT_NE(dialog.GetCreatedNode(), nullptr) << c.what;
        EXPECT_EQ(CCategoryTree::GetNodeName(dialog.GetCreatedNode()), c.typed) << c.what;
        const Node* under = CCategoryTree::GetParent(dialog.GetCreatedNode());
        // A category at the top has the tree's root as its parent, not null, so a null in the
        // table is turned into the root before comparing.
        EXPECT_EQ(under, c.madeUnder ? c.madeUnder : tree->GetRoot()) << c.what;
    }
    auto again = CCategoryTree::Build(real.manager.get());
    EXPECT_NE(again->FindChildByName(again->FindChildByName(nullptr, L"Places"), L"Anna"), nullptr);
    EXPECT_NE(again->FindChildByName(nullptr, L"Trips"), nullptr);
}

TEST_F(CategoryDialogs, OkFollowsTheNameAndTheProposalIsUnique) {
    // Takes the default name under People first, so the proposal has to move on to the one ending
    // in " (2)".
    ASSERT_TRUE(tree->AddCategory(people, Text(1250), 0));
    CCategoryCreateDlg dialog(nullptr, tree.get(), people, 1250);
    dialog.CallAfter([&] {
        EXPECT_EQ(dialog.GetNameBox()->GetValue(), Text(1250) + L" (2)");
        EXPECT_TRUE(OkEnabled(dialog));
        dialog.GetNameBox()->SetValue("   ");
        EXPECT_FALSE(OkEnabled(dialog)) << "spaces only";
        // ChangeValue fills the box to the limit without sending a text event. The append then
        // tries a 126th character, and the length must stay at 125.
        dialog.GetNameBox()->ChangeValue(wxString(125, 'a'));
        EXPECT_EQ(dialog.GetNameBox()->GetValue().length(), 125u);
        dialog.GetNameBox()->AppendText("b");
        EXPECT_EQ(dialog.GetNameBox()->GetValue().length(), 125u) << "at most 125 characters";
        dialog.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
    // The rename dialog has to keep the same two rules. It is only constructed, not shown, and a
    // tab counts as blank just as a space does.
    CCategoryEditDlg edit(nullptr, tree.get(), people);
    edit.GetNameBox()->SetValue(" \t ");
    EXPECT_FALSE(OkEnabled(edit));
    edit.GetNameBox()->ChangeValue(wxString(125, 'a'));
    edit.GetNameBox()->AppendText("b");
    EXPECT_EQ(edit.GetNameBox()->GetValue().length(), 125u);
    EXPECT_TRUE(edit.IsTopCategory());
}

// The proposed name goes with the place the dialog stands on: string 1247 at the top, the
// caller's name below a parent, each made unique there; a radio or the combo's entry moves it
// until the user types a name, and OK makes the category of that name in that place.
TEST_F(CategoryDialogs, TheProposedNameFollowsTheChosenPlace) {
    // Together with the category added under Places below, this decides the expected names: the
    // top and Places already hold the default name and so propose " (2)", while People does not
    // and proposes it unchanged.
    ASSERT_TRUE(tree->AddCategory(nullptr, Text(1247), 0));
    const std::wstring top = Text(1247) + L" (2)", below = Text(1250);
    ASSERT_TRUE(tree->AddCategory(places, below, 0));
    const int kTop = CCategoryCreateDlg::kTopLevelID, kBelow = CCategoryCreateDlg::kSubCategoryID;
    const struct {
        const char* what;
        Node* given;
        bool combo;
        std::vector<int> radios;  // chosen in order
        const wchar_t* picked;    // the combo's entry, null: as it opened
        const wchar_t* typed;     // before the radios, null: none
        std::wstring shown;
        Node* madeUnder;  // null: the top
    } cases[] = {
        {"no parent: the top", nullptr, false, {}, nullptr, nullptr, top, nullptr},
        {"a parent: below it", people, false, {}, nullptr, nullptr, below, people},
        {"a parent, then the top", people, false, {kTop}, nullptr, nullptr, top, nullptr},
        {"the top, then back below", people, false, {kTop, kBelow}, nullptr, nullptr, below, people},
        {"combo: another parent that has the name", people, true, {}, L"Places", nullptr, below + L" (2)", places},
        {"combo without a parent, then below", nullptr, true, {kBelow}, L"Places", nullptr, below + L" (2)", places},
        {"a typed name stays", people, false, {kTop}, nullptr, L"Friends", L"Friends", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Messages messages;
        CCategoryCreateDlg dialog(nullptr, tree.get(), c.given, 1250);
        dialog.SetComboBoxMode(c.combo);
        std::wstring shown;
        dialog.CallAfter([&] {
            // SetValue sends a text event as typing does, which lets the dialog know that the name
            // now comes from the user. It has to come before the radios for the case where a typed
            // name must survive the move to the top.
            if (c.typed) dialog.GetNameBox()->SetValue(c.typed);
            // As the toolkit tells a choice: the control changes, then its event comes.
            if (c.picked) {
                CCategoryTreeCombo* combo = dialog.GetCombo();
                for (unsigned i = 0; combo && i < combo->GetCount(); ++i)
                    if (combo->GetEntry(i)->name == c.picked) combo->SetSelection(int(i));
                // Setting the selection from code sends no event, so the dialog would not learn of
                // the new parent. The radios below need their event sent by hand for the same
                // reason.
                wxCommandEvent picked(wxEVT_COMBOBOX, CCategoryCreateDlg::kComboID);
                picked.SetEventObject(combo);
                combo->GetEventHandler()->ProcessEvent(picked);
            }
            for (const int id : c.radios) {
                auto* radio = static_cast<wxRadioButton*>(dialog.FindWindow(id));
                radio->SetValue(true);
                wxCommandEvent chosen(wxEVT_RADIOBUTTON, id);
                chosen.SetEventObject(radio);
                radio->GetEventHandler()->ProcessEvent(chosen);
            }
            // Read before OK is pressed, so that the name shown and the name of the category made
            // are compared with the table separately.
            shown = dialog.GetNameBox()->GetValue().ToStdWstring();
            Press(dialog, wxID_OK);
            // Without this a refusal would keep the modal loop going for good. With it the result
            // is Cancel, and the assertion after it reports how many messages were shown.
            if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
        });
        ASSERT_EQ(dialog.ShowModal(), wxID_OK) << messages.texts.size() << " refusal(s)";
        EXPECT_EQ(shown, c.shown);
        ASSERT_NE(dialog.GetCreatedNode(), nullptr);
        EXPECT_EQ(CCategoryTree::GetNodeName(dialog.GetCreatedNode()), c.shown);
        EXPECT_EQ(CCategoryTree::GetParent(dialog.GetCreatedNode()), c.madeUnder ? c.madeUnder : tree->GetRoot());
        // The next case starts from the same catalog.
        ASSERT_EQ(tree->DeleteCategory(dialog.GetCreatedNode(), true), 1);
    }
}

// With -1 nothing is chosen and the dialog must answer 2, its own starting choice. The values 0
// and 1 check that an explicit choice survives OK.
TEST_F(CategoryDialogs, TheFolderChoiceStartsOnTheLastRadio) {
    for (int choice : {-1, 0, 1}) {
        CCategoriesAddFolderDlg dialog(nullptr);
        if (choice >= 0) dialog.Choose(choice);
        dialog.CallAfter([&] { Press(dialog, wxID_OK); });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(dialog.GetChoice(), choice < 0 ? 2 : choice);
    }
}

TEST_F(CategoryDialogs, TheComboModeDialogAndTheProgressDialogLookRight) {
    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        // Goes into the names of the pictures, so each colour scheme is compared with a reference
        // of its own.
        const std::string suffix = "-" + std::to_string(scheme);
        {
            CCategoryCreateDlg dialog(nullptr, tree.get(), people, 1250);
            dialog.SetComboBoxMode(true);
            dialog.CallAfter([&] {
                // The name box holds the focus, as when the dialog opens in front.
                dialog.Raise();
                dialog.GetNameBox()->SetFocus();
                WaitFor([&] { return dialog.GetNameBox()->HasFocus(); });
                Settle(10);
                const wxImage shot = CaptureFromScreen(&dialog);
                // When the variable is set the picture is also saved in that folder, for looking
                // at by eye. The checks below do not depend on it.
                if (const char* dir = std::getenv("LUMVUE_SHOTS"))
                    shot.SaveFile(std::string(dir) + "/category-create" + suffix + ".png", wxBITMAP_TYPE_PNG);
                EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));
                EXPECT_TRUE(looks::LabelsAreReadable(&dialog, shot, dialog.GetScreenPosition()));
                EXPECT_TRUE(MatchesReference(shot, "category-create" + suffix));
                dialog.EndModal(wxID_CANCEL);
            });
            dialog.ShowModal();
        }
        // Range 0 shows the snake and range 10 the bar. There is no job in either, so the picture
        // changes only through what the test posts and the snake's own movement.
        for (int range : {0, 10}) {
            CGenericProgressDlg dialog(nullptr, 1499, 1498, nullptr, nullptr, range);
            dialog.CallAfter([&] {
                // Four steps of ten, so the reference shows a bar that is partly filled.
                if (range) dialog.PostToWindow(kProgressStepsMessage, 4, 0);
                Settle(10);
                wxImage shot = CaptureFromScreen(&dialog);
                const std::string name = std::string(range ? "progress-bar" : "progress-snake") + suffix;
                if (const char* dir = std::getenv("LUMVUE_SHOTS"))
                    shot.SaveFile(std::string(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
                EXPECT_TRUE(looks::LabelsAreReadable(&dialog, shot, dialog.GetScreenPosition())) << name;
                // The snake moves on its own: its strip is shown, then blanked for the comparison.
                if (!range) {
                    CEZSnakeCtrl* snake = nullptr;
                    for (wxWindow* child : dialog.GetChildren())
                        if (!snake) snake = dynamic_cast<CEZSnakeCtrl*>(child);
                    ASSERT_NE(snake, nullptr);
                    // The control's place is given in screen coordinates, the picture's starts at
                    // the dialog's corner. A strip at (120, 90) in a dialog at (100, 50) lies at
                    // (20, 40) in the picture. It is then cut to the picture, since SetRGB needs a
                    // rectangle inside it.
                    wxRect strip = snake->GetScreenRect();
                    strip.Offset(-dialog.GetScreenPosition());
                    strip.Intersect(wxRect(shot.GetSize()));
                    ASSERT_FALSE(strip.IsEmpty());
                    shot.SetRGB(strip, 128, 128, 128);
                }
                EXPECT_TRUE(MatchesReference(shot, name));
                dialog.PostToWindow(kProgressDoneMessage, 0, 0);
            });
            dialog.ShowModal();
        }
    }
    // The scheme holds for the whole program, so it is set back to 0 for the tests that run after
    // this one.
    ApplyUiColorScheme(0);
}

// ---- the pane's marks and toggles ----

class Frame : public IBrowser {
public:
    // What the pane is told is selected. A test fills it directly and GetItems hands it out whole,
    // whatever its other arguments say.
    CDirRefTable selection;
    int batch = 0, batchSeen = 0, changed = 0;
    void GetItems(int, CDirRefTable& items, bool) override { items = selection; }
    // Counts nesting: every start adds one and every end takes one away, so 0 afterwards means the
    // calls were balanced. Starts are counted on their own as well, which shows how many jobs ran
    // even after all have ended.
    void SetBatchUpdating(int on) override {
        batch += on ? 1 : -1;
        if (on) ++batchSeen;
    }
    bool IsBatchUpdating() override { return batch > 0; }
    void OnDirEntriesChanged(const CDirRefTable&) override { ++changed; }
};

class Marks : public CategoryDialogs {
protected:
    void SetUp() override {
        CategoryDialogs::SetUp();
        // Added before the control builds its rows, so Family has a row without any later update.
        family = tree->AddCategory(people, L"Family", 0);
        ASSERT_TRUE(family);
        window = new wxFrame(nullptr, wxID_ANY, "marks", wxPoint(0, 0), wxSize(320, 600));
        control = new CCategoryTreeCtrl(window, &frame, tree, nullptr);
        control->SetSize(window->GetClientSize());
        window->Show();
        control->BuildTree();
        // The dialog still runs as usual; the hook only counts it, which tells a test whether a
        // job ran under the dialog or directly.
        control->runProgressDialog = [this](CGenericProgressDlg& dialog) {
            ++dialogs;
            return dialog.ShowModal();
        };
        Settle(5);
    }
    void TearDown() override {
        // Destroying the window takes the control with it. A top-level window is deleted only when
        // the event loop is idle, so this comes before the base TearDown, which lets events run
        // while the tree and the frame object still exist.
        window->Destroy();
        CategoryDialogs::TearDown();
    }
    // The selection is made anew on each call but the assets are kept, so Select(51) after
    // Select(50) makes one further asset and uses the first fifty again.
    void Select(int files) {
        frame.selection = CDirRefTable();
        while (int(assets.size()) < files) assets.push_back(real.Asset(L"p" + std::to_wstring(assets.size()) + L".jpg"));
        for (int i = 0; i < files; ++i)
            frame.selection.Add(DirEntryRefCountPtr(new AssetItem(L"p" + std::to_wstring(i) + L".jpg", assets[size_t(i)])));
        // Changing the frame's selection tells the pane nothing, so the marks are worked out again
        // here. A test that sets the selection itself must do the same before reading a mark.
        control->RefreshAssignmentMarks(1, 0);
    }
    // Asks the catalog about each selected file and counts those that list the category. It uses
    // neither the pane's marks nor the tree's counts, so a mark that disagrees with the stored
    // data is found out.
    int Carrying(Node* node) {
        int count = 0;
        for (int i = 0; i < frame.selection.GetCount(); ++i) {
            std::vector<int64_t> ids;
            EXPECT_EQ(real.catalog->GetAssetCategories(frame.selection.GetAt(i)->GetAssetID(false), ids), 513);
            count += std::count(ids.begin(), ids.end(), node->GetCategory()->GetID()) > 0;
        }
        return count;
    }
    unsigned Mark(Node* node) { return control->GetMark(control->FindCategoryItem(node)); }
    void ClickMark(Node* node) {
        const TreeItem row = control->FindCategoryItem(node);
        // Every ancestor is opened, up to the top, because a row inside a closed branch has no
        // rectangle to click on.
        for (TreeItem up = control->GetParentItem(row); up; up = control->GetParentItem(up)) control->Expand(up);
        Settle(5);
        const wxRect text = control->GetItemRect(row, true);
        ASSERT_FALSE(text.IsEmpty());
        // The pane's rows carry no icons: the state picture stands just left of the text.
        const wxPoint at(text.x - TreeCellLayout{}.gap - 8, text.y + text.height / 2);
        wxUIActionSimulator sim;
        // The simulator moves the real pointer, so the window has to be visible on the screen. The
        // pointer arrives and the pane gets a moment to notice it before the button goes down.
        sim.MouseMove(control->ClientToScreen(at));
        Settle(3);
        sim.MouseClick();
        Settle(10);
    }

    Frame frame;
    wxFrame* window = nullptr;
    CCategoryTreeCtrl* control = nullptr;
    Node* family = nullptr;
    std::vector<int64_t> assets;
    int dialogs = 0;
};

// Two of the three files start with the category, which gives the mark for "some". The first click
// completes the set to 3, the second empties it to 0 and the third fills it again: a partial
// assignment is completed, not removed.
TEST_F(Marks, AClickOnTheMarkGivesAllThenNone) {
    using C = CCategoryTreeCtrl;
    Select(3);
    CDirRefTable two;
    two.Add(frame.selection.GetAt(0));
    two.Add(frame.selection.GetAt(1));
    ASSERT_EQ(tree->AssignFiles(family, two), 1);
    // The files were assigned through the tree, behind the pane's back, so its marks are refreshed
    // by hand. After the clicks below there is no such call: the pane has to update its marks
    // itself.
    control->RefreshAssignmentMarks(1, 0);
    EXPECT_EQ(Mark(family), unsigned(C::kMarkCategorySome));
    EXPECT_EQ(Mark(places), unsigned(C::kMarkCategoryNone));
    const struct {
        int carrying;
        unsigned mark;
    } clicks[] = {{3, C::kMarkCategoryAll}, {0, C::kMarkCategoryNone}, {3, C::kMarkCategoryAll}};
    for (const auto& c : clicks) {
        ClickMark(family);
        EXPECT_EQ(Carrying(family), c.carrying);
        EXPECT_EQ(Mark(family), c.mark);
    }
    // Three files are few enough to be assigned without the progress dialog.
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(frame.batch, 0);
    EXPECT_EQ(frame.batchSeen, 3) << "each job ran inside the frame's batch update";
    EXPECT_EQ(frame.changed, 3);
}

// The limit is tried on both sides: 50 files must not bring up the dialog, 51 must bring it up
// once. The second toggle takes the category away again, so the next round also starts with no
// file assigned to Places.
TEST_F(Marks, FiftyFilesRunDirectlyFiftyOneUnderTheDialog) {
    for (const auto& [files, shown] : std::vector<std::pair<int, int>>{{50, 0}, {51, 1}}) {
        // Set back for each round because the removal at the end of a round may run under the
        // dialog too, and only the assigning toggle is to be counted.
        dialogs = 0;
        Select(files);
        control->ToggleAssignment(control->FindCategoryItem(places), nullptr);
        EXPECT_EQ(dialogs, shown) << files;
        EXPECT_EQ(Carrying(places), files) << files;
        EXPECT_EQ(Mark(places), unsigned(CCategoryTreeCtrl::kMarkCategoryAll)) << files;
        control->ToggleAssignment(control->FindCategoryItem(places), nullptr);
        EXPECT_EQ(Carrying(places), 0) << files;
    }
    EXPECT_EQ(frame.batch, 0);
}

TEST_F(Marks, NothingToAssignLeavesEveryMarkAsItWas) {
    Select(1);
    ASSERT_EQ(tree->AssignFiles(family, frame.selection), 1);
    control->RefreshAssignmentMarks(1, 0);
    ASSERT_EQ(Mark(family), unsigned(CCategoryTreeCtrl::kMarkCategoryAll));
    // A fixed root of the file list stands for no catalogued file, nor does a link to a file
    // outside the catalog.
    DirEntryRefCountPtr root(new AssetItem(L"root", assets[0]));
    // The item carries the number of an asset that really is in Family. Only its kind marks it as
    // something to pass over, so reading the number alone would give a wrong result.
    root->SetFixedItemKind(CDirEntry::kItemTopRoot);
    const std::filesystem::path outside = real.Folder() / "outside.jpg";
    // The stream is a temporary and is closed at the end of the statement, so the file exists
    // before the link to it is made.
    std::ofstream(outside) << "x";
    std::filesystem::create_symlink(outside, real.Folder() / "link.jpg");
    DirEntryRefCountPtr link = real.manager->GetDirEntry((real.Folder() / "link.jpg").wstring());
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->IsShortcut());
    frame.selection = CDirRefTable();
    frame.selection.Add(root);
    frame.selection.Add(link);
    control->ToggleAssignment(control->FindCategoryItem(places), nullptr);
    // The batch update encloses a job, so no start of one shows that the toggle gave up before
    // beginning any work.
    EXPECT_EQ(frame.batchSeen, 0) << "no job";
    // Family goes from "all" to "none" since the selection now holds nothing that counts, even
    // though one of its items names the asset assigned above.
    control->RefreshAssignmentMarks(1, 0);
    EXPECT_EQ(Mark(family), unsigned(CCategoryTreeCtrl::kMarkCategoryNone));
    EXPECT_EQ(Mark(places), unsigned(CCategoryTreeCtrl::kMarkCategoryNone));
}

TEST_F(Marks, ARatingOntoAFolderAsksFirst) {
    const std::filesystem::path folder = real.Folder() / "album";
    std::filesystem::create_directories(folder);
    // The content is no picture, only a byte to make the file exist; the test looks at the stored
    // rating and not at the image.
    std::ofstream(folder / "a.jpg") << "x";
    DirEntryRefCountPtr album = real.manager->GetDirEntry(folder.wstring());
    ASSERT_TRUE(album);
    const TreeItem ratings = control->GetHeadItem(CBaseCategoryTreeCtrl::kRatingsText);
    // The third row below the ratings heading: its first child, then two siblings on.
    const TreeItem three = control->GetNextSiblingItem(control->GetNextSiblingItem(control->GetChildItem(ratings)));
    // Fetches the entry anew each time, so the value reflects what the last job did. A picture
    // without an asset, or without a rating, counts as 0, and the test only tells 0 from anything
    // else.
    const auto ratingOfPicture = [&] {
        int32_t rating = -1;
        const DirEntryRefCountPtr picture = real.manager->GetDirEntry((folder / "a.jpg").wstring());
        const std::shared_ptr<CAsset> asset = picture ? picture->GetAsset() : nullptr;
        if (!asset || !asset->GetRating(rating, 0)) rating = 0;
        return rating;
    };
    // Cancel runs nothing, No rates the folder alone (a folder carries no rating), Yes its pictures.
    const struct {
        int answer, jobs;
        bool picturesRated;
    } cases[] = {{IDCANCEL, 0, false}, {IDNO, 1, false}, {IDYES, 1, true}};
    // Yes has to stay last: the rating it gives is not taken back, and the two cases before it
    // expect a picture without one.
    for (const auto& c : cases) {
        Messages messages;
        messages.answers = {c.answer};
        dialogs = 0;
        frame.selection = CDirRefTable();
        frame.selection.Add(album);
        control->ToggleAssignment(three, nullptr);
        // Exactly one question in every case, whichever answer follows.
        EXPECT_EQ(messages.texts, std::vector<std::wstring>{Text(CCategoryTreeCtrl::kRateFoldersText)}) << c.answer;
        EXPECT_EQ(dialogs, c.jobs) << c.answer << ": a folder puts the job under the dialog; Cancel runs none";
        EXPECT_EQ(ratingOfPicture() != 0, c.picturesRated) << c.answer << ": rating " << ratingOfPicture();
    }
}

// ---- image lists ----

// The application as the pane asks it for an import: over the test's tree.
class ImportingApp : public ILumvueApp {
public:
    // Keeps a reference only, so the tree must outlive this object.
    explicit ImportingApp(CCategoryTree& tree) : m_tree(tree) {}
    std::wstring GetKeyPath() const override { return L"Software\\Test"; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    // The leading colons are needed: the free function has the same name as this method, which
    // would otherwise hide it. A null result means that no category was made, and the details
    // travel back through the import result.
    bool ImportImageListFile(IBrowser*, const std::wstring& path, ImageListImport& result) override {
        return ::ImportImageListFile(m_tree, m_tree.GetDataManager(), path, result) != nullptr;
    }

private:
    CCategoryTree& m_tree;
};

TEST_F(Marks, AnImportShowsItsRowOrSaysWhyNothingWasMade) {
    ImportingApp app(*tree);
    // The application object is local to the test, so the earlier one is remembered here and put
    // back at the end; the global pointer would otherwise outlive what it points to.
    ILumvueApp* saved = GetLumvueApp();
    SetLumvueApp(&app);
    const std::filesystem::path folder = real.Folder() / "lists";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a.jpg") << "x";
    // One list names a file that exists, the next one a file that does not, and the third case
    // uses a list that was never written. This covers success and the two different messages for
    // failure.
    std::ofstream(folder / "Trip.ais") << (folder / "a.jpg").string() << "\n";
    std::ofstream(folder / "Empty.ais") << "C:\\gone.jpg\r\n";
    const struct {
        const char* list;
        bool made;
        std::wstring message;
    } cases[] = {
        {"Trip.ais", true, {}},
        {"Empty.ais", false, wxString::Format(wxString(Text(1364)), "Empty.ais", 1).ToStdWstring()},
        {"none.ais", false, wxString::Format(wxString(Text(1363)), "none.ais").ToStdWstring()},
    };
    for (const auto& c : cases) {
        Messages messages;
        const size_t before = tree->GetCount();
        // Takes the place of the file dialog. It refers to the loop's variables, so it may be
        // called only within this round; the next round, and finally the line after the loop,
        // replaces it.
        control->chooseImageList = [&] { return (folder / c.list).wstring(); };
        // True also when no category was made: the result says that a file was picked, while the
        // count of the tree and the message tell how the import went.
        EXPECT_TRUE(control->ImportImageList()) << c.list;
        EXPECT_EQ(tree->GetCount(), before + (c.made ? 1 : 0)) << c.list;
        EXPECT_EQ(messages.texts, c.made ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.message}) << c.list;
        if (c.made) {
            Node* made = tree->FindChildByName(people, L"Trip");
            ASSERT_NE(made, nullptr);
            // The tree is not built again by the test, so the row can be there only if the import
            // itself added it.
            const TreeItem row = control->FindCategoryItem(made);
            ASSERT_TRUE(row) << "the new category's row stands below People";
            EXPECT_EQ(control->GetParentItem(row), control->FindCategoryItem(people));
        }
    }
    // An empty path stands for a chooser that was closed without a choice, the one case here in
    // which the call answers false.
    control->chooseImageList = [] { return std::wstring(); };
    EXPECT_FALSE(control->ImportImageList()) << "no file picked";
    SetLumvueApp(saved);
}

}  // namespace
}  // namespace
}  // namespace CategoryAssignmentUiTest_cpp
