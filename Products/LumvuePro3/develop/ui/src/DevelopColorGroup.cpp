/*
 * Shows the white balance as a preset list, three sliders and a colour swatch, and converts it to
 * and from the develop settings. A preset choice, a slider move and a colour picked on the picture
 * all end in ReportBalanceChange, which remembers a custom balance, switches the group on and
 * notifies one change. Code that sets the sliders for a preset or for loaded settings turns
 * m_recording off first, so that OnSliderChanged does not take the new values for the user's own.
 * OnNewImage resets what belongs to the last picture, and OnImageReady then brings in the camera's
 * balance, the base of the relative settings.
 */
#include "DevelopModeUI/DevelopColorGroup.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FlatComboBox.h"
#include "Develop/ColorTemperature.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/DevelopUndoManager.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "DevelopProcessor/DevelopRunState.h"
#include "EditUI/FilterControls.h"
#include "EditUI/PickerTools.h"
#include "Foundation/TestEvents.h"

namespace {

constexpr int kLeft = 8, kWidth = 240, kTop = 6, kGap = 4, kListHeight = 24, kSwatchSize = 22;
constexpr int kSliderLook = 0;  // the filter pages' light look: its caption reads on both schemes
// Indexed by preset row, like kWhiteBalancePresets, so both tables must keep the same order.
constexpr const wchar_t* kRowFallbacks[kPresetRows] = {L"As shot", L"Auto",     L"Daylight", L"Cloudy", L"Shade",
                                                       L"Tungsten", L"Fluorescent", L"Flash",   L"Custom"};

// One model serves every group; it is built at the first call.
const ColorTemperatureModel& Model() {
    static const ColorTemperatureModel model;
    return model;
}

wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The page's tool identifier as four words: data1, data2 and data3, then the eight bytes.
void PackToolId(const ToolGuid& id, uint32_t out[4]) {
    out[0] = id.data1;
    out[1] = uint32_t(id.data2) | uint32_t(id.data3) << 16;
    out[2] = out[3] = 0;
    // The words are cleared first because the bytes are ORed in, lowest byte first: byte 5 goes to
    // out[3], shifted left by 8.
    for (int i = 0; i < 8; ++i) out[2 + i / 4] |= uint32_t(id.data4[i]) << (8 * (i % 4));
}

// Red is in the lowest byte: 0x112233 gives red 0x33, green 0x22 and blue 0x11. The top byte is
// dropped.
COLORREF FromRgbWord(uint32_t rgb) { return RGB(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// The list's field is drawn in the system's window colour whatever the scheme, so its text keeps
// the system's window text colour when the group gives its children the scheme's colours.
class CBalanceList : public CFlatComboBox {
public:
    bool SetForegroundColour(const wxColour&) override {
        return CFlatComboBox::SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    }
};

}  // namespace

CDevelopColorGroup::CDevelopColorGroup() = default;

// The observer detaches itself from the tool as it goes: the page may be gone by then.
CDevelopColorGroup::~CDevelopColorGroup() = default;

bool CDevelopColorGroup::Create(wxWindow* parent) {
    if (!CDevelopGroup::Create(parent, wxSize(256, 10))) return false;
    SetLabel(DevelopText(kTitleText, L"White balance"));
    int top = kTop;
    m_list = new CBalanceList;
    m_list->Create(this, kPresetList, wxPoint(kLeft, top), wxSize(kWidth - kSwatchSize - 8, kListHeight));
    m_swatch = new wxWindow(this, kSwatch, wxPoint(kLeft + kWidth - kSwatchSize, top + 1), wxSize(kSwatchSize, kSwatchSize));
    // wxAutoBufferedPaintDC needs this style, and with it the background is not erased before the
    // paint handler draws.
    m_swatch->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Hidden until a colour is picked; RefreshSwatch shows it when m_picked is set.
    m_swatch->Hide();
    top += kListHeight + kGap + 2;
    m_temperature = AddPageSlider(this, kTemperature, wxString(DevelopText(kTemperatureText, L"Temperature")), -100, 100,
                                  0, kSliderLook, kLeft, kWidth, top, kGap);
    m_tint = AddPageSlider(this, kTint, wxString(DevelopText(kTintText, L"Tint")), -100, 100, 0, kSliderLook, kLeft,
                           kWidth, top, kGap);
    m_strength = AddPageSlider(this, kStrength, wxString(DevelopText(kStrengthText, L"Strength")), 0, 100, 100,
                               kSliderLook, kLeft, kWidth, top, kGap);
    m_strength->SetRangeAndDefault(0, 100, 100);
    m_strength->SetValue(100);
    m_strengthSetting.Load(100, 100);

    m_list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ChoosePosition(m_list->GetSelection()); });
    // The list's entries are on screen (a program test's click waits for this).
    m_list->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        test_events::Event("white balance list opened").Add("entries", int(m_list->GetCount()));
        event.Skip();
    });
    m_swatch->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(m_swatch);
        const wxSize size = m_swatch->GetClientSize();
        const wxColour fill = Colour(SwatchColor()), neutral = Colour(NeutralizedSwatchColor());
        dc.SetPen(wxPen(fill));
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(0, 0, size.x, size.y);
        // The lower-right half shows the colour the balance makes of it at the chosen strength.
        dc.SetPen(wxPen(neutral));
        dc.SetBrush(wxBrush(neutral));
        const wxPoint triangle[3] = {{0, size.y - 1}, {size.x - 1, 0}, {size.x - 1, size.y - 1}};
        dc.DrawPolygon(3, triangle);
        // The black frame comes last and without a brush, so it covers the edges of both fills but
        // not their inside.
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, size.x, size.y);
    });
    Bind(EVT_CONTROL_NOTIFY, &CDevelopColorGroup::OnSliderChanged, this);
    // Where the list is once the group opens, in its frame's client pixels (for a program test).
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() || !test_events::Enabled()) return;
        // Deferred until the show event has been handled. The group may be hidden again by then,
        // hence the checks inside.
        CallAfter([this] {
            wxWindow* frame = wxGetTopLevelParent(this);
            if (!m_list->IsShownOnScreen() || !frame || !GetParent()) return;
            // From the positions the column has just given, not from the screen's: the toolkit
            // moves the windows on the screen only at its next layout.
            const wxPoint inColumn = GetPosition() + m_list->GetPosition() + m_list->GetSize() / 2;
            const wxPoint at = frame->ScreenToClient(GetParent()->ClientToScreen(inColumn));
            test_events::Event("white balance list shown").Add("x", at.x).Add("y", at.y).Add("height", m_list->GetSize().y);
        });
    });
    RebuildList();
    RefreshCaption();
    ApplyColours(false);
    SetClientSize(256, top + kTop - kGap);
    return true;
}

CSafeFancySlider* CDevelopColorGroup::GetSlider(int id) const {
    switch (id) {
        case kTemperature: return m_temperature;
        case kTint: return m_tint;
        case kStrength: return m_strength;
        default: return nullptr;
    }
}

// Before Create there is no slider, and position 0 stands in for it.
int CDevelopColorGroup::Kelvin() const { return SliderToKelvin(m_temperature ? m_temperature->GetValue() : 0); }
int CDevelopColorGroup::TintPosition() const { return m_tint ? m_tint->GetValue() : 0; }

void CDevelopColorGroup::GetSelection(DevelopGroupSelection& out) {
    out.SetAll(false);
    out.chosen[kDevelopGroupWhiteBalance] = true;
}

// Writes the balance twice, as absolute values and as the distance from the picture's own balance,
// and wbAbsolute tells ReadParams which pair to use. The temperature, tint and strength pass
// through their setting objects, which were also given the loaded values, instead of coming
// straight from the sliders.
void CDevelopColorGroup::WriteParams(CDevelopParams& out) {
    const int kelvin = int(m_kelvinSetting.Written(Kelvin()));
    const int tint = int(m_tintSetting.Written(TintPosition()));
    out.wbActive = m_active;
    out.wbAsShot = m_presetIndex == kAsShotRow ? 1 : 0;
    out.wbAbsolute = IsRawImage() ? 1 : 0;
    out.wbAbsTemperature = kelvin;
    out.wbAbsTint = tint;
    // With an as-shot temperature of 4990, a balance of 5500 is written as 510. Applied to a
    // picture whose as-shot value is 6000, it gives 6510.
    out.wbRelTemperature = kelvin - m_asShotTemperature;
    out.wbRelTint = tint - m_asShotTint;
    out.wbStrength = int(m_strengthSetting.Written(m_strength ? m_strength->GetValue() : 100));
}

void CDevelopColorGroup::ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    if (selection && !selection->chosen[kDevelopGroupWhiteBalance]) return;
    const int recording = m_recording;
    // The sliders are about to be set from code. With recording on, a change notice from them
    // would select the custom entry and report a user's change.
    SetRecording(false);
    m_picked = m_customPicked = 0;
    // The relative values need the as-shot balance of the current picture. Until OnImageReady has
    // found one, the 4990 and 0 set by OnNewImage serve as the base.
    const int kelvin = in.wbAbsolute ? in.wbAbsTemperature : m_asShotTemperature + in.wbRelTemperature;
    const int tint = in.wbAbsolute ? in.wbAbsTint : m_asShotTint + in.wbRelTint;
    if (m_temperature) m_temperature->SetValue(m_kelvinSetting.Load(kelvin, KelvinToSlider(kelvin)));
    if (m_tint) m_tint->SetValue(m_tintSetting.Load(tint, 1, -100, 100));
    if (m_strength) m_strength->SetValue(m_strengthSetting.Load(in.wbStrength, 1, 0, 100));
    SelectRow(PresetRowFor(in.wbAsShot != 0, in.wbAbsolute != 0, in.wbAbsTemperature, in.wbAbsTint));
    RefreshCaption();
    RefreshSwatch();
    SetActive(in.wbActive != 0);
    m_recording = recording;
    RefreshDefaultState();
}

// m_presetIndex holds a row of the preset table, not a position in the list, because the list may
// leave rows out. Strength is disabled for the as-shot row.
void CDevelopColorGroup::SelectRow(int row) {
    m_presetIndex = row;
    if (m_list) m_list->SetSelection(PositionOfRow(m_rows, row));  // -1 (no entry) for a row the list lacks
    if (m_strength) m_strength->Enable(row != kAsShotRow);
}

void CDevelopColorGroup::OnNewImage() {
    // -1 marks an automatic balance not estimated yet, so the next choice of Auto computes it for
    // the new picture.
    m_autoTemperature = m_autoTint = -1;
    m_customTemperature = m_asShotTemperature = 4990;
    m_customTint = m_asShotTint = 0;
    m_picked = m_customPicked = 0;
    m_customColor = 0;
    RefreshSwatch();
}

// Refills the list for the current picture. m_rows and the list's entries must stay in the same
// order, as a position in one is looked up in the other. The rows are updated even before the list
// exists.
void CDevelopColorGroup::RebuildList() {
    AsShotWhiteBalance record;
    const bool hasRecord = m_callback && m_callback->GetAsShotWhiteBalance(&record) != 0;
    m_rows = WhiteBalanceListRows(IsRawImage(), hasRecord);
    if (!m_list) return;
    m_list->Clear();
    for (int row : m_rows) {
        std::wstring text = DevelopText(kWhiteBalancePresets[size_t(row)].text, kRowFallbacks[row]);
        // When the camera recorded a mode that has a row of its own, the as-shot entry names it
        // too, for example "As shot (Cloudy)". The record is read only when the callback filled
        // it.
        const int modeRow = row == kAsShotRow && hasRecord ? RowOfCameraMode(record.mode) : -1;
        if (modeRow >= 0)
            text += L" (" + DevelopText(kWhiteBalancePresets[size_t(modeRow)].text, kRowFallbacks[modeRow]) + L")";
        m_list->Append(wxString(text));
    }
    // Clearing the list dropped its selection, so the current row is selected again, at its new
    // position.
    SelectRow(m_presetIndex);
}

void CDevelopColorGroup::RefreshCaption() {
    if (!m_temperature || !m_temperature->GetBitmapSlider()) return;
    // A RAW picture's temperature is in Kelvin: its edit shows and takes them, where the caption
    // on the track would be covered by the thumb; the caption names the unit.
    const bool raw = IsRawImage();
    // RefreshCaption runs on each move of the temperature slider, so the edit's scale is set only
    // when the picture changes between RAW and other kinds.
    if (raw != m_kelvinInEdit) {
        m_kelvinInEdit = raw;
        m_temperature->SetEditScale(raw ? FancyEditScale{SliderToKelvin, KelvinToSlider, kLowestKelvin, kHighestKelvin}
                                        : FancyEditScale{});
    }
    std::wstring caption = DevelopText(kTemperatureText, L"Temperature");
    if (raw) caption += L" (K)";
    m_temperature->GetBitmapSlider()->SetLabel(caption);
}

// Runs once the picture can be asked about its camera data. The list is rebuilt first, as its rows
// depend on the picture, and both sliders get the default 0, which stays when no camera balance
// can be worked out.
void CDevelopColorGroup::OnImageReady() {
    RebuildList();
    RefreshCaption();
    m_temperature->SetRangeAndDefault(-100, 100, 0);
    m_tint->SetRangeAndDefault(-100, 100, 0);
    double multipliers[4] = {1, 1, 1, 1};
    const RAWDecodeData* camera = m_callback ? m_callback->GetRAWDecodeData() : nullptr;
    TemperatureTint asShot;
    // The tests run in order: without camera data the callback is not asked for multipliers, and
    // without multipliers no balance is computed. If one fails, the as-shot values stay as they
    // were.
    if (camera && m_callback->GetAsShotMultipliers(multipliers) && BalanceOfCameraMultipliers(multipliers, *camera, asShot)) {
        m_asShotTemperature = asShot.kelvin;
        m_asShotTint = asShot.tint;
        // A right click on a slider returns it to the camera's balance.
        m_temperature->SetRangeAndDefault(-100, 100, float(KelvinToSlider(asShot.kelvin)));
        m_tint->SetRangeAndDefault(-100, 100, float(asShot.tint));
        // With As shot chosen, the sliders move to the camera's balance without a recorded change.
        // Other rows keep the balance they have.
        if (m_presetIndex == kAsShotRow) {
            const int recording = m_recording;
            SetRecording(false);
            SetBalance(asShot);
            m_recording = recording;
        }
    }
    RefreshSwatch();
    if (test_events::Enabled() && m_list) {
        const int position = m_list->GetSelection();
        test_events::Event("white balance ready")
            .Add("entries", int(m_list->GetCount()))
            .Add("chosen", position >= 0 ? m_list->GetString(unsigned(position)).utf8_string() : std::string())
            .Add("row", m_presetIndex)
            .Add("asShotKelvin", m_asShotTemperature)
            .Add("asShotTint", m_asShotTint)
            .Add("kelvin", Kelvin())
            .Add("box", m_temperature->GetEdit() ? m_temperature->GetEdit()->GetValue().utf8_string() : std::string())
            .Add("tint", TintPosition());
    }
}

// Puts a balance on both sliders and gives the same positions to the setting objects, so that
// WriteParams writes the new balance and not a value loaded earlier. A tint outside the slider's
// range is cut to it: 130 becomes 100.
void CDevelopColorGroup::SetBalance(TemperatureTint balance) {
    const int temperature = KelvinToSlider(balance.kelvin), tint = std::clamp(balance.tint, -100, 100);
    m_temperature->SetValue(temperature);
    m_kelvinSetting.Take(temperature);
    m_tint->SetValue(tint);
    m_tintSetting.Take(tint);
    RefreshCaption();
}

// The common end of the balance changes. The caller must have selected the row and set
// m_pickedColor before, because both are read here.
void CDevelopColorGroup::ReportBalanceChange(int pickedFlag) {
    m_picked = pickedFlag;
    // The balance is remembered so that the user can try another preset and come back to Custom
    // without losing it, along with the picked colour.
    if (m_presetIndex == kCustomRow) {
        m_customTemperature = Kelvin();
        m_customTint = TintPosition();
        m_customPicked = m_picked;
        m_customColor = m_pickedColor;
    }
    RefreshSwatch();
    // A change of the balance switches the group on; the one change below records both.
    if (!m_active) {
        // The flag is set directly and not through SetActive, which leaves the notification below
        // as the single report.
        m_active = 1;
        if (m_container) m_container->Refresh(false);
    }
    NotifyChanged(kApplyPreview);
}

// Estimates the automatic balance once per picture and keeps it until OnNewImage. After a failure
// the value stays -1, so the next request tries again.
bool CDevelopColorGroup::ComputeAutoBalance() {
    if (m_autoTemperature != -1) return true;
    if (!m_callback) return false;
    wxBusyCursor wait;
    CDIBPtr source;
    m_callback->GetSourceImage(source);
    TemperatureTint balance;
    if (!EstimateAutoBalance(source, IsRawImage(), m_callback->GetRAWDecodeData(), balance)) return false;
    m_autoTemperature = balance.kelvin;
    m_autoTint = balance.tint;
    return true;
}

// Applies the preset at a list position; a position without a row is ignored. Each case sets the
// sliders with recording off, puts the old value back and then makes a single report.
void CDevelopColorGroup::ChoosePosition(int position) {
    const int row = RowAtPosition(m_rows, position);
    if (row < 0) return;
    SelectRow(row);
    const int recording = m_recording;
    switch (row) {
        case kAutoRow:
            // Without an estimate nothing changes: the balance stays as it was, and no step is recorded.
            if (!ComputeAutoBalance()) {
                test_events::Event("white balance chosen").Add("row", row).Add("estimated", false);
                return;
            }
            test_events::Event("white balance chosen")
                .Add("row", row)
                .Add("estimated", true)
                .Add("kelvin", m_autoTemperature)
                .Add("tint", m_autoTint);
            SetRecording(false);
            SetBalance({m_autoTemperature, m_autoTint});
            m_recording = recording;
            ReportBalanceChange(0);
            return;
        case kCustomRow:
            SetRecording(false);
            SetBalance({m_customTemperature, m_customTint});
            m_recording = recording;
            m_picked = m_customPicked;
            // The colour has to be restored before the report, which copies m_pickedColor back
            // into the custom entry. Otherwise the last colour under the picker would overwrite
            // the stored one.
            m_pickedColor = m_customColor;
            ReportBalanceChange(m_customPicked);
            return;
        default: {
            // As shot uses the balance found for this picture, while the other rows here, such as
            // Daylight, use the fixed values of the table.
            const TemperatureTint balance = row == kAsShotRow
                                                ? TemperatureTint{m_asShotTemperature, m_asShotTint}
                                                : TemperatureTint{kWhiteBalancePresets[size_t(row)].kelvin,
                                                                  kWhiteBalancePresets[size_t(row)].tint};
            SetRecording(false);
            SetBalance(balance);
            m_recording = recording;
            // 0 says that no picked colour is behind this balance, so the swatch is hidden.
            ReportBalanceChange(0);
        }
    }
}

void CDevelopColorGroup::OnSliderChanged(wxEvent& event) {
    const auto& notice = static_cast<CControlEvent&>(event);
    wxWindow* sender = notice.Message() == WM_FANCYSLIDER_CHANGED ? notice.Sender() : nullptr;
    // Notices from other controls, and other messages from these sliders, are passed on for other
    // handlers.
    if (!sender || (sender != m_temperature && sender != m_tint && sender != m_strength)) {
        event.Skip();
        return;
    }
    if (sender == m_temperature) {
        // Tracked with recording off as well, so the setting follows the slider whoever moved it.
        m_kelvinSetting.Track(m_temperature->GetValue());
        RefreshCaption();
    }
    if (sender == m_tint) m_tintSetting.Track(m_tint->GetValue());
    if ((sender == m_temperature || sender == m_tint) && m_recording) {
        // The row must change before the report, which stores the balance as the custom one only
        // while Custom is the selected row.
        SelectRow(kCustomRow);
        ReportBalanceChange(0);
    }
    if (sender == m_strength) {
        m_strengthSetting.Track(m_strength->GetValue());
        RefreshSwatch();
        if (m_recording) ReportBalanceChange(m_customPicked);
    }
}

// ---- picker -------------------------------------------------------------------------------------

void* CDevelopColorGroup::ActivateTool(bool on) {
    if (!m_callback) return nullptr;
    auto* current = dynamic_cast<CColorSelectTool*>(static_cast<CSubject*>(m_callback->GetViewTool()));
    // Nothing to do when the picker is already in the wanted state. This also means that switching
    // off leaves another tool in the view alone, as the cast gives null for it.
    if (on == (current != nullptr)) return current;
    if (!on) {
        m_callback->DeactivateViewTool();
        return nullptr;
    }
    uint32_t id[4];
    PackToolId(CColorSelectTool::kId, id);
    static const ToolInfo kToolHint{27231, 0, 0};
    m_callback->ActivateViewTool(id, const_cast<ToolInfo*>(&kToolHint));
    // The view is asked again, because only its current tool shows whether the activation worked.
    auto* tool = dynamic_cast<CColorSelectTool*>(static_cast<CSubject*>(m_callback->GetViewTool()));
    if (!tool) return nullptr;
    tool->Attach(this);
    tool->SetState(3);
    // Update reads the tool's data as 16-bit samples for a RAW picture and as bytes otherwise, so
    // both places must decide by IsRawImage.
    tool->SetValue(IsRawImage() ? CColorSelectTool::kSixteenBitMode : 3);
    return tool;
}

// Applies a balance taken from the picture. The old positions are kept for comparison: a pick that
// lands on the same two positions leaves the preset selected, but is still reported and shows the
// swatch.
void CDevelopColorGroup::Pick(TemperatureTint balance) {
    const int before[2] = {m_temperature->GetValue(), m_tint->GetValue()};
    SetBalance(balance);
    // A pick that moved a slider is the user's own balance: the custom entry holds it.
    if (m_recording && (m_temperature->GetValue() != before[0] || m_tint->GetValue() != before[1])) SelectRow(kCustomRow);
    ReportBalanceChange(1);
}

// Receives the picker's colours. Hovering only updates the remembered colour and the tool's
// readout; a click also changes the balance.
void CDevelopColorGroup::Update(int code, void* data) {
    if (!data || !m_callback || (code != CColorSelectTool::kPickedEvent && code != CColorSelectTool::kHoverEvent)) return;
    auto* tool = dynamic_cast<CColorSelectTool*>(static_cast<CSubject*>(m_callback->GetViewTool()));
    if (IsRawImage()) {
        const auto* sample = static_cast<const uint16_t*>(data);
        // The high byte of each sample is kept, so 0x8040 becomes 0x80. The colour is stored
        // before Pick, whose report may copy it to the custom entry.
        m_pickedColor = RGB(sample[0] >> 8, sample[1] >> 8, sample[2] >> 8);
        uint8_t shown[3] = {0, 0, 0};
        if (tool && m_callback->ConvertRawSample(sample, shown)) tool->SetColourValues(shown[0], shown[1], shown[2]);
        const RAWDecodeData* camera = m_callback->GetRAWDecodeData();
        TemperatureTint balance;
        // Without camera data, or when no balance fits the sample, the click changes nothing but
        // the colour and the readout.
        if (code == CColorSelectTool::kPickedEvent && camera && BalanceOfRawSample(sample, *camera, balance)) Pick(balance);
        return;
    }
    const auto* bgr = static_cast<const uint8_t*>(data);
    // These bytes come in the order blue, green, red.
    m_pickedColor = RGB(bgr[2], bgr[1], bgr[0]);
    if (tool) tool->SetColourValues(bgr[2], bgr[1], bgr[0]);
    if (code == CColorSelectTool::kPickedEvent) Pick(BalanceOfNeutralColor(bgr));
}

// ---- swatch -------------------------------------------------------------------------------------

COLORREF CDevelopColorGroup::SwatchColor() const {
    const bool raw = m_callback && m_callback->IsRAW();
    const RAWDecodeData* camera = raw ? m_callback->GetRAWDecodeData() : nullptr;
    if (raw && camera) {
        double x, y, z, wx, wy, wz;
        Model().BlackBodyChromaticity(Kelvin(), &x, &y, &z);
        TintWeights(TintPosition(), &wx, &wy, &wz);
        // The tint acts as a weight on each of X, Y and Z before the conversion to a colour.
        return FromRgbWord(Model().XYZToColor(x * wx, y * wy, z * wz));
    }
    if (raw || m_picked) return m_pickedColor;
    const uint32_t light = Model().TemperatureToColor(Kelvin());
    double rgb[3] = {double(light & 0xFF), double((light >> 8) & 0xFF), double((light >> 16) & 0xFF)};
    const double luminance = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    // Bright lights are dimmed to a luminance of 160 and darker ones are left as they are. White
    // at 255 has a luminance of 255, so each channel is scaled by about 0.63 to 160. The test for
    // zero avoids a division by it.
    const double scale = luminance > 0 ? std::min(1.0, 160 / luminance) : 1.0;
    uint8_t tint[3];
    TintToColor(TintPosition(), tint);
    float gains[3];
    ColorGains(tint, 100, &gains[0], &gains[1], &gains[2]);
    int out[3];
    // Clamped because RGB keeps only the low byte of each value: 300 would turn into 44.
    for (int c = 0; c < 3; ++c) out[c] = std::clamp(int(rgb[c] * scale * gains[c]), 0, 255);
    return RGB(out[0], out[1], out[2]);
}

COLORREF CDevelopColorGroup::NeutralizedSwatchColor() const {
    const COLORREF c = SwatchColor();
    // NeutralizeColor changes the bytes in place, in the order blue, green, red, so they are
    // swapped on the way in and again on the way out.
    uint8_t bgr[3] = {GetBValue(c), GetGValue(c), GetRValue(c)};
    NeutralizeColor(bgr, m_strength ? m_strength->GetValue() : 100);
    return RGB(bgr[2], bgr[1], bgr[0]);
}

void CDevelopColorGroup::RefreshSwatch() {
    if (!m_swatch) return;
    const COLORREF c = SwatchColor();
    m_tip = DevelopText(kRedText, L"Red: ") + std::to_wstring(GetRValue(c)) + L"\n" +
            DevelopText(kGreenText, L"Green: ") + std::to_wstring(GetGValue(c)) + L"\n" +
            DevelopText(kBlueText, L"Blue: ") + std::to_wstring(GetBValue(c));
    m_swatch->SetToolTip(wxString(m_tip));
    // The colour and the tip are updated even while the swatch is hidden, so they are right when
    // it appears.
    m_swatch->Show(m_picked != 0);
    m_swatch->Refresh(false);
}
