// The calendar's expanded-month view: one month as a large sheet with its title, count and (in
// the large layout) arrows to the neighbouring months, a weekday header and day cells that show
// the day's picture, or a placeholder with the day number on a label. Selection and the mouse
// are the month control's, with one month per scroll unit. One image file dropped on a day with
// items becomes that day's picture in the catalog; the day's context menu takes it off again.
// The arithmetic is headless (BrowserCalendar/CalendarMonthExpanded.h); this paints, follows
// the mouse and takes the drops.
#pragma once

#include <memory>

#include <wx/bitmap.h>

#include "BrowserCalendar/CalendarMonthExpanded.h"
#include "BrowserCalendarUI/CalendarMonthCtrl.h"
#include "DataUI/DropTarget.h"
#include "ThumbnailUI/DropShadow.h"

class CCalendarDateInfoCache;
class wxContextMenuEvent;
class wxUpdateUIEvent;

class CCalendarMonthExpandedCtrl : public CCalendarMonthCtrl, public CMyDropTargetHandler {
public:
    // The day's context menu and its command.
    static constexpr int kDayMenu = 11188, kRemoveDateThumbnailCommand = 11187;
    // The bundle's arrows (24 × 24) and the placeholder of a day without a picture.
    static constexpr int kPreviousIcon = 2172, kNextIcon = 2021, kPlaceholderBitmap = 10709;

    CCalendarMonthExpandedCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache);
    ~CCalendarMonthExpandedCtrl() override;

    // Makes the window, then observes the view's date-info cache and takes drops.
    bool Create(wxWindow* parent, wxWindowID id);

    CalDateTime* HitTest(CalDateTime* out, int x, int y, int* kind, RECT* rect) override;
    // Leaves the date-info cache too, which the view deletes before the windows go.
    void Detach() override;

    // The month after or before the shown one, within the collection.
    void NextMonth();
    void PreviousMonth();

    void Draw(wxDC& dc) override;
    const CalendarExpandedLayout& GetLayout() const { return m_layout; }
    // The sheet's title extent the arrows are placed by (empty until a large paint).
    const wxRect& GetLayoutRect() const { return LayoutRect; }
    // The item a drop would make the day's picture: exactly one image file over a day with items.
    DirEntryRefCountPtr DroppedPictureAt(IDropDataSource* data, wxPoint point);

    uint32_t OnDragOver(wxWindow* window, IDropDataSource* data, uint32_t keyState, wxPoint point) override;
    bool OnDrop(wxWindow* window, IDropDataSource* data, uint32_t effect, wxPoint point) override;
    int32_t OnDropEx(wxWindow* window, IDropDataSource* data, uint32_t defaultEffect, uint32_t effects,
                     wxPoint point) override;
    bool HitTestDropTarget(DirEntryRefCountPtr& target, const wxPoint* point, int32_t highlight,
                           DragDataKind kind) override;

    // Command 11187 on the pressed day, and whether it applies.
    void RemoveDateThumbnail();
    bool CanRemoveDateThumbnail() const;
    void SetPressedDate(const CalDateTime& date) { PressedDate = date; }

private:
    CalendarExpandedSheet Sheet() const;
    void DrawSheet(wxDC& dc, const wxRect& content);
    // A day with items: its picture fitted with a shadow, else the placeholder; then its label.
    // Returns whether the day's own picture was drawn.
    bool DrawDayPicture(wxDC& dc, const RECT& cell, const CalDateTime& day, bool selected, bool focused,
                        const wxBitmap& placeholder);
    void RepaintDay(const CalDateTime& day);
    void OnLeftDownExpanded(wxMouseEvent& event);
    void OnLeftDoubleClickExpanded(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnRemoveDateThumbnail(wxCommandEvent& event);
    void OnUpdateRemoveDateThumbnail(wxUpdateUIEvent& event);

    CalendarExpandedLayout m_layout;  // of the last paint, which the hit test reads
    CCalendarDateInfoCache* const DateInfoCache;
    CMyDropTarget m_dropTarget;
    CDropShadow m_shadow;
    wxBitmap m_sheetBitmap;
    bool m_observingInfo = false;
};
