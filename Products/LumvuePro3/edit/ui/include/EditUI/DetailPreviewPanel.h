// The unsharp-mask page's detail preview, the before-and-after loupe (`CPreviewLoupe`, the name
// the loupe goes by outside the page): a 1:1 crop of the picture around a clicked point, shown
// filtered with the page's values inside a frame; pressing it shows the crop unfiltered, so the
// user can compare. A press before a point was chosen changes nothing. The panel owns its filter,
// so that its crop never disturbs the page's own.
#pragma once

#include <memory>

#include <wx/window.h>

#include "ImageLib/DIB.h"
#include "ImageLib/FilterParams.h"

class CImageFilter;
class wxStaticBox;
class wxStaticText;

class DetailPreviewPanel : public wxWindow {
public:
    static constexpr UINT kHintText = 26093, kChooseText = 26094, kOriginalCaption = 26095, kPreviewCaption = 26096;

    DetailPreviewPanel();
    ~DetailPreviewPanel() override;

    // Takes the image area inside `frame` (4 pixels in from its sides and bottom, 20 below its
    // top) on `page`, with the hint below the frame (hidden until there is a crop) and the
    // invitation to click inside the area; the panel owns `filter`.
    bool Create(wxWindow* page, wxStaticBox* frame, std::unique_ptr<CImageFilter> filter);
    // Crops an area of the image area's size centred on pixel (x, y) (rows from the top), moved
    // inside the picture; the filter's kept buffers are freed, the hint shows and the invitation
    // goes.
    void SetPoint(const CDIBPtr& image, int x, int y);
    // Filters the crop with `params` and shows it; nothing without a crop. False when the filter
    // refused or there is no crop.
    using wxWindow::Update;
    bool Update(const CUnsharpMaskParams& params);

    bool IsPressed() const { return m_pressed; }
    const CDIBPtr& GetCrop() const { return m_crop; }
    const CDIBPtr& GetFiltered() const { return m_filtered; }
    // What the area shows now: the unfiltered crop while pressed, else the filtered one.
    const CDIBPtr& Shown() const { return m_pressed || m_filtered.IsNull() ? m_crop : m_filtered; }
    wxStaticBox* GetFrame() const { return m_frame; }
    wxStaticText* GetHint() const { return m_hint; }
    wxStaticText* GetInvitation() const { return m_choose; }

private:
    void OnPaint(wxPaintEvent& event);
    void Press(bool pressed);

    std::unique_ptr<CImageFilter> m_filter;
    wxStaticBox* m_frame = nullptr;
    wxStaticText* m_hint = nullptr;
    wxStaticText* m_choose = nullptr;
    CDIBPtr m_crop, m_filtered;
    bool m_pressed = false;
};

// One loupe, under both the names it goes by.
using CPreviewLoupe = DetailPreviewPanel;
