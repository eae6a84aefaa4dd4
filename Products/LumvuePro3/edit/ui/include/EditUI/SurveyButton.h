// The survey button of the preview bar and the view tabs, and the survey window it holds open: a
// press tells the parent (1025), which opens the window under the cursor over the whole image;
// while the button is held its moves go on to the window, which scrolls the views with them; the
// release tells the parent (1026), which closes it. The filter host dialog uses the button as it is.
#pragma once

#include <wx/popupwin.h>
#include <wx/weakref.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "Edit/EditViewArithmetic.h"
#include "ImageLib/DIB.h"

class CEditDIBView;
using CEditSlotView = CEditDIBView;  // as EditUI/EditSlotView.h names it

// The button's notifications to its parent, and the survey window's "drag step" that follows each
// forwarded move (CControlEvent ids; First() 0, Second() 1).
inline constexpr int kSurveyOpenMessage = 0x0400 + 1;
inline constexpr int kSurveyCloseMessage = 0x0400 + 2;
inline constexpr int kSurveyDragMessage = 0x0400 + 28;

// What a survey button keeps for the window it drives, whichever button face it has: the survey
// point the press stands for, the press point and the window. Its handlers run before the
// button's own, so that a press is recorded and told before the button's capture and repaint.
class CSurveyButtonLink {
public:
    virtual ~CSurveyButtonLink() = default;
    // The window that gets the moves while it is shown; the parent sets it when it opens it.
    void SetSurveyWindow(wxWindow* window) { m_survey = window; }
    wxWindow* GetSurveyWindow() const { return m_survey.get(); }
    // The survey point that the press stands for; MoveBy shifts it.
    void SetOrigin(POINT origin) { m_origin = origin; }
    void MoveBy(int dx, int dy) { m_origin.x += dx, m_origin.y += dy; }
    POINT GetOrigin() const { return m_origin; }
    POINT GetPressPoint() const { return m_press; }

protected:
    // Called once the button window exists.
    void BindSurveyHandlers(wxWindow* button);

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);

    wxWindow* m_button = nullptr;
    POINT m_origin{}, m_press{};
    wxWeakRef<wxWindow> m_survey;
};

class CSurveyButton : public CVykButtonST, public CSurveyButtonLink {
public:
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, DWORD buttonStyle = BS_PUSHBUTTON);
};

// The survey window of the edit views: the image at most 200 pixels on its larger side with the
// views' visible part framed. A move it is given scrolls the view (and its linked view) so that
// the point stands for the visible part as its offset says.
class CEditSurveyWindow : public wxPopupWindow {
public:
    static constexpr int kSide = 200;

    explicit CEditSurveyWindow(wxWindow* owner);
    // The view it scrolls, its image, and the size of the window the views fill.
    void SetView(CEditSlotView* view, const CDIBPtr& picture, wxSize area);
    // Places itself so that the offset of the visible part lies under the screen point, kept on
    // the screen, shows, and gives the button itself and the offset.
    void OpenAt(wxPoint screen, CSurveyButtonLink& button);
    SurveyView Geometry() const;
    // The visible part's frame in the window.
    wxRect Frame() const;
    int GetPaintCount() const { return m_paints; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);

    CEditSlotView* m_view = nullptr;
    wxSize m_area;
    int m_imageWidth = 0, m_imageHeight = 0;
    wxBitmap m_picture;
    int m_paints = 0;
};
