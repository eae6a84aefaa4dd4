/*
 * Runs the channel mixer page, where three channel weights and a brightness are applied to both
 * the hue strip and the picture. TakeSliderValues puts the slider positions into m_values, and
 * AdjustStrip and RenderFilteredImage both read them from there. Hovering over a colour slider
 * follows a second path: its notice reaches ShowChannel, which shows that channel's small picture
 * inside the frame. Those pictures are made by the first render that finds them missing and
 * dropped when the image changes, so hovering shows nothing until a render has run.
 */
#include "EditUI/ChannelMixerDlg.h"

#include <wx/dcbuffer.h>
#include <wx/statbox.h>

#include "ControlsUI/ControlEvents.h"
#include "Edit/FilterCB.h"
#include "EditUI/FilterControls.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/PixelFormat.h"
#include "ImageLibUI/DrawDIB.h"
#include "ImageOps/GeometryOps.h"

namespace {

constexpr int kHalftone = 4;

// StateInSliderOrder and TakeSliderValues exchange values by position, so the rows must stay in
// their order: red, green, blue, brightness.
std::vector<PageSliderRow> MixerSliders() {
    using P = CChannelMixerDlg;
    return {{P::kRed, P::kRedText, 0, kMixerWeightMax},
            {P::kGreen, P::kGreenText, 0, kMixerWeightMax},
            {P::kBlue, P::kBlueText, 0, kMixerWeightMax},
            {P::kBrightness, P::kBrightnessText, kMixerBrightnessMin, kMixerBrightnessMax}};
}

// Callers index m_channelPreviews with the code minus one after this test, so the three channel
// codes have to be 1, 2 and 3.
bool IsChannel(int hoverCode) { return hoverCode >= kMixerHoverRed && hoverCode <= kMixerHoverBlue; }

}  // namespace

CChannelMixerDlg::CChannelMixerDlg() : CHueStripPage(ColourPage("CChannelMixerDlg"), MixerSliders()) {}

CChannelMixerDlg::~CChannelMixerDlg() = default;

bool CChannelMixerDlg::SupportsFormat(int pixelFormat) {
    return ColourPageSupportsFormat(ColourPage("CChannelMixerDlg"), pixelFormat);
}

int CChannelMixerDlg::MakePageControls(int top) {
    for (auto [id, code] : {std::pair{kRed, kMixerHoverRed}, std::pair{kGreen, kMixerHoverGreen},
                            std::pair{kBlue, kMixerHoverBlue}})
        if (CSafeFancySlider* slider = GetSlider(id)) slider->SetHoverNotify(true, code);
    m_frame = new wxStaticBox(this, kPreviewFrame, L"", wxPoint(kLeft, top), wxSize(kWidth, kPreviewFrameHeight));
    // A sibling over the frame's inside, placed by the first picture's shape.
    m_previewWindow = new wxWindow(this, wxID_ANY, wxPoint(kLeft + 5, top + 20), wxSize(1, 1));
    // wxAutoBufferedPaintDC needs this style; without it the background could also be erased
    // before each paint, which flickers.
    m_previewWindow->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_previewWindow->Hide();
    m_previewWindow->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        // The paint DC is made even when there is no picture to draw, because a paint event has to
        // be answered with one to validate the window.
        wxAutoBufferedPaintDC dc(m_previewWindow);
        const wxSize size = m_previewWindow->GetClientSize();
        if (IsChannel(m_shown) && !m_channelPreviews[m_shown - 1].IsNull())
            DrawDIB(m_channelPreviews[m_shown - 1], dc, RECT{0, 0, size.x, size.y}, kHalftone);
    });
    Bind(EVT_CONTROL_NOTIFY, [this](wxEvent& event) {
        // Skipped so that other handlers of the same notice still run; this one takes only the
        // hover message.
        event.Skip();
        const auto& notice = static_cast<CControlEvent&>(event);
        if (notice.Message() == WM_FANCYSLIDER_HOVER) ShowChannel(int(notice.Second()));
    });
    return top + kPreviewFrameHeight + kGap;
}

// The result is a reference, so a code outside the channels gets a static null picture that
// outlives the call.
const CDIBPtr& CChannelMixerDlg::GetChannelPreview(int hoverCode) const {
    static const CDIBPtr none;
    return IsChannel(hoverCode) ? m_channelPreviews[hoverCode - 1] : none;
}

void CChannelMixerDlg::ShowChannel(int hoverCode) {
    // The three previews are stored together, so the first one stands for all. A repeated code
    // returns here, which saves a repaint while the pointer stays on one slider.
    if (m_channelPreviews[0].IsNull() || hoverCode == m_shown || !m_frame) return;
    m_shown = hoverCode;
    const unsigned caption = ChannelPreviewCaption(hoverCode);
    m_frame->SetLabel(caption ? wxString(LoadResourceString(nullptr, caption)) : wxString());
    m_previewWindow->Show(IsChannel(hoverCode));
    m_previewWindow->Refresh();
    // Paints at once, so the picture keeps up with the pointer instead of waiting for the event
    // loop.
    m_previewWindow->Update();
}

void CChannelMixerDlg::BuildChannelPreviews(const CDIBPtr& source) {
    const wxRect frame = m_frame->GetRect();
    // GetRight and GetBottom name the last pixel inside, while a RECT ends one past it: a frame at
    // x 10 and 100 wide has GetRight 109, so right becomes 110.
    const RECT place = ChannelPreviewRect({frame.x, frame.y, frame.GetRight() + 1, frame.GetBottom() + 1},
                                          source->GetWidth(), source->GetHeight());
    const int width = place.right - place.left, height = place.bottom - place.top;
    // Made in a local first, so a failed attempt leaves the stored previews as they were.
    std::array<CDIBPtr, 3> previews = MakeChannelPreviews(source, width, height);
    if (previews[0].IsNull()) return;  // tried again at the next render
    m_channelPreviews = previews;
    m_previewWindow->SetSize(place.left, place.top, width, height);
    m_previewWindow->Refresh();
}

// Emptying the array is what makes the next RenderFilteredImage build previews from the new
// picture.
void CChannelMixerDlg::OnImageChanged() { m_channelPreviews = {}; }

std::vector<int> CChannelMixerDlg::StateInSliderOrder() const {
    return {m_values.red, m_values.green, m_values.blue, m_values.brightness};
}

void CChannelMixerDlg::TakeSliderValues(const std::vector<int>& values) {
    m_values = {values[0], values[1], values[2], values[3]};
}

CDIBPtr CChannelMixerDlg::AdjustStrip(const CDIBPtr& spectrum) {
    return RenderChannelMixer(spectrum, m_values, nullptr, nullptr);
}

void CChannelMixerDlg::Reset() {
    m_values = {};
    ShowState();
}

void CChannelMixerDlg::ResetControls() {
    m_values = {};
    ReportState();
}

void CChannelMixerDlg::GetSettings(std::wstring& text) { text = WriteChannelMixerSettings(m_values); }

void CChannelMixerDlg::LoadSettings(CPresetItem* item, int) {
    if (!item || !ReadChannelMixerSettings(TextOf(*item), m_values)) return;  // not a text: the values stay
    ShowState();
}

int CChannelMixerDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    // Kept in a member, so the text lives on after this call, until the presets are added again or
    // the page goes.
    m_presetText = DefaultChannelMixerPreset();
    list->AddDefaultConfig(ColourPresetConfig(LoadResourceString(nullptr, kChannelMixerPresetName), m_presetText));
    return 1;
}

int CChannelMixerDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                          PixelProgressFunc callback, void* context, int) {
    if (!destination || source.IsNull()) return 0;
    const bool previewsMissing = std::any_of(m_channelPreviews.begin(), m_channelPreviews.end(),
                                             [](const CDIBPtr& preview) { return preview.IsNull(); });
    if (previewsMissing && m_frame) BuildChannelPreviews(source);
    // The destination is overwritten even when the result is null; the return value of 0 tells the
    // caller so.
    const CImagePtr result = RenderChannelMixer(source, m_values, callback, context);
    *destination = result;
    return result.IsNull() ? 0 : 1;
}
