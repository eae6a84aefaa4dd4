/*
 * Shows a before view and an after view one above the other, with buttons that drive one zoom for
 * both. Button clicks, SetZoomLevel and Fit all settle on an index into the zoom table, kept in
 * m_level, and ApplyZoomLevel turns it into a ratio for the two views. m_fit remembers that the
 * level came from fitting, so that a resize fits again. Create has to come first, since the other
 * methods use the views and buttons untested. The survey window is made on demand from the before
 * image and destroyed when its button asks for closing.
 */
#include "EditUI/EditPreviewBar.h"

#include <wx/settings.h>
#include <wx/utils.h>

#include "Edit/EditViewArithmetic.h"
#include "Edit/ZoomLevels.h"
#include "EditManager/EditMgr.h"
#include "EditUI/EditSlotView.h"
#include "EditUI/EditThemedControls.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/BitDepth.h"

namespace {
constexpr unsigned kBeforeCaption = 26814, kAfterCaption = 26713;
constexpr int kZoomInIcon = 26102, kZoomOutIcon = 26103, kSurveyIcon = 26105, kFitIcon = 26112, kActualSizeIcon = 26133;
constexpr int kButtonRow = 20;

// A RECT holds edges while SetSize wants a width and height: left 10 and right 30 give a width of
// 20.
void Place(wxWindow* window, const RECT& r) { window->SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top); }
}  // namespace

// The survey window is a child: it goes with the window.
CEditPreviewBar::~CEditPreviewBar() = default;

bool CEditPreviewBar::Create(wxWindow* parent) {
    if (!wxWindow::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN, "EditPreviewBar")) return false;
    m_upper = MakeEditSlotView(this, wxID_ANY, "Before");
    m_lower = MakeEditSlotView(this, wxID_ANY, "After");
    if (!m_upper->GetHandle() || !m_lower->GetHandle()) return false;
    m_upper->SetCaptionText(LoadResourceString(nullptr, kBeforeCaption));
    m_lower->SetCaptionText(LoadResourceString(nullptr, kAfterCaption));
    m_upper->ShowCaptionFlag(TRUE);
    m_lower->ShowCaptionFlag(TRUE);
    // Each view is given the other, so both must exist before either link is made.
    m_upper->SetLinkedView(m_lower);
    m_lower->SetLinkedView(m_upper);

    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // The button type is deduced, so Create is called on the real class and the survey button
    // comes back as a CSurveyButton, not as its base. Every button gets an empty tooltip id and a
    // 16 by 16 icon.
    auto make = [&](auto* button, int id, int icon, DWORD style, const wxString& text) {
        button->Create(this, id, text, wxDefaultPosition, wxSize(20, kButtonRow), style);
        ApplyThemeToIconButton(button, icon, 0, false, 16, 16);
        button->SetFont(font);
        return button;
    };
    m_survey = make(new CSurveyButton, kSurveyId, kSurveyIcon, BS_PUSHBUTTON, "<>");
    m_zoomIn = make(new CVykButtonST, kZoomInId, kZoomInIcon, BS_PUSHBUTTON, wxEmptyString);
    m_zoomOut = make(new CVykButtonST, kZoomOutId, kZoomOutIcon, BS_PUSHBUTTON, wxEmptyString);
    // This button and the fit button carry a check, which OnButton reads to tell switching on from
    // switching off.
    m_actualSize = make(new CVykButtonST, kActualSizeId, kActualSizeIcon, BS_CHECKBOX, wxEmptyString);
    m_fitButton = make(new CVykButtonST, kFitId, kFitIcon, BS_CHECKBOX, wxEmptyString);
    SetChecks(false, false);

    // Bound last, because Layout places every view and button and then applies the zoom.
    Bind(wxEVT_SIZE, &CEditPreviewBar::Layout, this);
    Bind(wxEVT_BUTTON, &CEditPreviewBar::OnButton, this);
    Bind(EVT_CONTROL_NOTIFY, &CEditPreviewBar::OnControl, this);
    Bind(wxEVT_SET_CURSOR, &CEditPreviewBar::OnSetCursor, this);
    // The views' cursor requests reach the bar: a scrollable view shows the hand.
    for (CEditSlotView* view : {m_upper, m_lower}) view->Bind(wxEVT_SET_CURSOR, &CEditPreviewBar::OnSetCursor, this);
    return true;
}

// Gives null for an id that is none of the five buttons, so callers have to test the result.
CVykButtonST* CEditPreviewBar::Button(int id) const {
    switch (id) {
        case kSurveyId: return m_survey;
        case kZoomInId: return m_zoomIn;
        case kZoomOutId: return m_zoomOut;
        case kActualSizeId: return m_actualSize;
        case kFitId: return m_fitButton;
        default: return nullptr;
    }
}

void CEditPreviewBar::SetHighQualityZoomOut(BOOL on) {
    m_upper->SetHighQualityZoomOut(on);
    m_lower->SetHighQualityZoomOut(on);
}

BOOL CEditPreviewBar::SetBeforeImage(CDIBPtr image) {
    CDIBPtr shown = image;
    if (!image.IsNull()) {
        const int bits = image->GetBitCount();
        // Deep images are brought down to 24 bits for display: 48 bits goes through the colour
        // conversion, 16 through the grey one, and 24 or 8 is shown as it came. If a conversion
        // yields nothing, the original image is used.
        CDIBPtr converted = bits >= 48 ? ConvertImage48To24(image) : bits == 16 ? ConvertGray16To24(image) : CDIBPtr();
        if (!converted.IsNull()) shown = converted;
    }
    // The displayed version is kept, not the one passed in, as OpenSurvey hands it to the survey
    // window. A null image is stored too, which makes OpenSurvey do nothing.
    m_before = shown;
    m_upper->SetImage(shown, TRUE);
    return TRUE;
}

BOOL CEditPreviewBar::SetAfterImage(CDIBPtr image) {
    m_lower->SetImage(image, TRUE);
    return TRUE;
}

void CEditPreviewBar::SetChecks(bool actualSize, bool fit) {
    m_actualSize->SetCheck(actualSize ? 1 : 0);
    m_fitButton->SetCheck(fit ? 1 : 0);
}

// Takes an outside zoom choice, which may mean fit instead of a level. Both checks are cleared
// first, so at most one of them is set afterwards.
void CEditPreviewBar::SetZoomLevel(int index) {
    SetChecks(false, false);
    const PreviewZoomChoice choice = ChoosePreviewZoom(index);
    if (choice.fit) {
        m_fitButton->SetCheck(1);
        Fit();
        return;
    }
    // Without this the next resize would replace the chosen level with a fitted one.
    m_fit = false;
    m_level = choice.level;
    if (choice.actualSizeChecked) m_actualSize->SetCheck(1);
    ApplyZoomLevel();
}

// The common end of every zoom change. m_level must already be a valid table index. Both views get
// the same ratio, and the manager, if there is one, is then asked for a preview to go with it.
void CEditPreviewBar::ApplyZoomLevel() {
    const ZoomLevel level = ::GetZoomLevel(m_level);
    m_upper->SetZoomLevel(level.num, level.den, FALSE);
    m_lower->SetZoomLevel(level.num, level.den, FALSE);
    if (m_manager) m_manager->RequestPreview(0, 1, 0, 0);
    m_lower->Refresh(false);
}

void CEditPreviewBar::Fit() {
    // Set before the level is known: when no level can be found, the zoom stays as it is but a
    // later resize tries again.
    m_fit = true;
    // Only the upper view is measured, and its level is used for both.
    const wxSize client = m_upper->GetClientSize();
    const int level = PreviewFitZoomLevel(m_upper->GetImageWidth(), m_upper->GetImageHeight(), client.x, client.y);
    if (level < 0) return;
    m_level = level;
    ApplyZoomLevel();
    // The fitted level may happen to be the actual-size one, but the button stays unchecked
    // because the level was not chosen through it.
    m_actualSize->SetCheck(0);
}

void CEditPreviewBar::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
        case kZoomInId:
        case kZoomOutId:
            // At the ends the level stays, but the fit and both checks still go.
            if (event.GetId() == kZoomInId && m_level < kZoomLevelCount - 1) ++m_level;
            // Level 0 is the lowest and kZoomLevelCount - 1 the highest, so at 0 a further click
            // applies level 0 again.
            if (event.GetId() == kZoomOutId && m_level > 0) --m_level;
            m_fit = false;
            ApplyZoomLevel();
            SetChecks(false, false);
            break;
        case kActualSizeId:
            // Only the click that turns the check on changes the zoom. Turning it off leaves the
            // level where it was.
            if (!m_actualSize->GetCheck()) break;
            m_level = kActualSizeZoomLevel;
            m_fit = false;
            ApplyZoomLevel();
            m_fitButton->SetCheck(0);
            break;
        case kFitId:
            if (m_fitButton->GetCheck()) Fit();
            break;
        default: event.Skip(); break;
    }
}

// Places every child from the computed layout, then brings the zoom up to date with the new sizes.
void CEditPreviewBar::Layout(wxSizeEvent& event) {
    const wxSize size = GetClientSize();
    const PreviewBarLayout layout = LayoutPreviewBar(size.x, size.y);
    Place(m_upper, layout.upper);
    Place(m_lower, layout.lower);
    Place(m_zoomIn, layout.zoomIn);
    Place(m_zoomOut, layout.zoomOut);
    Place(m_actualSize, layout.actualSize);
    Place(m_fitButton, layout.fit);
    Place(m_survey, layout.survey);
    ApplyZoomLevel();
    m_upper->Refresh(false);
    m_lower->Refresh(false);
    // Has to follow the placing, because Fit reads the client size of the upper view. Outside fit
    // mode the level applied above simply stays.
    if (m_fit) Fit();
    event.Skip();
}

void CEditPreviewBar::OnSetCursor(wxSetCursorEvent& event) {
    // Events come from the bar itself as well as from the views. For the bar the cast gives null,
    // and the event is skipped to the default handling.
    auto* view = dynamic_cast<CEditSlotView*>(static_cast<wxWindow*>(event.GetEventObject()));
    if ((view == m_upper || view == m_lower) && view->IsScrollable()) {
        event.SetCursor(wxCursor(wxCURSOR_HAND));
        return;
    }
    event.Skip();
}

void CEditPreviewBar::OnControl(CControlEvent& event) {
    if (event.Message() == kSurveyOpenMessage)
        OpenSurvey();
    else if (event.Message() == kSurveyCloseMessage)
        CloseSurvey();
    else
        event.Skip();
}

void CEditPreviewBar::OpenSurvey() {
    // With no before image there is nothing to survey, and no window is made.
    if (m_before.IsNull()) return;
    // An open survey window is used again, so the bar never has more than one.
    if (!m_surveyWindow) m_surveyWindow = new CEditSurveyWindow(this);
    m_surveyWindow->SetView(m_upper, m_before, GetClientSize());
    m_surveyWindow->OpenAt(wxGetMousePosition(), *m_survey);
}

void CEditPreviewBar::CloseSurvey() {
    if (!m_surveyWindow) return;
    // The button drops its pointer before the window is destroyed, otherwise it would be left
    // holding a dead one. Clearing the member afterwards lets OpenSurvey make a new window and
    // turns a second close into a no-op.
    m_survey->SetSurveyWindow(nullptr);
    m_surveyWindow->Destroy();
    m_surveyWindow = nullptr;
    Refresh(false);
}
