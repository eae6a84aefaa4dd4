// The callback interface through which the filter group dialogs and the develop page reach the
// edit manager, and the record in which an opening dialog describes itself. The dialogs are
// written against the order of the operations, so the comment of each gives its position; new
// operations go after the last one.
#pragma once

#include <cstdint>

#include "ImageLib/DIB.h"

class CDIB;
class CFilterRegistry;
class IHostAppCB;
struct EditMaskBuffer;

// What an opening dialog reports about itself (its flags, its run flags, its display name).
struct FilterInfo {
    // flags
    static constexpr uint32_t kPreviewBarToo = 0x1;       // the preview bar's view is filtered too
    static constexpr uint32_t kThirdButton = 0x40;        // with the third button state: third button
    static constexpr uint32_t kFirstOption = 0x100;
    static constexpr uint32_t kProgressOnBar = 0x200;     // progress while the preview bar is filtered
    static constexpr uint32_t kHideButtons2And5 = 0x800;
    static constexpr uint32_t kModelessProgress = 0x1000; // apply without the modal progress window
    static constexpr uint32_t kIgnoresMask = 0x2000;      // the selection does not restrict the filter
    static constexpr uint32_t kSecondOption = 0x4000;
    // run flags
    static constexpr uint32_t kRunVisiblePart = 0x2;
    static constexpr uint32_t kRunReducedCopy = 0x4;
    static constexpr uint32_t kRunWholeSource = 0x8;
    static constexpr uint32_t kRunNoPreview = 0x10;
    static constexpr uint32_t kRunOverMask = 0x20;        // the filter is run over the selection mask too
    static constexpr uint32_t kRunTakes16Bit = 0x40;
    static constexpr uint32_t kRunHighQualityPass = 0x80;
    static constexpr uint32_t kRunAdaptive = 0x100;
    static constexpr uint32_t kRunDemosaicPass = 0x200;

    uint32_t flags = 0;
    uint32_t runFlags = 0;
    wchar_t name[256]{};  // terminated
};

// A tool's identifier, laid out as the tools' own tables give it.
struct ToolGuid {
    uint32_t data1 = 0;
    uint16_t data2 = 0, data3 = 0;
    uint8_t data4[8]{};
    bool operator==(const ToolGuid&) const = default;
};

// What a tool shows in the view tab manager: its name, hint and icon ids.
struct ToolInfo {
    int32_t nameId = 0, hintId = 0, iconId = 0;
};

class IFilterCB {
public:
    virtual ~IFilterCB() = default;

    /*  0 */ virtual int UpdatePreview(int restart) = 0;
    // Left empty: no dialog of ours sends these notices; hosts answer 1 and take the second,
    // as the dialogs were written to expect.
    /*  1 */ virtual int AcknowledgeNotice(int value) = 0;
    /*  2 */ virtual void TakeNotice(int first, int second) = 0;
    // The zoom controls beside the edit view; as they go, the whole picture is fitted into it.
    /*  3 */ virtual void EnableZoom(int enable) = 0;
    /*  4 */ virtual void GetDisplayImage(CDIBPtr* out, int convert) = 0;
    /*  5 */ virtual void GetSourceImage(CDIBPtr* out) = 0;
    /*  6 */ virtual void* CreateTool(ToolGuid tool, const ToolInfo* info) = 0;
    /*  7 */ virtual void* GetTool() = 0;
    /*  8 */ virtual void DeleteTool() = 0;
    /*  9 */ virtual void CreateFilterGrid() = 0;
    /* 10 */ virtual void* GetFilterGrid() = 0;
    /* 11 */ virtual void DeleteFilterGrid() = 0;
    /* 12 */ virtual void SetFilterInfo(FilterInfo info, int apply) = 0;
    /* 13 */ virtual void FilterClosing() = 0;
    /* 14 */ virtual int ApplyFilter(int keepOpen) = 0;
    /* 15 */ virtual void ClearViewOverlay() = 0;
    /* 16 */ virtual void SetHostValue(int value) = 0;
    /* 17 */ virtual int GetHostValue() = 0;
    /* 18 */ virtual int GetReservedValue() = 0;
    /* 19 */ virtual int GetMode() = 0;
    /* 20 */ virtual const void* GetHistogram(const CDIBPtr& image) = 0;
    /* 21 */ virtual void SavePreviewBarState() = 0;
    /* 22 */ virtual void RestorePreviewBarState() = 0;
    /* 23 */ virtual void SetOwnerFrame(void* frame) = 0;
    /* 24 */ virtual void* GetOwnerFrame() = 0;
    /* 25 */ virtual int OpenFilterGroup(const wchar_t* group, int argument, int page, int force) = 0;
    /* 26 */ virtual void SetSinglePageMode(int single, int keepCompare) = 0;
    /* 27 */ virtual IHostAppCB* GetHost() = 0;
    /* 28 */ virtual CFilterRegistry* GetFilterRegistry() = 0;
    /* 29 */ virtual int GetRegistryValue() = 0;
    // The host's working tab (the edited picture) when set, else its other tab (the original).
    /* 30 */ virtual void SelectViewTab(int working) = 0;
    // Left at 0: no host answers it and no dialog asks.
    /* 31 */ virtual int QueryReserved() { return 0; }
    /* 32 */ virtual void SetToolValue(int value) = 0;
    /* 33 */ virtual int ApplyDevelopGeometry() = 0;
    /* 34 */ virtual void ClearDevelopSources() = 0;
    // The open group's page hook (its PageHook, the page's OnPageHook); 0 without a group.
    /* 35 */ virtual int PassPageHook() = 0;
    /* 36 */ virtual int UsesRawState() = 0;
    /* 37 */ virtual int IsRawImage() = 0;
    /* 38 */ virtual int GetImageOption() = 0;
    /* 39 */ virtual int IsProxyImage() = 0;
    /* 40 */ virtual int IsFullSize() = 0;
    /* 41 */ virtual double GetViewScale() = 0;
    /* 42 */ virtual void ClearSelection() = 0;
    /* 43 */ virtual void SetUseSelection(int on) = 0;
    /* 44 */ virtual void SetFeatherRadius(int radius) = 0;
    /* 45 */ virtual void PostPrevious() = 0;
    /* 46 */ virtual void PostNext() = 0;
    /* 47 */ virtual void PostGoTo(int index) = 0;
    /* 48 */ virtual void PostSaveAs() = 0;
    /* 49 */ virtual void PostCopySettingsToHost() = 0;
    /* 50 */ virtual void PostOpenItem(int item) = 0;
    // The view tabs' commands of the +, -, numeric-pad * and / keys, posted on the host's timers.
    /* 51 */ virtual void PostPlusKeyCommand() = 0;
    /* 52 */ virtual void PostMinusKeyCommand() = 0;
    /* 53 */ virtual void PostMultiplyKeyCommand() = 0;
    /* 54 */ virtual void PostDivideKeyCommand() = 0;
    /* 55 */ virtual void ShowFullScreenPreview() = 0;
    // The host leaves develop mode for edit mode with the develop result.
    /* 56 */ virtual void SwitchDevelopToEdit() = 0;
    /* 57 */ virtual bool IsBusy() = 0;
    // The open group's OnHostMoved and OnHostKey (a key the host passes on; 1 when the page took
    // it); 0 without a group.
    /* 58 */ virtual int PassHostMoved() = 0;
    /* 59 */ virtual int PassHostKey(int value) = 0;
    /* 60 */ virtual void FreeMaskBuffer(EditMaskBuffer* buffer) = 0;

    // Further operations that the editing tools and the develop page call; each has an answer of
    // its own here until the manager's side of it comes.
    virtual void ShowStatusText(const wchar_t* /*text*/) {}
    virtual const wchar_t* GetHelpFilePath() { return nullptr; }
    virtual int AllowsMarkedFilters() { return 0; }
    virtual void SetZKeyState(int /*down*/) {}
    virtual void SetEKeyState(int /*down*/) {}
    virtual void* GetBlockingWindow() { return nullptr; }
    virtual int SavePresets() { return 0; }
    virtual void OnTabInfo(int /*tab*/) {}
    // The filter pages' keys: the accelerator table's resource id (0 for none), and the steps
    // Ctrl+Z and Ctrl+Y undo and redo.
    virtual int GetAcceleratorId() { return 0; }
    virtual int CanUndo() { return 0; }
    virtual int CanRedo() { return 0; }
    virtual void Undo() {}
    virtual void Redo() {}
    // The filter host dialog's: its buttons hand applying and cancelling to the manager, which
    // runs them from the dialog's timers (FilterImage gets each tick); the step descriptions of
    // its undo and redo tool tips; the preview bar it shows and hides, and the bar's zoom level.
    virtual void ScheduleApply(int /*secondApply*/) {}
    virtual void FilterImage(int /*timer*/) {}
    virtual void CancelFilter() {}
    virtual const wchar_t* GetUndoText() { return nullptr; }
    virtual const wchar_t* GetRedoText() { return nullptr; }
    // 0 when there is no preview bar to show.
    virtual int ShowPreviewBar(int /*show*/) { return 0; }
    virtual int GetPreviewBarZoom() { return 0; }
    virtual void SetPreviewBarZoom(int /*level*/) {}
    // The develop mode host's buttons and menu; the develop dialog's host answers them.
    virtual void DevelopPrimaryCommand() {}
    virtual void DevelopSecondaryCommand() {}
    virtual void DevelopImageCommand() {}
    virtual void DevelopRefresh(int /*first*/, int /*second*/) {}
    virtual void CancelDevelop() {}
    // Nonzero when the source image can change between renders (a host that edits a copy of
    // another depth); the curves page then samples its tables at the source's depth. The edit
    // manager and the batch wizard's page keep one source: 0.
    virtual int SourceMayChange() { return 0; }
    // What the develop page asks of the image it develops: greyscale, develop processing
    // bypassed (the preview shows the source as it is), RAW decode data in the source; the
    // current source (the proxy where there is one); whether the preview shows the source's
    // final geometry (false while a reduced corrected source stands in for it); the camera's
    // as-shot white balance (0 without one); the picture the view shows.
    virtual int IsGreyscaleImage() { return 0; }
    virtual int IsDevelopBypassed() { return 0; }
    virtual int HasRAWDecodeData() { return 0; }
    virtual void GetCurrentSource(CDIBPtr* out) { GetSourceImage(out); }
    virtual int IsPreviewIdle() { return 1; }
    virtual int GetAsShotWhiteBalance(void* /*record*/) { return 0; }
    virtual void GetViewImage(CDIBPtr* out) { GetDisplayImage(out, 1); }
    // What the develop page tells: whether its current tab is other than Geometry, that the proxy
    // and reference images may go, a status text for some seconds (and its end), the page's
    // button that leaves develop mode.
    virtual void SetNotGeometryTab(int /*notGeometry*/) {}
    virtual void DropExtraImages() {}
    virtual void ShowStatusMessage(const wchar_t* /*text*/, double /*seconds*/) {}
    virtual void HideStatusMessage() {}
    virtual void HostButtonCommand() {}
    // The view's display colour profile from develop settings: a profile file, or none (null) for
    // the plain display transform. 0 when the profile could not be opened: the view keeps the
    // transform it had.
    virtual int SetViewColorProfile(const wchar_t* /*profile*/) { return 1; }
    // The user's selection for a page whose filter works on it (the inpainting page): an 8-bit
    // mask, nonzero where selected, of the size of the image the running render was handed (a
    // reduced copy, a part), or outside a render of the working image's. Empty without a
    // selection, with the use of the selection switched off, or when nothing is selected.
    virtual void GetSelectionForRun(CDIBPtr* out) {
        if (out) out->Release();
    }
};
