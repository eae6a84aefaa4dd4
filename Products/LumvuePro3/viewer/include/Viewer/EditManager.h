// What the viewer frame asks of the edit manager that runs edit and develop mode in its window.
// The edit manager implements it.
#pragma once

#include <string>

#include "ImageOps/ImagePtr.h"

class IHostAppCB;

class IEditManager {
public:
    virtual ~IEditManager() = default;

    // Setting up for a session: the host part, whether edit mode runs to its end (not one-shot),
    // its two display flags, the redraw hold.
    virtual void Prepare(IHostAppCB* host, bool runsToEnd) = 0;
    virtual void SetDisplayFlags(int first, int second) = 0;
    virtual void HoldRedraw(bool hold) = 0;
    // Opens a filter group ("DEVELOP") at `page`.
    virtual bool OpenFilterGroup(const std::wstring& group, int page, int flag, int force) = 0;
    // Whether that group would show the page asked for on a picture of `pixelFormat`: the commands
    // that open it are disabled while it has nothing to show. An editor that cannot tell says yes.
    virtual bool OffersFilterGroup(const std::wstring& /*group*/, int /*page*/, int /*pixelFormat*/) { return true; }
    // Closes the open filter, committing it or not; develop mode then reports its result.
    virtual void CloseOpenFilter(int commit, int flag) = 0;

    // Queries.
    virtual bool IsBusy() = 0;
    virtual bool RefusesNewSource() = 0;
    virtual bool WantsSizedDevelopDecode() = 0;
    virtual bool OpenFilterChangedSettings() = 0;
    virtual bool HasChangedSettings() = 0;
    virtual bool HasChangedDevelopSettings() = 0;
    virtual bool MayEndEditMode() = 0;
    // The develop page's settings text; false when the open filter is not the develop page.
    virtual bool GetDevelopSettingsText(std::wstring& text) = 0;

    // Images.
    virtual void SetWorkingImage(const CImagePtr& image) = 0;
    virtual void ClearImages() = 0;
    virtual void DevelopModeSetSourceDIB(const CImagePtr& image, bool reduced) = 0;
    virtual void DevelopModeNewImageArrived() = 0;
    // A new picture in develop mode: its stored develop settings (empty: none) and whether it is
    // a camera RAW file, before its develop image arrives.
    virtual void DevelopModePrepareForNewImage(const std::wstring& /*settings*/, bool /*raw*/) {}
    // A RAW picture's decode record, crop rectangle (four floats) and profile text; 1 when the
    // develop page took them.
    virtual int DevelopModeSetRAWDecodeData(const void* /*decodeData*/, const float* /*cropRect*/,
                                            const std::wstring& /*rawProfile*/) { return 0; }
    virtual CImagePtr GetDevelopSource() = 0;
    // Develop mode's developed picture: no smaller than covers `fitSize` (never enlarged) and
    // inside `maxSize`; a size not given (null, or a side of 0) is the picture's own, so without
    // sizes it is the whole picture.
    virtual CImagePtr GetDevelopedImage(const SIZE* fitSize, const SIZE* maxSize) = 0;
    // Develop mode's developed picture, at most 1024 pixels a side and 8 bits a channel, on the
    // clipboard; 1 when it is there.
    virtual int CopyDevelopedImageToClipboard() { return 0; }
    // Keeps a decoded image while busy and hands it in later.
    virtual void KeepPendingImage(const CImagePtr& image) = 0;
    virtual void RearmSwitchTimer() = 0;

    // The edit view's zoom, which its tab manager keeps: a factor (in ten-thousandths) to show,
    // the percentage shown and the scale of develop mode's reduced preview, and a fit mode
    // (1 width, 2 height, 3 whole; 0 and 4 leave the zoom) that the edit view applies itself.
    virtual void SetEditViewZoom(double factor) = 0;
    virtual int GetEditViewZoomPercent() = 0;
    virtual double GetEditViewScale() = 0;
    virtual void ApplyEditViewFit(int mode) = 0;

    // Commands.
    virtual void ApplyOpenFilter() = 0;
    virtual void DropPreview() = 0;
    virtual void Refresh() = 0;
    // The open filter's preview bar beside the edit view: whether a filter that can show one is
    // open, and the bar shown or hidden as the filter's own toggle does it.
    virtual bool OffersPreviewBar() { return false; }
    virtual void TogglePreviewBar(bool /*show*/) {}
    // The open group's own steps (a drawing tool's strokes): while it has one, Edit › Undo and
    // Redo take that step rather than one of the viewer's edits.
    virtual bool HasOwnUndoStep() { return false; }
    virtual bool HasOwnRedoStep() { return false; }
    virtual void UndoOwnStep() {}
    virtual void RedoOwnStep() {}
};
