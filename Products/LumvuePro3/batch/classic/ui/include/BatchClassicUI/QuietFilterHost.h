// A host of an editor filter dialog outside the editor: every callback has the quiet answer of a
// host without an edit view, tools, grids, develop mode or frame, so that a host overrides only
// what it has (the preview, the source, the histogram, the settings-change notice).
#pragma once

#include "Edit/FilterCB.h"

// Answers a filter dialog's callbacks with fixed neutral values: null for objects, zero or false
// for most queries, and nothing done for commands and posts. A host derives from it and overrides
// what it can really supply, as CFilterDialog does with the preview, the histogram and the owner
// frame. The class keeps no state, so its inline answers do not depend on the order of calls.
class CQuietFilterHost : public IFilterCB {
public:
    int UpdatePreview(int) override { return 1; }
    // The dialogs expect a host to answer 1 and take the second.
    int AcknowledgeNotice(int) override { return 1; }
    void TakeNotice(int, int) override {}
    void EnableZoom(int) override {}
    // Releases what the caller's pointer held, so it comes back empty and not with an earlier
    // image. A null `out` is allowed.
    void GetDisplayImage(CDIBPtr* out, int) override {
        if (out) out->Release();
    }
    // Goes through the virtual GetDisplayImage, so a host that overrides only that one hands out
    // the same image as the source. CFilterDialog relies on this.
    void GetSourceImage(CDIBPtr* out) override { GetDisplayImage(out, 0); }
    void* CreateTool(ToolGuid, const ToolInfo*) override { return nullptr; }
    void* GetTool() override { return nullptr; }
    void DeleteTool() override {}
    void CreateFilterGrid() override {}
    void* GetFilterGrid() override { return nullptr; }
    void DeleteFilterGrid() override {}
    void SetFilterInfo(FilterInfo, int) override {}
    void FilterClosing() override {}
    int ApplyFilter(int) override { return 0; }
    void ClearViewOverlay() override {}
    void SetHostValue(int) override {}
    int GetHostValue() override { return 0; }
    int GetReservedValue() override { return 0; }
    int GetMode() override { return 0; }
    const void* GetHistogram(const CDIBPtr&) override { return nullptr; }
    void SavePreviewBarState() override {}
    void RestorePreviewBarState() override {}
    void SetOwnerFrame(void*) override {}
    // An override must convert to the window type before the pointer becomes void, as
    // CFilterDialog does with wxWindow: with several base classes, the address of the object and
    // that of its window part can differ.
    void* GetOwnerFrame() override { return nullptr; }
    int OpenFilterGroup(const wchar_t*, int, int, int) override { return 0; }
    void SetSinglePageMode(int, int) override {}
    IHostAppCB* GetHost() override { return nullptr; }
    CFilterRegistry* GetFilterRegistry() override { return nullptr; }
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
    // Agrees with IsProxyImage and GetViewScale: the image counts as full size, not a proxy, at
    // scale 1.0. A host that changes one of the three should look at the others.
    int IsFullSize() override { return 1; }
    double GetViewScale() override { return 1.0; }
    void ClearSelection() override {}
    void SetUseSelection(int) override {}
    void SetFeatherRadius(int) override {}
    // The posted requests are dropped, so a dialog cannot step through images by itself; in
    // CFilterDialog the wizard's own Next and Back do that.
    void PostPrevious() override {}
    void PostNext() override {}
    void PostGoTo(int) override {}
    void PostSaveAs() override {}
    void PostCopySettingsToHost() override {}
    void PostOpenItem(int) override {}
    void PostPlusKeyCommand() override {}
    void PostMinusKeyCommand() override {}
    void PostMultiplyKeyCommand() override {}
    void PostDivideKeyCommand() override {}
    void ShowFullScreenPreview() override {}
    void SwitchDevelopToEdit() override {}
    bool IsBusy() override { return false; }
    int PassHostMoved() override { return 0; }
    int PassHostKey(int) override { return 0; }
    // The one callback without a body here, so whatever uses this class must link its definition.
    void FreeMaskBuffer(EditMaskBuffer* buffer) override;
};
