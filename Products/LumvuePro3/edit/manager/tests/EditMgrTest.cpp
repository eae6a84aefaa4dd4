/*
 * Drives a CEditMgr through its public calls and its IFilterCB and IEditStepHistory interfaces,
 * with fakes standing in for the host, canvas, panel and filter dialogs. Tests that open a filter
 * group start from a Bench, usually hand it a picture whose bytes are all equal, and open the
 * group by identifier. They then compare the working picture, what the fakes recorded and the
 * manager's own answers. Undo and redo are checked by tables of operations that RunUndoTable
 * replays on one Bench, so a row's expected values depend on the rows before it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Edit/FeatheredMask.h"
#include "Edit/FilterRegistry.h"
#include "Edit/PreviewStep.h"
#include "EditManagerFakes.h"
#include "ImageLibTesting/TestImages.h"

namespace EditMgrTest_cpp {
namespace {
namespace {

// The fill covers the whole image buffer, any row padding included, so a test can look at a single
// byte and know what it held at the start.
CDIBPtr Uniform(int width, int height, int bits, uint8_t value) {
    CDIBPtr image = testimg::Blank(width, height, bits);
    std::memset(image->GetBits(), value, image->GetImageSize());
    return image;
}

// A manager over fakes, with a factory that makes FakeDialogs and remembers the last one.
struct Bench : ManagerOverFakes {
    std::vector<std::wstring> warnings;

    // The lambda keeps this Bench's address, so a Bench must stay where it was built: a copied or
    // moved one would still report into the old object's list.
    Bench() { manager.SetWarningBox([this](const wchar_t* text) { warnings.push_back(text); }); }
    void SetWorking(const CDIBPtr& image) { manager.SetWorkingImage(image); }
    // The stroked half's value; the other half must keep the opening picture's.
    uint8_t FirstByte() const {
        // A row of the 4 x 3, 24-bit picture is 4 * 3 = 12 bytes, so bytes 6 to 11 are the two
        // right-hand pixels. The check uses EXPECT because gtest's ASSERT macros return without a
        // value and cannot stand in a function returning uint8_t. Callers therefore need a picture
        // of at least this size.
        const CDIBPtr& image = manager.GetWorkingImage();
        for (int y = 0; y < 3; ++y)
            for (int x = 6; x < 12 && untouched >= 0; ++x) EXPECT_EQ(image->GetScanLine(y)[x], untouched) << "right half";
        return image->GetBits()[0];
    }
    // Must equal the fill value of the opening picture, 100 in the undo tables. It is an int so
    // that -1 can stop the loop in FirstByte before the first comparison.
    int untouched = 100;  // -1: the whole picture changes
};

TEST(EditMgrTest, StartsWithTheDocumentedValuesAndAnswersWithoutADialog) {
    CEditMgr manager;
    EXPECT_EQ(manager.GetPreviewDelay(), 10);
    EXPECT_EQ(manager.GetReductionController().GetStep(), 1);
    const CApplySettings& blend = manager.GetBlendOptions();
    EXPECT_EQ(blend.featherRadius, 0);
    EXPECT_EQ(blend.blendMode, 0);
    EXPECT_EQ(blend.opacity, 100);
    EXPECT_EQ(blend.useSelection, 1);
    EXPECT_FALSE(blend.Changed());
    EXPECT_EQ(manager.GetReservedValue(), 0);
    EXPECT_EQ(manager.GetViewScale(), 1.0);
    EXPECT_EQ(manager.GetEditViewScale(), 1.0);
    // IsBusy is asked through the callback interface, the side of the manager that the dialogs
    // see.
    EXPECT_EQ(static_cast<IFilterCB&>(manager).IsBusy(), false);
    EXPECT_EQ(manager.PassHostKey(5), 0);
    EXPECT_EQ(manager.PassPageHook(), 0);
    EXPECT_EQ(manager.GetOpenFilter(), nullptr);
    // The registry object exists from construction, before Initialize has put entries in its
    // groups.
    EXPECT_NE(manager.GetFilterRegistry(), nullptr);
}

TEST(EditMgrTest, InitializeBindsTheWindowsAndFillsTheFilterRegistry) {
    FakeEditHost host;
    FakeCanvas canvas;
    FakePanel panel;
    // Declared after the fakes so that it is destroyed first, while the host, canvas and panel it
    // was bound to still exist.
    CEditMgr manager;
    EXPECT_EQ(manager.GetFilterRegistry()->GetGroup(0)->GetEntryCount(), 0);
    EXPECT_EQ(manager.Initialize(&canvas, &panel, nullptr, &host, 1, &panel), 1);
    EXPECT_GT(manager.GetFilterRegistry()->GetGroup(0)->GetEntryCount(), 0);
    EXPECT_EQ(manager.GetHost(), &host);
    EXPECT_EQ(manager.GetMode(), 1);
    EXPECT_EQ(panel.page, 2) << "develop mode's page";
    manager.SetWorkingImage(Uniform(3, 2, 24, 1));
    EXPECT_TRUE(canvas.image.IsSameBlock(manager.GetWorkingImage())) << "the edit view shows the working image";
    EXPECT_EQ(panel.pixelFormat, manager.GetWorkingImage()->GetPixelFormat());
}

TEST(EditMgrTest, DisplayAndSourceImages) {
    CEditMgr manager;
    const CDIBPtr rgb = Uniform(5, 4, 24, 9);
    manager.SetWorkingImage(rgb);
    CDIBPtr shown;
    // With 1 as second argument the caller gets a picture fit for display, 24 bits deep; with 0,
    // as further down, it gets the working image at its own depth.
    manager.GetDisplayImage(&shown, 1);
    EXPECT_TRUE(shown.IsSameBlock(rgb)) << "a 24-bit image is shown as it is, without a copy";

    const CDIBPtr deep = Uniform(5, 4, 64, 0x80);
    manager.SetWorkingImage(deep);
    CDIBPtr first, second;
    manager.GetDisplayImage(&first, 1);
    // The second request must return the very block of the first, which shows that the converted
    // picture is kept and not made anew for each call.
    manager.GetDisplayImage(&second, 1);
    ASSERT_FALSE(first.IsNull());
    EXPECT_EQ(first->GetBitCount(), 24);
    EXPECT_TRUE(first.IsSameBlock(second)) << "the conversion is made once";
    manager.GetDisplayImage(&first, 0);
    EXPECT_TRUE(first.IsSameBlock(deep));

    CDIBPtr source;
    manager.GetSourceImage(&source);
    EXPECT_TRUE(source.IsSameBlock(deep));
    const CDIBPtr before = Uniform(3, 3, 24, 1);
    // From here the picture set by develop mode takes precedence over the working image as the
    // source. The manager also names the shared picture itself, so the name can be read through
    // the caller's own pointer.
    manager.DevelopModeSetSourceDIB(before, true);
    manager.GetSourceImage(&source);
    EXPECT_TRUE(source.IsSameBlock(before)) << "even in edit mode";
    EXPECT_EQ(before->GetName(), L"DevelopMode.SourceBeforeTransform");
}

// A RAW picture's default profile is kept for the develop processor until the next picture,
// which keeps none unless it is a RAW picture that names one too.
TEST(EditMgrTest, TheDefaultRawProfileLastsUntilTheNextPicture) {
    CEditMgr manager;
    manager.DevelopModePrepareForNewImage(L"", true);
    // The profile has to be set after the prepare call for its picture, since preparing for a
    // picture is also what drops the old profile.
    manager.DevelopModeSetRAWDecodeData(nullptr, nullptr, L"<settings/>");
    EXPECT_EQ(manager.GetRawProfile(), L"<settings/>");
    manager.DevelopModePrepareForNewImage(L"", false);
    EXPECT_EQ(manager.GetRawProfile(), L"");
}

TEST(EditMgrTest, GroupIdentifiersOpenTheirClasses) {
    // Walks the table itself, so a group added there is covered without a change here. A fresh
    // Bench for each group keeps the list of made dialogs at one entry.
    for (const FilterGroupClass& group : kFilterGroupClasses) {
        Bench bench;
        bench.SetWorking(Uniform(4, 3, 24, 100));
        EXPECT_EQ(bench.manager.OpenFilterGroup(group.identifier, 0, 0, 0), 1) << group.identifier;
        ASSERT_EQ(bench.made.size(), 1u);
        EXPECT_EQ(bench.made[0], group.className);
        ASSERT_NE(bench.manager.GetOpenFilter(), nullptr);
        EXPECT_EQ(bench.manager.GetOpenFilter()->GetGroup(), group.identifier);
        EXPECT_EQ(bench.manager.GetOpenFilter()->m_manager, &bench.manager);
        // The identifier is wrapped in a std::wstring because comparing two wchar_t pointers would
        // compare addresses, not text.
        EXPECT_EQ(bench.host.selectedTool, std::wstring(group.identifier) == L"HEALING_BRUSH" ? 24 : 0);
        EXPECT_TRUE(bench.warnings.empty());
        EXPECT_EQ(bench.panel.page, 0);
    }
}

TEST(EditMgrTest, UnknownOrMisspelledGroupsWarnAfterTheOldDialogClosed) {
    // Identifiers match by exact case: "crop" and "Color" are refused although COLOR opens a
    // dialog just below.
    for (const wchar_t* group : {L"crop", L"Color", L"NOT_A_GROUP", L""}) {
        Bench bench;
        bench.SetWorking(Uniform(4, 3, 24, 100));
        ASSERT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
        FakeDialog* old = bench.dialog;
        // Three outcomes stay apart: -1 means the box was never shown, 0 that it appeared with a
        // dialog still open, 1 that the dialog had gone by then.
        int closingsSeen = -1;
        bench.manager.SetWarningBox([&](const wchar_t* text) {
            bench.warnings.push_back(text);
            closingsSeen = bench.manager.GetOpenFilter() ? 0 : 1;
        });
        (void)old;
        EXPECT_EQ(bench.manager.OpenFilterGroup(group, 0, 0, 0), 0) << group;
        ASSERT_EQ(bench.warnings.size(), 1u) << group;
        EXPECT_EQ(bench.warnings[0], L"Not implemented yet!");
        EXPECT_EQ(closingsSeen, 1) << "the previous dialog is gone before the box shows";
        // Still the one dialog made for COLOR: the factory produced nothing for the refused
        // identifier.
        EXPECT_EQ(bench.made.size(), 1u);
        EXPECT_EQ(bench.manager.GetOpenFilter(), nullptr);
    }
}

TEST(EditMgrTest, WithoutAnImageOnlyForceOpensAGroup) {
    Bench bench;
    // Without a picture the call fails quietly, returning 0 with no dialog and no warning, unlike
    // an unknown identifier.
    EXPECT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 0);
    EXPECT_TRUE(bench.made.empty());
    EXPECT_TRUE(bench.warnings.empty());
    // The last argument is the force flag; with 1 the same call succeeds although there is still
    // no picture.
    EXPECT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 1), 1);
    EXPECT_EQ(bench.made.size(), 1u);
}

// One step of a dialog with its own history, handed over as the tools do: the picture after the
// stroke (+10 over the left half of the 4 x 3 picture) is pushed, then made current.
void Stroke(Bench& bench) {
    IEditStepHistory& history = bench.manager;
    const CDIBPtr after = FakeDialog::Add(history.GetCurrentImage(), 10);
    // Right and bottom are exclusive, so this covers columns 0 and 1 of rows 0 to 2, which are
    // bytes 0 to 5 of each row. It has to agree with the bytes that the loop below puts back.
    const RECT changed{0, 0, 2, 3};
    for (int y = 0; y < 3; ++y)  // the right half stays as it was
        std::memcpy(after->GetScanLine(y) + 6, history.GetCurrentImage()->GetScanLine(y) + 6, 6);
    // The push comes while the history's current image is still the one from before the stroke;
    // SetImage then replaces it.
    history.PushUndoStep(after, &changed);
    history.SetImage(after);
}

// One operation and the state expected right after it. The balance falls by one when an undo is
// passed to the host and rises by one when the host redoes, so -1 means one host step is still
// undone.
struct Expect {
    const char* op;
    int firstByte, canUndo, canRedo, balance;
    int hostUndos, hostRedos;  // host calls so far
};

void RunUndoTable(int ownHistory, const wchar_t* group, const std::vector<Expect>& rows) {
    Bench bench;
    bench.ownHistory = ownHistory;
    // Without its own history the dialog's filter changes the whole picture on commit, so the
    // right half is not expected to stay at 100.
    if (!ownHistory) bench.untouched = -1;
    const CDIBPtr original = Uniform(4, 3, 24, 100);
    bench.SetWorking(original);
    int step = 0;
    for (const Expect& row : rows) {
        const std::string op = row.op;
        // An operation name that is not in this chain ends in FAIL, which returns from the
        // function, so the remaining rows are not run.
        if (op == "open") bench.manager.OpenFilterGroup(group, 0, 0, 0);
        else if (op == "push") Stroke(bench);
        else if (op == "undo") bench.manager.Undo();
        else if (op == "redo") bench.manager.Redo();
        else if (op == "cancel") bench.manager.CancelFilter();
        else if (op == "ok") bench.manager.OnFilterOK();
        else if (op == "commit") bench.manager.ApplyFilter(0);
        else if (op == "host sets") bench.SetWorking(bench.host.CurrentPicture(original));
        else FAIL() << op;
        // Counts from the start of the Bench, not per row, which is why the host columns in the
        // tables never fall.
        const auto count = [&](const char* call) { return int(std::count(bench.host.calls.begin(), bench.host.calls.end(), call)); };
        // The counter advances here, once per row, so the first row is reported as step 0.
        const std::string where = "step " + std::to_string(step++) + " " + op;
        EXPECT_EQ(bench.FirstByte(), row.firstByte) << where;
        EXPECT_EQ(bench.manager.CanUndo(), row.canUndo) << where;
        EXPECT_EQ(bench.manager.CanRedo(), row.canRedo) << where;
        EXPECT_EQ(bench.manager.GetUndoBalance(), row.balance) << where;
        EXPECT_EQ(count("host undo"), row.hostUndos) << where;
        EXPECT_EQ(count("host redo"), row.hostRedos) << where;
    }
}

TEST(EditMgrTest, UndoAndRedoInADialogWithItsOwnHistory) {
    // While the dialog is open, the canUndo and canRedo columns count its own steps: two pushes
    // give 2 and 0, two undos then give 0 and 2. The undo passed to the host leaves canRedo at 2
    // and shows in the balance instead. Two redos are then needed to reach 110, one for the host
    // and one for the dialog.
    RunUndoTable(1, L"HEALING_BRUSH", {
        {"open", 100, 0, 0, 0, 0, 0},
        {"push", 110, 1, 0, 0, 0, 0},
        {"push", 120, 2, 0, 0, 0, 0},
        {"undo", 110, 1, 1, 0, 0, 0},
        {"undo", 100, 0, 2, 0, 0, 0},   // the last step gives back the picture the dialog opened on
        {"redo", 110, 1, 1, 0, 0, 0},
        {"undo", 100, 0, 2, 0, 0, 0},
        {"undo", 100, 0, 2, -1, 1, 0},  // nothing left of its own: the host undoes
        {"redo", 100, 0, 2, 0, 1, 1},   // balance -1: the host redoes first
        {"redo", 110, 1, 1, 0, 1, 1},
        {"push", 120, 2, 0, 0, 1, 1},   // a new step voids the redo list
        {"cancel", 100, 0, 0, 0, 1, 1}, // cancel restores the opening picture, not the last step
    });
}

TEST(EditMgrTest, ACommitResetsTheHistoryAndTheBalance) {
    // After the commit the dialog's step is no longer undone locally: the next undo raises the
    // host's count from 1 to 2 and takes the balance to -1. The byte stays 110 because no row
    // hands the manager the picture that the host went back to.
    RunUndoTable(1, L"HEALING_BRUSH", {
        {"open", 100, 0, 0, 0, 0, 0},
        {"push", 110, 1, 0, 0, 0, 0},
        {"undo", 100, 0, 1, 0, 0, 0},
        {"undo", 100, 0, 1, -1, 1, 0},
        {"redo", 100, 0, 1, 0, 1, 1},
        {"redo", 110, 1, 0, 0, 1, 1},
        {"commit", 110, 1, 0, 0, 1, 1},  // the host holds the committed picture; the dialog closed
        {"undo", 110, 0, 1, -1, 2, 1},
        {"redo", 110, 1, 0, 0, 2, 2},
    });
}

TEST(EditMgrTest, UndoAndRedoWithoutAHistoryOfTheDialogsOwn) {
    // The manager's undo and redo only notify the host here; the picture changes when the host
    // sets it. So the commit gives 100 + 40 = 140, the undo still shows 140, and "host sets"
    // brings 100. In the last rows neither ok nor cancel changes the picture or adds an undo step.
    RunUndoTable(0, L"COLOR", {
        {"open", 100, 0, 0, 0, 0, 0},
        {"commit", 140, 1, 0, 0, 0, 0},   // the commit runs the filter (+40) over the picture
        {"undo", 140, 0, 1, -1, 1, 0},
        {"host sets", 100, 0, 1, -1, 1, 0},
        {"redo", 100, 1, 0, 0, 1, 1},
        {"host sets", 140, 1, 0, 0, 1, 1},
        {"open", 140, 1, 0, 0, 1, 1},
        {"ok", 140, 1, 0, 0, 1, 1},
        {"open", 140, 1, 0, 0, 1, 1},
        {"cancel", 140, 1, 0, 0, 1, 1},
    });
}

// The dialogs' tool and grid live on the canvas while the dialog that asked for them is open:
// a new tool replaces the old one, and neither outlives its dialog (the tool reports to its pages).
TEST(EditMgrTest, TheDialogsToolAndGridGoWithTheDialog) {
    Bench bench;
    bench.SetWorking(Uniform(4, 3, 24, 100));
    IFilterCB& callback = bench.manager;
    // The first pass closes the dialog outright, the second opens another group over it; the tool
    // and grid must be gone either way.
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced);
        ASSERT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
        void* first = callback.CreateTool(ToolGuid{}, nullptr);
        ASSERT_NE(first, nullptr);
        const ToolInfo hint{26001, 26002, 3};
        // Made while the first tool is still in place, to show that the newer one takes over and
        // brings its hint to the canvas.
        void* second = callback.CreateTool(ToolGuid{}, &hint);
        EXPECT_EQ(callback.GetTool(), second);
        ASSERT_TRUE(bench.canvas.toolInfo) << "the tool's name and hint shown beside the view";
        EXPECT_EQ(bench.canvas.toolInfo->hintId, 26002);
        callback.CreateFilterGrid();
        ASSERT_NE(callback.GetFilterGrid(), nullptr);
        EXPECT_EQ(bench.canvas.grid, callback.GetFilterGrid());
        if (replaced)
            ASSERT_EQ(bench.manager.OpenFilterGroup(L"EXPOSURE", 0, 0, 0), 1);
        else
            bench.manager.CloseOpenFilter(0, 0);
        EXPECT_EQ(callback.GetTool(), nullptr);
        EXPECT_FALSE(bench.canvas.toolInfo);
        EXPECT_EQ(callback.GetFilterGrid(), nullptr);
        EXPECT_EQ(bench.canvas.grid, nullptr);
        // The replacing pass still has the EXPOSURE dialog open at this point; in the other pass
        // nothing is open and the call is harmless.
        bench.manager.CloseOpenFilter(0, 0);
    }
}

TEST(EditMgrTest, TheFrameClosesTheOpenFilterWithItsPreviewOrWithout) {
    Bench bench;
    bench.SetWorking(Uniform(4, 3, 24, 100));
    ASSERT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
    // Filled with 7 so that it differs from the working picture. Closing with 1 must hand this
    // very block to the host's history, not a newly filtered picture.
    bench.canvas.preview = Uniform(4, 3, 24, 7);
    bench.manager.CloseOpenFilter(1, 0);
    ASSERT_EQ(bench.host.history.size(), 1u);
    EXPECT_TRUE(bench.host.history[0].IsSameBlock(bench.canvas.preview));
    EXPECT_EQ(bench.manager.GetOpenFilter(), nullptr);

    ASSERT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
    // A first argument of 0 discards: the history keeps its one entry and the host is told of a
    // cancel.
    bench.manager.CloseOpenFilter(0, 0);
    EXPECT_EQ(bench.host.history.size(), 1u);
    EXPECT_EQ(bench.manager.GetOpenFilter(), nullptr);
    EXPECT_EQ(bench.host.calls.back(), "cancelled");
    bench.manager.CloseOpenFilter(0, 0);
    EXPECT_EQ(bench.host.calls.back(), "closed") << "nothing open: the host hears that edit mode's filter closed";

    // A host that answers 1 keeps the commit from going ahead when the dialog asks first.
    struct Asking : FakeDialog {
        using FakeDialog::FakeDialog;
        int NeedsConfirmation() override { return 1; }
    };
    // Replaces the factory that Bench installed, so from here the test looks at the open filter
    // through the manager and not through bench.dialog.
    bench.manager.SetDialogFactory([](const FilterDialogRequest& r) { return std::make_unique<Asking>(r.className, 0); });
    ASSERT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
    bench.host.confirm = 1;
    // A first argument of 1 lets the dialog's question reach the host, whose answer of 1 stops the
    // commit. OnFilterOK is held back the same way, and the dialog stays open.
    EXPECT_EQ(bench.manager.Commit(1, 0), 0);
    EXPECT_EQ(bench.manager.OnFilterOK(), 0);
    EXPECT_NE(bench.manager.GetOpenFilter(), nullptr);
    EXPECT_EQ(bench.manager.Commit(0, 0), 1) << "without asking";
    bench.host.confirm = 0;
    EXPECT_EQ(bench.manager.OnFilterOK(), 1);
    EXPECT_EQ(bench.manager.GetOpenFilter(), nullptr);
}

// A page switches the zoom controls beside the view: switching them off fits the whole picture
// once; asking for the state they are in changes nothing.
TEST(EditMgrTest, EnableZoomSwitchesTheViewsZoomControlsAndFitsThePictureAsTheyGo) {
    struct Row {
        const char* name;
        std::vector<int> requests;
        std::vector<std::string> calls;
    };
    // The zoom controls start switched on, so a first request of 1 makes no call. On and off are
    // told apart by zero or nonzero, yet the value is passed on as given: in {0, 7, 1} the 7
    // reaches the view as "controls 7", and the 1 that follows finds the controls already on.
    const Row rows[] = {
        {"off", {0}, {"controls 0", "fit"}},
        {"off twice", {0, 0}, {"controls 0", "fit"}},
        {"off, then on", {0, 1}, {"controls 0", "fit", "controls 1"}},
        {"on while on", {1}, {}},
        {"any nonzero is on", {0, 7, 1}, {"controls 0", "fit", "controls 7"}},
    };
    for (const Row& row : rows) {
        // A new Bench per row, since the state left by one row would decide which calls the next
        // one makes.
        Bench bench;
        for (int enable : row.requests) bench.manager.EnableZoom(enable);
        EXPECT_EQ(bench.canvas.zoomCalls, row.calls) << row.name;
    }
    CEditMgr unbound;
    unbound.EnableZoom(0);  // no view: nothing to switch
}

TEST(EditMgrTest, SelectViewTabShowsTheHostsWorkingTabOrItsOtherOne) {
    struct TabHost : FakeEditHost {
        void SelectWorkingTab() override { Note("working tab"); }
        void SelectOtherTab() override { Note("other tab"); }
    } host;
    FakeCanvas canvas;
    FakePanel panel;
    CEditMgr manager;
    manager.Initialize(&canvas, &panel, nullptr, &host, 0, nullptr);
    // Drops whatever Initialize made the host record, because the check below compares the whole
    // list.
    host.calls.clear();
    manager.SelectViewTab(1);
    manager.SelectViewTab(0);
    // Any nonzero value should pick the working tab, so 2 must act as 1 does.
    manager.SelectViewTab(2);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"working tab", "other tab", "working tab"}));
}

// The sheet asks on every tab change: the open group saves its current page's preset set.
TEST(EditMgrTest, SavePresetsHasTheOpenGroupSaveItsCurrentPagesSet) {
    Bench bench;
    EXPECT_EQ(bench.manager.SavePresets(), 0) << "no group";
    bench.SetWorking(Uniform(4, 3, 24, 1));
    ASSERT_EQ(bench.manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
    // Taken after opening, so that the check sees just the one increase caused by SavePresets.
    const int before = bench.dialog->closings;
    EXPECT_EQ(bench.manager.SavePresets(), 1);
    // The fake's closings counter is what shows that the request reached the dialog; that it went
    // up does not mean the dialog closed, as the next check confirms.
    EXPECT_EQ(bench.dialog->closings, before + 1);
    EXPECT_EQ(bench.manager.GetOpenFilter(), bench.dialog) << "the group stays open";
}

}  // namespace
}  // namespace
}  // namespace EditMgrTest_cpp
