/*
 * Shows a CBatchColor record on two subpages, colour cast and saturation, inside a tabbed
 * container. Loading copies the record into the controls, a change of a control asks the container
 * for a new preview, and storing copies the controls back. Each class has a ready flag that is 0
 * while code fills its controls, so half-filled controls are not stored. The cast page keeps the
 * white point beside its sliders: it follows the temperature, and the tint is laid over it for
 * display. OnInitDialog makes the controls, so it must run before a page is loaded or stored.
 */
#include "BatchUI/BatchColorTab.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchOperations/BatchColor.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BatchWizard/BatchColorTabRules.h"
#include "ControlsUI/ControlEvents.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/FilterControls.h"
#include "EditUI/PickerTools.h"
#include "Foundation/TestEvents.h"

namespace {

constexpr int kGap = 6;
// The colour model's ranges on this page.
constexpr int kLowestTemperature = 1500, kHighestTemperature = 50000, kLowestTint = -150, kHighestTint = 150;

// A text of the language resources, or ours where the resources hold none.
wxString TextOr(UINT id, const wchar_t* fallback) {
    const wxString text = BatchText(id);
    return text.empty() ? wxString(fallback) : text;
}

// The presets' names where the resources hold none, in the list's order.
const wchar_t* const kLightSourceNames[] = {L"Custom", L"Sunny", L"Cloudy", L"Shade",
                                            L"Tungsten", L"Fluorescent", L"Flash"};

// Gives null for a null operation as well as for one of another type, so the callers' single check
// covers both.
CBatchColor* Color(CBatchProOperation* operation) { return dynamic_cast<CBatchColor*>(operation); }

// A model colour (red in the low byte) as a COLORREF.
COLORREF ColourOfModel(uint32_t colour) { return COLORREF(colour & 0xFFFFFF); }

}  // namespace

// ---------------------------------------------------------------- the colour cast page

std::wstring CDialogBatchColorCast::LoadTitle(int) { return TextOr(kTitle, L"Color cast").ToStdWstring(); }

// The model gets its ranges first, then the controls are made and laid out, and the handlers are
// bound after that, when the pointers they use are set.
void CDialogBatchColorCast::OnInitDialog() {
    ready = 0;
    m_model.SetRanges(kLowestTemperature, kHighestTemperature, kLowestTint, kHighestTint);
    m_body = MakeScrollingTabBody(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_strength = AddTabSlider(m_body, top, kStrength, TextOr(kStrengthCaption, L"Strength"), 1, 100, 100);
    m_temperature = AddTabSlider(m_body, top, kTemperature, TextOr(kTemperatureCaption, L"Temperature"),
                                 kLowestTemperature, kHighestTemperature, kNeutralTemperature);
    m_tint = AddTabSlider(m_body, top, kTint, TextOr(kTintCaption, L"Tint"), kLowestTint, kHighestTint, kNeutralTint);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_lightSource = new wxChoice(m_body, kLightSource);
    // Presets and fallback names are paired by position, so kLightSourceNames needs an entry for
    // each preset, in the same order.
    for (size_t i = 0; i < kLightSourcePresets.size(); ++i)
        m_lightSource->Append(TextOr(kLightSourcePresets[i].name, kLightSourceNames[i]));
    m_lightSource->SetSelection(kLightSourceCustom);
    row->Add(m_lightSource, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    m_swatch = new wxPanel(m_body, kSwatch, wxDefaultPosition, wxSize(40, 24), wxBORDER_SIMPLE);
    row->Add(m_swatch, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    m_colourText = new wxStaticText(m_body, kColourText, L"");
    row->Add(m_colourText, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxEXPAND | wxALL, kGap);
    auto* reset = new wxButton(m_body, kReset, L"Reset");
    KeepButtonText(reset);
    top->Add(reset, 0, wxALIGN_RIGHT | wxALL, kGap);
    m_body->SetSizer(top);
    FitTabBody(m_body);
    // The slider's step depends on the temperature itself, so it is set again wherever this page
    // changes the temperature.
    m_temperature->SetStep(TemperatureSliderStep(kNeutralTemperature), false, true);

    // The swatch: the shown colour, and the lower right half the colour it corrects to.
    m_swatch->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        // wxWidgets wants a wxPaintDC made in a paint handler; without one Windows keeps the area
        // marked as unpainted and sends the event again.
        wxPaintDC dc(m_swatch);
        const wxSize size = m_swatch->GetClientSize();
        const COLORREF shown = GetShownColour();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(GetRValue(shown), GetGValue(shown), GetBValue(shown))));
        dc.DrawRectangle(0, 0, size.x, size.y);
        // NeutralizeColor works in place on blue, green, red. The strength slider is not read
        // here, so moving it leaves the corrected half as it is.
        uint8_t bgr[3] = {GetBValue(shown), GetGValue(shown), GetRValue(shown)};
        NeutralizeColor(bgr, 100);
        const wxColour corrected(bgr[2], bgr[1], bgr[0]);
        dc.SetPen(wxPen(corrected));
        dc.SetBrush(wxBrush(corrected));
        const wxPoint triangle[] = {{0, size.y}, {size.x, 0}, {size.x, size.y}};
        dc.DrawPolygon(3, triangle);
    });
    // One handler serves the three sliders. It is not told which one moved; SlidersChanged finds
    // that out by comparing the values with those shown last.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Message() != WM_FANCYSLIDER_CHANGED) return event.Skip();
        SlidersChanged();
    });
    m_lightSource->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseLightSource(m_lightSource->GetSelection()); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    // SlidersChanged compares against these two, so they must match the sliders before the first
    // move arrives.
    m_shownTemperature = m_temperature->GetValue();
    m_shownTint = m_tint->GetValue();
    ShowWhitePoint();
    ready = 1;
}

// An id that is not one of the three gives null, which MoveSlider takes as nothing to move.
CSafeFancySlider* CDialogBatchColorCast::GetSlider(int sliderId) const {
    switch (sliderId) {
    case kStrength: return m_strength;
    case kTemperature: return m_temperature;
    case kTint: return m_tint;
    default: return nullptr;
    }
}

COLORREF CDialogBatchColorCast::GetShownColour() const {
    // The white point seen through the tint: each channel times the tint colour's share.
    uint8_t tint[3];
    // The tint colour comes as blue, green, red, which is why red takes tint[2] below. Until the
    // slider exists the neutral tint is used.
    TintToColor(m_tint ? m_tint->GetValue() : kNeutralTint, tint);
    // A share of 255 leaves a channel as it is. A channel of 200 with a share of 128 gives 25600 /
    // 255 = 100, the fraction being dropped.
    const auto times = [](int channel, uint8_t share) { return BYTE(std::clamp(channel * share / 255, 0, 255)); };
    return RGB(times(GetRValue(m_whitePoint), tint[2]), times(GetGValue(m_whitePoint), tint[1]),
               times(GetBValue(m_whitePoint), tint[0]));
}

// The text is set at once, but the swatch is only marked for repainting: its paint handler works
// out the colour again when it runs, so m_whitePoint and the tint must be up to date before this
// call.
void CDialogBatchColorCast::ShowWhitePoint() {
    const COLORREF shown = GetShownColour();
    m_colourText->SetLabel(WhitePointText(m_temperature->GetValue(), m_tint->GetValue(), GetRValue(shown),
                                          GetGValue(shown), GetBValue(shown)));
    m_swatch->Refresh();
}

// Does nothing while ready is 0, so code that sets several controls can hold back the previews and
// ask for one at the end.
void CDialogBatchColorCast::RefreshPreview() {
    if (ready) m_container->RefreshPreview();
}

// Brings the white point, the light source list and the swatch in line with the sliders. With
// force set this happens even if the values equal those shown last, which a picked grey needs
// because PickGrey has by then put the raw picked colour into m_whitePoint.
void CDialogBatchColorCast::SlidersChanged(bool force) {
    const int temperature = m_temperature->GetValue(), tint = m_tint->GetValue();
    // The model is asked only for a new temperature. A tint move leaves m_whitePoint alone, since
    // GetShownColour adds the tint itself.
    if (force || temperature != m_shownTemperature) {
        m_temperature->SetStep(TemperatureSliderStep(temperature), false, true);
        m_whitePoint = ColourOfModel(m_model.TemperatureToColor(temperature));
    }
    // Moving temperature or tint by hand gives up the chosen preset. A move of the strength slider
    // finds both values unchanged and keeps it.
    if (force || temperature != m_shownTemperature || tint != m_shownTint) m_lightSource->SetSelection(kLightSourceCustom);
    m_shownTemperature = temperature;
    m_shownTint = tint;
    ShowWhitePoint();
    RefreshPreview();
}

void CDialogBatchColorCast::MoveSlider(int sliderId, int value) {
    if (CSafeFancySlider* slider = GetSlider(sliderId)) slider->SetValue(value);
    SlidersChanged();
}

// A position outside the list, such as the -1 of an empty selection, changes nothing.
void CDialogBatchColorCast::ChooseLightSource(int position) {
    if (position < 0 || position >= int(kLightSourcePresets.size())) return;
    m_lightSource->SetSelection(position);
    const LightSourcePreset& preset = kLightSourcePresets[size_t(position)];
    m_temperature->SetValue(preset.temperature);
    m_tint->SetValue(preset.tint);
    m_temperature->SetStep(TemperatureSliderStep(preset.temperature), false, true);
    // The preset's values count as already shown. Otherwise the next notification, say from the
    // strength slider, would look like a move of the temperature and set the list back to custom.
    m_shownTemperature = preset.temperature;
    m_shownTint = preset.tint;
    m_whitePoint = ColourOfModel(m_model.TemperatureToColor(preset.temperature));
    ShowWhitePoint();
    RefreshPreview();
}

void CDialogBatchColorCast::OnActivate() {
    if (!m_host) return;
    m_host->CreateTool(CColorSelectTool::kId, nullptr);
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        // The page becomes an observer of the tool, and the picked colours then arrive through
        // Update.
        tool->Attach(this);
        m_tool = tool;
    }
}

// The data of a picked event points to three bytes, blue, green, red; other events and a null
// pointer are ignored.
void CDialogBatchColorCast::Update(int code, void* data) {
    if (code == CColorSelectTool::kPickedEvent && data) PickGrey(static_cast<const unsigned char*>(data));
}

void CDialogBatchColorCast::PickGrey(const unsigned char* bgr) {
    m_whitePoint = RGB(bgr[2], bgr[1], bgr[0]);
    // Both start at neutral, so the sliders have a defined value whatever the model finds.
    int temperature = kNeutralTemperature, tint = kNeutralTint;
    m_model.FindTemperatureTintForColor(bgr, &temperature, &tint);
    m_temperature->SetValue(temperature);
    m_tint->SetValue(tint);
    // As the user's own moves of both sliders would: the white point follows the temperature.
    SlidersChanged(true);
    test_events::Event("batch color grey picked")
        .Add("red", int(bgr[2]))
        .Add("green", int(bgr[1]))
        .Add("blue", int(bgr[0]))
        .Add("temperature", m_temperature->GetValue())
        .Add("tint", m_tint->GetValue());
}

void CDialogBatchColorCast::LoadFromOperation(CBatchProOperation* operation, int initial) {
    CBatchColor* color = Color(operation);
    if (!color) return;
    ready = 0;
    // The white point comes from the record and is not worked out from the temperature, so a
    // stored cast colour stays as it is until the temperature changes.
    m_whitePoint = ColorrefOfWhitePoint({color->GetCastRed(), color->GetCastGreen(), color->GetCastBlue()});
    m_strength->SetValue(color->GetStrength());
    m_temperature->SetValue(color->GetTemperature());
    m_tint->SetValue(color->GetTint());
    m_temperature->SetStep(TemperatureSliderStep(m_temperature->GetValue()), false, true);
    // Read back from the sliders, not from the record, so that the later comparison is between
    // values the slider really holds.
    m_shownTemperature = m_temperature->GetValue();
    m_shownTint = m_tint->GetValue();
    // A preset number outside the list is shown as custom; the temperature and tint loaded above
    // stay.
    const int preset = color->GetWhitePoint();
    m_lightSource->SetSelection(preset >= 0 && preset < int(kLightSourcePresets.size()) ? preset : kLightSourceCustom);
    ShowWhitePoint();
    // The container is called directly because the page's own RefreshPreview is shut off while
    // ready is 0.
    if (!initial) m_container->RefreshPreview();
    ready = 1;
}

void CDialogBatchColorCast::StoreToOperation(CBatchProOperation* operation) {
    CBatchColor* color = Color(operation);
    // A store in the middle of a load would overwrite the record with controls that are only
    // partly filled.
    if (!color || !ready) return;
    // With nothing selected the list gives -1, which is stored as 0.
    color->SetWhitePoint(std::max(0, m_lightSource->GetSelection()));
    color->SetStrength(m_strength->GetValue());
    color->SetTemperature(m_temperature->GetValue());
    color->SetTint(m_tint->GetValue());
    // These channels hold the white point without the slider's tint, which has its own field in
    // the record.
    const WhitePointChannels channels = WhitePointOfColorref(m_whitePoint);
    color->SetCastRed(channels.red);
    color->SetCastGreen(channels.green);
    color->SetCastBlue(channels.blue);
}

// The white point is set to plain white directly, without asking the model. ready is 1 again
// before the last call, so the whole reset gives one preview.
void CDialogBatchColorCast::Reset() {
    ready = 0;
    m_whitePoint = RGB(255, 255, 255);
    m_lightSource->SetSelection(kLightSourceCustom);
    m_strength->SetValue(100);
    m_temperature->SetValue(kNeutralTemperature);
    m_tint->SetValue(kNeutralTint);
    m_temperature->SetStep(TemperatureSliderStep(kNeutralTemperature), false, true);
    m_shownTemperature = kNeutralTemperature;
    m_shownTint = kNeutralTint;
    ShowWhitePoint();
    ready = 1;
    RefreshPreview();
}

// ---------------------------------------------------------------- the saturation page

std::wstring CDialogBatchSaturation::LoadTitle(int) { return TextOr(kTitle, L"Saturation").ToStdWstring(); }

void CDialogBatchSaturation::OnInitDialog() {
    ready = 0;
    wxScrolledWindow* body = MakeScrollingTabBody(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_saturation = AddTabSlider(body, top, kSaturation, TextOr(kSaturationCaption, L"Saturation"), -100, 100, 0);
    auto* reset = new wxButton(body, kReset, L"Reset");
    KeepButtonText(reset);
    top->Add(reset, 0, wxALIGN_RIGHT | wxALL, kGap);
    body->SetSizer(top);
    FitTabBody(body);
    // No shown value is kept here as on the cast page: a slider change leads straight to a
    // preview, and the value is read when the page is stored.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Message() != WM_FANCYSLIDER_CHANGED) return event.Skip();
        if (ready) m_container->RefreshPreview();
    });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    ready = 1;
}

void CDialogBatchSaturation::MoveSlider(int value) {
    m_saturation->SetValue(value);
    if (ready) m_container->RefreshPreview();
}

void CDialogBatchSaturation::LoadFromOperation(CBatchProOperation* operation, int initial) {
    CBatchColor* color = Color(operation);
    if (!color) return;
    ready = 0;
    m_saturation->SetValue(color->GetSaturation());
    // Passed initial as 1 by the container, which asks for the preview itself once both pages are
    // loaded.
    if (!initial) m_container->RefreshPreview();
    ready = 1;
}

void CDialogBatchSaturation::StoreToOperation(CBatchProOperation* operation) {
    CBatchColor* color = Color(operation);
    if (color && ready) color->SetSaturation(m_saturation->GetValue());
}

// Going through MoveSlider also brings the preview up to date.
void CDialogBatchSaturation::Reset() { MoveSlider(0); }

// ---------------------------------------------------------------- the container

CDialogBatchColor::CDialogBatchColor()
    : CBatchSubPageContainer(kTemplate, kTabs),
      m_cast(new CDialogBatchColorCast(this)),
      m_saturation(new CDialogBatchSaturation(this)) {
    SetSubPages({m_cast, m_saturation});
}

std::wstring CDialogBatchColor::LoadTitle(int) { return TextOr(kTitle, L"Color").ToStdWstring(); }

void CDialogBatchColor::OnActivate() {
    // Both pages are told, not just the one whose tab is selected, and OnDeactivate tells the same
    // two.
    m_cast->ActivateTool();
    m_saturation->ActivateTool();
}

void CDialogBatchColor::OnDeactivate() {
    m_cast->DeactivateTool();
    m_saturation->DeactivateTool();
}

void CDialogBatchColor::LoadFromOperation(CBatchProOperation* operation, int initial) {
    CBatchColor* color = Color(operation);
    // Without the tabs there are no controls to fill, so an early load is dropped.
    if (!color || !m_tabs) return;
    ready = 0;
    // ChangeSelection, unlike SetSelection, sends no page change events, so choosing the tab here
    // does not look like a click by the user.
    m_tabs->ChangeSelection(size_t(ColorSubPageOfRecord(color->GetCurrentTab())));
    // The pages ask for no preview of their own while the container loads.
    m_cast->LoadFromOperation(operation, 1);
    m_saturation->LoadFromOperation(operation, 1);
    // One preview covers both pages.
    if (!initial && m_host) m_host->UpdatePreview(0);
    ready = 1;
}

void CDialogBatchColor::StoreToOperation(CBatchProOperation* operation) {
    CBatchSubPageContainer::StoreToOperation(operation);
    CBatchColor* color = Color(operation);
    if (!color || !m_tabs || !ready) return;
    color->SetPageFlag(1);
    // The record numbers its tabs in its own way; this is the counterpart of ColorSubPageOfRecord
    // in the load.
    color->SetCurrentTab(CurrentTabOfColorSubPage(GetSelectedSubPage()));
    // Each page checks its own ready flag too, so a page that is still being filled leaves its
    // part of the record alone.
    m_cast->StoreToOperation(operation);
    m_saturation->StoreToOperation(operation);
    test_events::Event("batch color stored")
        .Add("tab", color->GetCurrentTab())
        .Add("temperature", color->GetTemperature())
        .Add("tint", color->GetTint())
        .Add("whitePoint", color->GetWhitePoint())
        .Add("saturation", color->GetSaturation());
}

// The page is known to the factory by this text, and an instance is made only when the factory
// calls the function. This must have run before the page is asked for by name.
void RegisterBatchColorTab() {
    RegisterFilterPage("CDialogBatchColor", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CDialogBatchColor>();
    });
}
