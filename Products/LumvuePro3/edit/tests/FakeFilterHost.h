// The filter pages' and sheets' tests' host: it answers every callback operation and writes the
// ones the pages and sheets call into a log, in order, with their arguments. Its view tool is a
// plain subject; `tools` counts the tools alive.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Edit/FilterCB.h"
#include "Edit/FilterRegistry.h"
#include "Edit/Subject.h"

// Stands in for the host in tests: a test sets the public fields that serve as answers, runs a
// page or sheet against the host, then compares the log. The view tool adds itself to a counter in
// its constructor and takes itself off in its destructor, so the host's count shows a leaked or
// missing tool. The host owns at most one tool at a time, and the counter has to outlive it.
// Operations without a log entry or a field return fixed values or do nothing.
struct FakeViewTool : CSubject {
    explicit FakeViewTool(int* alive) : alive(alive) { ++*alive; }
    ~FakeViewTool() override { --*alive; }
    // Points at the host's counter and is not owned; the destructor still writes through it.
    int* alive;
};

// The log text is not always the method's name: UpdatePreview writes "Refresh", SetFilterInfo
// writes "OnTabInfo" and the Post...KeyCommand methods write "OnKey...". Tests have to compare
// with the logged text.
class FakeFilterHost : public IFilterCB {
public:
    std::vector<std::string> log;
    std::vector<FilterInfo> infos;  // each SetFilterInfo's record
    int tools = 0;
    // Owned by the host. MakeTool replaces it, DeleteTool clears it and the destructor frees what
    // is left, so a pointer kept by a test is dead after any of these.
    FakeViewTool* tool = nullptr;
    // Set by the test and not freed here; null until then.
    CFilterRegistry* registry = nullptr;
    int allowMarked = 0, acceleratorId = 0, undoCount = 0, redoCount = 0;
    CDIBPtr selection;  // what GetSelectionForRun hands over

    // Runs before the members are destroyed, so the tool can still lower `tools`. Nothing is
    // logged, unlike in DeleteTool.
    ~FakeFilterHost() override { delete tool; }

    // The old tool goes before the new one is made, so replacing a tool takes the count from 1 to
    // 0 and back to 1, never to 2.
    FakeViewTool* MakeTool() {
        delete tool;
        tool = new FakeViewTool(&tools);
        return tool;
    }
    // Forgets the recorded calls only; the tool, its count and the preset answers stay, so a test
    // can clear after its setup and check just the next step.
    void Clear() { log.clear(), infos.clear(); }

    int UpdatePreview(int restart) override { return Log("Refresh(" + std::to_string(restart) + ")"), 1; }
    int AcknowledgeNotice(int) override { return 0; }
    void TakeNotice(int, int) override {}
    void EnableZoom(int) override {}
    void GetDisplayImage(CDIBPtr*, int) override {}
    void GetSourceImage(CDIBPtr*) override {}
    // The cast to CSubject comes before the conversion to void*, so a caller has to cast back to
    // CSubject*. Going through another type could give a wrong address.
    void* CreateTool(ToolGuid, const ToolInfo*) override { return static_cast<CSubject*>(MakeTool()); }
    void* GetTool() override { return tool ? static_cast<CSubject*>(tool) : nullptr; }
    // Logged even when there is no tool. Setting the pointer to null keeps a second call or the
    // destructor from deleting the same tool again.
    void DeleteTool() override {
        Log("DeleteTool");
        delete tool;
        tool = nullptr;
    }
    void CreateFilterGrid() override {}
    void* GetFilterGrid() override { return nullptr; }
    void DeleteFilterGrid() override { Log("DeleteFilterGrid"); }
    // The log keeps only `apply`; the record itself goes to `infos`, one for each "OnTabInfo" line
    // and in the same order.
    void SetFilterInfo(FilterInfo info, int apply) override {
        infos.push_back(info);
        Log("OnTabInfo(" + std::to_string(apply) + ")");
    }
    void FilterClosing() override {}
    int ApplyFilter(int) override { return 0; }
    void ClearViewOverlay() override {}
    void SetHostValue(int) override {}
    int GetHostValue() override { return 0; }
    int GetReservedValue() override { return 0; }
    int GetMode() override { return 0; }
    const void* GetHistogram(const CDIBPtr&) override { return nullptr; }
    void SavePreviewBarState() override { Log("SavePreviewBarState"); }
    void RestorePreviewBarState() override { Log("RestorePreviewBarState"); }
    void SetOwnerFrame(void*) override {}
    void* GetOwnerFrame() override { return nullptr; }
    int OpenFilterGroup(const wchar_t*, int, int, int) override { return 0; }
    void SetSinglePageMode(int, int) override {}
    IHostAppCB* GetHost() override { return nullptr; }
    CFilterRegistry* GetFilterRegistry() override { return registry; }
    int GetRegistryValue() override { return 0; }
    void SelectViewTab(int) override {}
    void SetToolValue(int) override {}
    int ApplyDevelopGeometry() override { return 0; }
    void ClearDevelopSources() override {}
    int PassPageHook() override { return 0; }
    int UsesRawState() override { return 0; }
    int IsRawImage() override { return 0; }
    int GetImageOption() override { return 0; }
    int IsProxyImage() override { return 0; }
    int IsFullSize() override { return 1; }
    double GetViewScale() override { return 1; }
    void ClearSelection() override {}
    void SetUseSelection(int) override {}
    void SetFeatherRadius(int) override {}
    void PostPrevious() override {}
    void PostNext() override {}
    void PostGoTo(int) override {}
    void PostSaveAs() override {}
    void PostCopySettingsToHost() override {}
    void PostOpenItem(int) override {}
    void PostPlusKeyCommand() override { Log("OnKeyPlus"); }
    void PostMinusKeyCommand() override { Log("OnKeyMinus"); }
    void PostMultiplyKeyCommand() override { Log("OnKeyMultiply"); }
    void PostDivideKeyCommand() override { Log("OnKeyDivide"); }
    void ShowFullScreenPreview() override {}
    void SwitchDevelopToEdit() override {}
    bool IsBusy() override { return false; }
    int PassHostMoved() override { return 0; }
    int PassHostKey(int) override { return 0; }
    void FreeMaskBuffer(EditMaskBuffer*) override {}

    int AllowsMarkedFilters() override { return allowMarked; }
    void SetZKeyState(int released) override { Log("SetZKeyState(" + std::to_string(released) + ")"); }
    void SetEKeyState(int down) override { Log("SetEKeyState(" + std::to_string(down) + ")"); }
    int SavePresets() override { return Log("SavePresets"), 0; }
    int GetAcceleratorId() override { return acceleratorId; }
    // Undo and Redo do not lower these counts, so a test that needs them to change sets them
    // itself.
    int CanUndo() override { return undoCount; }
    int CanRedo() override { return redoCount; }
    void Undo() override { Log("Undo"); }
    void Redo() override { Log("Redo"); }
    // A null `out` is accepted and ignored.
    void GetSelectionForRun(CDIBPtr* out) override {
        if (out) *out = selection;
    }

private:
    void Log(std::string call) { log.push_back(std::move(call)); }
};
