/*
 * Stacks three image views in one place, with m_current the one shown, above a row of compare,
 * tool and zoom controls and below an optional blend bar. The hidden tab control records the
 * choice; its positions shift when the original's tab goes, so the code turns them into view codes
 * 0, 1 and 2. Create must run before CreateControls, which makes the children. OnCommand and
 * OnControl receive their events and change the zoom here or pass the request to m_host. A switch
 * of view carries zoom and scroll position over, and LayoutViewTabs places the children.
 */
#include "EditUI/ViewTabManager.h"

#include <algorithm>
#include <cmath>

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/tooltip.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "EditUI/TabCtrlSetColors.h"
#include "EditUI/ViewToolInfo.h"
#include "ControlsUI/ZoomSlider.h"
#include "Edit/EditViewArithmetic.h"
#include "Edit/FilterCB.h"
#include "Edit/ViewTabIndex.h"
#include "EditUI/EditSlotView.h"
#include "EditUI/EditThemedControls.h"
#include "Foundation/BitmapHelpers.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "ImageLib/DIBManager.h"
#include "Viewer/HostCallbacks.h"

// OnCommand hands the host the list position, which is the position in this table, so reordering
// it changes what a choice stands for.
const unsigned CViewTabManager::kBlendModeStrings[kBlendModeCount] = {26994, 26077, 26078, 26079, 26080, 26081, 26082, 26083,
                                                                      26084, 26085, 26086, 26795, 26796, 26933, 26087, 26088};

namespace {

constexpr unsigned kOriginalName = 26710, kEditedName = 26711, kThirdName = 26712, kAfterText = 26713;
constexpr unsigned kEditedNotApplied = 27070, kThirdLabel = 26603;
constexpr unsigned kCompareLabel = 27413, kDevelopCompareLabel = 27414, kThreeTabCompareLabel = 27415;
constexpr unsigned kCompareTip = 26722, kToolTip = 26126, kFeatherLabelTip = 26144, kShowFeather = 26145, kFeather = 26146;
constexpr unsigned kBlendLabel = 26147, kEdgeLabel = 26148, kOpacityCaption = 26906, kFeatherCaption = 26957;
constexpr int kWideSlider = 222, kNarrowSlider = 105, kSliderHeight = 30, kWideLayout = 33, kNarrowLayout = 34;
constexpr int kButton = 20, kIcon = 16;

wxString Text(unsigned id) { return wxString(LoadResourceString(nullptr, id)); }

CDIBPtr CopyOf(const CDIBPtr& image) { return image.IsNull() ? CDIBPtr() : GetDIBManager()->CopyDIB(image); }

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Measures in the default GUI font, the one OnPaint and the measured controls use; another font
// would make the reserved widths wrong.
int TextWidth(wxWindow* window, const wxString& text) {
    wxClientDC dc(window);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    return dc.GetTextExtent(text).x;
}

}  // namespace

// The survey window is a child: it goes with the window.
CViewTabManager::~CViewTabManager() = default;

bool CViewTabManager::Create(wxWindow* parent, wxWindowID id) {
    if (!wxWindow::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE,
                          "ViewTabManager"))
        return false;
    // wxAutoBufferedPaintDC in OnPaint requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, &CViewTabManager::OnSize, this);
    Bind(wxEVT_PAINT, &CViewTabManager::OnPaint, this);
    Bind(wxEVT_BUTTON, &CViewTabManager::OnCommand, this);
    Bind(wxEVT_MENU, &CViewTabManager::OnCommand, this);
    Bind(wxEVT_COMBOBOX, &CViewTabManager::OnCommand, this);
    Bind(EVT_CONTROL_NOTIFY, &CViewTabManager::OnControl, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CViewTabManager::OnSysColours, this);
    return true;
}

CVykButtonST* CViewTabManager::MakeIconButton(int id, int icon, DWORD style) {
    CVykButtonST* button = nullptr;
    // CreateControls casts the button made for this id to CSurveyButton, so this branch has to
    // keep making that type.
    if (id == kSurveyId) {
        auto* survey = new CSurveyButton;
        survey->Create(this, id, wxEmptyString, wxDefaultPosition, wxSize(kButton, kButton), style);
        button = survey;
    } else {
        button = new CVykButtonST;
        button->Create(this, id, wxEmptyString, wxDefaultPosition, wxSize(kButton, kButton), style);
    }
    ApplyThemeToIconButton(button, icon, 0, true, kIcon, kIcon);
    return button;
}

void CViewTabManager::CreateControls(int withBar) {
    // Without the bar the zoom and blend controls are not made, so code that uses them has to
    // check m_barControls or the pointer first.
    m_barControls = withBar != 0;
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // The tips stay 30 s (GTK wraps long tips at its own width).
    wxToolTip::SetAutoPop(kTipMs);

    m_compare = new CVykButtonST;
    m_compare->Create(this, kCompareId, Text(kCompareLabel), wxDefaultPosition, wxSize(100, kButton));
    m_compare->SetFont(font);
    ApplyThemeToToggleButton(m_compare, kToggleButtonMessage, kCompareTip);
    m_toolButton = MakeIconButton(kToolButtonId, kToolButtonId, BS_PUSHBUTTON);
    m_toolButton->SetTooltipText(UINT(kToolTip));
    m_toolInfo = new CViewToolInfo;
    m_toolInfo->Create(this, kToolInfoId, wxDefaultPosition, wxSize(200, 16));
    m_toolInfo->SetFont(font);
    m_tabs = new CTabCtrlSetColors(this, kTabControlId);
    m_tabs->Hide();  // the compare button and the viewer's commands switch; the tabs only record
    m_tabs->Bind(EVT_TAB_SELCHANGE, &CViewTabManager::OnTabChanged, this);
    m_tabs->Bind(wxEVT_KEY_DOWN, &CViewTabManager::OnTabKey, this);
    m_split = new CVykButtonST;
    m_split->Create(this, kSplitId, wxEmptyString, wxPoint(488, 0), wxSize(kButton, kButton), BS_CHECKBOX);
    ApplyThemeToTwoIconButton(m_split, 27426, 27427, 0, kIcon, kIcon, kIcon, kIcon);
    m_split->Show(m_splitShown);

    if (m_barControls) {
        m_zoomSlider = new CZoomSlider;
        m_zoomSlider->SetRange(2, 10000, 100);
        m_zoomSlider->SetLogarithmic(true);
        m_zoomSlider->Create(this, kZoomSliderId, wxPoint(400, 0), wxSize(150, 30));
        m_zoomSlider->SetName("ThumbSizeCtrl");
        // LayoutViewTabs places the controls to the left of the slider by its real width, so it
        // takes its preferred size here.
        m_zoomSlider->SetSize(m_zoomSlider->GetPreferredSize());
        m_survey = static_cast<CSurveyButton*>(MakeIconButton(kSurveyId, 26105, BS_PUSHBUTTON));
        m_actualSize = MakeIconButton(kActualSizeId, 26133, BS_PUSHBUTTON);
        m_fit = MakeIconButton(kFitId, 26112, BS_PUSHBUTTON);
        m_featherToggle = MakeIconButton(kFeatherToggleId, 27270, BS_CHECKBOX);
        m_featherEdge = MakeIconButton(kFeatherEdgeId, 27434, BS_PUSHBUTTON);
        m_featherLabel = new CVykButtonST;
        m_featherLabel->Create(this, kFeatherLabelId, Text(kShowFeather), wxDefaultPosition, wxSize(60, kButton));
        m_featherLabel->SetFont(font);
        ApplyThemeToToggleButton(m_featherLabel, 0, kFeatherLabelTip);
        m_viewOption = MakeIconButton(kViewOptionId, 27271, BS_CHECKBOX);
        for (wxWindow* w : {static_cast<wxWindow*>(m_survey), static_cast<wxWindow*>(m_actualSize), static_cast<wxWindow*>(m_fit)})
            w->SetFont(font);
        auto slider = [&](int id, int width, unsigned caption, int minimum, int maximum, int defaultValue, int layout) {
            auto* s = new CFancySlider;
            s->wxWindow::Create(this, id, wxDefaultPosition, wxSize(width, kSliderHeight), wxCLIP_CHILDREN);
            s->SetLabel(Text(caption));
            InitFancySlider(s, minimum, maximum, defaultValue, layout);
            return s;
        };
        // Opacity and feather each have a wide and a narrow slider. LayoutViewTabs shows the one
        // that fits, and OnControl copies a moved slider's value to its twin, so a change of width
        // keeps the value.
        m_opacityWide = slider(kOpacityWideId, kWideSlider, kOpacityCaption, 1, 100, 100, kWideLayout);
        m_opacityNarrow = slider(kOpacityNarrowId, kNarrowSlider, kOpacityCaption, 1, 100, 100, kNarrowLayout);
        m_featherWide = slider(kFeatherWideId, kWideSlider, kFeatherCaption, 0, 500, 0, kWideLayout);
        m_featherNarrow = slider(kFeatherNarrowId, kNarrowSlider, kFeatherCaption, 0, 500, 0, kNarrowLayout);
        m_blendMode = new CFlatComboBox;
        m_blendMode->Create(this, kBlendModeId, wxDefaultPosition, wxSize(120, kButton));
        for (unsigned id : kBlendModeStrings) m_blendMode->Append(Text(id));
        m_blendMode->SetSelection(0);
        m_blendMode->SetFont(font);
        MeasureBlendBar();
    }

    m_tabs->SetFont(font);
    // On the still empty tab control these three calls add the tabs. RelabelTab accepts an index
    // no higher than the item count, so they must run in tab order.
    SetOriginalTabLabel(nullptr);
    SetEditedTabLabel(nullptr, FALSE);
    SetThirdTabLabel(nullptr);
    m_third = MakeEditSlotView(this, wxID_ANY, Text(kThirdName));
    m_edited = MakeEditSlotView(this, wxID_ANY, Text(kEditedName));
    m_original = MakeEditSlotView(this, wxID_ANY, Text(kOriginalName));
    // View and recorded tab must agree from the start, and a set m_current is what lets
    // LayoutViewTabs work.
    m_current = m_third;
    m_tabs->SetCurSel(ThirdTabIndex());
    // Has to wait for the tabs, as the label depends on how many there are.
    UpdateCompareButtonLabel();

    if (m_barControls) {
        m_featherToggle->SetCheck(1);
        m_viewOption->SetCheck(1);
        m_viewOption->Hide();
        m_featherToggle->Hide();
        m_featherEdge->Hide();
        // The blend bar's controls wait for the bar.
        m_featherLabel->Hide();
        m_blendMode->Hide();
        for (CFancySlider* s : {m_opacityWide, m_opacityNarrow, m_featherWide, m_featherNarrow}) s->Hide();
    }
    for (wxWindow* child : GetChildren()) {
        const wxString tip = ToolTipFor(child->GetId());
        // The three buttons named here were given their tips when they were made.
        if (!tip.empty() && child != m_compare && child != m_toolButton && child != m_featherLabel) child->SetToolTip(tip);
    }
    ApplyColours();
    LayoutViewTabs(GetClientRect());
}

// The texts differ in width by language, so the bar's columns are measured and not fixed. OnPaint
// and LayoutViewTabs both read the results from m_metrics.
void CViewTabManager::MeasureBlendBar() {
    m_metrics.blendLabel = TextWidth(this, Text(kBlendLabel) + ":");
    int widest = 0;
    for (unsigned id : kBlendModeStrings) widest = std::max(widest, TextWidth(this, Text(id)));
    m_metrics.blendBox = widest + 40;
    m_metrics.edgeLabel = TextWidth(this, Text(kEdgeLabel) + ":");
    // The button changes between these two captions, so the wider one sets the column and the bar
    // does not shift when the feather controls open.
    m_metrics.featherLabel = std::max(TextWidth(this, Text(kFeather) + ":"), TextWidth(this, Text(kShowFeather) + ":"));
    m_featherLabel->SetSize(m_metrics.featherLabel, kButton);
}

wxString CViewTabManager::ToolTipFor(int id) const {
    unsigned text = 0;
    switch (id) {
        case kSurveyId: text = 26973; break;
        case kActualSizeId: text = 26972; break;
        case kFitId: text = 26974; break;
        case kSplitId: text = 27063; break;
        case kFeatherToggleId: text = 26075; break;
        case kViewOptionId: text = 26076; break;
        case kFeatherEdgeId: text = 26149; break;
        // The tool field's tip is the hint last stored by ShowToolInfoRecord.
        case kToolInfoId: return m_toolHint.Left(kTipLength);
        default: return wxString();
    }
    return Text(text).Left(kTipLength);
}

void CViewTabManager::ApplyColours() {
    const EditPanelColors& c = GetEditPanelColors();
    // Runs for windows without the bar too, where there is no zoom slider.
    if (m_zoomSlider) {
        m_zoomSlider->SetBackgroundColor(c.panelBack);
        m_zoomSlider->SetListBackgroundColor(c.entry145);
        m_zoomSlider->SetListTextColor(c.panelText);
        m_zoomSlider->SetTrackFillColor(BlendColors(c.panelBack, RGB(255, 255, 255), 0.5));
        m_zoomSlider->SetTrackBorderColor(GetUiColorEntry(80));
    }
    SetBackgroundColour(Colour(c.panelBack));
    for (wxWindow* child : GetChildren()) {
        if (child == m_blendMode) {
            child->SetBackgroundColour(Colour(c.editBack));
            child->SetForegroundColour(Colour(c.editText));
        } else if (child == m_toolInfo) {
            child->SetBackgroundColour(Colour(c.panelBack));
            child->SetForegroundColour(Colour(c.panelText));
        }
    }
}

void CViewTabManager::OnSysColours(wxSysColourChangedEvent& event) {
    ApplyColours();
    Refresh();
    event.Skip();
}

void CViewTabManager::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(Colour(GetEditPanelColors().panelBack)));
    dc.Clear();
    // The blend bar's two captions are painted here and are not child windows.
    if (!m_blendBarShown || !m_barControls) return;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(wxColour(200, 200, 200));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawLabel(Text(kBlendLabel) + ":", wxRect(2, 0, m_metrics.blendLabel, 26), wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
    // Skips the blend caption, its box and the opacity slider in the width now in use; it has to
    // follow the placing in LayoutViewTabs.
    const int edgeX = m_metrics.spacing * 4 + m_metrics.blendLabel + m_metrics.blendBox +
                      (m_metrics.wide ? kWideSlider : kNarrowSlider);
    dc.DrawLabel(Text(kEdgeLabel) + ":", wxRect(edgeX, 0, m_metrics.edgeLabel, 26), wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
}

void CViewTabManager::OnSize(wxSizeEvent& event) {
    LayoutViewTabs(GetClientRect());
    event.Skip();
}

void CViewTabManager::LayoutViewTabs(const wxRect& client) {
    // Nothing to place until the views exist (the tab labels come first).
    if (!m_tabs || !m_current) return;
    // The bar takes 27 pixels from the top of the views, and the lower row stays where it is. For
    // a client 600 high the views run from 27 to 576 with the bar and from 0 to 576 without it,
    // and the row is at 578 both times.
    const int viewTop = m_blendBarShown ? 27 : 0;
    const int viewHeight = std::max(0, client.height - (m_blendBarShown ? 51 : 24));
    const int viewBottom = viewTop + viewHeight;
    const int row = viewBottom + 2;
    // wxRect's right edge is its last pixel, so 1 is added to get the width.
    const int right = client.GetRight() + 1;
    // One layout and one paint for the whole row.
    wxWindowUpdateLocker frozen(this);
    m_compare->SetPosition(wxPoint(3, row));
    m_compare->Show(m_tabsShown);
    for (CEditSlotView* view : {m_original, m_edited, m_third}) {
        // Hidden views are sized as well, so a switch of tab needs no new layout.
        view->SetSize(client.x, viewTop, client.width, viewHeight);
        view->Show(view == m_current);
    }
    const int compareRight = 3 + m_compare->GetSize().x;
    m_toolButton->SetPosition(wxPoint(compareRight + 2, row));
    m_toolButton->Show(m_tabsShown);
    m_split->SetPosition(wxPoint(compareRight + 25, row));
    m_split->Show(m_splitShown && m_zoomEnabled);
    int toolInfoRight = right;
    if (m_barControls) {
        m_fit->SetPosition(wxPoint(right - 25, viewBottom + 1));
        m_actualSize->SetPosition(wxPoint(right - 48, viewBottom + 1));
        const wxSize slider = m_zoomSlider->GetSize();
        // The zoom controls are placed from the right edge. With right at 800 and a slider 150
        // wide, fit is at 775, actual size at 752, the slider at 599, the survey button at 576 and
        // the view option at 553; the tool text ends at 551.
        const int sliderX = right - 51 - slider.x;
        m_zoomSlider->SetPosition(wxPoint(sliderX, viewBottom));
        m_survey->SetPosition(wxPoint(sliderX - 23, row));
        m_survey->Show(m_zoomEnabled && m_current && m_current->IsScrollable());
        m_viewOption->SetPosition(wxPoint(sliderX - 46, row));
        toolInfoRight = sliderX - 48;
        if (m_blendBarShown) {
            const int sliderWidth = kWideSlider;
            // Counted with wide sliders even while the narrow ones show, so the choice depends on
            // the window's width and the texts, not on the last choice.
            const int fixed = m_metrics.blendLabel + m_metrics.blendBox + sliderWidth + m_metrics.edgeLabel +
                              m_metrics.featherLabel + sliderWidth + m_metrics.featherToggle + m_metrics.featherButton;
            m_metrics.freeSpace = client.width - fixed - 10 * m_metrics.spacing;
            // The wide sliders need room to spare: exactly 0 pixels left still means the narrow
            // ones.
            m_metrics.wide = m_metrics.freeSpace > 0;
            const int width = m_metrics.wide ? kWideSlider : kNarrowSlider;
            m_metrics.opacitySlider = m_metrics.featherSlider = width;
            CFancySlider* opacity = m_metrics.wide ? m_opacityWide : m_opacityNarrow;
            CFancySlider* feather = m_metrics.wide ? m_featherWide : m_featherNarrow;
            // Either slider may be showing from the last layout, so both are asked before they are
            // swapped.
            const bool featherShown = (m_featherWide->IsShown() || m_featherNarrow->IsShown());
            m_opacityWide->Show(m_metrics.wide);
            m_opacityNarrow->Show(!m_metrics.wide);
            if (featherShown) m_featherWide->Show(m_metrics.wide), m_featherNarrow->Show(!m_metrics.wide);
            int x = 2 + m_metrics.blendLabel + m_metrics.spacing;
            m_blendMode->SetSize(x, 1, m_metrics.blendBox, kButton);
            x += m_metrics.blendBox + m_metrics.spacing;
            opacity->SetPosition(wxPoint(x, 0));
            // Spare room goes in front of the feather label, which pushes the feather group to the
            // right. When room is short freeSpace is negative and counts as 0.
            x += width + m_metrics.spacing + m_metrics.edgeLabel + std::max(0, m_metrics.freeSpace) + m_metrics.spacing;
            m_featherLabel->SetPosition(wxPoint(x, 2));
            x += m_metrics.featherLabel + m_metrics.spacing;
            if (featherShown) {
                feather->SetPosition(wxPoint(x, 2));
                x += width + m_metrics.spacing;
                m_featherToggle->SetPosition(wxPoint(x, 2));
                m_featherEdge->SetPosition(wxPoint(x + kButton + m_metrics.spacing, 2));
            }
        }
    }
    const int toolInfoLeft = compareRight + 25 + kButton;
    // The tool text gets what is left between the split button and the zoom controls, down to a
    // width of 0.
    m_toolInfo->SetSize(toolInfoLeft, row + 2, std::max(0, toolInfoRight - toolInfoLeft), 16);
    // The painted captions move with the layout and must be drawn again.
    Refresh(false);
    if (test_events::Enabled() && m_compare->IsShownOnScreen()) {
        const wxPoint compare = m_compare->GetScreenRect().GetPosition() + wxPoint(8, 10);
        test_events::Event("view tabs laid out").Add("compareX", compare.x).Add("compareY", compare.y);
    }
}

CLayerView* CViewTabManager::GetCurrentView() const { return m_current; }

// A code other than 0 or 1 gives the third view.
CEditSlotView* CViewTabManager::GetView(int code) const { return code == 0 ? m_original : code == 1 ? m_edited : m_third; }

// The labels are kept by view code, while the argument is a position in the tab control.
wxString CViewTabManager::GetTabLabel(int tab) const {
    if (tab == OriginalTabIndex()) return m_labels[0];
    if (tab == EditedTabIndex()) return m_labels[1];
    if (tab == ThirdTabIndex()) return m_labels[2];
    return wxString();
}

// The zoom num / den is meant for the full-size picture, while the views may hold a smaller copy,
// m_scale times as wide. At a scale of 0.25 a zoom of 50 / 100 becomes 200 / 100 in the view. The
// answer is 0 when nothing changes, and force overrides just the disabled state.
int CViewTabManager::SetZoom(int num, int den, BOOL updateBrush, BOOL refreshThird, BOOL force) {
    if ((!m_zoomEnabled && !force) || !m_current || den <= 0) return 0;
    // The cast could give 0, so the numerator is held at 1 or more.
    const int z = std::max(1, int(num / m_scale));
    int nowNum = 0, nowDen = 0;
    m_current->GetZoom(&nowNum, &nowDen);
    if (z == nowNum && den == nowDen) return 0;
    m_current->SetZoomLevel(z, den, updateBrush);
    AfterZoomChange(refreshThird);
    if (m_barControls) {
        // The slider shows the percentage of the full-size picture, so this uses num and not the
        // scaled z.
        const int percent = int(double(num) / den * 100 + 0.5);
        const int position = m_zoomSlider->PosFromZoom(percent);
        if (m_zoomSlider->GetPos() != position) m_zoomSlider->SetPosition(position);
        m_survey->Show(m_current->IsScrollable());
    }
    return 1;
}

void CViewTabManager::AfterZoomChange(BOOL refreshThird) {
    test_events::Event("view zoom").Add("percent", GetZoomPercent());
    if (wxWindow* target = m_zoomNotify.get()) {
        CControlEvent changed(kZoomChangedMessage, this);
        // Posted and not sent, so the receiver runs after the zoom change is complete.
        wxPostEvent(target, changed);
    }
    if (refreshThird && m_current == m_third) m_third->Refresh(false);
}

int CViewTabManager::GetZoomPercent() const {
    if (!m_current) return 100;
    int num = 1, den = 1;
    m_current->GetZoom(&num, &den);
    // This is the zoom of the view's own image; m_scale is not taken into account.
    return ZoomPercent(num, den);
}

int CViewTabManager::ZoomToFit(int mode, BOOL enlarge) {
    if (!m_barControls || !m_current) return 0;
    ViewFit fit;
    const wxSize client = m_current->GetClientSize();
    fit.clientWidth = client.x, fit.clientHeight = client.y;
    // A bar that shows takes its room from the client; the fit may do without it.
    fit.verticalBar = m_current->GetScrollRange(wxVERTICAL) > m_current->GetScrollThumb(wxVERTICAL);
    fit.horizontalBar = m_current->GetScrollRange(wxHORIZONTAL) > m_current->GetScrollThumb(wxHORIZONTAL);
    fit.barWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    fit.barHeight = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    fit.imageWidth = m_current->GetImageWidth();
    fit.imageHeight = m_current->GetImageHeight();
    fit.scale = m_scale;
    fit.mode = mode;
    fit.enlarge = enlarge != 0;
    const double z = ViewFitZoom(fit);
    // No usable zoom came out, so slider and view stay as they are.
    if (z <= 0) return 0;
    m_zoomSlider->SetPosition(m_zoomSlider->PosFromZoom(int(z * 100)));
    CanvasSettings settings;
    m_current->GetViewSettings(&settings);
    // Passed as a fraction of 10000 to keep four decimals, so 0.4567 becomes 4567 / 10000. The
    // cast cuts off the rest, which leaves the picture no larger than the fit. The last argument
    // lets the fit work while the zoom controls are disabled.
    SetZoom(int(z * 10000), 10000, settings.brushCursor, TRUE, TRUE);
    return 1;
}

void CViewTabManager::SetCompareShown(bool pressed) {
    m_comparePressed = pressed;
    // A push button has no check: the pressed look is the highlight ramp.
    m_compare->m_bHighlightScheme = pressed;
    m_compare->Refresh();
}

void CViewTabManager::SelectTab(int tab, BOOL force) {
    if (!m_tabs) return;
    // Done before the early return, so that the button's look is right even when the tab stays the
    // same.
    SetCompareShown(tab == OriginalTabIndex() || (m_compareAlternative && tab != ThirdTabIndex()));
    // A tab event comes when the control has already moved to the new tab, so both sides are equal
    // then; OnTabChanged passes force to get past this test.
    if (tab == m_tabs->GetCurSel() && !force) return;
    int num = 1, den = 1;
    // Read from the old view before m_current changes, to be given to the new one below.
    m_current->GetZoom(&num, &den);
    const POINT scroll = m_current->GetScrollPosition();
    m_tabs->SetCurSel(tab);
    // The old tab comes from m_previousTab because the tab control may already have held the new
    // one on entry.
    if (m_host) m_host->PassToActivePage(m_previousTab, tab);
    if (m_notifyMain)
        if (wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr) {
            CControlEvent changed(kViewTabChangedMessage, this);
            changed.WithInts(m_previousTab, tab);
            wxPostEvent(main, changed);
        }
    m_previousTab = tab;
    const int code = tab == OriginalTabIndex() ? 0 : tab == EditedTabIndex() ? 1 : tab == ThirdTabIndex() ? 2 : 255;
    // An index that matches none of the tabs leaves the view unchanged.
    if (code != 255) m_current = GetView(code);
    // The zoom goes first, as it decides how far the view can scroll.
    m_current->SetZoomLevel(num, den, FALSE);
    const POINT now = m_current->GetScrollPosition();
    // Scrolling is relative: to get from 120 to the saved 300 the view is moved by 180.
    m_current->ScrollByLinked(scroll.x - now.x, scroll.y - now.y, FALSE);
    for (CEditSlotView* view : {m_original, m_edited, m_third}) view->Show(view == m_current);
    if (m_host) m_host->SetHistogramMode(code);
    test_events::Event("view tab").Add("tab", tab).Add("percent", GetZoomPercent());
}

// Gives another view the zoom and scroll position of the current one without showing it; m_current
// and the recorded tab stay.
void CViewTabManager::SyncViewToTab(int tab) {
    const int code = tab == OriginalTabIndex() ? 0 : tab == EditedTabIndex() ? 1 : 2;
    CEditSlotView* view = GetView(code);
    if (!m_current || view == m_current) return;
    int num = 1, den = 1;
    m_current->GetZoom(&num, &den);
    view->SetZoomLevel(num, den, FALSE);
    const POINT want = m_current->GetScrollPosition(), now = view->GetScrollPosition();
    view->ScrollByLinked(want.x - now.x, want.y - now.y, FALSE);
}

void CViewTabManager::SetOriginalImage(const CDIBPtr& image) {
    m_original->SetImage(image, TRUE);
    if (m_host) m_host->UpdateHistogram(CImagePtr(image), 0);
}

void CViewTabManager::SetEditedImage(const CDIBPtr& image, int fullWidth) {
    // Only the edited image sets the scale, and it then holds for the other views too. An image
    // 1000 wide for a picture of 4000 gives 0.25; a null image or an unknown full width gives 1.
    m_scale = fullWidth > 0 && !image.IsNull() ? double(image->GetWidth()) / fullWidth : 1.0;
    m_edited->SetImage(image, TRUE);
    if (m_host) m_host->UpdateHistogram(CImagePtr(image), 1);
}

void CViewTabManager::SetThirdImage(const CDIBPtr& image) { m_third->SetImage(image, TRUE); }

// Moves zoom and scroll over as SelectTab does, but the tab control and the host are not told, and
// hiding the other views is left to the caller.
void CViewTabManager::SetCurrent(CEditSlotView* view) {
    if (m_current && m_current != view) {
        int num = 1, den = 1;
        m_current->GetZoom(&num, &den);
        const POINT want = m_current->GetScrollPosition();
        view->SetZoomLevel(num, den, FALSE);
        const POINT now = view->GetScrollPosition();
        view->ScrollByLinked(want.x - now.x, want.y - now.y, FALSE);
    }
    m_current = view;
    view->Show();
}

void CViewTabManager::ShowEditedViewAlone(BOOL alone) {
    if (alone) {
        SetCurrent(m_edited);
        m_original->Hide();
        m_third->Hide();
    } else {
        SetCurrent(m_third);
        m_edited->Hide();
    }
}

void CViewTabManager::EnableZoomControls(BOOL enable) {
    m_zoomEnabled = enable != 0;
    if (m_barControls) {
        for (wxWindow* w : {static_cast<wxWindow*>(m_actualSize), static_cast<wxWindow*>(m_fit), static_cast<wxWindow*>(m_zoomSlider)})
            w->Show(m_zoomEnabled);
        // The survey button is of use only while the current view can scroll.
        m_survey->Show(m_zoomEnabled && m_current && m_current->IsScrollable());
        if (m_zoomEnabled)
            for (wxWindow* w : {static_cast<wxWindow*>(m_actualSize), static_cast<wxWindow*>(m_fit), static_cast<wxWindow*>(m_zoomSlider)})
                w->Update();
    }
    m_split->Show(m_splitShown && m_zoomEnabled);
    Update();
}

int CViewTabManager::AreZoomControlsVisible() const {
    return m_barControls && m_actualSize->IsShown() && m_fit->IsShown() && m_zoomSlider->IsShown() ? 1 : 0;
}

int CViewTabManager::IsZoomSliderVisible() const { return m_zoomSlider && m_zoomSlider->IsShown() ? 1 : 0; }

int CViewTabManager::IsZoomEditFocused() const { return m_zoomSlider && m_zoomSlider->HasFocus() ? 1 : 0; }

void CViewTabManager::ShowSplitButton(BOOL show) {
    m_splitShown = show != 0;
    m_split->Show(m_splitShown);
}

void CViewTabManager::SetSplitButtonCheck(int state) { m_split->SetCheck(state, true); }

void CViewTabManager::ShowViewOptionButton(bool show) {
    if (m_viewOption) m_viewOption->Show(show);
}

int CViewTabManager::GetViewOptionButtonState() const { return m_viewOption ? m_viewOption->GetCheck() : 0; }

void CViewTabManager::ShowBlendBar(BOOL show) {
    if (!m_barControls) return;
    m_blendBarShown = show != 0;
    // m_metrics.wide is from the last layout; LayoutViewTabs below decides it anew and swaps the
    // sliders if needed.
    m_opacityWide->Show(m_blendBarShown && m_metrics.wide);
    m_opacityNarrow->Show(m_blendBarShown && !m_metrics.wide);
    m_blendMode->Show(m_blendBarShown);
    m_featherLabel->Show(m_blendBarShown);
    // Hiding the bar closes the feather controls as well, so they are not open when it comes back.
    if (!m_blendBarShown) ShowFeatherControls(false);
    LayoutViewTabs(GetClientRect());
    if (m_blendBarShown) Update();
}

void CViewTabManager::ShowFeatherControls(bool show) {
    if (!m_barControls) return;
    m_featherToggle->Show(show);
    m_featherEdge->Show(show);
    // LayoutViewTabs tells from these sliders whether the feather group is open, so they are shown
    // or hidden before it is called.
    m_featherWide->Show(show && m_metrics.wide);
    m_featherNarrow->Show(show && !m_metrics.wide);
    m_featherLabel->SetLabel(Text(show ? kFeather : kShowFeather));
    m_featherLabel->Refresh();
    LayoutViewTabs(GetClientRect());
}

void CViewTabManager::ResetBlendBar() {
    if (!m_barControls) return;
    m_blendMode->SetSelection(0);
    if (m_host) m_host->SetEditValueSecond(0);
    // Both twins are set, so the value is the same in either width.
    m_opacityWide->SetPosition(100);
    m_opacityNarrow->SetPosition(100);
}

void CViewTabManager::SetDevelopLayout(BOOL develop) {
    m_developLayout = develop != 0;
    m_splitShown = !m_developLayout;
    if (m_split) m_split->Show(m_splitShown && m_zoomEnabled);
    UpdateCompareButtonLabel();
}

void CViewTabManager::UpdateCompareButtonLabel() {
    if (!m_compare) return;
    // The develop layout decides the label first; otherwise it depends on whether there are fewer
    // than three tabs.
    const wxString text = Text(m_developLayout ? kDevelopCompareLabel : m_tabs->GetItemCount() < 3 ? kCompareLabel : kThreeTabCompareLabel);
    m_compare->SetLabel(text);
    m_compare->SetSize(TextWidth(this, text) + 10, kButton);
    // Changing the label also drops the pressed look, so a caller that needs it has to set it
    // again afterwards.
    SetCompareShown(false);
}

void CViewTabManager::RelabelTab(int index, const wxString& label) {
    // An index equal to the item count passes on purpose: CreateControls adds its tabs that way.
    if (index < 0 || index > m_tabs->GetItemCount()) return;
    wxWindowUpdateLocker frozen(this);
    const int selected = m_tabs->GetCurSel();
    m_tabs->DeleteItem(index);
    m_tabs->InsertItem(index, label.ToStdWstring());
    // Deleting a tab can change the selection, so the one from before is set again.
    if (selected >= 0) m_tabs->SetCurSel(selected);
    LayoutViewTabs(GetClientRect());
}

void CViewTabManager::SetOriginalTabLabel(const wchar_t* text) {
    // Without the original's tab there is nothing to label, and its index could belong to another
    // tab.
    if (!m_originalPresent) return;
    m_labels[0] = text && *text ? Text(kOriginalName) + " (" + Text(kAfterText) + " " + text + ")" : Text(kOriginalName);
    RelabelTab(OriginalTabIndex(), m_labels[0]);
}

void CViewTabManager::SetEditedTabLabel(const wchar_t* text, BOOL notApplied) {
    // The not-applied text wins over a given name; a null or empty name gives the plain label.
    m_labels[1] = notApplied ? Text(kEditedNotApplied)
                  : text && *text ? Text(kEditedName) + " (" + Text(kAfterText) + ": " + text + ")"
                                  : Text(kEditedName);
    RelabelTab(EditedTabIndex(), m_labels[1]);
}

void CViewTabManager::SetThirdTabLabel(const wchar_t* text) {
    m_labels[2] = text && *text ? Text(kThirdLabel) + ": " + text : Text(kThirdLabel);
    RelabelTab(ThirdTabIndex(), m_labels[2]);
}

void CViewTabManager::ShowThirdTab(BOOL show) {
    // The third tab is there when the count exceeds its index, so asking twice for the same state
    // changes nothing.
    if (show && m_tabs->GetItemCount() <= ThirdTabIndex()) {
        m_labels[2] = Text(kThirdLabel);
        m_tabs->InsertItem(ThirdTabIndex(), m_labels[2].ToStdWstring());
    } else if (!show && m_tabs->GetItemCount() > ThirdTabIndex()) {
        m_tabs->DeleteItem(ThirdTabIndex());
    }
    UpdateCompareButtonLabel();
}

// The free function must be told first that the original's tab is back, since the tab index
// functions are to match the three tabs inserted here. The plain names replace labels that had
// text added.
void CViewTabManager::RestoreTabs() {
    ::SetOriginalTabPresent(true);
    m_tabs->DeleteAllItems();
    m_labels[0] = Text(kOriginalName), m_labels[1] = Text(kEditedName), m_labels[2] = Text(kThirdLabel);
    for (int i = 0; i < 3; ++i) m_tabs->InsertItem(i, m_labels[i].ToStdWstring());
    m_tabsNeedRestore = false;
    UpdateCompareButtonLabel();
}

void CViewTabManager::SetOriginalTabPresent(BOOL present) {
    if (present) {
        m_originalPresent = true;
        RestoreTabs();
        return;
    }
    if (!m_originalPresent) return;
    // The original's tab is the first one, so removing it moves the others down by one. A second
    // call with FALSE ends at the test above.
    m_tabs->DeleteItem(0);
    m_originalPresent = false;
    m_tabsNeedRestore = true;
    ::SetOriginalTabPresent(false);
}

// The record's name and hint are string ids, with 0 for none; a null record empties both texts.
void CViewTabManager::ShowToolInfoRecord(const ViewToolInfoRecord* info) {
    if (!m_toolInfo) return;
    const wxString name = info && info->name ? Text(unsigned(info->name)) : wxString();
    m_toolHint = info && info->hint ? Text(unsigned(info->hint)) : wxString();
    m_toolInfo->SetToolInfo(nullptr, name.ToStdWstring(), m_toolHint.Left(kTipLength).ToStdWstring());
}

void CViewTabManager::SetToolInfo(const ViewToolInfoRecord* info) {
    // Keeps a copy, so that ShowToolInfo can return to this tool after the default text was shown.
    if (info) m_rememberedTool = *info;
    else m_rememberedTool.reset();
    ShowToolInfoRecord(info);
}

void CViewTabManager::ShowToolInfo(BOOL showDefault) {
    // The program's default: the tools button's own name and tip.
    static const ViewToolInfoRecord kDefault{int(kToolTip), int(kToolTip), kToolButtonId};
    ShowToolInfoRecord(showDefault ? &kDefault : m_rememberedTool ? &*m_rememberedTool : nullptr);
}

void CViewTabManager::SetViewsHighQualityZoomOut(int on) {
    for (CEditSlotView* view : {m_original, m_edited, m_third}) view->SetHighQualityZoomOut(on);
    if (m_current) m_current->SetHighQualityZoomOut(on);
}

void CViewTabManager::ShowViewDecorations(bool show) {
    for (CEditSlotView* view : {m_original, m_edited, m_third})
        if (view)
            view->ShowScrollBars(show);
}

void CViewTabManager::OnTabChanged(wxCommandEvent& event) { SelectTab(m_tabs->GetCurSel(), TRUE), event.Skip(); }

void CViewTabManager::OnTabKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key != WXK_LEFT && key != WXK_RIGHT) {
        event.Skip();
        return;
    }
    // Stops at the ends: with three tabs, Right on tab 2 stays on 2.
    const int tab = std::clamp(m_tabs->GetCurSel() + (key == WXK_RIGHT ? 1 : -1), 0, m_tabs->GetItemCount() - 1);
    SelectTab(tab, TRUE);
}

void CViewTabManager::OnCommand(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id == kBlendModeId && event.GetEventType() == wxEVT_COMBOBOX) {
        if (m_host) m_host->SetEditValueSecond(m_blendMode->GetSelection());
        return;
    }
    // The stand-alone tab window of a test has no host: its commands change only the window.
    switch (id) {
        case kActualSizeId: {
            if (m_zoomSlider) m_zoomSlider->SetPosition(m_zoomSlider->PosFromZoom(100));
            int num = 0, den = 0;
            if (m_current) m_current->GetZoom(&num, &den);
            // Actual size means 100 percent of the full-size picture: at a scale of 0.5 the view
            // has to show its smaller image at 200 / 100.
            const int want = std::max(1, int(100 / m_scale));
            if (m_zoomEnabled && m_current && (num != want || den != 100)) {
                m_current->SetZoomLevel(want, 100, TRUE);
                AfterZoomChange(TRUE);
                UpdateSliderAndSurvey();
            }
            break;
        }
        case kFitId: ZoomToFit(3, FALSE); break;
        case kViewOptionId: if (m_host) m_host->SetLayerViewValue(m_viewOption->GetCheck()); break;
        case kFeatherToggleId: if (m_host) m_host->PassEditValue(m_featherToggle->GetCheck()); break;
        case kFeatherEdgeId: if (m_host) m_host->RefreshEditTools(); break;
        case kFeatherLabelId: if (m_host) m_host->RefreshEditLayers(); break;
        case kToolButtonId: if (m_host) m_host->PassEditCommand(); break;
        case kNextCommand: if (m_host) m_host->Next(); break;
        case kPreviousCommand: if (m_host) m_host->Previous(); break;
        case kSplitId:
            // The histograms are filled again only when the host answers the toggle with a nonzero
            // value; it is given copies of the views' images, and a null image stays null.
            if (m_host && m_host->ToggleHistogramPane()) {
                m_host->UpdateHistogram(CImagePtr(CopyOf(m_original->GetImage())), 0);
                m_host->UpdateHistogram(CImagePtr(CopyOf(m_edited->GetImage())), 1);
                m_host->RefreshEditManager();
            }
            break;
        default: event.Skip(); break;
    }
}

void CViewTabManager::UpdateSliderAndSurvey() {
    if (!m_barControls || !m_current) return;
    // The reverse of the division in SetZoom: a view at factor 2 with a scale of 0.5 puts the
    // slider at 100 percent.
    const int position = m_zoomSlider->PosFromZoom(int(m_current->GetZoomFactor() * m_scale * 100 + 0.5));
    if (m_zoomSlider->GetPos() != position) m_zoomSlider->SetPosition(position);
    m_survey->Show(m_zoomEnabled && m_current->IsScrollable());
}

void CViewTabManager::OnControl(CControlEvent& event) {
    wxWindow* sender = event.Sender();
    switch (event.Message()) {
        case kToggleButtonMessage:
            if (event.First() == kCompareId && m_host) {
                if (event.Second()) m_host->SelectOtherTab();
                else m_host->SelectWorkingTab();
            }
            return;
        case kSurveyOpenMessage: OpenSurvey(); return;
        case kSurveyCloseMessage: CloseSurvey(); return;
        // The zoom slider and the blend bar's sliders share this message, so the sender is
        // examined below.
        case WM_FANCYSLIDER_CHANGED: break;
        default: event.Skip(); return;
    }
    if (m_zoomSlider && sender == m_zoomSlider) {
        if (m_host) m_host->SetFixedZoom(1);
        if (!m_zoomEnabled || !m_current) return;
        const int percent = m_zoomSlider->GetZoom();
        // The slider counts in percent of the full-size picture, so the view's numerator is
        // divided by the scale, with 1 as the lowest value.
        const int want = std::max(1, int(percent / m_scale));
        int num = 0, den = 0;
        m_current->GetZoom(&num, &den);
        // A notice asking for the zoom already shown ends here, without another repaint or
        // notification.
        if (num == want && den == 100) return;
        m_current->SetZoomLevel(want, 100, TRUE);
        AfterZoomChange(TRUE);
        UpdateSliderAndSurvey();
        return;
    }
    auto* slider = dynamic_cast<CFancySlider*>(sender);
    if (!slider) return;
    const bool opacity = slider == m_opacityWide || slider == m_opacityNarrow;
    // The twin in the other width; a slider that is neither of the opacity pair is handled as
    // feather.
    CFancySlider* other = slider == m_opacityWide ? m_opacityNarrow : slider == m_opacityNarrow ? m_opacityWide
                          : slider == m_featherWide ? m_featherNarrow : m_featherWide;
    const int value = slider->GetValue();
    if (m_host) {
        if (opacity) m_host->SetEditValueFirst(value);
        else m_host->PassEditValueAndRedraw(value);
    }
    other->SetPosition(value);
}

void CViewTabManager::OpenSurvey() {
    if (!m_current || m_current->GetImage().IsNull()) return;
    // Made on first use and kept for later openings; SetView gives it the current view and image
    // each time.
    if (!m_surveyWindow) m_surveyWindow = new CEditSurveyWindow(this);
    m_surveyWindow->SetView(m_current, m_current->GetImage(), GetClientSize());
    m_surveyWindow->OpenAt(wxGetMousePosition(), *m_survey);
}

void CViewTabManager::CloseSurvey() {
    if (!m_surveyWindow) return;
    // The button has to let go of the window before it is destroyed, or it would keep a dangling
    // pointer. Clearing m_surveyWindow makes the next OpenSurvey create a new one.
    if (m_survey) m_survey->SetSurveyWindow(nullptr);
    m_surveyWindow->Destroy();
    m_surveyWindow = nullptr;
}

CViewTabManager* ViewTabManagerAround(wxWindow* window) {
    // The search starts with the window itself and climbs through its parents; a null window gives
    // null.
    for (wxWindow* w = window; w; w = w->GetParent())
        if (auto* tabs = dynamic_cast<CViewTabManager*>(w))
            return tabs;
    return nullptr;
}

// A missing host or callback gives null, as does an edit view with no tab window around it.
CViewTabManager* ViewTabManagerOf(IFilterCB* host) {
    IHostAppCB* callback = host ? host->GetHost() : nullptr;
    return callback ? ViewTabManagerAround(static_cast<wxWindow*>(callback->GetEditView())) : nullptr;
}
