// What the thumbnail renderer and the list controls ask of a list's owner about one item or about
// the view's appearance. Every file-list controller answers it; the viewer's small thumbnail
// lists answer it too. The operations keep their fixed order.
#pragma once

#include <string>

#include <wx/dc.h>
#include <wx/gdicmn.h>

#include "Data/IconRef.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class IThumbnailInterface {
public:
    virtual ~IThumbnailInterface() = default;

    virtual BOOL IsThumbsModeTextShown() = 0;
    virtual BOOL IsAnyOverlayShown() = 0;
    virtual BOOL IsShortcutOverlayShown() = 0;
    virtual BOOL IsTaggedOverlayShown() = 0;
    virtual BOOL IsUnTaggedOverlayShown() = 0;
    // The text lines of thumbnail-line entry i, its text for the item at `index`, the entries
    // and the sum of their lines; the same for the tile lines.
    virtual int GetThumbsModeItem(int i) = 0;
    virtual BOOL GetThumbsModeItemText(int index, int i, std::wstring& out) = 0;
    virtual int GetThumbsModeItemCount() = 0;
    virtual int GetThumbsModeLineCount() = 0;
    virtual int GetTilesModeItem(int i) = 0;
    virtual BOOL GetTilesModeItemText(int index, int i, std::wstring& out) = 0;
    virtual int GetTilesModeItemCount() = 0;
    virtual int GetItemIconIndex(int index) = 0;
    virtual IconRef GetItemIcon(int index, BOOL large) = 0;
    // The item's picture for display, and its thumbnail; empty when there is none.
    virtual CDIBPtr GetDisplayThumbnail(int index, int flags) = 0;
    virtual CDIBPtr GetThumbnail(int index, int flags) = 0;
    virtual BOOL GetShowLabels() = 0;
    virtual BOOL GetShowDropShadow() = 0;
    virtual BOOL GetShowThumbBorder() = 0;
    virtual BOOL GetShowThumbBackground() = 0;
    virtual BOOL GetShowOuterBorder() = 0;
    virtual BOOL UsesDisplayThumbnail() = 0;
    // 1 when the drawing must be colour-managed by the device (never for pictures that were
    // converted for display when they were made).
    virtual BOOL SetColorManagement(wxDC& dc, BOOL on) = 0;
    virtual void GetOriginalImageSize(wxSize* size, int index) = 0;
    virtual COLORREF GetFocusBackColor() = 0;
    virtual COLORREF GetItemFrameColor(int index) = 0;
    virtual COLORREF GetThumbnailBackColor() = 0;
    virtual COLORREF GetInfoTextColor() = 0;
    virtual COLORREF GetLabelTextColor() = 0;
    virtual BOOL GetThumbHighQualityScaling() = 0;
    virtual void DrawItemOverlays(int index, wxDC& dc, const wxRect& rect, BOOL selected) = 0;
    // A click in the overlay area of an item; true when the owner consumed it.
    virtual BOOL HandleOverlayClick(int index, const wxRect& overlayArea, const wxPoint& point, BOOL selected) = 0;
    virtual BOOL IsItemTagged(int index) = 0;
};

// The answers of a small thumbnail list without file-list options: labels, shadows, borders and
// backgrounds on, no text lines or overlays, the colour scheme's thumbnail colours. Its owner
// gives the pictures.
class CPlainThumbnailOwner : public IThumbnailInterface {
public:
    BOOL IsThumbsModeTextShown() override { return 0; }
    BOOL IsAnyOverlayShown() override { return 0; }
    BOOL IsShortcutOverlayShown() override { return 0; }
    BOOL IsTaggedOverlayShown() override { return 0; }
    BOOL IsUnTaggedOverlayShown() override { return 0; }
    int GetThumbsModeItem(int) override { return 0; }
    BOOL GetThumbsModeItemText(int, int, std::wstring&) override { return 0; }
    int GetThumbsModeItemCount() override { return 0; }
    int GetThumbsModeLineCount() override { return 0; }
    int GetTilesModeItem(int) override { return 0; }
    BOOL GetTilesModeItemText(int, int, std::wstring&) override { return 0; }
    int GetTilesModeItemCount() override { return 0; }
    int GetItemIconIndex(int) override { return -1; }
    IconRef GetItemIcon(int, BOOL) override { return {}; }
    CDIBPtr GetDisplayThumbnail(int index, int flags) override { return GetThumbnail(index, flags); }
    BOOL GetShowLabels() override { return 1; }
    BOOL GetShowDropShadow() override { return 1; }
    BOOL GetShowThumbBorder() override { return 1; }
    BOOL GetShowThumbBackground() override { return 1; }
    BOOL GetShowOuterBorder() override { return 1; }
    BOOL UsesDisplayThumbnail() override { return 0; }
    BOOL SetColorManagement(wxDC&, BOOL) override { return 0; }
    void GetOriginalImageSize(wxSize* size, int index) override;
    COLORREF GetFocusBackColor() override;
    COLORREF GetItemFrameColor(int) override;
    COLORREF GetThumbnailBackColor() override;
    COLORREF GetInfoTextColor() override;
    COLORREF GetLabelTextColor() override;
    BOOL GetThumbHighQualityScaling() override { return 1; }
    void DrawItemOverlays(int, wxDC&, const wxRect&, BOOL) override {}
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }
    BOOL IsItemTagged(int) override { return 0; }
};
