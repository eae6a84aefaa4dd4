#include "EditUI/BatchViewTabManager.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include "ControlsUI/ZoomSlider.h"
#include "Edit/EditViewArithmetic.h"
#include "EditUI/EditSlotView.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/TabCtrlSetColors.h"
#include "Foundation/BitmapHelpers.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"

wxDEFINE_EVENT(EVT_BATCH_ZOOM_STATIC_UPDATE, wxCommandEvent);

namespace {

constexpr unsigned kFirstCaption = 26710, kSecondCaption = 26711, kThirdCaption = 26712;
constexpr unsigned kFirstPrefix = 26981, kSecondPrefix = 26713, kThirdPrefix = 26982;
constexpr unsigned kZoomTextFormat = 27087;
constexpr int kButton = 20, kIcon = 16;
// The buttons' shading: effect, granularity and highlight, no colouring.
constexpr int kShadeEffect = 7, kShadeGranularity = 8, kShadeHighlight = 10;

wxString Text(unsigned id) { return wxString(LoadResourceString(nullptr, id)); }

std::wstring Prefix(BatchView view) {
    return Text(view == kBatchFirstView ? kFirstPrefix : view == kBatchSecondView ? kSecondPrefix : kThirdPrefix).ToStdWstring();
}

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

// ---------------------------------------------------------------- the two buttons

bool CPushButtonEx::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size,
                           DWORD buttonStyle) {
    if (!CShadeButtonST::Create(parent, id, label, pos, size, buttonStyle)) return false;
    // Bound after the button's own handlers, so that they run first: the switch comes before the
    // button's capture and repaint.
    Bind(wxEVT_LEFT_DOWN, &CPushButtonEx::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CPushButtonEx::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPushButtonEx::OnCaptureLost, this);
    return true;
}

void CPushButtonEx::OnLeftDown(wxMouseEvent& event) {
    if (m_owner && IsEnabled() && !m_held) {
        m_held = true;
        m_owner->SwitchCompared();
    }
    event.Skip();
}

void CPushButtonEx::OnLeftUp(wxMouseEvent& event) {
    SwitchBack();
    event.Skip();
}

void CPushButtonEx::OnCaptureLost(wxMouseCaptureLostEvent& event) {
    // The press ended elsewhere (another window took the pointer or the focus): the view that
    // was shown before comes back, as after a release.
    SwitchBack();
    event.Skip();
}

void CPushButtonEx::SwitchBack() {
    // Only a press of ours is undone: a release without one (the second click of a double click)
    // would leave the other view up.
    if (!m_held) return;
    m_held = false;
    if (m_owner) m_owner->SwitchCompared();
}

bool CSurveyButtonEx::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size,
                             DWORD buttonStyle) {
    if (!CShadeButtonST::Create(parent, id, label, pos, size, buttonStyle)) return false;
    BindSurveyHandlers(this);
    return true;
}

// ---------------------------------------------------------------- the window

// The navigator is a child popup: it goes with the window.
CBatchViewTabManager::~CBatchViewTabManager() = default;

bool CBatchViewTabManager::Create(wxWindow* parent, wxWindowID id, const wxString& name) {
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE, name))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, &CBatchViewTabManager::OnSize, this);
    Bind(wxEVT_PAINT, &CBatchViewTabManager::OnPaint, this);
    Bind(wxEVT_BUTTON, &CBatchViewTabManager::OnButton, this);
    Bind(EVT_CONTROL_NOTIFY, &CBatchViewTabManager::OnControl, this);
    Bind(EVT_BATCH_ZOOM_STATIC_UPDATE, &CBatchViewTabManager::OnZoomStaticUpdate, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CBatchViewTabManager::OnSysColours, this);
    return true;
}

namespace {

// A 20-pixel shaded icon button; made by its own class's Create, which binds its handlers.
template <class Button>
Button* MakeButton(wxWindow* parent, int id, int icon, bool enabled) {
    auto* button = new Button;
    button->Create(parent, id, wxEmptyString, wxDefaultPosition, wxSize(kButton, kButton), BS_PUSHBUTTON);
    button->SetIcon(icon, kIcon, kIcon);
    button->SetShade(kShadeEffect, kShadeGranularity, kShadeHighlight);
    button->Enable(enabled);
    return button;
}

}  // namespace

void CBatchViewTabManager::CreateControls(int zoomControls, int sliderMin, int sliderMax, int sliderPos) {
    m_zoomControls = zoomControls != 0;
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_tabs = new CTabCtrlSetColors(this, kTabStripId);
    m_tabs->SetFont(font);
    m_tabs->Bind(EVT_TAB_SELCHANGE, &CBatchViewTabManager::OnTabChanged, this);
    m_tabs->Bind(wxEVT_KEY_DOWN, &CBatchViewTabManager::OnTabKey, this);

    if (m_zoomControls) {
        m_zoomText = new wxStaticText(this, kZoomTextId, wxString::Format(Text(kZoomTextFormat), 0));
        m_zoomText->SetFont(font);
        // The slider's own value display is off: the zoom text shows the percentage.
        m_zoomSlider = new CZoomSlider;
        m_zoomSlider->SetShowList(false);
        m_zoomSlider->SetRange(sliderMin, sliderMax, sliderPos);
        const wxSize preferred = m_zoomSlider->GetPreferredSize();
        m_zoomSlider->Create(this, kZoomSliderId, wxPoint(400, 0), wxSize(preferred.x, preferred.y - 10));
        m_zoomSlider->SetName("ThumbSizeCtrl");
        m_zoomSlider->SetPosition(m_zoomSlider->PosFromZoom(sliderPos));
        m_survey = MakeButton<CSurveyButtonEx>(this, kSurveyId, 26105, true);
        m_survey->Hide();
        m_stepLeft = MakeButton<CShadeButtonST>(this, kStepLeftId, 27093, false);
        m_stepRight = MakeButton<CShadeButtonST>(this, kStepRightId, 27094, false);
        m_actualSize = MakeButton<CShadeButtonST>(this, kActualSizeId, 26133, true);
        m_fit = MakeButton<CShadeButtonST>(this, kFitId, 26112, true);
        m_compare = MakeButton<CPushButtonEx>(this, kCompareId, 26108, true);
        m_compare->SetWindowStyleFlag(m_compare->GetWindowStyleFlag() | wxCLIP_SIBLINGS);
        m_compare->SetOwner(this);
        for (wxWindow* w : {static_cast<wxWindow*>(m_survey), static_cast<wxWindow*>(m_actualSize),
                            static_cast<wxWindow*>(m_fit), static_cast<wxWindow*>(m_compare)})
            w->SetFont(font);
    }

    for (BatchView view : {kBatchFirstView, kBatchSecondView, kBatchThirdView})
        m_tabs->InsertItem(m_positions.PositionOf(view), Prefix(view));
    m_third = MakeEditSlotView(this, wxID_ANY, "ThirdView");
    m_second = MakeEditSlotView(this, wxID_ANY, "SecondView");
    m_first = MakeEditSlotView(this, wxID_ANY, "FirstView");
    m_third->SetCaption(Text(kThirdCaption).ToStdWstring());
    m_second->SetCaption(Text(kSecondCaption).ToStdWstring());
    m_first->SetCaption(Text(kFirstCaption).ToStdWstring());
    m_current = m_third;
    m_tabs->SetCurSel(m_positions.third);

    for (wxWindow* child : GetChildren()) {
        const wxString tip = ToolTipFor(child->GetId());
        if (!tip.empty()) child->SetToolTip(tip);
    }
    ApplyColours();
    const wxSize client = GetClientSize();
    LayoutViews(0, 0, client.x, client.y);
    PlaceBottomRow();
}

wxString CBatchViewTabManager::ToolTipFor(int id) const {
    switch (id) {
        case kCompareId: return Text(26722);
        case kFitId: return Text(26974);
        case kActualSizeId: return Text(26972);
        case kSurveyId: return Text(26973);
        case kStepLeftId: return Text(27090);
        case kStepRightId: return Text(27091);
        case kZoomInId: return Text(26694);
        case kZoomOutId: return Text(26983);
        default: return wxString();
    }
}

void CBatchViewTabManager::ApplyColours() {
    const EditPanelColors& c = GetEditPanelColors();
    SetBackgroundColour(Colour(c.panelBack));
    if (m_zoomSlider) {
        m_zoomSlider->SetBackgroundColor(c.panelBack);
        m_zoomSlider->SetTrackFillColor(BlendColors(c.panelBack, RGB(255, 255, 255), 0.5));
        m_zoomSlider->SetTrackBorderColor(c.panelShadow);
    }
    if (m_zoomText) {
        m_zoomText->SetBackgroundColour(Colour(c.panelBack));
        m_zoomText->SetForegroundColour(Colour(c.panelText));
    }
}

void CBatchViewTabManager::OnSysColours(wxSysColourChangedEvent& event) {
    ApplyColours();
    Refresh();
    event.Skip();
}

void CBatchViewTabManager::OnPaint(wxPaintEvent&) {
    // Only the window's own background: the views paint themselves, and not while their owner
    // holds their painting off.
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(Colour(GetEditPanelColors().panelBack)));
    dc.Clear();
}

void CBatchViewTabManager::OnSize(wxSizeEvent& event) {
    const wxSize client = GetClientSize();
    LayoutViews(0, 0, client.x, client.y);
    PlaceBottomRow();
    event.Skip();
}

void CBatchViewTabManager::LayoutViews(int left, int top, int right, int bottom) {
    if (!m_current) return;
    const BatchViewsPlacement place = PlaceBatchViews(right - left, bottom - top, m_tabsShown);
    wxWindowUpdateLocker frozen(this);
    m_tabs->SetSize(place.strip.left, place.strip.top, place.strip.right - place.strip.left, place.strip.bottom - place.strip.top);
    m_tabs->Show(m_tabsShown);
    for (CEditDIBView* view : {m_first, m_second, m_third}) {
        view->SetSize(place.view.left, place.view.top, place.view.right - place.view.left, place.view.bottom - place.view.top);
        view->Show(view == m_current);
    }
    Refresh(false);
}

void CBatchViewTabManager::PlaceBottomRow() {
    if (!m_zoomControls || !m_zoomSlider || !m_survey) return;
    const BatchBottomRow row = PlaceBatchBottomRow(GetClientSize().y, m_zoomSlider->GetPreferredSize().x);
    m_compare->Move(row.compare.x, row.compare.y);
    m_zoomText->SetSize(row.zoomText.left, row.zoomText.top, row.zoomText.right - row.zoomText.left,
                        row.zoomText.bottom - row.zoomText.top);
    m_zoomSlider->SetSize(wxRect(wxPoint(row.slider.x, row.slider.y), m_zoomSlider->GetPreferredSize()));
    m_fit->Move(row.fit.x, row.fit.y);
    m_actualSize->Move(row.actualSize.x, row.actualSize.y);
    m_survey->Move(row.survey.x, row.survey.y);
    m_stepLeft->Move(row.stepLeft.x, row.stepLeft.y);
    m_stepRight->Move(row.stepRight.x, row.stepRight.y);
    NoteButtonPlaces();
}

void CBatchViewTabManager::NoteButtonPlaces() {
    // The program tests click the buttons where the test event log says they are on the frame.
    // Summed up the parents, so that a layout before the frame is on the screen counts too.
    wxWindow* top = wxGetTopLevelParent(this);
    if (!test_events::Enabled() || !top) return;
    const auto middle = [top](wxWindow* button) {
        wxPoint at = button->GetPosition() + wxPoint(button->GetSize().x / 2, button->GetSize().y / 2);
        for (wxWindow* w = button->GetParent(); w && w != top; w = w->GetParent()) at += w->GetPosition() + w->GetClientAreaOrigin();
        return at;
    };
    const wxPoint compare = middle(m_compare), right = middle(m_stepRight);
    test_events::Event("batch view tabs laid out")
        .Add("compareX", compare.x)
        .Add("compareY", compare.y)
        .Add("stepRightX", right.x)
        .Add("stepRightY", right.y);
}

CEditDIBView* CBatchViewTabManager::GetView(BatchView view) const {
    switch (view) {
        case kBatchFirstView: return m_first;
        case kBatchSecondView: return m_second;
        case kBatchThirdView: return m_third;
        default: return nullptr;
    }
}

BatchView CBatchViewTabManager::GetCurrentRole() const {
    return m_current == m_first ? kBatchFirstView : m_current == m_second ? kBatchSecondView
                              : m_current == m_third ? kBatchThirdView : kBatchNoView;
}

CShadeButtonST* CBatchViewTabManager::GetButton(int id) const {
    switch (id) {
        case kSurveyId: return m_survey;
        case kActualSizeId: return m_actualSize;
        case kFitId: return m_fit;
        case kStepLeftId: return m_stepLeft;
        case kStepRightId: return m_stepRight;
        case kCompareId: return m_compare;
        default: return nullptr;
    }
}

// ---- images and tabs

void CBatchViewTabManager::SetFirstImage(const CDIBPtr& image) {
    if (!m_first) return;
    m_first->SetImage(image, TRUE);
    m_imageWidth = image.IsNull() ? 0 : image->GetWidth();
    m_imageHeight = image.IsNull() ? 0 : image->GetHeight();
}

void CBatchViewTabManager::SetSecondImage(const CDIBPtr& image) {
    if (m_second) m_second->SetImage(image, TRUE);
}

void CBatchViewTabManager::SetThirdImage(const CDIBPtr& image) {
    if (m_third) m_third->SetImage(image, TRUE);
}

void CBatchViewTabManager::SetTabLabel(BatchView view, const std::wstring& label) {
    const int position = m_positions.PositionOf(view);
    if (m_tabs && position >= 0 && position < m_tabs->GetItemCount()) m_tabs->SetItemText(position, label);
}

void CBatchViewTabManager::SetFirstTabLabel(const std::wstring& name, bool noPrefix) {
    SetTabLabel(kBatchFirstView, BatchTabLabel(Prefix(kBatchFirstView), name, noPrefix));
}

void CBatchViewTabManager::SetSecondTabLabel(const std::wstring& name, bool noPrefix) {
    SetTabLabel(kBatchSecondView, BatchTabLabel(Prefix(kBatchSecondView), name, noPrefix));
}

void CBatchViewTabManager::KeepTab(BatchView view, int keep) {
    if (!m_tabs) return;
    const int position = m_positions.PositionOf(view);
    if (position < 0) return;
    // The tabs stand in the views' order: a position beyond the strip's end has no tab.
    const bool there = position < m_tabs->GetItemCount();
    if (keep) {
        if (there) m_tabs->SetItemText(position, Prefix(view));
        else m_tabs->InsertItem(m_tabs->GetItemCount(), Prefix(view));
    } else if (there) {
        m_tabs->DeleteItem(position);
    }
}

void CBatchViewTabManager::KeepThirdTab(int keep) { KeepTab(kBatchThirdView, keep); }

void CBatchViewTabManager::KeepSecondTab(int keep) { KeepTab(kBatchSecondView, keep); }

void CBatchViewTabManager::KeepFirstTab(int keep) {
    if (!m_tabs) return;
    const bool present = m_positions.first == 0;
    if (keep) {
        if (present) m_tabs->SetItemText(0, Prefix(kBatchFirstView));
        else m_tabs->InsertItem(0, Prefix(kBatchFirstView));
        m_positions.SetFirstTabPresent(true);
        return;
    }
    if (present && m_tabs->GetItemCount() > 0) m_tabs->DeleteItem(0);
    m_positions.SetFirstTabPresent(false);
    const wxSize client = GetClientSize();
    LayoutViews(0, 0, client.x, client.y);
}

void CBatchViewTabManager::SetTwoTabMode() {
    if (!m_tabs || m_tabs->GetItemCount() == 2) return;
    m_positions.SetFirstTabPresent(true);
    m_tabs->DeleteAllItems();
    m_tabs->InsertItem(m_positions.first, Prefix(kBatchFirstView));
    m_tabs->InsertItem(m_positions.second, Prefix(kBatchSecondView));
    m_tabs->SetCurSel(m_positions.second);
    SelectTab(m_positions.second, TRUE);
}

void CBatchViewTabManager::SetOneTabMode() {
    if (!m_tabs || m_tabs->GetItemCount() == 1) return;
    m_positions.SetFirstTabPresent(true);
    m_tabs->DeleteAllItems();
    m_tabs->InsertItem(0, Prefix(kBatchFirstView));
    m_tabs->SetCurSel(0);
    SelectTab(0, TRUE);
}

void CBatchViewTabManager::SelectTab(int index, int force) {
    if (!m_tabs || !m_current) return;
    if (index == m_tabs->GetCurSel() && !force) return;
    // A position no view has (the first view's while its tab is removed) leaves everything as it
    // was: the strip, the main window and the view shown.
    CEditDIBView* next = GetView(m_positions.ViewAt(index));
    if (!next) return;
    int num = 100, den = 100;
    m_current->GetZoom(&num, &den);
    const POINT scroll = m_current->GetScrollPosition();
    m_tabs->SetCurSel(index);
    if (m_notifyMain)
        if (wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr) {
            CControlEvent changed(kBatchViewTabChangedMessage, this);
            changed.WithInts(m_previousTab, index);
            wxPostEvent(main, changed);
        }
    m_previousTab = index;
    m_current = next;
    for (CEditDIBView* view : {m_first, m_second, m_third}) view->Hide();

    int viewNum = 100, viewDen = 100;
    m_current->GetZoom(&viewNum, &viewDen);
    const BatchSwitchZoom zoom = ZoomForTabSwitch(m_zoomMode, m_sliderReportsZoom, num, den, viewNum, viewDen);
    switch (zoom.kind) {
        case BatchSwitchZoom::kFit: ZoomToFit(); break;
        case BatchSwitchZoom::kActualSize: ZoomActualSize(); break;
        case BatchSwitchZoom::kCopy: m_current->SetZoomWithPreview(zoom.num, zoom.den, FALSE); break;
        case BatchSwitchZoom::kKeep: break;
    }
    const POINT now = m_current->GetScrollPosition();
    m_current->ScrollByUnlinked(scroll.x - now.x, scroll.y - now.y, FALSE);
    m_current->Show();
    test_events::Event("batch view tab").Add("tab", index).Add("view", int(GetCurrentRole())).Add("percent", GetZoomPercent());
}

void CBatchViewTabManager::SwitchCompared() {
    if (!m_tabs) return;
    const int selected = m_tabs->GetCurSel();
    const int target = CompareTargetTab(m_positions, selected);
    if (target != selected) SelectTab(target, TRUE);
}

void CBatchViewTabManager::OnTabChanged(wxCommandEvent& event) {
    SelectTab(m_tabs->GetCurSel(), TRUE);
    event.Skip();
}

void CBatchViewTabManager::OnTabKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key != WXK_LEFT && key != WXK_RIGHT) {
        event.Skip();
        return;
    }
    SelectTab(TabAfterArrowKey(m_tabs->GetCurSel(), m_tabs->GetItemCount(), key == WXK_RIGHT), TRUE);
}

void CBatchViewTabManager::ShowTabs(int show) {
    m_tabsShown = show != 0;
    if (m_tabs) m_tabs->Show(m_tabsShown);
    const wxSize client = GetClientSize();
    LayoutViews(0, 0, client.x, client.y);
}

void CBatchViewTabManager::ShowZoomGroup(int show) {
    for (wxWindow* w : {static_cast<wxWindow*>(m_zoomText), static_cast<wxWindow*>(m_zoomSlider), static_cast<wxWindow*>(m_fit),
                        static_cast<wxWindow*>(m_actualSize), static_cast<wxWindow*>(m_survey)})
        if (w) w->Show(show != 0);
}

void CBatchViewTabManager::EnableZoomGroup(int enable) {
    for (wxWindow* w : {static_cast<wxWindow*>(m_zoomText), static_cast<wxWindow*>(m_zoomSlider), static_cast<wxWindow*>(m_fit),
                        static_cast<wxWindow*>(m_actualSize), static_cast<wxWindow*>(m_survey)})
        if (w) w->Enable(enable != 0);
}

void CBatchViewTabManager::EnableCompareButton(int enable) {
    if (m_compare) m_compare->Enable(enable != 0);
}

void CBatchViewTabManager::EnableStepLeft(int enable) {
    if (m_stepLeft) m_stepLeft->Enable(enable != 0);
}

void CBatchViewTabManager::EnableStepRight(int enable) {
    if (m_stepRight) m_stepRight->Enable(enable != 0);
}

void CBatchViewTabManager::SetEnlargedDrawing(int on) {
    for (CEditDIBView* view : {m_first, m_second, m_third})
        if (view) view->SetHighQualityZoomOut(on);
}

// ---- zoom

void CBatchViewTabManager::SetZoom(int num, int den, int notify) {
    if (!m_first || num <= 0 || den <= 0) return;
    if (ZoomReachesViews(m_sliderReportsZoom, num, den)) {
        m_first->SetZoomWithPreview(num, den, notify);
        m_second->SetZoomWithPreview(num, den, notify);
    }
    if (m_zoomControls) wxQueueEvent(this, new wxCommandEvent(EVT_BATCH_ZOOM_STATIC_UPDATE));
}

int CBatchViewTabManager::GetZoomPercent() const {
    if (m_sliderReportsZoom) return m_zoomSlider ? m_zoomSlider->GetZoom() : 100;
    if (!m_current) return 100;
    int num = 100, den = 100;
    m_current->GetZoom(&num, &den);
    return ZoomPercent(num, den);
}

int CBatchViewTabManager::GetFitPercent(int imageWidth, int imageHeight) const {
    if (imageWidth < 0 || imageHeight < 0 || !m_zoomControls || !m_zoomSlider || !m_current) return 100;
    BatchFitArea area;
    const wxSize client = m_current->GetClientSize();
    area.clientWidth = client.x, area.clientHeight = client.y;
    // A bar that shows takes its room from the client; the fitted image needs none.
    area.verticalBar = m_current->GetScrollRange(wxVERTICAL) > m_current->GetScrollThumb(wxVERTICAL);
    area.horizontalBar = m_current->GetScrollRange(wxHORIZONTAL) > m_current->GetScrollThumb(wxHORIZONTAL);
    area.barWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_current);
    area.barHeight = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, m_current);
    return BatchFitPercent(area, imageWidth, imageHeight);
}

void CBatchViewTabManager::ZoomToFit() {
    if (!m_zoomControls || !m_zoomSlider) return;
    m_zoomMode = BatchZoomMode::kFit;
    const int percent = GetFitPercent(m_imageWidth, m_imageHeight);
    m_zoomSlider->SetPosition(m_zoomSlider->PosFromZoom(percent));
    SetZoom(percent, 100, 1);
}

void CBatchViewTabManager::ZoomActualSize() {
    if (!m_zoomControls || !m_zoomSlider) return;
    m_zoomMode = BatchZoomMode::kActualSize;
    m_zoomSlider->SetPosition(m_zoomSlider->PosFromZoom(100));
    SetZoom(100, 100, 1);
}

void CBatchViewTabManager::OnZoomStaticUpdate(wxCommandEvent&) {
    if (!m_zoomControls || !m_zoomText) return;
    m_zoomText->SetLabel(wxString::Format(Text(kZoomTextFormat), GetZoomPercent()));
    test_events::Event("batch view zoom").Add("percent", GetZoomPercent());
}

// ---- commands and notices

void CBatchViewTabManager::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
        case kActualSizeId: ZoomActualSize(); return;
        case kFitId: ZoomToFit(); return;
        case kStepLeftId:
        case kStepRightId: {
            CControlEvent step(event.GetId() == kStepLeftId ? kBatchStepLeftMessage : kBatchStepRightMessage, this);
            if (wxWindow* owner = GetParent()) wxPostEvent(owner, step);
            return;
        }
        case kSurveyId:
        case kCompareId: return;  // their press and release did the work
        default: event.Skip(); return;
    }
}

void CBatchViewTabManager::OnControl(CControlEvent& event) {
    if (!m_zoomControls) {
        event.Skip();
        return;
    }
    wxWindow* sender = event.Sender();
    if (sender == m_survey && m_survey) {
        if (event.Message() == kSurveyOpenMessage) OpenSurvey();
        else if (event.Message() == kSurveyCloseMessage) CloseSurvey();
        return;
    }
    if (sender == m_zoomSlider && m_zoomSlider && event.Message() == CZoomSlider::kChangedMessage) {
        m_zoomMode = BatchZoomMode::kManual;
        SetZoom(m_zoomSlider->GetZoom(), 100, 1);
        return;
    }
    event.Skip();
}

void CBatchViewTabManager::OpenSurvey() {
    if (!m_zoomControls || !m_current || m_current->GetImage().IsNull()) return;
    if (!m_surveyWindow) m_surveyWindow = new CEditSurveyWindow(this);
    // The tab window's own client stands for the visible part, as the views fill it.
    m_surveyWindow->SetView(m_current, m_current->GetImage(), GetClientSize());
    m_surveyWindow->OpenAt(wxGetMousePosition(), *m_survey);
    test_events::Event("batch survey").Add("open", 1);
}

void CBatchViewTabManager::CloseSurvey() {
    if (!m_surveyWindow) return;
    m_survey->SetSurveyWindow(nullptr);
    m_surveyWindow->Destroy();
    m_surveyWindow = nullptr;
    if (wxWindow* parent = GetParent()) parent->SetFocus();
    test_events::Event("batch survey").Add("open", 0);
}
