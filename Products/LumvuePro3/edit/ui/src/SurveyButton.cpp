/*
 * Links a button to a small popup that shows the whole picture with a frame around the visible
 * part, and scrolls the view as the mouse is dragged from the button. Press and release only
 * notify the owner. OpenAt gives the button its origin and the popup, after which the button turns
 * its own mouse moves into moves of the popup. SetView has to come before OpenAt, since the
 * placing depends on the popup's size and the picture's.
 */
#include "EditUI/SurveyButton.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/display.h>

#include "ControlsUI/ControlEvents.h"
#include "Edit/CachedScaledImageFactory.h"
#include "EditUI/EditSlotView.h"
#include "ImageLibUI/DrawDIB.h"

bool CSurveyButton::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size,
                           DWORD buttonStyle) {
    if (!CVykButtonST::Create(parent, id, label, pos, size, buttonStyle)) return false;
    BindSurveyHandlers(this);
    return true;
}

void CSurveyButtonLink::BindSurveyHandlers(wxWindow* button) {
    m_button = button;
    button->Bind(wxEVT_LEFT_DOWN, &CSurveyButtonLink::OnLeftDown, this);
    button->Bind(wxEVT_LEFT_UP, &CSurveyButtonLink::OnLeftUp, this);
    button->Bind(wxEVT_MOTION, &CSurveyButtonLink::OnMotion, this);
}

void CSurveyButtonLink::OnLeftDown(wxMouseEvent& event) {
    // Stored before the owner is told, so the press point is already right if the popup opens
    // during the notice.
    m_press = {event.GetX(), event.GetY()};
    CControlEvent open(kSurveyOpenMessage, m_button);
    NotifyOwner(open);
    event.Skip();
}

void CSurveyButtonLink::OnLeftUp(wxMouseEvent& event) {
    CControlEvent close(kSurveyCloseMessage, m_button);
    NotifyOwner(close);
    event.Skip();
}

void CSurveyButtonLink::OnMotion(wxMouseEvent& event) {
    wxWindow* survey = m_survey.get();
    if (survey && survey->IsShown()) {
        wxMouseEvent move(wxEVT_MOTION);
        // The drag counts from the press, not from the button's corner: with an origin of 40, a
        // press at 5 and the mouse now at 12, the popup sees 47.
        move.m_x = m_origin.x + event.GetX() - m_press.x;
        move.m_y = m_origin.y + event.GetY() - m_press.y;
        move.m_leftDown = true;
        move.SetEventObject(survey);
        survey->GetEventHandler()->ProcessEvent(move);
        CControlEvent step(kSurveyDragMessage, m_button);
        step.WithInts(0, 1);
        survey->GetEventHandler()->ProcessEvent(step);
    }
    event.Skip();
}

CEditSurveyWindow::CEditSurveyWindow(wxWindow* owner) : wxPopupWindow(owner, wxBORDER_SIMPLE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CEditSurveyWindow::OnPaint, this);
    Bind(wxEVT_MOTION, &CEditSurveyWindow::OnMotion, this);
}

// The longer side gets kSide and the other follows the picture's shape: 6000 x 4000 gives a height
// of two thirds of kSide. The 64-bit product cannot overflow, and a very thin picture still gets 1
// pixel. An empty picture leaves a blank square.
void CEditSurveyWindow::SetView(CEditSlotView* view, const CDIBPtr& picture, wxSize area) {
    m_view = view;
    m_area = area;
    m_imageWidth = picture.IsNull() ? 0 : picture->GetWidth();
    m_imageHeight = picture.IsNull() ? 0 : picture->GetHeight();
    int width = kSide, height = kSide;
    if (m_imageWidth > 0 && m_imageHeight > 0) {
        if (m_imageWidth >= m_imageHeight)
            height = std::max(1, int(int64_t(kSide) * m_imageHeight / m_imageWidth));
        else
            width = std::max(1, int(int64_t(kSide) * m_imageWidth / m_imageHeight));
        // One reduced copy for the window's life; a 24-megapixel image is not drawn each paint.
        CCachedScaledImageFactory factory(picture, 1);
        const CDIBPtr small = factory.GetScaledImage(width, height, 1);
        m_picture = wxBitmap(width, height, 24);
        wxMemoryDC dc(m_picture);
        DrawDIB(small.IsNull() ? picture : small, dc, RECT{0, 0, width, height});
    }
    SetClientSize(width, height);
}

SurveyView CEditSurveyWindow::Geometry() const {
    SurveyView g;
    const wxSize client = GetClientSize();
    g.surveyWidth = client.x, g.surveyHeight = client.y;
    g.viewWidth = m_area.x, g.viewHeight = m_area.y;
    g.imageWidth = m_imageWidth, g.imageHeight = m_imageHeight;
    if (m_view) g.zoom = m_view->GetZoomFactor(), g.scroll = m_view->GetScrollPosition();
    return g;
}

wxRect CEditSurveyWindow::Frame() const {
    const SurveyView g = Geometry();
    // Keeps the divisions below from a zero size or zoom.
    if (g.imageWidth <= 0 || g.imageHeight <= 0 || g.zoom <= 0) return {};
    // Popup pixels per pixel of the zoomed picture: a popup 150 wide for a picture of 3000 at zoom
    // 0.5 gives 0.1, so a scroll of 400 puts the frame at 40 and a view of 600 makes it 60 wide.
    const double fx = g.surveyWidth / (g.zoom * g.imageWidth), fy = g.surveyHeight / (g.zoom * g.imageHeight);
    const wxRect frame(int(std::max<LONG>(0, g.scroll.x) * fx), int(std::max<LONG>(0, g.scroll.y) * fy),
                       int(g.viewWidth * fx + 0.5), int(g.viewHeight * fy + 0.5));
    // A view larger than the zoomed picture would give a frame beyond the popup; it is cut to the
    // client area.
    return frame.Intersect(wxRect(GetClientSize()));
}

void CEditSurveyWindow::OpenAt(wxPoint screen, CSurveyButtonLink& button) {
    const POINT offset = SurveyWindowOffset(Geometry());
    // Puts the popup's offset point under the given screen point.
    wxPoint place(screen.x - offset.x, screen.y - offset.y);
    // Kept on the screen: above its top the window sits at the top, and the drag still starts
    // from the offset, so the views do not jump.
    const int display = wxDisplay::GetFromPoint(screen);
    // A point on no display falls back to the first one.
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetGeometry();
    place.y = std::max(place.y, area.y);
    SetPosition(place);
    button.SetOrigin(offset);
    button.SetSurveyWindow(this);
    Show();
    Raise();
}

void CEditSurveyWindow::OnMotion(wxMouseEvent& event) {
    if (!m_view) return;
    const POINT target = SurveyPointToScroll(Geometry(), event.GetX(), event.GetY());
    const POINT now = m_view->GetScrollPosition();
    // The view scrolls by a difference, so the target is taken relative to its present place: from
    // 100 to a target of 130 is a step of 30.
    if (target.x != now.x || target.y != now.y) m_view->ScrollByLinked(target.x - now.x, target.y - now.y, TRUE);
    // No erase is needed, as OnPaint clears and redraws the whole window.
    Refresh(false);
}

void CEditSurveyWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(64, 64, 64)));
    dc.Clear();
    if (m_picture.IsOk()) dc.DrawBitmap(m_picture, 0, 0);
    const wxRect frame = Frame();
    if (!frame.IsEmpty()) {
        // Drawn with the picture in each paint, never by XOR over the screen.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(*wxWHITE, 2));
        dc.DrawRectangle(frame);
    }
    ++m_paints;
}
