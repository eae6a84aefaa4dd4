/*
 * Runs the settings page of a text layer that is drawn either with effect, shadow and bevel or
 * inside a balloon, and keeps the text tool in step with the controls. A change goes through
 * ScheduleChange, which marks it pending and starts a short one-shot timer; HandChangeToTool then
 * builds a record from the controls and gives it to the tool, which reports a moved rectangle back
 * through Update. Three flags steer this: m_quiet mutes changes while the page fills its own
 * controls, m_pending marks work not yet handed over, and m_applying holds the timer back during a
 * render. The host has to arrive through GetTabInfo before OnActivate can create the tool. The
 * final picture is made apart from the preview, in RenderFilteredImage, from the same BuildRecord.
 */
#include "EditUI/BubbleTextDlg.h"

#include <cwchar>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/FontComboBox.h"
#include "ControlsUI/choosers/AngleControl.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "Edit/BlendModeNames.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/BubbleTextTool.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Viewer/HostCallbacks.h"

namespace {

// The preset strip takes the page's top-left corner.
constexpr int kMargin = 14, kTop = 40, kWidth = 272, kRow = 24, kHalf = 128, kChangeTimer = 1, kChangeDelayMs = 10;
// These values index both m_sliders and kSliderIds, so the three must keep one order: kBlurS is 6,
// and kSliderIds[6] is kShadowBlur. A slider added in the middle here needs its id at the same
// place there.
enum Slider { kSizeS, kOpacityS, kSetting1S, kSetting2S, kDistanceS, kShadowOpacityS, kBlurS, kThinS, kElevationS,
              kWeightS, kBorderS, kStemS };
constexpr int kSliderIds[12] = {CBubbleTextDlg::kSize,     CBubbleTextDlg::kOpacity,     CBubbleTextDlg::kSetting1,
                                CBubbleTextDlg::kSetting2, CBubbleTextDlg::kDistance,    CBubbleTextDlg::kShadowOpacity,
                                CBubbleTextDlg::kShadowBlur, CBubbleTextDlg::kThin,      CBubbleTextDlg::kElevation,
                                CBubbleTextDlg::kWeight,   CBubbleTextDlg::kBorder,      CBubbleTextDlg::kStem};

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// The effect list in index order.
const wchar_t* const kEffectNames[kBubbleEffectCount] = {L"Dauber",  L"Scattered tiles", L"Blur",   L"Spread",
                                                         L"Furry edges", L"Ripple",     L"Shift",  L"Swirl",
                                                         L"Blinds", L"Pixelate",       L"Weave"};
// The face the page starts with where it is installed; else the desktop's own face or a common
// sans face, so that the first family in the alphabet (often a symbol or mathematics face) is the
// last resort.
const wchar_t kDefaultFace[] = L"Arial";
const wchar_t kSansFace[] = L"DejaVu Sans";
// The one phrase that shows the hidden fit option.
const wchar_t kFitPhrase[] = L"Pell Orrick fit";

}  // namespace

// Both control classes are registered before OnInitDialog creates pickers and angle controls. The
// start text goes into m_values, so GetValues and HasEffect have an answer even before there are
// controls.
CBubbleTextDlg::CBubbleTextDlg() : CTabFilterPage(kTemplate), m_timer(this, kChangeTimer) {
    RegisterColorPickerClasses();
    RegisterAngleControlClass();
    m_values.text = LoadResourceString(nullptr, kStartText);
}

// The timer names this page as its owner, so it must not tick once the page is going away.
CBubbleTextDlg::~CBubbleTextDlg() { m_timer.Stop(); }

// Null brings back the page's own painter. The page keeps only the pointer, so a painter given
// here has to live as long as RenderFilteredImage may use it.
void CBubbleTextDlg::SetApplyPainter(IBubbleTextPainter* painter) { m_applyPainter = painter ? painter : &m_painter; }

int CBubbleTextDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

// Finds a slider by its control id, walking kSliderIds in step with m_sliders; an id that belongs
// to no slider gives null.
CFancySlider* CBubbleTextDlg::GetSlider(int id) const {
    for (size_t i = 0; i < m_sliders.size(); ++i)
        if (kSliderIds[i] == id) return m_sliders[i];
    return nullptr;
}

// Gives null both when there is no tool and when the current tool is of another kind, so callers
// test the result before they use it.
CBubbleTextTool* CBubbleTextDlg::GetTextTool() const { return dynamic_cast<CBubbleTextTool*>(GetTool()); }

void CBubbleTextDlg::OnInitDialog() {
    // While this is set, ScheduleChange returns at once, so filling the controls asks for no
    // record. ShowEffect also reads it and then sets the slider ranges even if the effect did not
    // change.
    m_quiet = true;
    auto slider = [&](Slider which, UINT caption, int minimum, int maximum, int initial, wxPoint at, int width) {
        auto* s = new CSafeFancySlider;
        s->wxWindow::Create(this, kSliderIds[which], at, wxSize(width, 44));
        // The two effect settings pass caption 0 and get a stand-by label here; ShowEffect
        // replaces it with the caption of the chosen effect.
        s->SetLabel(caption ? Text(caption) : wxString(L"Setting"));
        InitFancySlider(s, minimum, maximum, initial, 0);
        // The height of 44 is only a first value: the slider's own measured height replaces it
        // when there is one. The final height is returned so that the caller can stack the next
        // row below it.
        if (const wxSize size = s->CalcSize(); size.y > 0) s->SetSize(width, size.y);
        m_sliders[which] = s;
        return s->GetSize().y;
    };
    auto check = [&](int id, const wxString& label, wxPoint at, int width) {
        return new wxCheckBox(this, id, label, at, wxSize(width, kRow));
    };
    int y = kTop;
    m_text = new wxTextCtrl(this, kText, wxString(), wxPoint(kMargin, y), wxSize(kWidth, 56), wxTE_MULTILINE);
    y += 60;
    m_font = new CFontComboBox;
    m_font->Create(this, kFont, wxPoint(kMargin, y), wxSize(kWidth, 26));
    m_font->Init();
    const std::wstring desktopFace = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName().ToStdWstring();
    // SelectFont gives a negative number for a face it cannot find, so the chain stops at the
    // first face that is there. An empty desktop name is passed over without a try.
    if (m_font->SelectFont(kDefaultFace) < 0 && (desktopFace.empty() || m_font->SelectFont(desktopFace) < 0) &&
        m_font->SelectFont(kSansFace) < 0 && m_font->GetCount() > 0)
        m_font->SetSelection(0);
    y += 30;
    m_bold = check(kBold, L"Bold", wxPoint(kMargin, y), 86);
    m_italic = check(kItalic, L"Italic", wxPoint(kMargin + 90, y), 86);
    m_underline = check(kUnderline, L"Underline", wxPoint(kMargin + 180, y), 92);
    y += kRow + 2;
    const wchar_t* justify[3] = {L"Left", L"Centre", L"Right"};
    const int justifyIds[3] = {kLeft, kCentre, kRight};
    // Only the first button carries wxRB_GROUP, which ties the three together. The loop index is
    // also the stored justification: 0 left, 1 centre, 2 right.
    for (int i = 0; i < 3; ++i)
        m_justify[i] = new wxRadioButton(this, justifyIds[i], justify[i], wxPoint(kMargin + 90 * i, y), wxSize(86, kRow),
                                         i == 0 ? wxRB_GROUP : 0);
    y += kRow + 4;
    m_textColour = new CColorPicker(this, kTextColour, wxPoint(kMargin, y + 2), wxSize(80, 22));
    m_blend = new CFlatComboBox;
    m_blend->Create(this, kBlend, wxPoint(kMargin + 90, y), wxSize(kWidth - 90, 26));
    // The selection index is what gets stored as the blend mode, so the names must be added in
    // table order, without sorting or gaps.
    for (const wchar_t* name : kBlendModeNames) m_blend->Append(name);
    m_blend->SetFlat(true);
    m_blend->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    y += 32;
    y += slider(kSizeS, 26908, 1, 256, 100, wxPoint(kMargin, y), kWidth) + 4;
    y += slider(kOpacityS, 26906, 1, 100, 100, wxPoint(kMargin, y), kWidth) + 6;
    m_applyEffect = check(kApplyEffect, Text(26904), wxPoint(kMargin, y), kHalf);
    m_applyShadow = check(kApplyShadow, Text(26902), wxPoint(kMargin + kHalf + 10, y), kHalf);
    y += kRow;
    m_applyBevel = check(kApplyBevel, Text(26903), wxPoint(kMargin, y), kHalf);
    m_applyBubble = check(kApplyBubble, Text(26901), wxPoint(kMargin + kHalf + 10, y), kHalf);
    y += kRow + 4;
    // The lambda reads y by reference when it is called, so the three buttons share a row only as
    // long as y moves on after the last of them.
    auto button = [&](int id, const wchar_t* caption, int x) {
        return new wxButton(this, id, caption, wxPoint(x, y), wxSize(86, 26));
    };
    m_effectButton = button(kEffectButton, L"Effect...", kMargin);
    m_shadowButton = button(kShadowButton, L"Shadow...", kMargin + 93);
    m_bevelButton = button(kBevelButton, L"Bevel...", kMargin + 186);
    y += 34;

    // The settings panel: one frame, the controls of the shown panel inside it.
    m_frame = new wxStaticBox(this, kFrame, wxString(), wxPoint(kMargin, y), wxSize(kWidth, 200));
    // L and T are the frame's top-left corner. The panels below are laid over one another in the
    // same area and ShowPanel shows one at a time. The controls are children of the page, not of
    // the frame, so hiding the frame alone would leave them visible.
    const int L = kMargin, T = y;
    m_effectCaption = new wxStaticText(this, wxID_ANY, Text(26904), wxPoint(L + 5, T + 24));
    m_effectList = new CFlatComboBox;
    m_effectList->Create(this, kEffectList, wxPoint(L + 60, T + 20), wxSize(kWidth - 70, 26));
    for (const wchar_t* name : kEffectNames) m_effectList->Append(name);
    m_effectList->SetFlat(true);
    m_effectList->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    // The height of this slider places the second row of every panel. With h = 44, the shadow
    // sliders at T + 20 end at T + 64 and the blur slider starts at T + 72, a gap of 8.
    const int h = slider(kSetting1S, 0, 0, 100, 50, wxPoint(L + 5, T + 52), kHalf);
    slider(kSetting2S, 0, 0, 100, 50, wxPoint(L + kHalf + 10, T + 52), kHalf);
    m_effectAngle = new CAngleControl(this, kEffectAngle, wxPoint(L + 5, T + 52 + h + 8), wxSize(30, 30));
    m_effectOption = new wxCheckBox(this, kEffectOption, wxString(), wxPoint(L + 45, T + 52 + h + 12), wxSize(200, kRow));
    slider(kDistanceS, 26905, 0, 100, 20, wxPoint(L + 5, T + 20), kHalf);
    slider(kShadowOpacityS, 26906, 0, 100, 80, wxPoint(L + kHalf + 10, T + 20), kHalf);
    slider(kBlurS, 26912, 1, 30, 12, wxPoint(L + 5, T + h + 28), kHalf);
    m_lightAngle = new CAngleControl(this, kLightAngle, wxPoint(L + kHalf + 10, T + h + 28), wxSize(40, 40));
    slider(kThinS, 26910, 1, 50, 10, wxPoint(L + 5, T + 20), kHalf);
    slider(kElevationS, 26740, 1, 50, 40, wxPoint(L + kHalf + 10, T + 20), kHalf);
    slider(kWeightS, 26746, 1, 20, 15, wxPoint(L + 5, T + h + 28), kHalf);
    // A new wxRB_GROUP starts here; without it these two would join the alignment buttons, and
    // picking a balloon style would clear the alignment.
    m_style1 = new wxRadioButton(this, kStyle1, L"Speech", wxPoint(L + 5, T + 20), wxSize(110, kRow), wxRB_GROUP);
    m_style2 = new wxRadioButton(this, kStyle2, L"Thought", wxPoint(L + kHalf + 10, T + 20), wxSize(110, kRow));
    slider(kBorderS, 26911, 0, 15, 5, wxPoint(L + 5, T + 48), kHalf);
    slider(kStemS, 26907, 0, 8, 5, wxPoint(L + kHalf + 10, T + 48), kHalf);
    m_stemAngle = new CAngleControl(this, kStemAngle, wxPoint(L + 5, T + 48 + h + 6), wxSize(40, 40));
    m_borderColour = new CColorPicker(this, kBorderColour, wxPoint(L + 60, T + 48 + h + 14), wxSize(80, 22));
    m_fillColour = new CColorPicker(this, kFillColour, wxPoint(L + 150, T + 48 + h + 14), wxSize(80, 22));
    y += 204;
    m_fit = check(kFit, L"Fit the text to the rectangle", wxPoint(kMargin, y), kWidth);
    m_fit->Hide();
    // The width comes to 14 * 2 + 272 = 300; the height includes the row of the hidden fit box, so
    // showing it later needs no new layout.
    SetMinSize(wxSize(kMargin * 2 + kWidth, y + kRow + kMargin));

    // Bound on the page, not on each control: notices from sliders, colour pickers and angle
    // controls climb to their parent.
    Bind(EVT_CONTROL_NOTIFY, &CBubbleTextDlg::OnControl, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { HandChangeToTool(); }, kChangeTimer);
    // The whole text must equal the phrase, in the same case. SetValues writes with ChangeValue,
    // which sends no text event, so loading a preset does not come through here. Once shown, the
    // box stays when the text changes again.
    m_text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_text->GetValue() == kFitPhrase) {
            m_fit->SetValue(true);
            m_fit->Show();
        }
        ScheduleChange();
    });
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_bold, m_italic, m_underline, m_fit, m_effectOption})
        w->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ScheduleChange(); });
    // These four do more than change a value: they also decide which panel is shown and which
    // controls are enabled, so they have their own handler.
    for (wxCheckBox* box : {m_applyEffect, m_applyShadow, m_applyBevel, m_applyBubble})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { ApplyBoxChanged(e.GetId()); });
    // Radio events climb to the page as well, so this one binding serves both the alignment and
    // the balloon style buttons.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ScheduleChange(); });
    m_font->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ScheduleChange(); });
    m_blend->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ScheduleChange(); });
    m_effectList->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        ShowEffect();
        ScheduleChange();
    });
    // The three buttons only switch the panel. No change is scheduled, because the record does not
    // depend on which panel is shown.
    m_effectButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPanel(kEffectPanel); });
    m_shadowButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPanel(kShadowPanel); });
    m_bevelButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPanel(kBevelPanel); });

    // Writes to nearly every control, so it comes after the last one is created, and still under
    // m_quiet. The starting positions given to the sliders above are overwritten here.
    SetValues(m_values);
    m_quiet = false;
    // The tool first: the rectangle it starts with gives way to the page's default.
    OnActivate();
    // The timer started by OnActivate can only fire once control is back in the event loop, so
    // this rectangle is in place before the first record is built.
    if (m_host) {
        CDIBPtr source;
        m_host->GetSourceImage(&source);
        if (!source.IsNull()) m_values.rect = DefaultBubbleRect(source->GetWidth(), source->GetHeight(), m_fit->GetValue());
    }
    ScheduleChange();
}

void CBubbleTextDlg::OnControl(wxEvent& event) {
    // Lets other handlers of the same notice see it too.
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() == WM_FANCYSLIDER_CHANGED || notice.Message() == CColorPicker::CPN_COLORCHANGED ||
        notice.Message() == CAngleControl::ACN_ANGLE)
        ScheduleChange();
}

// Starting a running timer again restarts it, so dragging a slider yields one record 10 ms after
// the last move, not one for each step. Without a tool, or during a render, only m_pending is set;
// OnActivate, HandChangeToTool or RenderFilteredImage then start the timer later.
void CBubbleTextDlg::ScheduleChange() {
    if (m_quiet) return;
    m_pending = true;
    if (GetTextTool() && !m_applying) m_timer.StartOnce(kChangeDelayMs);
}

// Reads the controls, lets the host expand templates in the text, measures that text if it is to
// be fitted, and joins it all into one record. Nothing is written back, so the text box keeps the
// template and each record expands it afresh.
BubbleTextParams CBubbleTextDlg::BuildRecord() const {
    const BubbleTextControls v = GetValues();
    std::wstring text = v.text;
    if (m_host)
        if (IHostAppCB* app = m_host->GetHost()) {
            // The host works on a copy, so a failed expansion leaves the text as it was typed.
            std::wstring expanded = text;
            if (app->ExpandTextTemplate(0, &expanded, 1)) text = expanded;
        }
    FittedTextSize fitted;
    if (v.fit) {
        // The text measured in a 20-point font of the face, as fit mode scales it.
        BubbleTextParams probe;
        probe.fontName = v.fontName, probe.bold = v.bold, probe.italic = v.italic, probe.underline = v.underline;
        // A memory DC needs a bitmap selected before it can measure text. Nothing is drawn, so one
        // pixel is enough.
        wxBitmap bitmap(1, 1);
        wxMemoryDC dc(bitmap);
        // The size is in tenths of a point: 200 is the 20-point font that FitTextToRect scales
        // from.
        dc.SetFont(CBubbleTextPainter::MakeFont(probe, 200));
        wxCoord w = 0, h = 0;
        dc.GetMultiLineTextExtent(wxString(text), &w, &h);
        fitted = FitTextToRect(v.rect, w, h);
    }
    BubbleTextParams record = BuildBubbleTextRecord(v, CleanExpandedText(text), fitted);
    record.progressCallback = &CBubbleTextDlg::Progress;
    // The callback takes an untyped pointer and Progress casts it back to this class, so the page
    // must stay alive as long as the record can still be rendered.
    record.progressContext = const_cast<CBubbleTextDlg*>(this);
    return record;
}

// Returns 0 to stop the render and 1 to go on. The first test gives up before any progress is
// reported when a newer change already waits.
int CBubbleTextDlg::Progress(void* context, int done, int total) {
    auto* page = static_cast<CBubbleTextDlg*>(context);
    if (page->m_pending) return 0;
    if (page->m_host)
        if (IHostAppCB* app = page->m_host->GetHost()) app->StepProgress(done, total);
    // Painting and timers only: keys and clicks wait in the queue for the render to end (a key
    // handled in the middle of one was lost), and a change that arrives meanwhile stops it.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER);
    // Asked again because the handlers run by YieldFor may themselves have scheduled a change.
    return page->m_pending ? 0 : 1;
}

// Runs when the timer fires. If there is no tool, or a render is under way, it returns with
// m_pending still set, so the change is not lost.
void CBubbleTextDlg::HandChangeToTool() {
    m_timer.Stop();
    CBubbleTextTool* tool = GetTextTool();
    if (!tool || m_applying) return;
    auto record = std::make_unique<BubbleTextParams>(BuildRecord());
    // Cleared before the tool gets the record: Progress stops a render as soon as it sees this
    // flag, so a render started with it set would end at its first step.
    m_pending = false;
    // The render inside SetBubbleParams can run timer events through Progress. This flag makes a
    // nested call return early, so one render never starts inside another.
    m_applying = true;
    tool->SetBubbleParams(std::move(record));
    m_applying = false;
    if (test_events::Enabled() && m_text) {
        // Where the text box and the balloon's check box are, in the top window's coordinates, as
        // a test clicks there.
        const wxWindow* top = wxGetTopLevelParent(this);
        // Centre of a window relative to the top window: a 100 by 20 box at screen (300, 200)
        // under a top window at (250, 150) gives (350, 210) - (250, 150) = (100, 60).
        const auto middle = [&](const wxWindow* window) {
            const wxRect box = window->GetScreenRect();
            return box.GetPosition() + wxPoint(box.width / 2, box.height / 2) - (top ? top->GetScreenPosition() : wxPoint());
        };
        const wxPoint text = middle(m_text), balloon = middle(m_applyBubble);
        test_events::Event("text page")
            .Add("textX", text.x)
            .Add("textY", text.y)
            .Add("balloonX", balloon.x)
            .Add("balloonY", balloon.y);
    }
    // A change that came while the tool rendered waits for its own record.
    if (m_pending) m_timer.StartOnce(kChangeDelayMs);
}

// Called by the tool the page is attached to. For the rectangle event the data is read as a RECT;
// other codes and null data are ignored.
void CBubbleTextDlg::Update(int code, void* data) {
    if (code != CBubbleTextTool::kRectEvent || !data) return;
    // The tool reports also the rectangle it took from the page's own record: only a new one is a
    // change, or each record would ask for the next.
    const RECT& rect = *static_cast<const RECT*>(data);
    if (rect == m_values.rect) return;
    m_values.rect = rect;
    ScheduleChange();
}

// Before the controls exist the stored values are the answer. Afterwards the controls win, on top
// of a copy of m_values, so that the rectangle, which has no control, is carried along.
BubbleTextControls CBubbleTextDlg::GetValues() const {
    if (!m_text) return m_values;
    BubbleTextControls v = m_values;
    auto value = [this](Slider s) { return m_sliders[s]->GetValue(); };
    v.text = m_text->GetValue().ToStdWstring();
    v.fontName = m_font->GetSelectedFont();
    v.bold = m_bold->GetValue(), v.italic = m_italic->GetValue(), v.underline = m_underline->GetValue();
    for (int i = 0; i < 3; ++i)
        if (m_justify[i]->GetValue()) v.justification = i;
    v.textColor = m_textColour->GetColor();
    v.fontSize = value(kSizeS), v.opacity = value(kOpacityS);
    // A combo box with nothing selected reports -1, which becomes the first entry, 0.
    v.blendMode = std::max(0, m_blend->GetSelection());
    v.applyEffect = m_applyEffect->GetValue(), v.applyShadow = m_applyShadow->GetValue();
    v.applyBevel = m_applyBevel->GetValue(), v.applyBubble = m_applyBubble->GetValue();
    v.effect = std::max(0, m_effectList->GetSelection());
    v.effectSetting1 = value(kSetting1S), v.effectSetting2 = value(kSetting2S);
    v.effectAngle = m_effectAngle->GetAngle(), v.effectCheckbox = m_effectOption->GetValue();
    v.shadowDistance = value(kDistanceS), v.shadowOpacity = value(kShadowOpacityS), v.shadowBlur = value(kBlurS);
    // Brings the angle into 0 to 359. The remainder of a negative number is negative in C++, hence
    // the added turn: -30 gives (-30 + 360) % 360 = 330, and 360 gives 0.
    v.lightAngle = ((m_lightAngle->GetAngle() % 360) + 360) % 360;
    v.bevelThin = value(kThinS), v.bevelElevation = value(kElevationS), v.bevelWeight = value(kWeightS);
    v.bubbleStyle = m_style2->GetValue() ? 2 : 1;
    v.borderWidth = value(kBorderS), v.stemLength = value(kStemS), v.stemAngle = m_stemAngle->GetAngle();
    v.borderColor = m_borderColour->GetColor(), v.bubbleColor = m_fillColour->GetColor();
    v.fit = m_fit->GetValue();
    return v;
}

// Stores the values and shows them in the controls without scheduling a change; callers that want
// a new record call ScheduleChange afterwards.
void CBubbleTextDlg::SetValues(const BubbleTextControls& v) {
    m_values = v;
    if (!m_text) return;
    // The former state is put back at the end, not simply cleared, because OnInitDialog calls this
    // while it is quiet itself and must stay so.
    const bool quiet = m_quiet;
    m_quiet = true;
    // The cast holds because OnInitDialog creates each slider as a CSafeFancySlider.
    auto put = [this](Slider s, int value) { static_cast<CSafeFancySlider*>(m_sliders[s])->SetValue(value); };
    m_text->ChangeValue(v.text);
    // A face that is not installed falls back to the first in the list; an empty name leaves the
    // present choice alone.
    if (!v.fontName.empty() && m_font->SelectFont(v.fontName) < 0 && m_font->GetCount() > 0) m_font->SetSelection(0);
    m_bold->SetValue(v.bold != 0), m_italic->SetValue(v.italic != 0), m_underline->SetValue(v.underline != 0);
    // Loaded numbers may lie outside the list, so they are clamped before they are used as an
    // index: 7 becomes 2, the right alignment.
    m_justify[std::clamp(v.justification, 0, 2)]->SetValue(true);
    m_textColour->SetColor(false, v.textColor);
    put(kSizeS, v.fontSize), put(kOpacityS, v.opacity);
    m_blend->SetSelection(std::clamp(v.blendMode, 0, int(std::size(kBlendModeNames)) - 1));
    m_applyEffect->SetValue(v.applyEffect != 0), m_applyShadow->SetValue(v.applyShadow != 0);
    m_applyBevel->SetValue(v.applyBevel != 0), m_applyBubble->SetValue(v.applyBubble != 0);
    m_effectList->SetSelection(std::clamp(v.effect, 0, kBubbleEffectCount - 1));
    // The loaded effect's settings stay: its ranges are set without their defaults.
    m_effectPanel.SetRerange(false);
    ShowEffect();
    m_effectPanel.SetRerange(true);
    // Put after ShowEffect, so that the values meet the ranges of the loaded effect and not those
    // of the one before.
    put(kSetting1S, v.effectSetting1), put(kSetting2S, v.effectSetting2);
    m_effectAngle->SetAngle(v.effectAngle), m_effectOption->SetValue(v.effectCheckbox != 0);
    put(kDistanceS, v.shadowDistance), put(kShadowOpacityS, v.shadowOpacity), put(kBlurS, v.shadowBlur);
    m_lightAngle->SetAngle(v.lightAngle);
    put(kThinS, v.bevelThin), put(kElevationS, v.bevelElevation), put(kWeightS, v.bevelWeight);
    (v.bubbleStyle == 2 ? m_style2 : m_style1)->SetValue(true);
    put(kBorderS, v.borderWidth);
    m_stemAngle->SetAngle(v.stemAngle);
    m_borderColour->SetColor(false, v.borderColor), m_fillColour->SetColor(false, v.bubbleColor);
    m_fit->SetValue(v.fit != 0);
    // Needs the balloon box and the style buttons already set, as it takes the stem's range from
    // them. The stem length follows it for the same reason.
    BubbleStep();
    put(kStemS, ClampToRange(v.stemLength, StemLengthRange(v.bubbleStyle)));
    ShowPanel(ChoosePanel());
    m_quiet = quiet;
}

void CBubbleTextDlg::ShowEffect() {
    BubbleTextControls v = GetValues();
    const EffectSettingsSpec& spec = BubbleEffectSettings(v.effect);
    // Compared before Show is called, while the panel can still tell which effect was shown until
    // now.
    const bool changed = v.effect != m_effectPanel.GetShownEffect();
    m_effectPanel.Show(v);
    auto range = [&](Slider s, UINT caption, const SliderRange& r, int value) {
        const wxString label = Text(caption);
        auto* slider = static_cast<CSafeFancySlider*>(m_sliders[s]);
        slider->SetRangeAndDefault(float(r.minimum), float(r.maximum), float(r.initial), &label);
        slider->SetValue(value);
    };
    // With the same effect and no loading under way, the sliders are left alone, so opening the
    // panel again does not disturb what the user set.
    if (changed || m_quiet) {
        range(kSetting1S, spec.captionId1, spec.setting1, v.effectSetting1);
        // A maximum of 0 marks an effect without a second setting; its slider keeps the old range
        // and is hidden below.
        if (spec.setting2.maximum > 0) range(kSetting2S, spec.captionId2, spec.setting2, v.effectSetting2);
    }
    // With another panel on view these controls must stay hidden, or they would appear on top of
    // it.
    if (m_shown == kEffectPanel) {
        m_sliders[kSetting2S]->Show(spec.setting2.maximum > 0);
        m_effectAngle->Show(spec.angle);
        m_effectOption->Show(spec.optionCaptionId != 0);
    }
    if (spec.optionCaptionId) m_effectOption->SetLabel(Text(UINT(spec.optionCaptionId)));
}

// The first ticked box in this order wins: with shadow and bevel both ticked, the shadow panel is
// shown. The balloon comes first because it disables the other three.
CBubbleTextDlg::Panel CBubbleTextDlg::ChoosePanel() const {
    if (m_applyBubble->GetValue()) return kBubblePanel;
    if (m_applyEffect->GetValue()) return kEffectPanel;
    if (m_applyShadow->GetValue()) return kShadowPanel;
    if (m_applyBevel->GetValue()) return kBevelPanel;
    return kNoPanel;
}

void CBubbleTextDlg::ShowPanel(Panel panel) {
    // Set before anything else, since ShowEffect, called at the end, looks at it.
    m_shown = panel;
    const bool effect = panel == kEffectPanel, shadow = panel == kShadowPanel, bevel = panel == kBevelPanel,
               bubble = panel == kBubblePanel;
    m_effectCaption->Show(effect);
    m_effectList->Show(effect);
    m_sliders[kSetting1S]->Show(effect);
    m_sliders[kSetting2S]->Show(effect);
    m_effectAngle->Show(effect);
    m_effectOption->Show(effect);
    for (Slider s : {kDistanceS, kShadowOpacityS, kBlurS}) m_sliders[s]->Show(shadow);
    for (Slider s : {kThinS, kElevationS, kWeightS}) m_sliders[s]->Show(bevel);
    // Shadow and bevel share one light angle, so turning it in one panel changes the other too.
    m_lightAngle->Show(shadow || bevel);
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_style1, m_style2, m_sliders[kBorderS], m_sliders[kStemS],
                                                        m_stemAngle, m_borderColour, m_fillColour})
        w->Show(bubble);
    // Indexed by the Panel value, so the order must follow that enumeration: none, balloon,
    // effect, shadow, bevel. The captions are those of the matching check boxes.
    const UINT titles[5] = {0, 26901, 26904, 26902, 26903};
    m_frame->SetLabel(panel == kNoPanel ? wxString() : Text(titles[panel]));
    m_frame->Show(panel != kNoPanel);
    wxFont normal = GetFont(), bold = normal.Bold();
    m_effectButton->SetFont(effect ? bold : normal);
    m_shadowButton->SetFont(shadow ? bold : normal);
    m_bevelButton->SetFont(bevel ? bold : normal);
    // All effect controls were shown above; this hides the ones the chosen effect has no use for,
    // so it has to come last.
    if (effect) ShowEffect();
}

// Brings the enabled states and the stem's range in line with the balloon box, the style and the
// three effect boxes. It changes no ticks, so the boxes come back as they were when the balloon is
// switched off.
void CBubbleTextDlg::BubbleStep() {
    const bool bubble = m_applyBubble->GetValue();
    m_borderColour->Enable(bubble);
    m_fillColour->Enable(bubble);
    m_stemAngle->Enable(bubble);
    if (bubble) {
        const SliderRange range = StemLengthRange(m_style2->GetValue() ? 2 : 1);
        auto* stem = static_cast<CSafeFancySlider*>(m_sliders[kStemS]);
        // Read before the range changes and then clamped into the new one: a length of 8 under a
        // range ending at 5 would become 5.
        const int current = stem->GetValue();
        const wxString caption = Text(26907);
        stem->SetRangeAndDefault(float(range.minimum), float(range.maximum), float(range.initial), &caption);
        stem->SetValue(ClampToRange(current, range));
    }
    // A balloon has no effect, shadow or bevel.
    m_applyEffect->Enable(!bubble), m_applyShadow->Enable(!bubble), m_applyBevel->Enable(!bubble);
    // A settings button needs both: no balloon, and its own box ticked.
    m_effectButton->Enable(!bubble && m_applyEffect->GetValue());
    m_shadowButton->Enable(!bubble && m_applyShadow->GetValue());
    m_bevelButton->Enable(!bubble && m_applyBevel->GetValue());
}

// For the balloon the panel is chosen anew. For the other three, ticking opens the box's panel
// only if none is shown, and clearing moves on only if its own panel was the one shown. Ticking
// the shadow while the effect panel is open therefore leaves the effect panel in place.
void CBubbleTextDlg::ApplyBoxChanged(int id) {
    if (id == kApplyBubble) {
        BubbleStep();
        ShowPanel(ChoosePanel());
    } else {
        wxCheckBox* box = static_cast<wxCheckBox*>(FindWindow(id));
        const Panel own = id == kApplyEffect ? kEffectPanel : id == kApplyShadow ? kShadowPanel : kBevelPanel;
        if (box->GetValue() && m_shown == kNoPanel) ShowPanel(own);
        else if (!box->GetValue() && m_shown == own) ShowPanel(ChoosePanel());
        BubbleStep();
    }
    ScheduleChange();
}

int CBubbleTextDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    // Kept even when no info is asked for; OnActivate, BuildRecord and Reset all reach the picture
    // and the tool through it.
    m_host = host;
    if (info) {
        info->flags = 8644;
        info->runFlags = 21;
        SetTabTitle(*info, GetTitle(0));
    }
    return 1;
}

std::wstring CBubbleTextDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kName)); }

std::wstring CBubbleTextDlg::GetDescription() { return LoadResourceString(nullptr, kDescription); }

int CBubbleTextDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                        PixelProgressFunc, void*, int options) {
    if (!destination || source.IsNull()) return 0;
    // The preview is the tool's layer stack on the view: a preview image of the page's would take
    // its place there.
    if (options != 2) return 0;
    // Applying: a change that comes now waits until the picture is made.
    m_applying = true;
    // Built from the controls as they are now, so a change still waiting for the timer is already
    // part of the applied picture.
    BubbleTextParams record = BuildRecord();
    // Progress returns 0 while a change is pending, which would break off the final picture;
    // without the callback it runs to its end.
    record.progressCallback = nullptr;
    BubbleShadowPictures shadow;
    const BubbleShadowPictures* shadowGiven = nullptr;
    // If the tool has a shadow layer, its image, mask and position go to the renderer. Otherwise
    // the pointer stays null.
    if (CBubbleTextTool* tool = GetTextTool(); tool && tool->GetShadow() && tool->GetShadow()->GetShadowLayer()) {
        const CLayer* layer = tool->GetShadow()->GetShadowLayer();
        shadow.colour = layer->GetImage();
        shadow.mask = layer->GetMask();
        shadow.position = layer->GetPosition();
        shadowGiven = &shadow;
    }
    BubbleTextRenderer renderer(*m_applyPainter);
    const CDIBPtr result = ApplyBubbleTextLayer(source, renderer, record, shadowGiven);
    m_applying = false;
    // Catches up on a change that ScheduleChange could only mark while m_applying was set. On
    // failure the destination is left untouched.
    if (m_pending && GetTextTool()) m_timer.StartOnce(kChangeDelayMs);
    if (result.IsNull()) return 0;
    *destination = result;
    return 1;
}

// Only an empty text counts as no effect; a single space already counts as text.
int CBubbleTextDlg::HasEffect(int) { return GetValues().text.empty() ? 0 : 1; }

void CBubbleTextDlg::ApplySettingsText(const std::wstring& text) {
    // The reader gets a copy of the present values. If it refuses the text, the copy is dropped
    // and the page stays as it was.
    BubbleTextControls v = GetValues();
    if (!ReadBubbleTextSettings(text, v)) return;
    SetValues(v);
    ScheduleChange();
}

void CBubbleTextDlg::LoadSettings(CPresetItem* item, int) {
    // The length is bounded by the buffer's size, so data without a closing null is not read past
    // its end; with one, the text stops there.
    if (item) ApplySettingsText(std::wstring(item->data.data(), wcsnlen(item->data.data(), item->data.size())));
}

void CBubbleTextDlg::GetSettings(std::wstring& text) {
    BubbleTextControls v = GetValues();
    // The tool's rectangle takes the place of the page's copy, so the saved settings hold the one
    // in use on the view.
    if (CBubbleTextTool* tool = GetTextTool()) v.rect = tool->GetBubbleRect();
    text = WriteBubbleTextSettings(v);
}

int CBubbleTextDlg::AddDefaultPresets(IDefaultConfigListSet*) { return 1; }

// Does nothing without a host or when a tool is already there, so OnInitDialog and Reset can both
// call it freely. Attaching is what makes the tool's rectangle reports reach Update; the change
// scheduled at the end sends it its first record.
void CBubbleTextDlg::OnActivate() {
    if (!m_host || GetTool()) return;
    m_host->CreateTool(CBubbleTextTool::kId, nullptr);
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        tool->Attach(this);
        m_tool = tool;
    }
    ScheduleChange();
}

// Clears the text and puts the rectangle back to the default for the source picture; font,
// colours, effects and the other settings stay. SetValues is silent, so the change is scheduled by
// hand.
void CBubbleTextDlg::Reset() {
    OnActivate();
    BubbleTextControls v = GetValues();
    v.text.clear();
    if (m_host) {
        CDIBPtr source;
        m_host->GetSourceImage(&source);
        if (!source.IsNull()) v.rect = DefaultBubbleRect(source->GetWidth(), source->GetHeight(), v.fit != 0);
    }
    SetValues(v);
    ScheduleChange();
    if (m_host) m_host->UpdatePreview(0);
    if (m_text) m_text->SetFocus();
}

// Ties the page's name to a function that makes a new page on each call and hands over its
// ownership. It has to run before the page is asked for by that name.
void RegisterBubbleTextPage() {
    RegisterFilterPage("CBubbleTextDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CBubbleTextDlg>();
    });
}
