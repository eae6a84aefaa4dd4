/*
 * Shows one picture over the whole monitor on black, fading in, and closes with a fade-out on a
 * key or left click. RunFullScreenPreview puts a black frame behind the modal preview, and
 * ShowImage prepares the picture, starts the fade and waits in ShowModal. The animator sends each
 * value as an event to OnFadeStep, which changes the window's opacity or the strength of a black
 * veil over the picture. The step that reports the end of the fade closes the dialog.
 */
#include "EditUI/FullScreenPreview.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/utils.h>

#include "ControlsUI/WindowFader.h"
#include "ImageLib/BitDepth.h"
#include "ImageLibUI/DrawDIB.h"

wxRect GetMonitorRect(const wxWindow* window) { return GetMonitorRectOfWindow(window); }
wxSize GetMonitorSize(const wxWindow* window) { return GetMonitorRectOfWindow(window).GetSize(); }

CFullScreenPreview::CFullScreenPreview(wxWindow* parent, int shiftMode, CValueAnimator::Clock clock)
    : m_parent(parent), m_animator(std::move(clock)) {
    // A negative shiftMode means that the Shift key is read now, at construction. A result other
    // than 0 makes ShowImage choose the veil.
    m_shiftMode = shiftMode < 0 ? (wxGetKeyState(WXK_SHIFT) ? 1 : 0) : shiftMode;
    Create(parent, kTemplateId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxSTAY_ON_TOP);
    // wxAutoBufferedPaintDC in OnPaintEvent requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxBLACK);
    // The id must be the one Start passes to the animator, or the fade steps never arrive.
    Bind(EVT_VALUE_ANIMATOR, &CFullScreenPreview::OnFadeStep, this, kFadeMessage);
    Bind(wxEVT_CHAR_HOOK, &CFullScreenPreview::OnCharHook, this);
    Bind(wxEVT_LEFT_DOWN, &CFullScreenPreview::OnLeftDown, this);
    Bind(wxEVT_PAINT, &CFullScreenPreview::OnPaintEvent, this);
}

// The animator posts to this window, so it has to stop before the window goes.
CFullScreenPreview::~CFullScreenPreview() { m_animator.Stop(); }

int CFullScreenPreview::ShowImage(const CDIBPtr& image) {
    m_image = image;
    // The conversions replace m_image and leave the caller's pointer alone. A 16-bit picture is
    // converted only if it is grayscale.
    if (!m_image.IsNull() && m_image->GetBitCount() == 64) m_image = ConvertImage48To24(m_image);
    else if (!m_image.IsNull() && m_image->GetBitCount() == 16 && m_image->IsGrayscale()) m_image = ConvertGray16To24(m_image);
    // Opacity where the window can be translucent; else the veil, so that the fade still shows.
    const bool darken = m_shiftMode || !CanSetTransparent();
    m_fade = std::make_unique<CFullScreenFade>(darken);
    m_darkness = m_fade->Current().darkness;
    SetSize(GetMonitorRect(m_parent));
    if (!darken) SetTransparent(wxByte(m_fade->Current().alpha));
    // The first opacity or darkness is already set, so the window does not flash up fully visible.
    // The fade has to start before ShowModal, which does not return until the dialog ends.
    Start(kFullScreenFadeIn);
    return ShowModal();
}

void CFullScreenPreview::Start(const FadePlan& plan) {
    m_animator.Start(plan.seconds, plan.interval, plan.from, plan.to, this, kFadeMessage);
}

void CFullScreenPreview::OnFadeStep(wxCommandEvent& event) {
    const CFullScreenFade::Step step = m_fade->OnValue(event.GetInt());
    if (m_fade->Darkens()) {
        m_darkness = step.darkness;
        Refresh(false);
        // Paints this step at once instead of leaving it to a later paint event, which could merge
        // several steps.
        Update();
    } else {
        SetTransparent(wxByte(step.alpha));
    }
    // EndModal is valid only while the modal loop runs.
    if (step.ends && IsModal()) EndModal(0);
}

// Does nothing before ShowImage has made the fade, or when RequestClose refuses the request.
void CFullScreenPreview::StartFadeOut(bool autoRepeat) {
    if (m_fade && m_fade->RequestClose(autoRepeat)) Start(kFullScreenFadeOut);
}

void CFullScreenPreview::OnCharHook(wxKeyEvent& event) { StartFadeOut(event.IsAutoRepeat()); }

void CFullScreenPreview::OnLeftDown(wxMouseEvent&) { StartFadeOut(false); }

// Centres the picture, shrinking it to fit but never enlarging it. With a 1600x900 client area, a
// 3200x1200 picture gets scale 0.5 and lands at (0, 150) with size 1600x600.
wxRect CFullScreenPreview::GetImageRect() const {
    if (m_image.IsNull()) return {};
    const wxSize client = GetClientSize();
    int w = m_image->GetWidth(), h = m_image->GetHeight();
    if (w > client.x || h > client.y) {
        const double scale = std::min(double(client.x) / w, double(client.y) / h);
        w = int(w * scale), h = int(h * scale);
    }
    return wxRect(client.x / 2 - w / 2, client.y / 2 - h / 2, w, h);
}

void CFullScreenPreview::PaintInto(wxDC& dc) {
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (m_image.IsNull()) return;
    const wxRect r = GetImageRect();
    // GetRight and GetBottom name the last pixel inside, while a RECT ends one past it, hence the
    // + 1.
    DrawDIBResampled(m_image, dc, RECT{r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1});
    if (!m_fade || !m_fade->Darkens() || m_darkness <= 0) return;
    if (std::unique_ptr<wxGraphicsContext> gc{wxGraphicsContext::CreateFromUnknownDC(dc)}) {
        // The darkness serves as the veil's alpha. Only the picture's rectangle needs it, as the
        // rest is black already.
        gc->SetBrush(wxBrush(wxColour(0, 0, 0, int(m_darkness))));
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->DrawRectangle(r.x, r.y, r.width, r.height);
    }
}

void CFullScreenPreview::OnPaintEvent(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintInto(dc);
}

int RunFullScreenPreview(wxWindow* parent, const CDIBPtr& image) {
    const wxRect monitor = GetMonitorRect(parent);
    auto* backdrop = new wxFrame(parent, wxID_ANY, wxEmptyString, monitor.GetPosition(), monitor.GetSize(),
                                 wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxFRAME_FLOAT_ON_PARENT);
    backdrop->SetBackgroundColour(*wxBLACK);
    backdrop->Show();
    int result = 0;
    {
        // The preview is a stack object and a child of the backdrop, so its scope must end before
        // the backdrop is destroyed.
        CFullScreenPreview preview(backdrop);
        result = preview.ShowImage(image);
    }
    backdrop->Destroy();
    return result;
}
