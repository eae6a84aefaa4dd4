// The editor's rectangular crop on the edit view: while it is the view's tool it paints the whole
// view itself (the image from a copy at its on-screen size, a shade over what will be cut away,
// the thirds, the frame and eight handles) and lets the user draw, move and resize the rectangle,
// at a fixed height ÷ width ratio when one is kept, scrolling the view near its edges. The crop
// dialog observes it: event 2 (kCropRectChanged) with the rectangle, event 3 on a double click
// inside. The arithmetic is Edit/CropRectModel.h; the tool never changes the image.
#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <memory>

#include "Edit/CropRectModel.h"
#include "Edit/FilterCB.h"
#include "EditUI/EditViewTool.h"
#include "ImageLib/DIB.h"

class CCropTool : public CEditViewTool, private ICropScrollPort {
public:
    // {DD7B12CE-BB99-449C-8416-780FFA7FCA6A}
    static constexpr ToolGuid kToolId{0xDD7B12CE, 0xBB99, 0x449C, {0x84, 0x16, 0x78, 0x0F, 0xFA, 0x7F, 0xCA, 0x6A}};

    CCropTool();
    ~CCropTool() override;

    // Captures the image being edited (16 bits a channel shown through 24) and starts from the
    // view's selection, which it clears, or from the visible image shrunk by a quarter a side.
    void SetView(CEditDIBView* view) override;
    int OnLButtonDown(int flags, int x, int y) override;
    int OnLButtonUp(int flags, int x, int y) override;
    int OnLButtonDblClk(int flags, int x, int y) override;
    int OnMouseMove(int flags, int x, int y) override;
    int OnPaint() override;
    int OnSetCursor(wxWindow* window, int hitTest, int message) override;

    // The dialog's operations; rectangles in image pixels.
    RECT GetCropRect() const { return m_model.GetCropRect(); }
    POINT GetCropOrigin() const { return {GetCropRect().left, GetCropRect().top}; }
    SIZE GetCropSize() const { return {GetCropRect().right - GetCropRect().left, GetCropRect().bottom - GetCropRect().top}; }
    void SetCropRect(int left, int top, int right, int bottom);
    void SetAspectRatio(double heightPerWidth) { m_model.SetAspectRatio(heightPerWidth); }
    SIZE ApplyAspectRatio(double heightPerWidth, bool fromWholeImage, bool keepRatio);
    int SetCropSize(int width, int height);
    void SetShadeLevel(int level);
    int GetShadeLevel() const { return m_model.GetShadeLevel(); }
    bool IsFromSelection() const { return m_model.IsFromSelection(); }
    const CropRectModel& Model() const { return m_model; }

    // The whole view into `dc`, as OnPaint draws it.
    void PaintView(wxDC& dc);

private:
    void ScrollViewBy(int dx, int dy) override;
    void RefreshAround(const RECT& oldClient);
    void ShowHandleCursor();
    int ImageWidth() const;
    int ImageHeight() const;
    const CDIBPtr& DisplayImage(const RECT& imageClient);
    const CDIBPtr& ShadedCache(int level);

    CEditDIBView* m_view = nullptr;
    CDIBPtr m_source;
    CDIBPtr m_cache;  // the source at its on-screen size, while that is smaller
    CDIBPtr m_shaded, m_shadedFrom;  // the cache darkened by the shade, and the cache it was made from
    int m_shadedLevel = 0;
    CropRectModel m_model{*this};
    int m_cacheGeneration = 0;  // counts the copies made
    // What the back buffer shows.
    struct PaintedFrame {
        bool valid = false;
        int generation = 0;
        RECT image{}, crop{};
        int level = 0;
    } m_frame;
    wxBitmap m_backBitmap;
    std::unique_ptr<wxMemoryDC> m_back;
};
