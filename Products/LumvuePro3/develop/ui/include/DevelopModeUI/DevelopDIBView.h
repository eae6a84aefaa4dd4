// The Detail tab's 1:1 view: one region of the developed image at its own size, centred, the
// rest in the current group's colour; without an image a line of text. A drag with the left
// button over a shown image tells the view's observers where it started, each move and the end
// (events 100, 101, 102 with a POINT* in client pixels), so that the preview group can move the
// region and the image follows the pointer.
#pragma once

#include <wx/cursor.h>
#include <wx/window.h>

#include "Edit/Subject.h"
#include "ImageLib/DIB.h"

class CDevelopDIBView : public wxWindow, public CSubject {
public:
    static constexpr int kDragStarted = 100, kDragMoved = 101, kDragEnded = 102;
    static constexpr unsigned kNoImageText = 26132;
    static constexpr unsigned kHandCursor = 26162, kDraggingCursor = 26163;

    CDevelopDIBView() = default;
    ~CDevelopDIBView() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    // Shows the image (null: the text) and repaints at once.
    void SetImage(const CDIBPtr& image);
    const CDIBPtr& GetImage() const { return m_image; }
    bool IsDragging() const { return m_dragging; }
    // The paint's drawing, into any context of the client's size.
    void Draw(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void EndDrag(const wxPoint& at);
    void ShowCursor();
    void Tell(int event, const wxPoint& at);

    CDIBPtr m_image;
    bool m_dragging = false;
    wxCursor m_hand, m_grabbing;
};
