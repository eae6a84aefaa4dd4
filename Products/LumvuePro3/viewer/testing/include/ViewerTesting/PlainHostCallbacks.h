// A host of the editing components for tests: every operation without a default answers plainly
// (1 for progress, readiness and leaving, 0 or null otherwise) and does nothing. Tests derive from
// it and override what they look at.
#pragma once

#include "Viewer/HostCallbacks.h"

struct PlainHostCallbacks : IHostAppCB {
    // One of three methods that answer 1, with IsHostReady and RequestLeaveEditMode.
    // ConfirmLeaveItem answers 0 although it also concerns leaving, so a test that depends on it
    // should override it.
    int StepProgress(int, int) override { return 1; }
    void BeginProgress(int, const wchar_t*) override {}
    void EndProgress() override {}
    void OnFilterApplied(const CImagePtr&, const CImagePtr&, const std::wstring&, int) override {}
    int OnFilterCancelled() override { return 0; }
    // The result comes by mutable reference and is left exactly as the caller filled it.
    void OnDoneDevelopMode(DevelopDoneResult&) override {}
    int IsHostReady() override { return 1; }
    int OnFilterClosed() override { return 0; }
    void Undo() override {}
    void Redo() override {}
    // Together with CanRedo this describes an empty history, and Undo and Redo do not change it. A
    // test with a history has to override these together to stay consistent.
    int GetUndoPosition() override { return 0; }
    int CanRedo() override { return 0; }
    // An override returns a bare pointer, so its text must outlive the call; a member string
    // works, a local one does not.
    const wchar_t* GetUndoName() override { return nullptr; }
    const wchar_t* GetRedoName() override { return nullptr; }
    int ConfirmLeaveItem() override { return 0; }
    int ShowPreviewWindow(int) override { return 0; }
    // Null here stands for having no window, so a test that needs a handle supplies its own.
    HostWindowHandle SetEditViewState(const wchar_t*, int) override { return nullptr; }
    void RebuildEditPreview(int) override {}
    void SelectWorkingTab() override {}
    void SelectOtherTab() override {}
    int RequestLeaveEditMode() override { return 1; }
    void SetEditViewStateQuiet(const wchar_t*, int) override {}
    int OnToolButtonDown(int, int, int) override { return 0; }
    int OnToolMouseMove(int, int, int) override { return 0; }
    HostCursorHandle UpdateToolCursor(int, int, int) override { return nullptr; }
    void OnToolNotice(int, int) override {}
    void SetToolActive(int) override {}
    int GetEditViewValue() override { return 0; }
    void SetToolGroupValue(int) override {}
    void ZoomIn() override {}
    void ZoomOut() override {}
    void SetFixedZoom(int) override {}
    int SelectEditTool(int, int) override { return 0; }
    DrawSettings* GetDrawSettings() override { return nullptr; }
    void UpdateBrushCursor() override {}
};
