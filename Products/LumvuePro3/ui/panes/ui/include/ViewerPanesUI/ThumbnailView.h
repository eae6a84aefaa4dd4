// The thumbnail list the host hands to component libraries, and its interface.
//
// Ownership, as components rely on it:
// - `Release` destroys the control at once; no count is kept.
// - `AddItem` decodes the item's image at 85 x 80 on the caller's thread and lists it first.
// - `RemoveItem` only takes over (and drops) the caller's reference; the item stays listed.
// - `GetSelectedItem` returns the number of selected items and fills its argument with the first.
// Notifications reach the parent as CThumbnailViewEvent, id 1025 click, 1026 double-click, 1027
// right-click (item index and screen point, both -1 outside every item) and 1028 (an item became
// selected and focused).
#pragma once

#include <memory>
#include <vector>

#include <wx/event.h>

#include "Data/DirEntryRefCountPtr.h"
#include "ImageOps/ImagePtr.h"
#include "ThumbnailUI/ThumbnailInterface.h"
#include "ViewerPanesUI/IconGrid.h"

class IThumbnailView {
public:
    virtual void Release() = 0;
    virtual wxWindow* GetWindow() = 0;
    virtual void AddItem(const DirEntryRefCountPtr& item) = 0;
    virtual void RemoveItem(DirEntryRefCountPtr item) = 0;
    virtual void RemoveSelectedItems() = 0;
    virtual int GetSelectedItem(DirEntryRefCountPtr& first) = 0;
    virtual int GetItemCount() = 0;
    virtual void SetListBackColor(COLORREF colour) = 0;
    virtual void SetSelectedTextColor(COLORREF colour) = 0;
    virtual void SetSelectedLabelColor(COLORREF colour) = 0;
    virtual void SetTextColor(COLORREF colour) = 0;
    virtual void SetLabelColor(COLORREF colour) = 0;
    virtual void SetFrameColor(COLORREF colour) = 0;
    virtual void SetSelectedFrameColor(COLORREF colour) = 0;
    virtual void SetThumbnailSize(int width, int height) = 0;
    virtual void SetThumbnailWidth(int width) = 0;
    virtual void SetThumbnailHeight(int height) = 0;
    virtual void SetThumbnailOffsetX(int x) = 0;
    virtual void SetThumbnailOffsetY(int y) = 0;
    virtual void SetLabelHeight(int height) = 0;
    virtual void SetBorder(int border) = 0;
    virtual void SetLayoutValueB(int value) = 0;
    virtual void SetLayoutValueA(int value) = 0;

protected:
    virtual ~IThumbnailView() = default;
};

inline constexpr int kThumbViewClick = 1025, kThumbViewDoubleClick = 1026, kThumbViewRightClick = 1027,
                     kThumbViewSelected = 1028;

class CThumbnailViewEvent : public wxCommandEvent {
public:
    CThumbnailViewEvent(wxEventType type, int id, int item, const wxPoint& point)
        : wxCommandEvent(type, id), m_item(item), m_point(point) {}
    int GetItem() const { return m_item; }
    wxPoint GetScreenPoint() const { return m_point; }
    wxEvent* Clone() const override { return new CThumbnailViewEvent(*this); }

private:
    int m_item;
    wxPoint m_point;
};
wxDECLARE_EVENT(EVT_THUMBNAIL_VIEW, CThumbnailViewEvent);

// One listed item: its decoded picture (empty when decoding gave nothing) and the file item.
struct ThumbnailViewListObject {
    virtual ~ThumbnailViewListObject() = default;
    CImagePtr image;
    DirEntryRefCountPtr item;
};

class CThumbnailViewCtrl : public CIconGrid, public IThumbnailView, public CPlainThumbnailOwner {
public:
    // Decoding box of AddItem, whatever the thumbnail size.
    static constexpr int kDecodeWidth = 85, kDecodeHeight = 80;

    // A hidden child filling the parent's client area, id 1 (the component shows it).
    explicit CThumbnailViewCtrl(wxWindow* parent);
    ~CThumbnailViewCtrl() override;

    // IThumbnailView.
    void Release() override { Destroy(); }
    wxWindow* GetWindow() override { return this; }
    void AddItem(const DirEntryRefCountPtr& item) override;
    void RemoveItem(DirEntryRefCountPtr item) override {}
    void RemoveSelectedItems() override;
    int GetSelectedItem(DirEntryRefCountPtr& first) override;
    int GetItemCount() override { return int(m_items.size()); }
    void SetListBackColor(COLORREF c) override { m_listBack = c; }
    void SetSelectedTextColor(COLORREF c) override { m_selectedText = c; }
    void SetSelectedLabelColor(COLORREF c) override { m_selectedLabel = c; }
    void SetTextColor(COLORREF c) override { m_text = c; }
    void SetLabelColor(COLORREF c) override { m_label = c; }
    void SetFrameColor(COLORREF c) override { m_frame = c; }
    void SetSelectedFrameColor(COLORREF c) override { m_selectedFrame = c; }
    void SetThumbnailSize(int width, int height) override;
    void SetThumbnailWidth(int width) override { m_width = width; }
    void SetThumbnailHeight(int height) override { m_height = height; }
    void SetThumbnailOffsetX(int x) override { m_offsetX = x; }
    void SetThumbnailOffsetY(int y) override { m_offsetY = y; }
    void SetLabelHeight(int height) override { m_labelHeight = height; }
    void SetBorder(int border) override { m_border = border; }
    void SetLayoutValueB(int value) override { m_layoutB = value; }
    void SetLayoutValueA(int value) override { m_layoutA = value; }

    // IThumbnailInterface: the listed pictures in the colours the component set.
    CDIBPtr GetThumbnail(int index, int) override;
    BOOL GetShowOuterBorder() override { return m_border > 0; }
    COLORREF GetThumbnailBackColor() override { return GetListBackColor(); }
    COLORREF GetItemFrameColor(int) override { return GetFrameColor(); }
    COLORREF GetInfoTextColor() override { return GetTextColor(); }
    COLORREF GetLabelTextColor() override { return GetLabelColor(); }

    const ThumbnailViewListObject* GetListObject(int index) const;
    int GetBorder() const { return m_border; }
    // The number of list objects alive, for tests of their release.
    static int LiveListObjects();

    virtual void ClearItems();
    virtual void ResetView();
    virtual COLORREF GetListBackColor() { return m_listBack; }
    virtual COLORREF GetSelectedTextColor() { return m_selectedText; }
    virtual COLORREF GetSelectedLabelColor() { return m_selectedLabel; }
    virtual COLORREF GetTextColor() { return m_text; }
    virtual COLORREF GetLabelColor() { return m_label; }
    virtual COLORREF GetFrameColor() { return m_frame; }
    virtual COLORREF GetSelectedFrameColor() { return m_selectedFrame; }
    virtual int GetLayoutValueB() { return m_layoutB; }
    virtual int GetLayoutValueA() { return m_layoutA; }
    bool IsSelectionShown() const { return m_selectionShown; }
    void SetSelectionShown(bool on) { m_selectionShown = on; }
    bool IsFocusShown() const { return m_focusShown; }
    void SetFocusShown(bool on) { m_focusShown = on; }

protected:
    // The drawing steps, each overridable; `cell` is the thumbnail cell, `label` the label strip.
    virtual bool DrawSelectedItem(wxDC& dc, const wxRect& rect, const ThumbnailViewListObject& object);
    virtual bool DrawNormalItem(wxDC& dc, const wxRect& rect, const ThumbnailViewListObject& object);
    virtual bool DrawNormalThumbnail(wxDC& dc, const wxRect& cell, const ThumbnailViewListObject& object);
    virtual bool DrawSelectedThumbnail(wxDC& dc, const wxRect& cell, const ThumbnailViewListObject& object);
    virtual void DrawSelectedFrame(wxDC& dc, const wxRect& cell);
    virtual void DrawNormalFrame(wxDC& dc, const wxRect& cell);
    virtual bool DrawSelectedImage(wxDC& dc, const wxRect& cell, const CImagePtr& image);
    virtual bool DrawNormalImage(wxDC& dc, const wxRect& cell, const CImagePtr& image);
    virtual bool DrawSelectedLabel(wxDC& dc, const wxRect& cell, const ThumbnailViewListObject& object);
    virtual bool DrawNormalLabel(wxDC& dc, const wxRect& cell, const ThumbnailViewListObject& object);
    virtual bool DrawTextOnlyItem(wxDC& dc, const wxRect& cell, const ThumbnailViewListObject& object, bool selected);
    virtual void DrawImageEdge(wxDC& dc, const wxRect& image);
    virtual void DrawLabelEdge(wxDC& dc, const wxRect& strip);
    virtual void DrawFocus(wxDC& dc, const wxRect& cell);
    // The thumbnail cell of an item's rectangle, and the label strip under it.
    wxRect ThumbnailCell(const wxRect& item) const;
    wxRect LabelStrip(const wxRect& cell) const;

    void DrawItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) override;
    bool OnItemClick(int item, const wxPoint& point, bool right) override;
    void OnItemDoubleClick(int item, const wxPoint& point) override;
    void OnFocusChanged(int item) override;

private:
    void Notify(int message, int item, const wxPoint& clientPoint);
    bool DrawImage(wxDC& dc, const wxRect& cell, const CImagePtr& image);
    bool DrawLabel(wxDC& dc, const wxRect& cell, const ThumbnailViewListObject& object, bool selected);
    void DrawFrame(wxDC& dc, const wxRect& cell, bool selected);

    std::vector<std::unique_ptr<ThumbnailViewListObject>> m_items;  // index 0 is the newest
    int m_offsetX = 2, m_offsetY = 2, m_width = 85, m_height = 80, m_labelHeight = 14;
    int m_border = 22, m_layoutA = 4, m_layoutB = 10;
    bool m_selectionShown = true, m_focusShown = true;
    COLORREF m_listBack, m_selectedText, m_selectedLabel, m_text, m_label, m_frame, m_selectedFrame;
};
