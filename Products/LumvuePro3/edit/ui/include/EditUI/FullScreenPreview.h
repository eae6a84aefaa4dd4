// One image alone on the whole monitor, fading in, until the user presses a key or clicks; then
// it fades out and the dialog ends. The fade is the window's opacity, or, with Shift held while
// the dialog was made and wherever the window cannot be translucent (X11 without a compositor),
// a black veil over the picture that lightens and darkens instead.
#pragma once

#include <memory>

#include <wx/dialog.h>
#include <wx/gdicmn.h>

#include "Edit/PreviewFades.h"
#include "FoundationUI/WxValueAnimator.h"
#include "ImageLib/DIB.h"

// The rectangle and size of the monitor that holds the window (the primary one for none).
wxRect GetMonitorRect(const wxWindow* window);
wxSize GetMonitorSize(const wxWindow* window);

class CFullScreenPreview : public wxDialog {
public:
    static constexpr int kTemplateId = 27250;
    static constexpr int kFadeMessage = CValueAnimator::kDefaultMessage;

    // shiftMode -1 reads the Shift key now; 0 or 1 set it. `clock` drives the fades (tests).
    explicit CFullScreenPreview(wxWindow* parent, int shiftMode = -1, CValueAnimator::Clock clock = {});
    ~CFullScreenPreview() override;

    // Takes the image (16 bits per channel shown through their high bytes), runs the dialog
    // modally over the parent's monitor and returns its result.
    int ShowImage(const CDIBPtr& image);

    // The picture as a paint draws it into `dc` of the client's size.
    void PaintInto(wxDC& dc);
    wxRect GetImageRect() const;
    const CFullScreenFade& GetFade() const { return *m_fade; }
    bool IsFading() const { return m_animator.IsRunning(); }

private:
    void OnFadeStep(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnPaintEvent(wxPaintEvent& event);
    void StartFadeOut(bool autoRepeat);
    void Start(const FadePlan& plan);

    wxWindow* m_parent;
    CDIBPtr m_image;
    WxValueAnimator m_animator;
    double m_darkness = 255;
    int m_shiftMode = 0;
    std::unique_ptr<CFullScreenFade> m_fade;
};

// The edit manager's full-screen preview: a black backdrop over the parent's monitor, the
// dialog over it with the image, both gone when it ends.
int RunFullScreenPreview(wxWindow* parent, const CDIBPtr& image);
