/*
 * Edits the red, green and blue weights and the brightness of the batch channel mixer with four
 * sliders, and shows their effect on a hue ramp. A slider change goes first to the host's live
 * record, then asks for a new preview, and last mixes the ramp again. Loading fills the sliders
 * from a record and storing writes them back. Resting on a colour slider shows that channel's
 * thumbnail, made from the host's display image. While the controls are being filled `ready` is 0,
 * and slider notifications then change nothing.
 */
#include "BatchUI/BatchChannelMixerTab.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "BatchOperations/BatchColor.h"
#include "BatchProfileSet/BatchProfile.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchProcessWizard.h"
#include "Controls/sliders/FancySliderCore.h"
#include "ControlsUI/ControlEvents.h"
#include "Edit/ChannelMixerPage.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/PixelReaders.h"
#include "EditUI/FilterControls.h"
#include "Foundation/TestEvents.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/PixelFormat.h"
#include "ImageLibUI/DrawDIB.h"

namespace {

constexpr int kStripWidth = 240, kStripHeight = 16;
// In the order of m_sliders: GetSlider uses a position found here as the index there, so both must
// change together.
constexpr std::array<int, 4> kSliderIds{CDialogBatchChannelMixer::kRed, CDialogBatchChannelMixer::kGreen,
                                        CDialogBatchChannelMixer::kBlue, CDialogBatchChannelMixer::kBrightness};

ChannelMixerValues ValuesOf(const CBatchChannelMixer& mixer) {
    return {mixer.GetRed(), mixer.GetGreen(), mixer.GetBlue(), mixer.GetBrightness()};
}

// Callers index m_thumbnails with the code minus one after this test, so the three codes must be
// consecutive and start at 1.
bool IsChannel(int code) { return code >= kMixerHoverRed && code <= kMixerHoverBlue; }

}  // namespace

// A null or empty picture gives an invalid bitmap, which the paint handler checks with IsOk before
// drawing.
wxBitmap BitmapOfPicture(const CDIBPtr& picture) {
    if (picture.IsNull() || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) return {};
    wxBitmap bitmap(picture->GetWidth(), picture->GetHeight(), 24);
    wxMemoryDC dc(bitmap);
    DrawDIB(picture, dc, picture->GetRect());
    // The bitmap has to leave the memory DC before it is used elsewhere; a bitmap still selected
    // there can't be drawn reliably.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

CDialogBatchChannelMixer::CDialogBatchChannelMixer() : CTabFilterPageEx(kTemplate) {}

int CDialogBatchChannelMixer::CreatePage(wxWindow* parent) { return CreateFillingPanel(parent); }

std::wstring CDialogBatchChannelMixer::LoadTitle(int) { return BatchText(kTitle).ToStdWstring(); }

void CDialogBatchChannelMixer::OnInitDialog() {
    ready = 0;
    // The batch host must be set before this runs. Without it, or with a record of another type,
    // m_live stays null: the sliders start at the mixer's defaults and later changes reach a
    // record only through StoreToOperation.
    if (IBatchProcessHostCB* host = GetBatchHost())
        m_live = dynamic_cast<CBatchChannelMixer*>(host->GetOperation(CBatchProfile::kChannelMixer));
    const CBatchChannelMixer defaults;
    const ChannelMixerValues start = ValuesOf(m_live ? *m_live : defaults);
    m_body = MakeScrollingTabBody(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_sliders[0] = AddTabSlider(m_body, column, kRed, BatchText(kRedText), 0, kMixerWeightMax, start.red);
    m_sliders[1] = AddTabSlider(m_body, column, kGreen, BatchText(kGreenText), 0, kMixerWeightMax, start.green);
    m_sliders[2] = AddTabSlider(m_body, column, kBlue, BatchText(kBlueText), 0, kMixerWeightMax, start.blue);
    m_sliders[3] = AddTabSlider(m_body, column, kBrightness, BatchText(kBrightnessText), kMixerBrightnessMin,
                                kMixerBrightnessMax, start.brightness);
    // The code minus one is the slider's index: code 2 belongs to m_sliders[1], green. Brightness
    // has no channel to show and sends no hover code.
    for (int code : {kMixerHoverRed, kMixerHoverGreen, kMixerHoverBlue})
        m_sliders[size_t(code - 1)]->SetHoverNotify(true, code);

    // Both views start with the plain ramp, so the layout below already knows their size;
    // UpdateResult then puts the mixed ramp into the second.
    CreateHueRamp(&m_spectrum, kStripWidth, kStripHeight);
    m_spectrumView = new wxStaticBitmap(m_body, kSpectrumView, BitmapOfPicture(m_spectrum));
    m_resultView = new wxStaticBitmap(m_body, kResultView, BitmapOfPicture(m_spectrum));
    column->Add(m_spectrumView, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    column->Add(m_resultView, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    row->Add(column, 0);

    m_channelView = new wxWindow(m_body, wxID_ANY, wxDefaultPosition, wxSize(kChannelFrameWidth, kChannelFrameHeight));
    // wxAutoBufferedPaintDC needs this style. The system then no longer erases the background, so
    // the handler clears the whole area itself.
    m_channelView->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The fitted thumbnail leaves the frame's top 20 pixels to the channel's name.
    m_channelText = new wxStaticText(m_channelView, kChannelText, wxString(), wxPoint(0, 2),
                                     wxSize(kChannelFrameWidth, 18), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    m_channelView->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(m_channelView);
        // The tab's own colour under the thumbnail, in either scheme.
        dc.SetBackground(wxBrush(m_body->GetBackgroundColour()));
        dc.Clear();
        if (m_shownBitmap.IsOk()) dc.DrawBitmap(m_shownBitmap, m_thumbnailRect.left, m_thumbnailRect.top);
    });
    // Beside the sliders, so that the channel shows while the pointer rests on them.
    row->Add(m_channelView, 0, wxTOP, 6);
    top->Add(row, 0);

    auto* reset = new wxButton(m_body, kReset, L"Reset");
    top->Add(reset, 0, wxALIGN_RIGHT | wxALL, 8);
    m_body->SetSizer(top);
    FitTabBody(m_body);

    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Message() == WM_FANCYSLIDER_CHANGED) return OnSliderChanged();
        if (event.Message() == WM_FANCYSLIDER_HOVER) return HoverSlider(int(event.Second()));
        // Other notifications travel on to further handlers.
        event.Skip();
    });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetControls(); });
    UpdateResult();
    SourceImageChanged();
    // Set before the last call, because RefreshPreview does nothing while `ready` is 0.
    ready = 1;
    RefreshPreview();
}

CSafeFancySlider* CDialogBatchChannelMixer::GetSlider(int sliderId) const {
    for (size_t i = 0; i < kSliderIds.size(); ++i)
        if (kSliderIds[i] == sliderId) return m_sliders[i];
    return nullptr;
}

const CDIBPtr& CDialogBatchChannelMixer::GetChannelThumbnail(int channel) const {
    // The function returns a reference, so the null answer for a code that is no channel must
    // outlive the call.
    static const CDIBPtr none;
    return IsChannel(channel) ? m_thumbnails[size_t(channel - 1)] : none;
}

void CDialogBatchChannelMixer::RefreshPreview() {
    if (ready && m_host) m_host->UpdatePreview(0);
}

void CDialogBatchChannelMixer::UpdateResult() {
    const ChannelMixerValues values{m_sliders[0]->GetValue(), m_sliders[1]->GetValue(), m_sliders[2]->GetValue(),
                                    m_sliders[3]->GetValue()};
    // Mixed from m_spectrum each time, not from the last result, so successive slider moves don't
    // add up.
    const CImagePtr mixed = RenderChannelMixer(m_spectrum, values, nullptr, nullptr);
    m_mixedSpectrum = mixed;
    m_resultView->SetBitmap(BitmapOfPicture(m_mixedSpectrum));
}

void CDialogBatchChannelMixer::OnSliderChanged() {
    if (!ready) return;
    // The record the next render reads follows the sliders at once.
    if (m_live) {
        m_live->SetRed(m_sliders[0]->GetValue());
        m_live->SetGreen(m_sliders[1]->GetValue());
        m_live->SetBlue(m_sliders[2]->GetValue());
        m_live->SetBrightness(m_sliders[3]->GetValue());
    }
    // Comes after the writes to the record, so that the render asked for here finds the new
    // values.
    RefreshPreview();
    UpdateResult();
}

// An unknown id moves no slider, yet the change step still runs with the present values.
void CDialogBatchChannelMixer::MoveSlider(int sliderId, int value) {
    if (CSafeFancySlider* slider = GetSlider(sliderId)) slider->SetValue(value);
    OnSliderChanged();
}

void CDialogBatchChannelMixer::HoverSlider(int hoverCode) {
    // The three thumbnails are replaced together, so the first one tells whether there are any. A
    // repeated code is dropped to spare a redraw while the pointer stays on one slider.
    if (m_thumbnails[0].IsNull() || hoverCode == m_shown) return;
    ShowChannel(hoverCode);
}

void CDialogBatchChannelMixer::ShowChannel(int channel) {
    m_shown = channel;
    // A code outside the three channels clears the picture, and a caption of 0 clears the name.
    m_shownBitmap = IsChannel(channel) ? BitmapOfPicture(m_thumbnails[size_t(channel - 1)]) : wxBitmap();
    const unsigned caption = ChannelPreviewCaption(channel);
    m_channelText->SetLabel(caption ? BatchText(caption) : wxString());
    ++m_channelRedraws;
    m_channelView->Refresh();
    test_events::Event("batch mixer channel").Add("channel", channel);
}

void CDialogBatchChannelMixer::SourceImageChanged() {
    CDIBPtr preview;
    if (m_host) m_host->GetDisplayImage(&preview, 0);
    // Without a display image the earlier thumbnails stay in use.
    if (preview.IsNull()) return;
    TakePreviewPicture(preview);
}

void CDialogBatchChannelMixer::TakePreviewPicture(const CDIBPtr& preview) {
    // The thumbnails are made at exactly the size of this rectangle, and the paint handler draws
    // at its corner; the two are therefore stored together, and only once the thumbnails exist.
    const RECT place = ChannelPreviewRect({0, 0, kChannelFrameWidth, kChannelFrameHeight}, preview->GetWidth(),
                                          preview->GetHeight());
    std::array<CDIBPtr, 3> thumbnails = MakeChannelPreviews(preview, place.right - place.left, place.bottom - place.top);
    if (thumbnails[0].IsNull()) return;  // the thumbnails of the last picture stay
    m_thumbnails = thumbnails;
    m_thumbnailRect = place;
    // m_shownBitmap still holds the previous picture's channel. ShowChannel is called directly
    // because HoverSlider would ignore the code already shown.
    if (IsChannel(m_shown)) ShowChannel(m_shown);
}

void CDialogBatchChannelMixer::LoadFromOperation(CBatchProOperation* operation, int initial) {
    auto* mixer = dynamic_cast<CBatchChannelMixer*>(operation);
    // A null record or one of another type ends here, before `ready` is cleared, so the tab stays
    // usable.
    if (!mixer) return;
    ready = 0;
    const ChannelMixerValues values = ValuesOf(*mixer);
    m_sliders[0]->SetValue(values.red);
    m_sliders[1]->SetValue(values.green);
    m_sliders[2]->SetValue(values.blue);
    m_sliders[3]->SetValue(values.brightness);
    UpdateResult();
    // The tab is shown again: its preview may be another picture now.
    if (!initial) SourceImageChanged();
    // Asks the host directly, since RefreshPreview would be silent with `ready` still at 0. Right
    // after the tab was made no preview is requested.
    if (!initial && m_host) m_host->UpdatePreview(0);
    ready = 1;
}

void CDialogBatchChannelMixer::StoreToOperation(CBatchProOperation* operation) {
    // The base switches the operation on and must come before the values are written.
    CTabFilterPageEx::StoreToOperation(operation);
    auto* mixer = dynamic_cast<CBatchChannelMixer*>(operation);
    if (!mixer) return;
    mixer->SetRed(m_sliders[0]->GetValue());
    mixer->SetGreen(m_sliders[1]->GetValue());
    mixer->SetBlue(m_sliders[2]->GetValue());
    mixer->SetBrightness(m_sliders[3]->GetValue());
    test_events::Event("batch mixer stored")
        .Add("red", mixer->GetRed())
        .Add("green", mixer->GetGreen())
        .Add("blue", mixer->GetBlue())
        .Add("brightness", mixer->GetBrightness());
}

void CDialogBatchChannelMixer::ResetControls() {
    // The controls only: the record takes the grey weights at the store the refresh makes.
    ready = 0;
    const ChannelMixerValues defaults;
    m_sliders[0]->SetValue(defaults.red);
    m_sliders[1]->SetValue(defaults.green);
    m_sliders[2]->SetValue(defaults.blue);
    m_sliders[3]->SetValue(defaults.brightness);
    // Called here because OnSliderChanged returns early while `ready` is 0; the four moves thus
    // lead to one mixed ramp and one preview request.
    UpdateResult();
    ready = 1;
    RefreshPreview();
}

// The factory finds the tab by this string, so it must match the name under which the page is
// requested, and registration has to come before that request.
void RegisterBatchChannelMixerTab() {
    RegisterFilterPage("CDialogBatchChannelMixer", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CDialogBatchChannelMixer>();
    });
}
