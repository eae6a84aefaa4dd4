/*
 * Runs the colour cast page, which corrects the picture from one picked colour and a strength,
 * both held in m_state. OnActivate attaches the colour picking tool to the view, and its events
 * come back through Update. A click replaces the pick, redraws the swatch and asks for a new
 * render, while hovering only feeds the tool's readout. The swatch shows the picked colour beside
 * its corrected form, so it must be redrawn whenever the pick or the strength changes.
 */
#include "EditUI/ColorCastDlg.h"

#include <wx/dcbuffer.h>

#include "Edit/FilterCB.h"
#include "EditUI/FilterControls.h"
#include "EditUI/PickerTools.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kSwatchSize = 48;

// The bytes are stored blue, green, red, while wxColour takes red first: {10, 20, 200} becomes red
// 200, green 20, blue 10.
wxColour ColourOf(const PickedColour& bgr) { return {bgr[2], bgr[1], bgr[0]}; }

}  // namespace

CColorCastDlg::CColorCastDlg() : CColourTabPage(ColourPage("CColorCastDlg")) {}

CColorCastDlg::~CColorCastDlg() = default;

bool CColorCastDlg::SupportsFormat(int pixelFormat) {
    return ColourPageSupportsFormat(ColourPage("CColorCastDlg"), pixelFormat);
}

void CColorCastDlg::OnInitDialog() {
    m_quiet = true;
    int top = HasPresets() ? 60 : 10;
    top = MakeStrengthSlider(top, kColourCastStrengthMin, kColourCastStrengthMax, kColourCastStrengthDefault) + kGap;
    m_swatch = new wxWindow(this, kSwatch, wxPoint(kLeft, top), wxSize(kSwatchSize, kSwatchSize));
    m_swatch->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_swatch->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(m_swatch);
        PaintSwatch(dc);
    });
    // Offset by the height difference, so that the button's lower edge lines up with the swatch's.
    MakeResetButton(top + kSwatchSize - kButton);
    top += kSwatchSize;
    SetMinSize(wxSize(kLeft + kWidth + kLeft, top + kLeft));
    // Takes the controls from m_state, so settings loaded before the window existed are shown
    // rather than the slider's default.
    ShowState();
    m_quiet = false;
    Refresh0();
}

void CColorCastDlg::PaintSwatch(wxDC& dc) {
    const wxSize size = m_swatch->GetClientSize();
    dc.SetPen(wxPen(ColourOf(m_state.pick)));
    dc.SetBrush(wxBrush(ColourOf(m_state.pick)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    // Corners (left, bottom), (right, top), (right, bottom): the lower-right half is what the
    // correction makes of the picked colour.
    const wxColour corrected = ColourOf(CorrectedPick(m_state));
    dc.SetPen(wxPen(corrected));
    dc.SetBrush(wxBrush(corrected));
    // For a swatch 48 pixels square the corners are (0, 47), (47, 0) and (47, 47); the upper-left
    // half keeps the picked colour drawn before.
    const wxPoint triangle[3] = {{0, size.y - 1}, {size.x - 1, 0}, {size.x - 1, size.y - 1}};
    dc.DrawPolygon(3, triangle);
}

void CColorCastDlg::ShowState() {
    ShowStrength(m_state.strength);
    // The swatch is tested because settings can be loaded before OnInitDialog has made it. No
    // erase is asked for, as PaintSwatch covers the whole area.
    if (m_swatch) m_swatch->Refresh(false);
}

void CColorCastDlg::OnStrengthChanged(int strength) {
    m_state.strength = strength;
    if (m_swatch) m_swatch->Refresh(false);
    Refresh0();
}

void CColorCastDlg::ResetControls() {
    // This resets the picked colour along with the strength.
    m_state = {};
    ShowState();
    Refresh0();
}

void CColorCastDlg::OnActivate() {
    if (auto* view = dynamic_cast<CEditViewTool*>(ObserveViewTool(CColorSelectTool::kId, &kToolHint))) {
        // Picks arrive as three bytes, whatever the picture's depth.
        view->SetValue(3);
        view->SetState(3);
    }
}

void CColorCastDlg::Update(int code, void* data) {
    // The data must hold at least three bytes in blue, green, red order; null data and other
    // events are ignored.
    if (!data || (code != CColorSelectTool::kPickedEvent && code != CColorSelectTool::kHoverEvent)) return;
    const auto* bgr = static_cast<const uint8_t*>(data);
    if (auto* tool = dynamic_cast<CColorSelectTool*>(GetTool())) tool->SetColourValues(bgr[2], bgr[1], bgr[0]);
    // A hover ends here, so moving the pointer changes neither the state nor the picture.
    if (code != CColorSelectTool::kPickedEvent) return;
    m_state.pick = {bgr[0], bgr[1], bgr[2]};
    ShowState();
    Refresh0();
}

void CColorCastDlg::GetSettings(std::wstring& text) { text = WriteColourCastSettings(m_state); }

void CColorCastDlg::LoadSettings(CPresetItem* item, int) {
    if (!item || !ReadColourCastSettings(TextOf(*item), m_state)) return;  // not a text: the values stay
    ShowState();
    Refresh0();
}

int CColorCastDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    m_presetText = DefaultColourCastPreset();
    list->AddDefaultConfig(ColourPresetConfig(LoadResourceString(nullptr, kColourCastPresetName), m_presetText));
    return 1;
}

int CColorCastDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                       PixelProgressFunc, void*, int) {
    if (!destination || source.IsNull()) return 0;
    // This renderer takes no callback, so the page reports no progress. The destination is written
    // only on success.
    CDIBPtr result = RenderColourCast(source, m_state);
    if (result.IsNull()) return 0;
    *destination = result;
    return 1;
}
