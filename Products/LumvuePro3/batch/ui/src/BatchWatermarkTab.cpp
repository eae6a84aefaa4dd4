/*
 * Lets the user place a picture over batch images, with one page for the picture and its
 * transparency and one for opacity, blending and position. The container joins them: a changed
 * control calls ScheduleUpdate, whose timers hand the watermark to the preview's tool and refresh
 * the preview. A finished drag comes back through Update, which turns it into input pixels for the
 * second page. That page's rectangle is the shared position, and loading a picture centres it
 * again, so the image page is loaded first. The ready flags and m_pushing keep changes made by
 * code from starting further updates.
 */
#include "BatchUI/BatchWatermarkTab.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "BatchOperations/BatchImageOverlay.h"
#include "BatchUI/BatchChannelMixerTab.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BatchWizard/TextOverlayPlacement.h"
#include "Edit/WatermarkHistory.h"
#include "ControlsUI/ControlEvents.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/FilterControls.h"
#include "EditUI/WatermarkTool.h"
#include "Edit/PreparedWatermark.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "ImageOps/GeometryOps.h"
#include "Win/TextCodec.h"

namespace {

constexpr int kGap = 6;

// A text of the language resources, or ours where the resources hold none.
wxString TextOr(UINT id, const wchar_t* fallback) {
    const wxString text = BatchText(id);
    return text.empty() ? wxString(fallback) : text;
}

// The blend modes in the order of the record's positions.
const wchar_t* const kBlendNames[] = {L"Normal",   L"Screen",     L"Multiply",  L"Dodge",      L"Burn",
                                      L"Overlay",  L"Difference", L"Darken",    L"Lighten",    L"Hard light",
                                      L"Soft light", L"Hue",      L"Saturation", L"Color",     L"Luminosity"};
// The kinds each axis offers, in the lists' order, with their captions.
constexpr int kHorizontalKinds[] = {kPixelsFromLeft, kPixelsFromRight, kPercentFromLeft, kPercentFromRight};
// Entry n of a kinds array belongs to entry n of its names. GetKind turns a row into a kind by
// that index and PositionOfKind goes the other way.
constexpr int kVerticalKinds[] = {kPixelsFromTop, kPixelsFromBottom, kPercentFromTop, kPercentFromBottom};
const wchar_t* const kHorizontalKindNames[] = {L"Pixels from left", L"Pixels from right", L"Percent from left",
                                               L"Percent from right"};
const wchar_t* const kVerticalKindNames[] = {L"Pixels from top", L"Pixels from bottom", L"Percent from top",
                                             L"Percent from bottom"};

// Tells whether a kind measures to the watermark's left or top edge. The other kinds measure to
// its right or bottom edge, so its size has to be taken into account.
bool MeasuredFromStart(int kind) {
    return kind == kPixelsFromLeft || kind == kPercentFromLeft || kind == kPixelsFromTop || kind == kPercentFromTop;
}

// Gives the list row of a kind: kPercentFromLeft is row 2 of the horizontal list. A kind of the
// other axis, or one the lists do not offer, gives wxNOT_FOUND.
int PositionOfKind(const int (&kinds)[4], int kind) {
    const auto found = std::find(std::begin(kinds), std::end(kinds), kind);
    return found == std::end(kinds) ? wxNOT_FOUND : int(found - std::begin(kinds));
}

wxSpinCtrl* AddSpin(wxWindow* parent, int id, int high) {
    auto* spin = new wxSpinCtrl(parent, id, L"0", wxDefaultPosition, wxSize(130, -1), wxSP_ARROW_KEYS, 0, high, 0);
    KeepButtonText(spin);
    return spin;
}

// Null for a null pointer and for another operation's record, so the callers test the result
// before they use it.
CBatchImageOverlay* Overlay(CBatchProOperation* operation) { return dynamic_cast<CBatchImageOverlay*>(operation); }

}  // namespace

// ---------------------------------------------------------------- the pages' base

void CBatchWatermarkSubPage::Changed() {
    // While a page fills its own controls its ready is 0, and the changes this makes schedule
    // nothing.
    if (ready) m_container->ScheduleUpdate();
}

// ---------------------------------------------------------------- the image page

CDialogBatchProcessWatermark::~CDialogBatchProcessWatermark() {
    // A page that was destroyed before OnInitDialog ran has read no history, and writing then
    // would replace the stored list with an empty one.
    if (m_historyRead) WriteWatermarkHistory(m_history);
}

std::wstring CDialogBatchProcessWatermark::LoadTitle(int) { return TextOr(kTitle, L"Image").ToStdWstring(); }

void CDialogBatchProcessWatermark::OnInitDialog() {
    ready = 0;
    wxScrolledWindow* body = MakeScrollingTabBody(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* choose = new wxBoxSizer(wxHORIZONTAL);
    m_recent = new wxChoice(body, kRecentList, wxDefaultPosition, wxSize(180, -1));
    m_browse = new wxButton(body, kBrowse, L"Browse...");
    KeepButtonText(m_browse);
    choose->Add(m_recent, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    choose->Add(m_browse, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(choose, 0, wxEXPAND | wxALL, kGap);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    m_thumbnail = new wxStaticBitmap(body, kThumbnail, wxNullBitmap, wxDefaultPosition,
                                     wxSize(kThumbnailSide, kThumbnailSide));
    middle->Add(m_thumbnail, 0, wxRIGHT, 2 * kGap);
    auto* options = new wxBoxSizer(wxVERTICAL);
    m_alpha = new wxCheckBox(body, kAlpha, L"Use the picture's alpha channel");
    m_aspect = new wxCheckBox(body, kAspect, L"Maintain aspect ratio");
    m_colourKey = new wxCheckBox(body, kColourKey, L"Make one colour transparent");
    options->Add(m_alpha, 0, wxBOTTOM, kGap);
    options->Add(m_aspect, 0, wxBOTTOM, kGap);
    options->Add(m_colourKey, 0, wxBOTTOM, kGap);
    auto* colours = new wxFlexGridSizer(2, kGap, kGap);
    const wchar_t* const captions[] = {L"Red", L"Green", L"Blue"};
    const int ids[] = {kRed, kGreen, kBlue};
    // Index 0, 1 and 2 are red, green and blue; SetKeyColour, the load, the store and Describe use
    // the same order.
    for (size_t i = 0; i < m_colour.size(); ++i) {
        colours->Add(new wxStaticText(body, wxID_ANY, captions[i]), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 18);
        m_colour[i] = AddSpin(body, ids[i], 255);
        colours->Add(m_colour[i], 0);
    }
    options->Add(colours, 0, wxBOTTOM, kGap);
    middle->Add(options, 1);
    top->Add(middle, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
    auto* reset = new wxButton(body, kReset, L"Reset");
    KeepButtonText(reset);
    top->Add(reset, 0, wxALIGN_RIGHT | wxALL, kGap);
    body->SetSizer(top);
    // Kept for LoadPicture, which fits the body again when a new thumbnail changes the space
    // needed.
    m_body = body;
    FitTabBody(body);

    m_history = ReadWatermarkHistory();
    m_historyRead = true;
    m_alpha->SetValue(true);
    EnableColourControls();

    m_recent->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseRecent(m_recent->GetSelection()); });
    m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
    m_alpha->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { CheckAlpha(m_alpha->GetValue()); });
    m_colourKey->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { CheckColourKey(m_colourKey->GetValue()); });
    m_aspect->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // Kept proportions bring back the picture's own size.
        if (m_aspect->GetValue()) LoadPicture();
        Changed();
    });
    for (wxSpinCtrl* spin : m_colour) spin->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { Changed(); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    ready = 1;
}

// The colour fields follow the colour key box, and the alpha box can be used when the loaded
// picture has an alpha image. A disabled alpha box may still be checked, which is why
// StoreToOperation and Describe ask for IsEnabled too.
void CDialogBatchProcessWatermark::EnableColourControls() {
    const bool key = m_colourKey->GetValue();
    for (wxSpinCtrl* spin : m_colour) spin->Enable(key);
    m_alpha->Enable(!m_picture.GetAlphaImage().IsNull());
}


// Loads m_path, shows its thumbnail and reports its size to the container, which centres the
// watermark at that size. On failure it hides the thumbnail and returns false with m_path
// unchanged; choosing a replacement is left to the caller.
bool CDialogBatchProcessWatermark::LoadPicture() {
    m_picture.SetPath(m_path);
    const CDIBPtr colour = m_picture.GetColorImage();
    if (!m_picture.IsPictureLoaded() || colour.IsNull()) {
        m_thumbnail->Hide();
        EnableColourControls();
        return false;
    }
    const int width = colour->GetWidth(), height = colour->GetHeight();
    CDIBPtr thumbnail = colour;
    if (std::max(width, height) > kThumbnailSide) {
        // The longer side becomes kThumbnailSide. With a side of 100, a picture of 400 by 200 has
        // a scale of 0.25 and becomes 100 by 50. A very thin picture could come out at 0, so each
        // side is held at 1 or more.
        const double scale = double(kThumbnailSide) / std::max(width, height);
        CImagePtr resampled;
        ResampleDIB(resampled, colour, std::max(1, int(width * scale)), std::max(1, int(height * scale)), 5);
        // If resampling gives nothing, the full picture serves as the thumbnail.
        if (!resampled.IsNull()) thumbnail = resampled;
    }
    m_thumbnail->SetBitmap(BitmapOfPicture(thumbnail));
    m_thumbnail->Show();
    if (m_path == CBatchImageOverlayImage::kBuiltInLogo) {
        // The logo is a fifth of the input's shorter side, and its own alpha shapes it.
        const SIZE input = m_container->InputSize();
        // An input of 1920 by 1080 gives a logo of 216 by 216. An input of 3 pixels would give 0,
        // so the side is held at 1, and an input of unknown size falls back to kLogoSize.
        const int side = input.cx > 0 && input.cy > 0 ? std::max(1, int(0.2 * std::min(input.cx, input.cy)))
                                                      : CBatchImageOverlayImage::kLogoSize;
        m_container->PictureLoaded(side, side);
    } else {
        m_container->PictureLoaded(width, height);
    }
    // Comes after the load, as the alpha box depends on the new picture.
    EnableColourControls();
    if (m_body) FitTabBody(m_body);
    return true;
}

// Rebuilds the list from m_history, so that row n is entry n. A selected value outside the list
// leaves no row selected.
void CDialogBatchProcessWatermark::ShowHistory(int selected) {
    m_recent->Clear();
    for (const std::wstring& path : m_history) m_recent->Append(WatermarkDisplayName(path));
    if (selected >= 0 && selected < int(m_recent->GetCount())) m_recent->SetSelection(selected);
}

// The position returned for m_path becomes the selected row.
void CDialogBatchProcessWatermark::AddToHistory() { ShowHistory(AddWatermarkToHistory(m_history, m_path)); }

// Makes path the watermark and returns whether it could be read. In both cases a picture is
// loaded, the list is rebuilt and the change is announced, since the logo is a change as well.
bool CDialogBatchProcessWatermark::ChoosePath(const std::wstring& path) {
    m_path = path;
    if (LoadPicture()) {
        AddToHistory();
        test_events::Event("batch watermark loaded").Add("path", win::WideToUtf8(m_path));
        Changed();
        return true;
    }
    // A file that cannot be read leaves the list; the built-in logo takes its place.
    ShowMessageBox(this,
                   TextOr(kUnreadable, L"The watermark picture cannot be read. The built-in logo is used instead.")
                       .ToStdWstring(),
                   BatchText(kBatchCaption).ToStdWstring(), MB_OK);
    m_history.erase(std::remove(m_history.begin(), m_history.end(), path), m_history.end());
    m_path = CBatchImageOverlayImage::kBuiltInLogo;
    LoadPicture();
    AddToHistory();
    test_events::Event("batch watermark unreadable").Add("path", win::WideToUtf8(path));
    Changed();
    return false;
}

void CDialogBatchProcessWatermark::ChooseRecent(int position) {
    // Also covers wxNOT_FOUND, which the list gives when no row is selected.
    if (position < 0 || position >= int(m_history.size())) return;
    ChoosePath(m_history[size_t(position)]);
}

void CDialogBatchProcessWatermark::Browse() {
    CImageOpenDialog dialog(this, L"", TextOr(kBrowseTitle, L"Choose a watermark").ToStdWstring(), true);
    if (dialog.ShowModal() != wxID_OK) return;
    // Several files are loaded one after the other, so the last one chosen ends up as the
    // watermark, or the logo if that last file cannot be read.
    for (const std::wstring& path : dialog.GetPaths()) ChoosePath(path);
}

// The alpha channel and the colour key exclude each other, so checking one clears the other.
// Clearing one does not check the other: with both off, neither is applied.
void CDialogBatchProcessWatermark::CheckAlpha(bool on) {
    m_alpha->SetValue(on);
    if (on) m_colourKey->SetValue(false);
    EnableColourControls();
    Changed();
}

void CDialogBatchProcessWatermark::CheckColourKey(bool on) {
    m_colourKey->SetValue(on);
    if (on) m_alpha->SetValue(false);
    EnableColourControls();
    Changed();
}

// A channel other than 0, 1 or 2 is ignored, and a value is brought into range: 300 becomes 255.
void CDialogBatchProcessWatermark::SetKeyColour(int channel, int value) {
    if (channel < 0 || channel > 2) return;
    m_colour[size_t(channel)]->SetValue(std::clamp(value, 0, 255));
    Changed();
}

void CDialogBatchProcessWatermark::LoadFromOperation(CBatchProOperation* operation, int) {
    CBatchImageOverlay* overlay = Overlay(operation);
    if (!overlay) return;
    // The earlier value is put back at the end instead of 1, so a load made while updates are off
    // does not switch them on.
    const int32_t wasReady = ready;
    ready = 0;
    const CBatchImageOverlayImage& image = overlay->GetImage();
    m_colourKey->SetValue(image.GetApplyTransparency() != 0);
    // A record with both flags set shows the colour key alone. The line reads the key box, so that
    // box has to be set first.
    m_alpha->SetValue(image.GetApplyAlphaChannel() != 0 && !m_colourKey->GetValue());
    m_colour[0]->SetValue(std::clamp(image.GetRed(), 0, 255));
    m_colour[1]->SetValue(std::clamp(image.GetGreen(), 0, 255));
    m_colour[2]->SetValue(std::clamp(image.GetBlue(), 0, 255));
    m_aspect->SetValue(image.GetMaintainAspectRatio() != 0);
    // An empty path in the record stands for the built-in logo.
    m_path = image.GetPath().empty() ? std::wstring(CBatchImageOverlayImage::kBuiltInLogo) : image.GetPath();
    // Falls back to the logo without the message that ChoosePath shows, since the user has chosen
    // nothing here.
    if (!LoadPicture()) {
        m_path = CBatchImageOverlayImage::kBuiltInLogo;
        LoadPicture();
    }
    AddToHistory();
    ready = wasReady;
}

void CDialogBatchProcessWatermark::StoreToOperation(CBatchProOperation* operation) {
    CBatchImageOverlay* overlay = Overlay(operation);
    if (!overlay || !ready) return;
    CBatchImageOverlayImage& image = overlay->GetImage();
    // The record loads its own picture from the path, checked as every profile's is; only a new
    // path costs a decode.
    if (image.GetPath() != m_path || !image.IsPictureLoaded()) image.SetPath(m_path);
    // A checked but disabled box is stored as 0, as the picture has no alpha image to apply.
    image.SetApplyAlphaChannel(m_alpha->GetValue() && m_alpha->IsEnabled() ? 1 : 0);
    image.SetApplyTransparency(m_colourKey->GetValue() ? 1 : 0);
    image.SetRed(m_colour[0]->GetValue());
    image.SetGreen(m_colour[1]->GetValue());
    image.SetBlue(m_colour[2]->GetValue());
    image.SetMaintainAspectRatio(m_aspect->GetValue() ? 1 : 0);
}

// With ready at 0 the steps in between announce nothing, and the one call at the end covers them.
// LoadPicture also gives the watermark the logo's size and centres it.
void CDialogBatchProcessWatermark::Reset() {
    ready = 0;
    m_alpha->SetValue(true);
    m_colourKey->SetValue(false);
    for (wxSpinCtrl* spin : m_colour) spin->SetValue(0);
    m_path = CBatchImageOverlayImage::kBuiltInLogo;
    LoadPicture();
    AddToHistory();
    ready = 1;
    Changed();
}

// ---------------------------------------------------------------- the misc page

std::wstring CDialogBatchProcessWaterMarkEffect::LoadTitle(int) { return TextOr(kTitle, L"Misc").ToStdWstring(); }

void CDialogBatchProcessWaterMarkEffect::OnInitDialog() {
    ready = 0;
    wxScrolledWindow* body = MakeScrollingTabBody(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Opacity starts at 1, not 0; the load and MoveOpacity clamp to the same range.
    m_opacity = AddTabSlider(body, top, kOpacity, TextOr(kOpacityCaption, L"Opacity"), 1, 100, 100);
    // Each kind list with its value below it: the spin buttons keep their full width.
    auto* grid = new wxFlexGridSizer(2, kGap, kGap);
    grid->Add(new wxStaticText(body, wxID_ANY, L"Blend mode"), 0, wxALIGN_CENTER_VERTICAL);
    m_blend = new wxChoice(body, kBlendList);
    // The row number is stored as the blending mode, so the names have to keep the record's order.
    for (const wchar_t* name : kBlendNames) m_blend->Append(name);
    grid->Add(m_blend, 0, wxEXPAND);
    m_horizontalKind = new wxChoice(body, kHorizontalKind);
    m_verticalKind = new wxChoice(body, kVerticalKind);
    for (const wchar_t* name : kHorizontalKindNames) m_horizontalKind->Append(name);
    for (const wchar_t* name : kVerticalKindNames) m_verticalKind->Append(name);
    m_horizontalValue = AddSpin(body, kHorizontalValue, kMaximumValue);
    m_verticalValue = AddSpin(body, kVerticalValue, kMaximumValue);
    grid->Add(new wxStaticText(body, wxID_ANY, L"Horizontal"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_horizontalKind, 0, wxEXPAND);
    // Fills the caption column, so that the value lands below its kind list.
    grid->AddSpacer(0);
    grid->Add(m_horizontalValue, 0);
    grid->Add(new wxStaticText(body, wxID_ANY, L"Vertical"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_verticalKind, 0, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(m_verticalValue, 0);
    top->Add(grid, 0, wxALL, kGap);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* centre = new wxButton(body, kCentre, L"Centre");
    auto* reset = new wxButton(body, kReset, L"Reset");
    KeepButtonText(centre);
    KeepButtonText(reset);
    buttons->Add(centre, 0, wxRIGHT, kGap);
    buttons->Add(reset, 0);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, kGap);
    body->SetSizer(top);
    FitTabBody(body);
    m_blend->SetSelection(0);
    // Percent from left and percent from bottom are the page's own kinds. GetKind's fallback and
    // Reset use the same pair.
    m_horizontalKind->SetSelection(PositionOfKind(kHorizontalKinds, kPercentFromLeft));
    m_verticalKind->SetSelection(PositionOfKind(kVerticalKinds, kPercentFromBottom));

    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Message() != WM_FANCYSLIDER_CHANGED) return event.Skip();
        Changed();
    });
    m_blend->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseBlend(m_blend->GetSelection()); });
    // The list already shows the new kind here; ChooseKind recounts the value for it.
    m_horizontalKind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseKind(true, GetKind(true)); });
    m_verticalKind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseKind(false, GetKind(false)); });
    m_horizontalValue->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { TypeValue(true, m_horizontalValue->GetValue()); });
    m_verticalValue->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { TypeValue(false, m_verticalValue->GetValue()); });
    centre->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Centre();
        Changed();
    });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    ready = 1;
}

// Without a selected row the page's own kind stands in, so the callers get a kind that fits the
// axis.
int CDialogBatchProcessWaterMarkEffect::GetKind(bool horizontal) const {
    const int position = GetKindList(horizontal)->GetSelection();
    if (position < 0 || position > 3) return horizontal ? kPercentFromLeft : kPercentFromBottom;
    return horizontal ? kHorizontalKinds[position] : kVerticalKinds[position];
}

SIZE CDialogBatchProcessWaterMarkEffect::InputSize() const { return m_container->InputSize(); }


// Writes the rectangle's place into the two value fields, counted by the selected kinds. For a
// watermark from 100 to 300, a kind measured from the left converts 100 and one measured from the
// right converts 300.
void CDialogBatchProcessWaterMarkEffect::ValuesFromRect() {
    const SIZE input = InputSize();
    for (const bool horizontal : {true, false}) {
        const int kind = GetKind(horizontal);
        const LONG start = horizontal ? m_rect.left : m_rect.top, end = horizontal ? m_rect.right : m_rect.bottom;
        const int from = horizontal ? kPixelsFromLeft : kPixelsFromTop;
        const int edge = MeasuredFromStart(kind) ? start : end;
        GetValueSpin(horizontal)->SetValue(
            std::clamp(ConvertSideValue(edge, from, kind, input.cx, input.cy), 0, kMaximumValue));
    }
}

// The reverse of ValuesFromRect: moves the rectangle to where the fields say and keeps its size.
// Both axes are placed again, whichever field was changed.
void CDialogBatchProcessWaterMarkEffect::PlaceFromValues() {
    const SIZE input = InputSize();
    const int width = Width(), height = Height();
    for (const bool horizontal : {true, false}) {
        const int kind = GetKind(horizontal);
        const int from = horizontal ? kPixelsFromLeft : kPixelsFromTop;
        const int edge = ConvertSideValue(GetValueSpin(horizontal)->GetValue(), kind, from, input.cx, input.cy);
        const int size = horizontal ? width : height;
        // For a right or bottom kind the value gives the far edge. An edge at 700 with a width of
        // 200 starts the watermark at 500.
        const int start = MeasuredFromStart(kind) ? edge : edge - size;
        if (horizontal)
            m_rect.left = start, m_rect.right = start + size;
        else
            m_rect.top = start, m_rect.bottom = start + size;
    }
}

// Gives the watermark this size in the middle of the input and updates the fields. It announces
// nothing, so a caller that wants an update calls Changed afterwards.
void CDialogBatchProcessWaterMarkEffect::Centre(int width, int height) {
    const SIZE input = InputSize();
    // Adding 0.5 before the cast rounds a half up: a width of 200 on an input of 1001 gives 400.5,
    // so left is 401 and right is 601.
    m_rect.left = LONG((input.cx - width) / 2.0 + 0.5);
    m_rect.top = LONG((input.cy - height) / 2.0 + 0.5);
    m_rect.right = m_rect.left + width;
    m_rect.bottom = m_rect.top + height;
    // Centre also runs inside loads and resets, when ready is 0 already, so the earlier value is
    // restored.
    const int32_t wasReady = ready;
    ready = 0;
    ValuesFromRect();
    ready = wasReady;
}

// Takes a rectangle in input pixels, as Update works it out after a drag. Scheduling the update is
// left to the caller.
void CDialogBatchProcessWaterMarkEffect::Place(const RECT& rect) {
    m_rect = rect;
    const int32_t wasReady = ready;
    ready = 0;
    ValuesFromRect();
    ready = wasReady;
}

void CDialogBatchProcessWaterMarkEffect::ChooseKind(bool horizontal, int kind) {
    // A kind the axis does not offer is not found, and the page stays unchanged.
    const int position = PositionOfKind(horizontal ? kHorizontalKinds : kVerticalKinds, kind);
    if (position == wxNOT_FOUND) return;
    GetKindList(horizontal)->SetSelection(position);
    // The watermark stays where it is; its value is counted the new way.
    const int32_t wasReady = ready;
    ready = 0;
    ValuesFromRect();
    ready = wasReady;
    Changed();
}

// The value is clamped before the rectangle is placed, so the field and the place agree.
void CDialogBatchProcessWaterMarkEffect::TypeValue(bool horizontal, int value) {
    GetValueSpin(horizontal)->SetValue(std::clamp(value, 0, kMaximumValue));
    PlaceFromValues();
    Changed();
}

void CDialogBatchProcessWaterMarkEffect::MoveOpacity(int value) {
    m_opacity->SetValue(std::clamp(value, 1, 100));
    Changed();
}

void CDialogBatchProcessWaterMarkEffect::ChooseBlend(int position) {
    if (position < 0 || position >= int(m_blend->GetCount())) return;
    m_blend->SetSelection(position);
    Changed();
}

void CDialogBatchProcessWaterMarkEffect::LoadFromOperation(CBatchProOperation* operation, int) {
    CBatchImageOverlay* overlay = Overlay(operation);
    if (!overlay) return;
    const int32_t wasReady = ready;
    ready = 0;
    const CBatchImageOverlayMisc& misc = overlay->GetMisc();
    m_opacity->SetValue(std::clamp(misc.GetOpacity(), 1, 100));
    const int blend = misc.GetBlendingMode();
    // A mode outside the list is shown as row 0, Normal.
    m_blend->SetSelection(blend >= 0 && blend < int(m_blend->GetCount()) ? blend : 0);
    // A size the tab stored replaces the picture's own; a record at its defaults holds the
    // picture's own size, where the logo is a fifth of the input instead.
    if (overlay->GetModified() && misc.GetWidth() > 0 && misc.GetHeight() > 0) {
        // This sets the size alone. The place still comes from the picture's load and is replaced
        // by one of the two branches below.
        m_rect.right = m_rect.left + misc.GetWidth();
        m_rect.bottom = m_rect.top + misc.GetHeight();
    }
    // "Centred", the record's default, is no kind of the lists: the page's own kinds and a
    // centred watermark stand for it.
    const int horizontal = PositionOfKind(kHorizontalKinds, misc.GetHorizontalOption());
    const int vertical = PositionOfKind(kVerticalKinds, misc.GetVerticalOption());
    // One unknown kind or negative value is enough to centre the watermark on both axes.
    if (horizontal == wxNOT_FOUND || vertical == wxNOT_FOUND || misc.GetHorizontalValue() < 0 ||
        misc.GetVerticalValue() < 0) {
        Centre();
    } else {
        // PlaceFromValues reads the kinds and the values from the controls, so all four are set
        // before it runs.
        m_horizontalKind->SetSelection(horizontal);
        m_verticalKind->SetSelection(vertical);
        m_horizontalValue->SetValue(std::clamp(misc.GetHorizontalValue(), 0, kMaximumValue));
        m_verticalValue->SetValue(std::clamp(misc.GetVerticalValue(), 0, kMaximumValue));
        PlaceFromValues();
    }
    ready = wasReady;
}

void CDialogBatchProcessWaterMarkEffect::StoreToOperation(CBatchProOperation* operation) {
    CBatchImageOverlay* overlay = Overlay(operation);
    if (!overlay || !ready) return;
    CBatchImageOverlayMisc& misc = overlay->GetMisc();
    misc.SetOpacity(m_opacity->GetValue());
    // With no row selected the list gives -1, which is stored as 0.
    misc.SetBlendingMode(std::max(0, m_blend->GetSelection()));
    misc.SetHorizontalOption(GetKind(true));
    misc.SetHorizontalValue(m_horizontalValue->GetValue());
    misc.SetVerticalOption(GetKind(false));
    misc.SetVerticalValue(m_verticalValue->GetValue());
    // A size of 0 stands for the picture's own.
    const CDIBPtr picture = overlay->GetImage().GetColorImage();
    misc.SetWidth(Width() > 0 ? Width() : picture.IsNull() ? 0 : picture->GetWidth());
    misc.SetHeight(Height() > 0 ? Height() : picture.IsNull() ? 0 : picture->GetHeight());
}

void CDialogBatchProcessWaterMarkEffect::Reset() {
    ready = 0;
    m_opacity->SetValue(100);
    m_blend->SetSelection(0);
    // The kinds are selected before Centre, because it counts the new place by them.
    m_horizontalKind->SetSelection(PositionOfKind(kHorizontalKinds, kPercentFromLeft));
    m_verticalKind->SetSelection(PositionOfKind(kVerticalKinds, kPercentFromBottom));
    Centre();
    ready = 1;
    Changed();
}

// ---------------------------------------------------------------- the container

CDialogBatchProcessWaterMarkMain::CDialogBatchProcessWaterMarkMain()
    : CBatchSubPageContainer(kTemplate, kTabs),
      m_image(new CDialogBatchProcessWatermark(this)),
      m_misc(new CDialogBatchProcessWaterMarkEffect(this)),
      m_toolTimer(this, kToolTimer),
      m_previewTimer(this, kPreviewTimer) {
    // The order gives the tab numbers: image is 0 and misc is 1, as the load and the store expect.
    SetSubPages({m_image, m_misc});
    // Both timers come to one handler, which tells them apart by their ids.
    Bind(wxEVT_TIMER, &CDialogBatchProcessWaterMarkMain::OnTimer, this, kToolTimer);
    Bind(wxEVT_TIMER, &CDialogBatchProcessWaterMarkMain::OnTimer, this, kPreviewTimer);
}

CDialogBatchProcessWaterMarkMain::~CDialogBatchProcessWaterMarkMain() {
    // Stopped first, so that no tick reaches a tab being taken down.
    m_toolTimer.Stop();
    m_previewTimer.Stop();
}

std::wstring CDialogBatchProcessWaterMarkMain::LoadTitle(int) { return TextOr(kTitle, L"Watermark").ToStdWstring(); }

// Without a host the size is 0 by 0, which LoadPicture takes as not known.
SIZE CDialogBatchProcessWaterMarkMain::InputSize() {
    SIZE size{0, 0};
    if (IBatchProcessHostCB* host = GetBatchHost()) host->GetInputSize(size);
    return size;
}

void CDialogBatchProcessWaterMarkMain::PictureLoaded(int width, int height) { m_misc->Centre(width, height); }

// Asks the host for its display image on each call, so the size follows a changed preview. Without
// one it is 0 by 0, and Describe and Update stop on that.
SIZE CDialogBatchProcessWaterMarkMain::PreviewSize() {
    CDIBPtr preview;
    if (m_host) m_host->GetDisplayImage(&preview, 0);
    if (preview.IsNull()) return {0, 0};
    return {LONG(preview->GetWidth()), LONG(preview->GetHeight())};
}

// The watermark's rectangle at the preview's scale. Width and height are scaled as lengths, not
// taken from a scaled right and bottom edge, so rounding does not change the drawn size from place
// to place. Update relies on this when it compares sizes.
RECT CDialogBatchProcessWaterMarkMain::PreviewRect() {
    const RECT& input = m_misc->GetRect();
    RECT rect{ToPreview(input.left), ToPreview(input.top), 0, 0};
    rect.right = rect.left + std::max(1, ToPreview(m_misc->Width()));
    rect.bottom = rect.top + std::max(1, ToPreview(m_misc->Height()));
    return rect;
}

// Gathers both pages' controls into what the tool draws. It returns false before filling anything
// if there is no picture or no preview.
bool CDialogBatchProcessWaterMarkMain::Describe(WatermarkDescription& d) {
    const CBatchImageOverlayImage& picture = m_image->GetPicture();
    const CDIBPtr colour = picture.GetColorImage();
    const SIZE preview = PreviewSize();
    if (colour.IsNull() || colour->GetWidth() <= 0 || preview.cx <= 0 || preview.cy <= 0) return false;
    d.opacity = m_misc->GetOpacitySlider()->GetValue();
    d.blendMode = std::max(0, m_misc->GetBlendList()->GetSelection());
    d.useColourKey = m_image->GetColourKeyBox()->GetValue() ? 1 : 0;
    d.image = colour;
    d.mask = picture.GetAlphaImage();
    // Red goes into the lowest byte, then green, then blue: 10, 20 and 30 give 0x1E140A.
    d.keyColour = COLORREF(m_image->GetColourSpin(0)->GetValue()) | COLORREF(m_image->GetColourSpin(1)->GetValue()) << 8 |
                  COLORREF(m_image->GetColourSpin(2)->GetValue()) << 16;
    d.placement = PreviewRect();
    d.fileName = m_image->GetPath();
    d.useMask = m_image->GetAlphaBox()->GetValue() && m_image->GetAlphaBox()->IsEnabled() ? 1 : 0;
    d.keepProportions = m_image->GetAspectBox()->GetValue() ? 1 : 0;
    // Height over width, so 400 by 300 gives 0.75. The width was checked above, which keeps this
    // from dividing by zero.
    d.scale = double(colour->GetHeight()) / colour->GetWidth();
    return true;
}

// Collects quick changes: StartOnce restarts a running timer, so a row of changes leads to one
// push to the tool and one preview after the last of them. Changes that arise while the tool is
// being handed its watermark are ignored.
void CDialogBatchProcessWaterMarkMain::ScheduleUpdate() {
    if (m_pushing) return;
    // Without a tool on the preview the preview itself shows the change.
    if (!GetTool()) return RefreshPreview();
    m_toolTimer.StartOnce(kToolDelayMs);
    // During a load the preview timer is left alone, but the tool is still brought up to date.
    if (ready) m_previewTimer.StartOnce(kPreviewDelayMs);
}

void CDialogBatchProcessWaterMarkMain::OnTimer(wxTimerEvent& event) {
    if (event.GetId() == kToolTimer) {
        m_toolTimer.Stop();
        PushToTool();
        return;
    }
    m_previewTimer.Stop();
    if (!m_pushing) RefreshPreview();
}

// Hands the tool a new description, which the tool then owns. If Describe has nothing to show, the
// tool keeps the description it has.
void CDialogBatchProcessWaterMarkMain::PushToTool() {
    auto* tool = dynamic_cast<CWatermarkTool*>(GetTool());
    if (!tool) return;
    auto description = std::make_unique<WatermarkDescription>();
    if (!Describe(*description)) return;
    // The tool may report its placement from inside the next call. With the flag set, Update does
    // not take that for a drag and start another round.
    m_pushing = true;
    tool->SetWatermarkDescription(std::move(description));
    m_pushing = false;
}

// Receives the tool's events and turns a finished drag into a new place and size on the input.
void CDialogBatchProcessWaterMarkMain::Update(int code, void* data) {
    // Only a finished gesture, never one the tab caused by handing the tool its watermark, and
    // never while the tab fills its controls.
    if (code != CWatermarkTool::kPlacementEvent || !data || !ready || m_pushing) return;
    auto* tool = dynamic_cast<CWatermarkTool*>(GetTool());
    if (!tool || tool->IsResizing()) return;
    RECT rect = *static_cast<const RECT*>(data);
    // A tool set again on a new preview tells where it stands, which is where the tab put it at
    // the old preview's scale; the tab places it at the new one right after.
    const WatermarkDescription* shown = tool->GetWatermarkDescription();
    if (shown && rect == shown->placement) return;
    const SIZE preview = PreviewSize();
    if (preview.cx <= 0 || preview.cy <= 0) return;
    KeepInsidePreview(rect, preview.cx, preview.cy);
    // A side the gesture left as the tab drew it keeps its size on the input: the preview's
    // rounding would change a moved watermark's size.
    const RECT drawn = PreviewRect();
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    RECT input{FromPreview(rect.left), FromPreview(rect.top), 0, 0};
    // At a quarter of the input's scale, a width of 401 is drawn as 100. A plain move leaves it at
    // 100, so 401 is kept; converting back would give 400. A side that was resized is converted
    // and held at 1 or more.
    input.right = input.left + (width == drawn.right - drawn.left ? m_misc->Width() : std::max(1, FromPreview(width)));
    input.bottom = input.top + (height == drawn.bottom - drawn.top ? m_misc->Height() : std::max(1, FromPreview(height)));
    m_misc->Place(input);
    test_events::Event("batch watermark dragged")
        .Add("left", int(input.left))
        .Add("top", int(input.top))
        .Add("right", int(input.right))
        .Add("bottom", int(input.bottom));
    // Sends the place back to the tool as well, with the limits and rounding applied above.
    ScheduleUpdate();
}

void CDialogBatchProcessWaterMarkMain::OnActivate() {
    if (!m_host) return;
    // The tool is created first, then this tab attaches to it so that its events arrive in Update,
    // and the watermark is pushed last, once there is a tool to take it.
    m_host->CreateTool(CWatermarkTool::kId, nullptr);
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        tool->Attach(this);
        m_tool = tool;
    }
    PushToTool();
}

void CDialogBatchProcessWaterMarkMain::OnDeactivate() {
    // Keeps a waiting push from running after the tab has let go of its tool.
    m_toolTimer.Stop();
    CBatchSubPageContainer::OnDeactivate();
    m_tool = nullptr;
}

void CDialogBatchProcessWaterMarkMain::RefreshViewTool() {
    // OnActivate creates the tool and pushes the watermark itself, so nothing is left to do here.
    if (!GetTool()) return OnActivate();
    // The preview set the tool on its new picture; the watermark follows at the preview's scale.
    PushToTool();
}

void CDialogBatchProcessWaterMarkMain::LoadFromOperation(CBatchProOperation* operation, int initial) {
    CBatchImageOverlay* overlay = Overlay(operation);
    if (!overlay || !m_tabs) return;
    ready = 0;
    // Unlike SetSelection, ChangeSelection sends no page change events, so loading does not look
    // like the user switching tabs.
    m_tabs->ChangeSelection(overlay->GetCurrentTab() == CBatchImageOverlay::kTabMisc ? 1 : 0);
    // The picture first: its size is the watermark's until the record gives one.
    m_image->LoadFromOperation(operation, initial);
    m_misc->LoadFromOperation(operation, initial);
    if (!initial && m_host) m_host->UpdatePreview(0);
    // The push waits for the timer, so it happens after this load has returned and the controls
    // are complete.
    if (GetTool() && !m_pushing) m_toolTimer.StartOnce(1);
    ready = 1;
}

void CDialogBatchProcessWaterMarkMain::StoreToOperation(CBatchProOperation* operation) {
    CBatchSubPageContainer::StoreToOperation(operation);
    CBatchImageOverlay* overlay = Overlay(operation);
    if (!overlay || !m_tabs || !ready) return;
    // Marks the stored size as the tab's own; the misc page's load checks this before it uses the
    // record's width and height.
    overlay->SetModified(1);
    overlay->SetCurrentTab(GetSelectedSubPage() == 1 ? CBatchImageOverlay::kTabMisc : CBatchImageOverlay::kTabImage);
    // The image page stores first, because the misc page takes a missing width or height from the
    // record's picture.
    m_image->StoreToOperation(operation);
    m_misc->StoreToOperation(operation);
    const CBatchImageOverlayMisc& misc = overlay->GetMisc();
    test_events::Event("batch watermark stored")
        .Add("path", win::WideToUtf8(overlay->GetImage().GetPath()))
        .Add("horizontal", misc.GetHorizontalOption())
        .Add("horizontalValue", misc.GetHorizontalValue())
        .Add("vertical", misc.GetVerticalOption())
        .Add("verticalValue", misc.GetVerticalValue())
        .Add("width", misc.GetWidth())
        .Add("height", misc.GetHeight())
        .Add("opacity", misc.GetOpacity());
}

void RegisterBatchWatermarkTab() {
    RegisterFilterPage("CDialogBatchProcessWaterMarkMain",
                       [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
                           return std::make_unique<CDialogBatchProcessWaterMarkMain>();
                       });
}
