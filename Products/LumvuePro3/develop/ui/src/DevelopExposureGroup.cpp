/*
 * Connects five fixed sliders with the exposure, highlight recovery, fill light, contrast and
 * vibrance settings. ReadParams loads them and WriteParams collects them by array index, so both
 * depend on the order set in the constructor; other code finds a slider by id or control. Each
 * slider's setting object stands between the scaled value and the whole-number position. A user's
 * move goes through OnSliderChanged to NotifyChanged, and the as-shot flags are kept beside the
 * sliders.
 */
#include "DevelopModeUI/DevelopExposureGroup.h"

#include "ControlsUI/ControlEvents.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/DevelopUndoManager.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "EditUI/FilterControls.h"

namespace {

constexpr int kLeft = 8, kWidth = 240, kTop = 6, kGap = 4;
constexpr int kSliderLook = 0;  // the filter pages' light look: its caption reads on both schemes

}  // namespace

// The numbers in a row are the scale, the minimum and the maximum position. With a scale of 100,
// exposure's -200 to 200 covers -2.00 to 2.00, while contrast and vibrance have a scale of 1.
CDevelopExposureGroup::CDevelopExposureGroup()
    : m_sliders{{{kExposure, 100, -200, 200, nullptr, {}},
                 {kHighlightRecovery, 100, 0, 100, nullptr, {}},
                 {kFillLight, 100, 0, 100, nullptr, {}},
                 {kContrast, 1, -100, 100, nullptr, {}},
                 {kVibrance, 1, -100, 100, nullptr, {}}}} {}

CDevelopExposureGroup::~CDevelopExposureGroup() = default;

bool CDevelopExposureGroup::Create(wxWindow* parent) {
    if (!CDevelopGroup::Create(parent, wxSize(256, 10))) return false;
    SetLabel(DevelopText(kTitleText, L"Exposure"));
    // The rows are matched to m_sliders by index, so both lists need the same order. Exposure has
    // no fixed caption because RefreshCaption writes one with the value in it.
    const std::pair<int, const wchar_t*> captions[] = {{kExposure, L""},
                                                       {kHighlightRecovery, L"Highlight recovery"},
                                                       {kFillLight, L"Fill light"},
                                                       {kContrast, L"Contrast"},
                                                       {kVibrance, L"Vibrance"}};
    int top = kTop;
    for (size_t i = 0; i < m_sliders.size(); ++i) {
        Slider& s = m_sliders[i];
        s.control = AddPageSlider(this, s.id, wxString(DevelopText(unsigned(s.id), captions[i].second)), s.minimum,
                                  s.maximum, 0, kSliderLook, kLeft, kWidth, top, kGap);
    }
    if (CBitmapSlider* exposure = GetSlider(kExposure)->GetBitmapSlider()) exposure->SetPageSize(kExposurePageStep);
    if (m_callback) GetSlider(kVibrance)->Enable(!m_callback->IsGreyscale());
    RefreshCaption();
    Bind(EVT_CONTROL_NOTIFY, &CDevelopExposureGroup::OnSliderChanged, this);
    ApplyColours(false);
    SetClientSize(256, top + kTop - kGap);
    return true;
}

CSafeFancySlider* CDevelopExposureGroup::GetSlider(int id) const {
    for (const Slider& s : m_sliders)
        if (s.id == id) return s.control;
    return nullptr;
}

CDevelopExposureGroup::Slider* CDevelopExposureGroup::Find(const wxObject* control) {
    // The null check keeps a notice without a sender from matching a slider that has no control
    // yet.
    for (Slider& s : m_sliders)
        if (s.control && s.control == control) return &s;
    return nullptr;
}

// Position 125 is 1.25 and reads "Exposure: +1.25 EV" with the default text; 0 and below take the
// second text, where a minus comes from the number itself. Both texts are used as format strings,
// so a replacement must keep the one floating-point placeholder.
std::wstring CDevelopExposureGroup::ExposureCaption(int position) {
    const double value = position / 100.0;
    const std::wstring format = value > 0 ? DevelopText(kPositiveCaption, L"Exposure: +%.2f EV")
                                          : DevelopText(kOtherCaption, L"Exposure: %.2f EV");
    return wxString::Format(wxString(format), value).ToStdWstring();
}

void CDevelopExposureGroup::RefreshCaption() {
    CSafeFancySlider* exposure = GetSlider(kExposure);
    if (exposure && exposure->GetBitmapSlider())
        exposure->GetBitmapSlider()->SetLabel(ExposureCaption(exposure->GetValue()));
}

void CDevelopExposureGroup::GetSelection(DevelopGroupSelection& out) {
    out.SetAll(false);
    for (int group : {kDevelopGroupExposure, kDevelopGroupHighlightRecovery, kDevelopGroupContrast,
                      kDevelopGroupFillLight, kDevelopGroupSaturation})
        out.chosen[size_t(group)] = true;
}

void CDevelopExposureGroup::WriteParams(CDevelopParams& out) {
    const auto written = [](const Slider& s) { return s.setting.Written(s.scale, s.control ? s.control->GetValue() : 0); };
    out.exposure = written(m_sliders[0]);
    out.highlightRecovery = written(m_sliders[1]);
    out.fillLight = written(m_sliders[2]);
    out.contrast = int(written(m_sliders[3]));
    out.vibrance = int(written(m_sliders[4]));
    out.exposureActive = m_active;
    // Saturation has no slider here: the value last loaded by ReadParams is passed on unchanged.
    out.saturation = m_saturation;
    out.contrastAsShot = m_contrastAsShot;
    out.vibranceAsShot = m_vibranceAsShot;
}

void CDevelopExposureGroup::LoadSlider(Slider& slider, double value) {
    const int position = slider.setting.Load(value, slider.scale, slider.minimum, slider.maximum);
    if (slider.control) slider.control->SetValue(position);
}

// Loads just the settings chosen, where a null selection chooses all of them. The vibrance slider
// goes with the saturation group, as do the saturation value and vibrance's as-shot flag. One
// chosen setting is enough to bring in the active state too.
void CDevelopExposureGroup::ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    const auto chosen = [selection](int group) { return !selection || selection->chosen[size_t(group)]; };
    if (!chosen(kDevelopGroupExposure) && !chosen(kDevelopGroupHighlightRecovery) && !chosen(kDevelopGroupContrast) &&
        !chosen(kDevelopGroupFillLight) && !chosen(kDevelopGroupSaturation))
        return;
    const int recording = m_recording;
    // SetActive below may call NotifyChanged, which must not take an undo snapshot for a load.
    SetRecording(false);
    if (chosen(kDevelopGroupExposure)) LoadSlider(m_sliders[0], in.exposure);
    if (chosen(kDevelopGroupHighlightRecovery)) LoadSlider(m_sliders[1], in.highlightRecovery);
    if (chosen(kDevelopGroupFillLight)) LoadSlider(m_sliders[2], in.fillLight);
    if (chosen(kDevelopGroupContrast)) {
        LoadSlider(m_sliders[3], in.contrast);
        m_contrastAsShot = in.contrastAsShot;
    }
    if (chosen(kDevelopGroupSaturation)) {
        LoadSlider(m_sliders[4], in.vibrance);
        m_saturation = in.saturation;
        m_vibranceAsShot = in.vibranceAsShot;
    }
    RefreshCaption();
    SetActive(in.exposureActive != 0);
    m_recording = recording;
    RefreshDefaultState();
}

void CDevelopExposureGroup::OnImageReady() {
    if (CSafeFancySlider* vibrance = GetSlider(kVibrance)) vibrance->Enable(!m_callback || !m_callback->IsGreyscale());
}

void CDevelopExposureGroup::OnSliderChanged(wxEvent& event) {
    const auto& notice = static_cast<CControlEvent&>(event);
    Slider* slider = notice.Message() == WM_FANCYSLIDER_CHANGED ? Find(notice.Sender()) : nullptr;
    if (!slider) {
        event.Skip();
        return;
    }
    slider->setting.Track(slider->control->GetValue());
    if (slider->id == kExposure) RefreshCaption();
    if (slider->id == kVibrance) m_vibranceAsShot = 0;
    if (slider->id == kContrast) m_contrastAsShot = 0;
    // Moving a control switches its group on; the one change below records both.
    if (m_recording && !m_active) {
        m_active = 1;
        if (m_container) m_container->Refresh(false);
    }
    NotifyChanged(kApplyPreview);
}

void CDevelopExposureGroup::Reset() {
    CDevelopGroup::Reset();
    m_vibranceAsShot = 1;
    m_contrastAsShot = 1;
    // WriteParams into a scratch object shows the values as they stand after the reset. If
    // contrast and vibrance are both 0 the group is switched off, with recording off so that
    // SetActive adds no snapshot to the one the base Reset took.
    CDevelopParams written;
    WriteParams(written);
    if (written.contrast == 0 && written.vibrance == 0) {
        const int recording = m_recording;
        SetRecording(false);
        SetActive(false);
        m_recording = recording;
    }
}
