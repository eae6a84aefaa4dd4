/*
 * Builds and runs the controls for correcting a red eye, together with a mark tool made by the
 * host that holds the marked rectangle. GetTabInfo supplies m_host, which AttachTool needs;
 * OnInitDialog then reads the remembered choices, creates the controls and hands their values to
 * the tool. From then on the controls hold the current values, except the custom colour, which has
 * no control and lives in m_choices. RenderFilteredImage joins the two sides: the tool's rectangle
 * corrected with the page's choices.
 */
#include "EditUI/RedeyePage.h"

#include <cwchar>

#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/cmndata.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/choosers/ColorDialogRunner.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kLeft = 14, kTop = 10, kWidth = 240, kRow = 24;
constexpr int kSliderLayout = 0;

// The template's six entries: the five fixed eye colours and the custom one.
const wchar_t* const kColourNames[6] = {L"Black", L"Dark blue", L"Dark brown", L"Dark green", L"Dark grey",
                                        L"Custom colour..."};

// COLORREF keeps red in the lowest byte: 0x00332211 gives red 0x11, green 0x22 and blue 0x33.
// ColorRefOf packs them back the same way.
wxColour ColourOf(COLORREF c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
COLORREF ColorRefOf(const wxColour& c) { return COLORREF(c.Red() | (c.Green() << 8) | (c.Blue() << 16)); }

}  // namespace

CRedeyeDlgManual::CRedeyeDlgManual() : CTabFilterPage(kTemplate) { m_choices.customColor = 0; }

CRedeyeDlgManual::~CRedeyeDlgManual() {
    // The choices are remembered when the page closes, not at each change or reset.
    if (m_reset)
        StoreRedEyeChoices(GetChoices());
}

int CRedeyeDlgManual::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

// Null when there is no tool or when the tool is of another kind, so each caller tests the result.
IRedEyeMarkTool* CRedeyeDlgManual::MarkTool() const { return dynamic_cast<IRedEyeMarkTool*>(GetTool()); }

// Can be called repeatedly: it does nothing without a host or once a tool is attached. Both
// OnInitDialog and OnActivate rely on that.
void CRedeyeDlgManual::AttachTool() {
    if (!m_host || GetTool())
        return;
    m_host->CreateTool(kToolId, nullptr);
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        tool->Attach(this);
        m_tool = tool;
    }
}

// The tool is marked not ready while the controls are built, and ready again once it has the
// outline and colours. The events are bound last, so no handler runs against a control that does
// not exist yet.
void CRedeyeDlgManual::OnInitDialog() {
    AttachTool();
    if (IRedEyeMarkTool* tool = MarkTool())
        tool->SetReady(0);
    m_choices = ReadRedEyeChoices();
    int y = kTop;
    m_amount = new CSafeFancySlider;
    m_amount->wxWindow::Create(this, kAmount, wxPoint(kLeft, y), wxSize(kWidth, 44));
    m_amount->SetLabel(wxString(LoadResourceString(nullptr, kAmountCaption)));
    InitFancySlider(m_amount, 0, 100, m_choices.amount, kSliderLayout);
    // The height of 44 is only a start; the slider's own measure replaces it, and the rows below
    // follow the real height. With a slider 44 high the list lands at y 62, the hint at 96, the
    // reset button at 122, and the page needs 268 by 162.
    const wxSize size = m_amount->CalcSize();
    if (size.y > 0)
        m_amount->SetSize(kWidth, size.y);
    y += m_amount->GetSize().y + 8;
    m_colour = new CFlatComboBox;
    m_colour->Create(this, kColour, wxPoint(kLeft, y), wxSize(kWidth, 26));
    for (const wchar_t* name : kColourNames)
        m_colour->Append(name);
    m_colour->SetFlat(true);
    // The list's own colours, not the page's scheme text, so that it reads in both schemes.
    m_colour->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    m_colour->SetSelection(m_choices.colorIndex);
    y += 26 + 8;
    new wxStaticText(this, wxID_ANY, L"Click a red eye in the picture.", wxPoint(kLeft, y),
                     wxSize(kWidth, 18));
    y += 18 + 8;
    m_outline = new wxCheckBox(this, kOutline, L"Show the outline", wxPoint(kLeft, y), wxSize(kWidth, kRow));
    m_outline->SetValue(m_choices.showOutline != 0);
    // Hidden, but still the place where the outline choice is kept: GetChoices, ResetChoices and
    // ApplySettingsText go on using its value. That is also why it can share its row with the
    // reset button.
    m_outline->Hide();
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 80, y), wxSize(80, 26));
    ApplyThemeToButton(m_reset, 0, false);
    SetMinSize(wxSize(kLeft * 2 + kWidth, y + 26 + kLeft));
    if (IRedEyeMarkTool* tool = MarkTool()) {
        tool->SetShowOutline(m_choices.showOutline);
        tool->SetColorIndex(m_choices.colorIndex);
        tool->SetCustomColor(m_choices.customColor);
        tool->SetReady(1);
        tool->SetAmount(m_amount->GetValue());
    }

    Bind(EVT_CONTROL_NOTIFY, &CRedeyeDlgManual::OnControl, this);
    m_colour->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ChooseColourIndex(m_colour->GetSelection()); });
    m_outline->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (IRedEyeMarkTool* tool = MarkTool())
            tool->SetShowOutline(m_outline->GetValue() ? 1 : 0);
    });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetChoices(); });
}

// Skipping the event lets other handlers see it too. The cast holds because this handler is bound
// to EVT_CONTROL_NOTIFY alone.
void CRedeyeDlgManual::OnControl(wxEvent& event) {
    event.Skip();
    if (static_cast<CControlEvent&>(event).Message() != WM_FANCYSLIDER_CHANGED)
        return;
    // CRedeyeTool asks for the preview itself when its box is refreshed, so the page asks only
    // when there is no tool.
    if (IRedEyeMarkTool* tool = MarkTool())
        tool->SetAmount(m_amount->GetValue());
    else if (m_host)
        m_host->UpdatePreview(0);
}

// Choosing the custom entry first asks for a colour; the fixed entries go straight to the tool.
void CRedeyeDlgManual::ChooseColourIndex(int index) {
    if (index == kCustomEyeColour) {
        COLORREF colour = m_choices.customColor;
        // m_chooser, when set, takes the place of the colour dialog and answers whether a colour
        // was chosen.
        const bool chosen = m_chooser ? m_chooser(colour) : [&] {
            wxColourData data;
            data.SetChooseFull(true);
            data.SetColour(ColourOf(colour));
            for (int i = 0; i < 16; ++i)
                data.SetCustomColour(i, ColourOf(m_customColours[size_t(i)]));
            if (!RunColorDialog(this, data))
                return false;
            // The sixteen custom colours are taken back only after the dialog is accepted, so a
            // cancel also drops edits made to them.
            for (int i = 0; i < 16; ++i)
                m_customColours[size_t(i)] = ColorRefOf(data.GetCustomColour(i));
            colour = ColorRefOf(data.GetColour());
            return true;
        }();
        // A cancelled dialog keeps the old colour, and the custom entry stays chosen.
        if (chosen) {
            // Keeps the three colour bytes and clears the top one: 0xFF332211 becomes 0x00332211.
            m_choices.customColor = colour & 0x00FFFFFF;
            if (IRedEyeMarkTool* tool = MarkTool())
                tool->SetCustomColor(m_choices.customColor);
        }
    }
    if (m_colour && m_colour->GetSelection() != index)
        m_colour->SetSelection(index);
    // Comes after SetCustomColor, so the tool already has the new colour when it switches to the
    // custom entry.
    if (IRedEyeMarkTool* tool = MarkTool())
        tool->SetColorIndex(index);
    else if (m_host)
        m_host->UpdatePreview(0);
}

// Goes further than Reset, which clears only the mark. The custom colour is kept. Setting the
// check box from code raises no event, so the tool is told each value directly.
void CRedeyeDlgManual::ResetChoices() {
    Reset();
    m_amount->SetValue(50);
    m_outline->SetValue(true);
    m_colour->SetSelection(0);
    if (IRedEyeMarkTool* tool = MarkTool()) {
        tool->SetShowOutline(1);
        tool->SetAmount(50);
        tool->SetColorIndex(0);
    }
}

// m_reset is the last control made, so a non-null pointer means the others exist too. Before that
// the answer is m_choices as it stands.
RedEyeChoices CRedeyeDlgManual::GetChoices() const {
    RedEyeChoices c = m_choices;
    if (m_reset) {
        c.amount = m_amount->GetValue();
        // A list with nothing selected gives -1, which counts as the first colour, index 0.
        c.colorIndex = std::max(0, m_colour->GetSelection());
        c.showOutline = m_outline->GetValue() ? 1 : 0;
    }
    return c;
}

int CRedeyeDlgManual::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    if (info) {
        info->flags = 14468;
        info->runFlags = 21;
        SetTabTitle(*info, GetTitle(0));
    }
    return 1;
}

std::wstring CRedeyeDlgManual::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kName)); }

int CRedeyeDlgManual::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                          PixelProgressFunc callback, void* context, int) {
    IRedEyeMarkTool* tool = MarkTool();
    if (!destination || !tool)
        return 0;
    // The correction goes into a local image, so the caller's destination is untouched when it
    // fails or is stopped.
    CDIBPtr result;
    if (!CorrectMarkedEye(source, tool->GetMarkRect(), GetChoices(), result, callback, context))
        return 0;
    *destination = result;
    return 1;
}

// Text that cannot be read changes nothing. The custom colour goes to m_choices in either case,
// because no control could hold it; the other values go to the controls if they exist.
void CRedeyeDlgManual::ApplySettingsText(const std::wstring& text) {
    RedEyeChoices c;
    if (!ReadRedEyeSettings(text, c))
        return;
    m_choices.customColor = c.customColor;
    if (m_reset) {
        m_colour->SetSelection(c.colorIndex);
        m_amount->SetValue(c.amount);
        m_outline->SetValue(c.showOutline != 0);
    } else {
        m_choices = c;
    }
    if (IRedEyeMarkTool* tool = MarkTool()) {
        tool->SetColorIndex(c.colorIndex);
        tool->SetAmount(c.amount);
        tool->SetShowOutline(c.showOutline);
        tool->SetCustomColor(c.customColor);
    }
    if (m_host)
        m_host->UpdatePreview(0);
}

void CRedeyeDlgManual::LoadSettings(CPresetItem* item, int) {
    // The length is bounded by the array's size, so data that fills it without a closing null is
    // not read past its end.
    if (item)
        ApplySettingsText(std::wstring(item->data.data(), wcsnlen(item->data.data(), item->data.size())));
}

void CRedeyeDlgManual::GetSettings(std::wstring& text) { text = WriteRedEyeSettings(GetChoices()); }

void CRedeyeDlgManual::OnActivate() { AttachTool(); }

void CRedeyeDlgManual::Reset() {
    if (IRedEyeMarkTool* tool = MarkTool())
        tool->InitMark();
}

// An empty mark means there is nothing to correct, whatever the amount and colour say.
int CRedeyeDlgManual::HasEffect(int) {
    const IRedEyeMarkTool* tool = MarkTool();
    if (!tool)
        return 0;
    const RECT r = tool->GetMarkRect();
    return r.right > r.left && r.bottom > r.top ? 1 : 0;
}

// The mark is a rectangle in image coordinates, so it is cleared rather than carried over to
// another picture. With no source image it stays.
void CRedeyeDlgManual::OnImageChanged() {
    if (!m_host || m_host->GetMode() == 1)
        return;
    CDIBPtr source;
    m_host->GetSourceImage(&source);
    if (!source.IsNull())
        Reset();
}

// The factory returns null for a pixel format the page does not support, and then no page is made.
void RegisterRedeyePage() {
    RegisterFilterPage("CRedeyeDlgManual", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        if (!CRedeyeDlgManual::IsAvailable(args.pixelFormat))
            return nullptr;
        return std::make_unique<CRedeyeDlgManual>();
    });
}

void CRedeyeDlgManual::SetStatusText(std::wstring text) {
    if (m_host) m_host->ShowStatusMessage(text.c_str(), kStatusSeconds);
}
