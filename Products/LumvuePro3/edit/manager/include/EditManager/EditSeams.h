// What edit mode works with and hands out, without the manager: the edit canvas and the edit
// panel's pages as it sees them, how a group identifier becomes a dialog, and the record of a new
// working image.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "Edit/FilterBase.h"
#include "Edit/FilterCB.h"
#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"

class CFilterGrid;

// The edit canvas as the manager sees it: the picture it shows and the filter preview over it.
class IEditCanvas {
public:
    virtual ~IEditCanvas() = default;
    virtual void ShowImage(const CDIBPtr& image) = 0;
    virtual CDIBPtr GetImage() = 0;
    virtual void SetPreviewImage(const CDIBPtr& preview) = 0;
    virtual CDIBPtr GetPreviewImage() = 0;
    // The zoom the view shows the image at; 1/1 where the view has none.
    virtual void GetZoom(int* num, int* den) { *num = 1, *den = 1; }
    // The part of the image the view shows, in image pixels; the whole image where it has no
    // scrolling of its own.
    virtual RECT GetVisibleImageRect() {
        const CDIBPtr shown = GetImage();
        return shown.IsNull() ? RECT{} : shown->GetRect();
    }
    // Whether the view is on screen (the preview bar's view only while the bar is shown).
    virtual int IsViewVisible() { return 1; }
    // A filter result over part of the image: it starts at the image's first column (row) when
    // fullWidth (fullHeight) is set, else at the view's first visible one, and has num/den result
    // pixels for each image pixel.
    virtual void ShowPreview(const CDIBPtr& preview, int /*fullWidth*/, int /*fullHeight*/, int /*num*/, int /*den*/) {
        SetPreviewImage(preview);
    }
    // The size of the view's window, in its pixels; none where the view has no window of its own.
    virtual SIZE GetClientSize() { return {}; }
    // The selection outline, switched off while a preview pass runs.
    virtual int IsOutlineShown() { return 0; }
    virtual void ShowOutline(int /*show*/) {}
    // The zoom controls beside the view (100 %, fit, the zoom slider): whether they are enabled,
    // enabling them, and fitting the whole picture into the view. A view without them answers
    // enabled and fits nothing.
    virtual int AreZoomControlsEnabled() { return 1; }
    virtual void EnableZoomControls(int /*enable*/) {}
    virtual void FitWholeImage() {}
    // The editing tool a dialog asks for by its identifier, made for this view and made its
    // current tool (the tools with a layer of their own work through `manager`); null where the
    // view makes no tool of that identifier. The view keeps it until DeleteTool. The pointer is
    // the tool's subject part, as the dialogs take it.
    virtual void* CreateTool(const ToolGuid& /*id*/, IFilterCB* /*manager*/) { return nullptr; }
    virtual void* GetTool() { return nullptr; }
    virtual void DeleteTool() {}
    // The tool's name, hint and icon beside the view (null: none), as the dialog gave them.
    virtual void ShowToolInfo(const ToolInfo* /*info*/) {}
    // The guide grid the manager keeps for the open dialog, drawn over the picture (null: none).
    virtual void ShowFilterGrid(CFilterGrid* /*grid*/) {}
    // Pictures shown below 100 % drawn averaged (1) instead of by nearest pixels; the manager
    // switches it on once it keeps reduced copies of the working image, so that the view and the
    // previews made from those copies look alike.
    virtual void SetScaledDrawing(int /*on*/) {}
};

// The edit panel's pages as the manager sees them.
class IEditPanelPages {
public:
    virtual ~IEditPanelPages() = default;
    // 0 the filter page, 1 the edit-mode page, 2 the develop-mode page.
    virtual void ShowPage(int page) = 0;
    // The edit-mode (or develop-mode) page learns the new image's pixel format and refreshes.
    virtual void SetPixelFormat(int /*code*/, int /*develop*/) {}
};

// How a group identifier becomes a dialog: the second constructor argument of its class.
enum class FilterDialogArgument { Argument, Manager, DialogArgument, None, DialogArgumentThenArgument };

struct FilterGroupClass {
    const wchar_t* identifier;
    const wchar_t* className;
    FilterDialogArgument second;
};

// The group identifiers in the order they are matched (exactly, with case).
extern const std::array<FilterGroupClass, 25> kFilterGroupClasses;

// What a dialog class is made with: the pixel format first, then its class's arguments.
struct FilterDialogRequest {
    const wchar_t* className = nullptr;
    int pixelFormat = 0;
    FilterDialogArgument second = FilterDialogArgument::None;
    int argument = 0;
    int dialogArgument = 0;
    IFilterCB* manager = nullptr;
};

// The dialogs' library makes the dialog of a class (null when it has none); the manager owns it.
using FilterDialogFactory = std::function<std::unique_ptr<IFilterBase>(const FilterDialogRequest&)>;

// The manager's record of a new working image.
struct ImageRecord {
    static constexpr uint32_t kProxy = 0x2, kReducedSource = 0x8, kMaskOnly = 0x10, kKeepMask = 0x20, kFromRaw = 0x40;
    CDIBPtr image;
    CDIBPtr mask;
    int32_t unblendedResult = 0;
    int32_t refreshDialog = 0;
    int32_t keepPreviewBar = 0;
    uint32_t flags = 0;
};
