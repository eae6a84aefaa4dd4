// The cell renderer of the file list as the page view uses it: the owner answers through
// IThumbnailInterface, the renderer draws one cell (background, outer border, the thumbnail
// fitted and centred with its shadow and border, and the label). A small stand-in until the file
// list's renderer is available; it keeps its interface.
#pragma once

#include <wx/dc.h>

#include "Chrome/UiColorScheme.h"
#include "ImageOps/ImagePtr.h"

class IThumbnailInterface {
public:
    virtual ~IThumbnailInterface() = default;
    virtual bool IsInfoTextShown() { return false; }
    virtual bool IsAnyOverlayShown() { return false; }
    virtual bool IsLabelShown() { return true; }
    virtual bool GetShowDropShadow() { return true; }
    virtual bool GetShowThumbBorder() { return true; }
    virtual bool GetShowThumbBackground() { return true; }
    virtual bool GetShowOuterBorder() { return true; }
    virtual bool UseLargeImages() { return false; }
    virtual bool GetThumbHighQualityScaling() { return true; }
    virtual CImagePtr GetThumbnail(int item) = 0;
    virtual COLORREF GetViewBackColor() { return GetUiThumbViewBackColor(); }
    virtual COLORREF GetOuterBorderColor() { return GetUiThumbnailFaceColor(); }
    virtual COLORREF GetCellBackColor() { return GetUiThumbnailBackColor(); }
    virtual COLORREF GetLabelTextColor() { return GetUiThumbnailTextColor(); }
};

class CThumbnail {
public:
    static constexpr int kLabelHeight = 18, kMargin = 6;

    void SetInterface(IThumbnailInterface* owner) { m_owner = owner; }
    void SetFont(const wxFont& font) { m_font = font; }
    // The cell that holds a thumbnail of the given size with its label.
    static wxSize CellSize(int thumbSize) { return {thumbSize + 2 * kMargin, thumbSize + 2 * kMargin + kLabelHeight}; }
    // The thumbnail's box inside a cell.
    static wxRect ThumbRect(const wxRect& cell, int thumbSize);
    void DrawCell(wxDC& dc, const wxRect& cell, const wxRect& thumbRect, int item, const wxString& label,
                  bool selected) const;

private:
    IThumbnailInterface* m_owner = nullptr;
    wxFont m_font;
};
