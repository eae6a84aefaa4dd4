// The working modes without windows: the transitions with their menus, the mode-bar buttons, the
// question about unsaved edits, the develop decode request, the developed image taken back, the
// edit panel's width and the host callbacks' defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Foundation/RegistryKey.h"
#include "ImageLib/DIBManager.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Viewer/EditManager.h"
#include "Viewer/HostCallbacks.h"
#include "ViewerTesting/ModeBarTable.h"
#include "ViewerTesting/PlainHostCallbacks.h"
#include "Viewer/ViewerModes.h"

namespace ViewerModesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

CImagePtr Picture(int width, int height, int bits = 24) {
    CDIBManager::CreateInstance();
    return CImagePtr(GetDIBManager()->CreateDIB(width, height, bits));
}

// A frame whose dialogs answer from a script and that records what it was asked to do.
struct ScriptedQuery : ISaveQueryHost {
    // The default answers are the cancelling ones of their dialogs: 25 for raw, 0 for the storage
    // question, 2 for the save dialog. A test that forgets to choose an answer sees a cancelled
    // query, not a silent save.
    bool raw = false, readOnly = false, saveWorks = true;
    int storage = 0, rawAnswer = 25, storageAnswer = 0, saveAnswer = 2, history = 0;
    std::vector<std::string> calls;
    bool CurrentIsRaw() override { return raw; }
    int StorageModel() override { return storage; }
    bool IsReadOnly() override { return readOnly; }
    // The comma operator records the question first and then returns the scripted answer, so a
    // cancelled dialog still appears in the list.
    int AskRaw() override { return calls.push_back("ask raw"), rawAnswer; }
    int AskStorageModel(bool copy) override { return calls.push_back(copy ? "ask storage copy" : "ask storage"), storageAnswer; }
    int AskSaveChanges() override { return calls.push_back("ask save"), saveAnswer; }
    void ShowReadOnly() override { calls.push_back("read-only"); }
    void ApplyOpenFilter() override { calls.push_back("apply"); }
    // The two flags make one entry: neither gives "save", useDefaults alone "save defaults",
    // addCopy alone "save copy". It is written before the result is returned, so a failed save is
    // listed too.
    bool SaveImage(bool useDefaults, bool addCopy) override {
        calls.push_back(std::string("save") + (useDefaults ? " defaults" : "") + (addCopy ? " copy" : ""));
        return saveWorks;
    }
    void ReopenIfOtherFile() override { calls.push_back("reopen"); }
    void InsertSavedCopy() override { calls.push_back("insert copy"); }
    int HistoryCount() override { return history; }
    void ClearHistory() override { history = 0, calls.push_back("clear"); }
};

}  // namespace

// view -> edit -> view; view -> develop -> edit -> view with each return mode; the menu at each step.
TEST(ViewerModes, TransitionsSetTheMenuAndTheModeBarButton) {
    ViewerModeState state;
    EXPECT_EQ(state.Menu(), 405);
    EXPECT_EQ(state.ModeBarButton(), kModeView);
    EXPECT_EQ(state.returnMode, kModeView);

    // OnModeBarButton answers which action is due; the test then carries it out with EnterEdit or
    // LeaveEdit. The last fact decides here: 1 gives enterEdit, while 0 in the loop below gives
    // enterDevelop.
    EXPECT_EQ(OnModeBarButton(state, kModeEdit, {false, true, 1}), ModeBarAction::enterEdit);
    state.EnterEdit(false);
    EXPECT_EQ(state.Menu(), 21957);
    EXPECT_EQ(state.ModeBarButton(), kModeEdit);
    EXPECT_EQ(OnModeBarButton(state, kModeEdit, {}), ModeBarAction::nothing);
    EXPECT_EQ(OnModeBarButton(state, kModeView, {}), ModeBarAction::leaveEdit);
    state.LeaveEdit();
    EXPECT_EQ(state.Menu(), 405);

    // The three passes share one state, so each has to end in plain view mode with the develop
    // entry back at 0; the checks that close the body guard the start of the next pass.
    for (const int returnButton : {kModeManage, kModeView, kModeOnline}) {
        SCOPED_TRACE(returnButton);
        EXPECT_EQ(OnModeBarButton(state, kModeEdit, {false, true, 0}), ModeBarAction::enterDevelop);
        // BeginDevelop comes first and notes the entry, 1 here; EnterEdit(true) then opens a
        // one-shot develop session, told from plain edit by menu 21958 instead of 21957.
        state.BeginDevelop(1);
        state.EnterEdit(true);
        EXPECT_EQ(state.Menu(), 21958);
        EXPECT_TRUE(state.oneShot && state.developSession);
        // Goes on to plain edit without passing through view. The one-shot mark is dropped, so
        // closing a filter no longer ends the edit.
        state.DevelopToEdit();
        EXPECT_EQ(state.Menu(), 21957);
        EXPECT_FALSE(state.oneShot);
        // The develop entry stays until edit mode is left.
        EXPECT_EQ(state.developEntry, 1);
        EXPECT_EQ(OnModeBarButton(state, returnButton, {}), ModeBarAction::leaveEdit);
        EXPECT_EQ(state.returnMode, returnButton);
        state.LeaveEdit();
        EXPECT_EQ(state.Menu(), 405);
        EXPECT_EQ(state.developEntry, 0);
        EXPECT_EQ(state.ModeBarButton(), kModeView);
    }
}

TEST(ViewerModes, ModeBarButtonsByMode) {
    for (int button : kModeBarButtons) {
        ViewerModeState asking;
        asking.EnterEdit(false);
        // While a save question is open, a press must not start a second exit: the button is
        // ignored and returnMode keeps its initial view.
        asking.queryInProgress = true;
        EXPECT_EQ(OnModeBarButton(asking, button, {}), ModeBarAction::nothing) << button;
        EXPECT_EQ(asking.returnMode, kModeView);
    }
    for (const ModeBarCase& c : kModeBarCases) {
        ViewerModeState state;
        state.editMode = c.edit;
        state.developMode = c.develop;
        EXPECT_EQ(OnModeBarButton(state, c.button, {c.busy, true, 0}), c.action) << c.edit << c.develop << c.button;
        EXPECT_EQ(state.returnMode, c.returnMode) << c.edit << c.develop << c.button;
    }
}

// A one-shot edit ends with its filter's dialog, never while the filter stays open.
TEST(ViewerModes, OneShotEditEndsWithItsFilter) {
    ViewerModeState state;
    state.EnterEdit(false);
    state.oneShot = true;
    state.unappliedEdit = state.filterProgress = true;
    // True says the filter stays open: the progress mark is cleared, the unapplied edit is kept,
    // and the answer false tells the caller to remain in edit mode.
    EXPECT_FALSE(state.FilterEnded(true));
    EXPECT_TRUE(state.unappliedEdit);
    EXPECT_FALSE(state.filterProgress);
    // Once the filter has closed, the edit no longer counts as unapplied. The answer is true
    // because oneShot is set; the last check repeats the call without it and gets false.
    EXPECT_TRUE(state.FilterEnded(false));
    EXPECT_FALSE(state.unappliedEdit);
    state.oneShot = false;
    EXPECT_FALSE(state.FilterEnded(false));
}

// Every exit's answers: cancel keeps everything, a failed save keeps the edits, the rest settle.
TEST(ViewerModes, SaveQueryByAnswer) {
    struct Case {
        const char* name;
        bool raw, edit, warn, saveWorks, readOnly;
        int rawAnswer, storageAnswer, saveAnswer;
        bool result, cancelled;
        int historyAfter;
        std::vector<std::string> calls;
    };
    // The state picks the question: a raw item being edited gets the raw one, another edit with
    // warn set gets the storage one, the rest get the save dialog. In "storage save" answer 2
    // saves a copy, reopens and clears, taking the history from 3 to 0. A failed save leaves
    // cancelled false for raw and for the dialog, but the storage question reports it as
    // cancelled.
    const Case cases[] = {
        {"raw cancel", true, true, false, true, false, 25, 0, 0, false, true, 3, {"ask raw"}},
        {"raw save", true, true, false, true, false, 23, 0, 0, true, false, 0, {"ask raw", "apply", "save", "clear"}},
        {"raw save fails", true, true, false, false, false, 23, 0, 0, false, false, 3, {"ask raw", "apply", "save"}},
        {"raw discard", true, true, false, true, false, 24, 0, 0, true, false, 0, {"ask raw", "clear"}},
        {"storage cancel", false, true, true, true, false, 0, 0, 0, false, true, 3, {"ask storage"}},
        {"storage discard", false, true, true, true, false, 0, 1, 0, true, false, 0, {"ask storage", "clear"}},
        {"storage save", false, true, true, true, false, 0, 2, 0, true, false, 0, {"ask storage", "save copy", "reopen", "clear"}},
        {"storage save fails", false, true, true, false, false, 0, 2, 0, false, true, 3, {"ask storage", "save copy"}},
        {"dialog cancel", false, false, false, true, false, 0, 0, 2, false, true, 3, {"ask save"}},
        {"dialog discard", false, false, false, true, false, 0, 0, 21488, true, false, 0, {"ask save", "clear"}},
        {"dialog save", false, false, false, true, false, 0, 0, 21489, true, false, 0, {"ask save", "save defaults", "clear"}},
        {"dialog read-only", false, false, false, true, true, 0, 0, 21489, false, false, 3, {"ask save", "read-only"}},
        {"dialog save as fails", false, false, false, false, false, 0, 0, 21510, false, false, 3, {"ask save", "save"}},
        {"edit without warning", false, true, false, true, false, 0, 0, 21510, true, false, 0, {"ask save", "apply", "save", "clear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerModeState state;
        if (c.edit) state.EnterEdit(false);
        // The mark follows the edit column, which is why "apply" comes before "save" in "raw save"
        // and "edit without warning". The storage question saves without applying first.
        state.unappliedEdit = c.edit;
        state.imageModified = true;
        ScriptedQuery host;
        host.raw = c.raw, host.readOnly = c.readOnly, host.saveWorks = c.saveWorks;
        host.rawAnswer = c.rawAnswer, host.storageAnswer = c.storageAnswer, host.saveAnswer = c.saveAnswer;
        host.history = 3;
        // Starts as true, so the rows that expect false prove that the query writes the flag and
        // does not just leave it alone.
        bool cancelled = true;
        EXPECT_EQ(QuerySaveChanges(state, host, &cancelled, c.warn), c.result);
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_EQ(host.history, c.historyAfter);
        EXPECT_EQ(state.imageModified, !c.result);
        EXPECT_EQ(host.calls, c.calls);
        // The mode never changes in the query.
        EXPECT_EQ(state.editMode, c.edit);
    }
}

TEST(ViewerModes, SaveQueryWithoutEditsAndWhileLeaving) {
    ViewerModeState state;
    ScriptedQuery host;
    // With nothing edited there is no question even though the warning is asked for, and the
    // history is still cleared. A caller that has no use for the cancel flag may pass null.
    EXPECT_TRUE(QuerySaveChanges(state, host, nullptr, true));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"clear"}));
    // A kept original asks with its copy saving; cancel fails and keeps the history.
    host = {};
    // Storage model 1 brings up the question although nothing is edited. Answer 0 cancels, so the
    // query returns false and "clear" is absent.
    host.storage = 1;
    host.history = 0;
    host.storageAnswer = 0;
    EXPECT_FALSE(QuerySaveChanges(state, host, nullptr, true));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ask storage copy"}));
    host = {};
    host.storage = 1;
    // With nothing unsaved, answer 2 inserts the saved copy and does not call SaveImage; in
    // "storage save" above the edits are first written as a copy.
    host.storageAnswer = 2;
    EXPECT_TRUE(QuerySaveChanges(state, host, nullptr, true));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ask storage copy", "insert copy", "clear"}));
    // A hand-over to another frame asks nothing about the history.
    host = {};
    host.history = 2;
    state.leaving = true;
    EXPECT_TRUE(QuerySaveChanges(state, host, nullptr, false));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"clear"}));
}

TEST(ViewerModes, DevelopRequestByItem) {
    struct Case {
        const char* name;
        // Filled by position. As the cases show, the flags are: already arrived, raw, settings
        // stored, develop query, cached, new document; then come width and height.
        DevelopRequestFacts facts;
        bool send;
        uint32_t code;
        DevelopSource source;
        int width;
    };
    // The query flag turns a raw item's code from 178 into 688 and adds the size, 800 x 600.
    // Stored settings win over it: with both set the code is 178 again and the size 0. The JPEG
    // ignores the flag and is sent with code 0.
    const Case cases[] = {
        {"raw", {false, true, false, false, false, true, 800, 600}, true, 178, DevelopSource::newDocument, 0},
        {"raw with the develop query", {false, true, false, true, false, true, 800, 600}, true, 688, DevelopSource::newDocument, 800},
        {"raw with stored settings", {false, true, true, true, false, true, 800, 600}, true, 178, DevelopSource::newDocument, 0},
        {"raw cached", {false, true, true, false, true, true, 800, 600}, true, 178, DevelopSource::cachedDeveloped, 0},
        {"jpeg", {false, false, false, true, false, true, 800, 600}, true, 0, DevelopSource::newDocument, 0},
        {"no new document", {false, false, false, false, false, false, 800, 600}, true, 0, DevelopSource::currentImage, 0},
        {"arrived", {true, true, false, true, false, true, 800, 600}, false, 0, DevelopSource::none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DevelopRequest request = ChooseDevelopRequest(c.facts);
        EXPECT_EQ(request.send, c.send);
        EXPECT_EQ(request.code, c.code);
        EXPECT_EQ(request.source, c.source);
        EXPECT_EQ(request.width, c.width);
        EXPECT_EQ(request.height, c.width ? 600 : 0);
    }
}

TEST(ViewerModes, EditPanelWidthByScreen) {
    struct Case {
        std::optional<uint32_t> stored;
        int dpi, width;
    };
    // The rows fit stored x dpi / 100 with a lower limit: 400 gives 384 at 96 dpi and 800 at 200;
    // 200 at 144 would be 288 and is raised to 350, at 96 it would be 192 and is raised to 298.
    // With nothing stored, 144 dpi gives 504, which is 350 x 144 / 100. The last value does not
    // fit a signed 32-bit int and ends at 298, not at a huge or negative width.
    const Case cases[] = {{std::nullopt, 96, 298},  {std::nullopt, 100, 298}, {std::nullopt, 144, 504},
                          {200u, 96, 298},          {200u, 144, 350},         {400u, 96, 384},
                          {400u, 200, 800},         {0xFFFFFFFFu, 96, 298}};
    for (const Case& c : cases) EXPECT_EQ(EditPanelWidth(c.stored, c.dpi), c.width) << c.dpi;
}

TEST(ViewerModes, EditPanelWidthComesFromTheMachineHive) {
    const fs::path folder = fs::temp_directory_path() / ("viewer-modes-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
    // Hives opened by an earlier test in this process are let go, so that the next access goes to
    // the folder just set.
    registry::CloseHives();
    const std::wstring key = L"Software\\Test\\Viewer";
    EXPECT_EQ(ReadStoredEditPanelWidth(key), std::nullopt);
    // Has to come before OpenWriteKey below, whose success is asserted. The switch outlives this
    // test, so it is set back at the end.
    registry::SetMachineHiveWritable(true);
    {
        RegistryKey write;
        ASSERT_EQ(write.OpenWriteKey(HKEY_LOCAL_MACHINE, key.c_str()), ERROR_SUCCESS);
        write.SetDWORD(L"EditPanelWidth", 420);
    }
    EXPECT_EQ(ReadStoredEditPanelWidth(key), 420u);
    registry::SetMachineHiveWritable(false);
    registry::CloseHives();
    ::unsetenv("LUMVUE_REGISTRY_DIR");
    fs::remove_all(folder);
}

namespace {

// Records the steps of taking a developed image back. SetUndoLabel and Trace leave no entry, so
// labels and trace text can change without touching the expected lists.
struct DoneHost : IDevelopDoneHost {
    bool changed = false;
    // Empty unless a test sets it; an empty picture from GetDevelopedImage stands for a failed
    // rendering.
    CImagePtr developed;
    bool excluded = false, document = true;
    std::vector<std::string> calls;
    bool OpenFilterChangedSettings() override { return changed; }
    void ShowResultImage(const CImagePtr&) override { calls.push_back("show"); }
    void SetUndoLabel(const std::wstring&) override {}
    bool GetDevelopSettingsText(std::wstring& text) override { return text = L"<s/>", true; }
    void StoreRawParameters(const std::wstring&) override { calls.push_back("store settings"); }
    int MaxDisplayThumbSize() override { return 320; }
    CImagePtr GetDevelopedImage() override { return developed; }
    bool RenderingExcluded() override { return excluded; }
    void StoreRendering(const CImagePtr&, const std::wstring&, int) override { calls.push_back("store rendering"); }
    void RecordChangedItem() override { calls.push_back("changed"); }
    bool HasDocument() override { return document; }
    void ReplaceDocumentPage(const CImagePtr& image) override {
        // The bit count is part of the entry so that the test sees the depth the document
        // receives.
        calls.push_back("document " + std::to_string(image->GetBitCount()));
    }
    void ReplaceCatalogPreview(const CImagePtr&) override { calls.push_back("thumbnail"); }
    void StampFileTimes() override { calls.push_back("file time"); }
    void LeaveEditMode() override { calls.push_back("leave"); }
    void Trace(const wchar_t*) override {}
};

}  // namespace

TEST(ViewerModes, DevelopedImageTakenBack) {
    struct Case {
        const char* name;
        bool changed, excluded, rendered, closing, keep;
        int bits;
        std::vector<std::string> calls;
    };
    // With unchanged settings edit mode is just left. A change runs the whole chain in the listed
    // order; exclusion drops the stored rendering alone, and a failed rendering ends the chain
    // after the settings. With closing false the result is shown first and edit mode stays. The
    // 64-bit picture reaches the document at 24 bits. With keep set no recorded step runs.
    const Case cases[] = {
        {"unchanged", false, false, true, true, false, 24, {"leave"}},
        {"changed", true, false, true, true, false, 24,
         {"store settings", "store rendering", "changed", "document 24", "thumbnail", "file time", "leave"}},
        {"changed 48 bits", true, false, true, true, false, 64,
         {"store settings", "store rendering", "changed", "document 24", "thumbnail", "file time", "leave"}},
        {"excluded", true, true, true, true, false, 24,
         {"store settings", "changed", "document 24", "thumbnail", "file time", "leave"}},
        // The settings stay stored; the catalog, the document and the times are left alone.
        {"rendering fails", true, false, false, true, false, 24, {"store settings", "leave"}},
        {"reported, stays open", true, false, true, false, false, 24,
         {"show", "store settings", "store rendering", "changed", "document 24", "thumbnail", "file time"}},
        {"kept", false, false, true, true, true, 24, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerModeState state;
        state.BeginDevelop(1);
        state.EnterEdit(true);
        // Set beforehand because the mark has to be cleared in each case, even when the rendering
        // fails or the result is kept.
        state.imageModified = true;
        DoneHost host;
        host.changed = c.changed;
        host.excluded = c.excluded;
        if (c.rendered) host.developed = Picture(8, 6, c.bits);
        DevelopDoneResult result;
        result.closing = c.closing;
        result.keep = c.keep;
        result.image = Picture(4, 4);
        TakeDevelopedImageBack(state, result, host);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_FALSE(state.imageModified);
        EXPECT_EQ(state.documentReplaced, c.changed && c.rendered);
        // The image is taken out of the result in each case, with keep set too, so a caller must
        // not count on it afterwards.
        EXPECT_TRUE(result.image.IsNull());
    }
}

namespace {
// Answers only the operations without a default; the defaults are what the test looks at.
using PlainHost = PlainHostCallbacks;
}  // namespace

TEST(HostCallbacks, DefaultsAnswerZeroAndDoNothing) {
    PlainHost host;
    IHostAppCB& cb = host;
    int w = 7, h = 8;
    std::wstring text = L"kept";
    DevelopCameraInfo info;
    EXPECT_EQ(cb.ExportDevelopedImage(L"<s/>"), 0);
    EXPECT_EQ(cb.ShowToolCursor(1), 0);
    EXPECT_EQ(cb.IsEditCursorShown(), 0);
    EXPECT_EQ(cb.GetEditView(), nullptr);
    EXPECT_EQ(cb.ToggleHistogramPane(), 0);
    EXPECT_EQ(cb.IsHistogramPaneVisible(), 0);
    EXPECT_EQ(cb.GetHistogram(), nullptr);
    EXPECT_EQ(cb.FillDevelopCameraInfo(&info), 0);
    EXPECT_EQ(info.code, 9);
    AsShotWhiteBalance balance;
    balance.mode = 5;
    EXPECT_EQ(cb.GetAsShotWhiteBalance(&balance), 0);
    EXPECT_EQ(balance.mode, 5);
    EXPECT_EQ(cb.SaveImage(1, L"a.jpg", nullptr, 0, 0, 1, 0), 0);
    cb.GetCurrentPageSize(&w, &h, 0);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(cb.ExpandTextTemplate(1, &text, 1), 0);
    EXPECT_EQ(text, L"kept");
    EXPECT_EQ(cb.QueryHostValue(1, 2, 3), 0);
    EXPECT_EQ(cb.CheckCanvasSize(1), 0);
    EXPECT_EQ(cb.QueryHostFirst(), 0);
    EXPECT_EQ(cb.QueryHostSecond(), 0);
    int savable = 5;
    EXPECT_EQ(cb.IsCurrentItemSavable(&savable), 0);
    EXPECT_EQ(savable, 5);
    // The ones without an answer run and change nothing.
    cb.RestoreHistogramPane(), cb.HideHistogramPane(), cb.SetHistogramMode(1), cb.SetEditViewShown(1);
    cb.UpdateHistogram(CImagePtr(), 0), cb.SetHistogramValues(1, 2), cb.RepaintHistogramPane(), cb.RefreshEditManager();
    cb.OnEditNotify(3, nullptr), cb.SetLayerViewValue(1), cb.PassEditValue(1), cb.RefreshEditTools(), cb.RefreshEditLayers();
    cb.SetEditValueFirst(1), cb.PassEditValueAndRedraw(1), cb.SetEditValueSecond(1), cb.Next(), cb.Previous(), cb.GoTo(2);
    cb.OnDevelopImageDecoded(CImagePtr()), cb.PassEditCommand(), cb.SwitchDevelopToEdit(), cb.SwitchEditToDevelop();
    cb.PassToActivePage(1, 2);
}

TEST(HostCallbacks, BrushSizeByToolKind) {
    // The range runs past 24, the highest kind with a slot of its own, so that other kinds are
    // checked to fall back to 0. Kind 23 lies in 22 to 24 and gives 1; kind 21 gives 0.
    for (int kind = 0; kind <= 30; ++kind) {
        const int expected = (kind == 5 || kind == 19 || (kind >= 22 && kind <= 24)) ? 1
                             : kind == 11                                             ? 2
                             : (kind == 17 || kind == 18)                             ? 3
                                                                                      : 0;
        EXPECT_EQ(BrushSizeSlotForToolKind(kind), expected) << kind;
    }
}

}  // namespace
}  // namespace ViewerModesTest_cpp
