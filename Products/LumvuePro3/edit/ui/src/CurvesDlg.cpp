/*
 * Provides the filter page on which tone curves are edited per channel and applied to an image.
 * m_curves holds the nodes and switches, m_curve shows one channel of them, and m_tables holds the
 * lookup tables sampled from them for rendering. An edit is read back from the control into
 * m_curves and m_tables, and only then is the host asked for a new preview; loading settings and
 * resetting go the other way, from m_curves to the tables and the control. The tables must
 * therefore be current before Refresh0 is called. The host arrives through GetTabInfo, and without
 * one the page works but requests no previews.
 */
#include "EditUI/CurvesDlg.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/tone/CurveControl.h"
#include "Edit/ExposurePages.h"
#include "Edit/FilterCB.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/BitDepth.h"

namespace {

// The page's geometry: the curve right of its output strip, the input strip under it, the
// channel row and the switches below.
constexpr int kCurveLeft = 52, kStrip = 12, kGap = 4, kRow = 24;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

}  // namespace

CCurvesDlg::CCurvesDlg() : CTabFilterPage(kTemplate) { RegisterCurveControlClass(); }

CCurvesDlg::~CCurvesDlg() = default;

bool CCurvesDlg::SupportsFormat(int pixelFormat) { return pixelFormat == PF_RGB24 || pixelFormat == PF_RGB48; }

int CCurvesDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

// Returns 0 without a host or source image. OnInitDialog then falls back to 256 entries, and
// ReadCurveBack keeps the size it has.
int CCurvesDlg::SourceTableSize() const {
    CDIBPtr source;
    if (m_host) m_host->GetSourceImage(&source);
    return source.IsNull() ? 0 : CurveTableSize(source->GetPixelFormat());
}

// Creates the controls, sets the starting state, binds the handlers and finally loads the
// histogram and the warning switch. Later steps use the pointers and the table size set by earlier
// ones. The other methods test m_curve or m_warning to learn whether this has run.
void CCurvesDlg::OnInitDialog() {
    const int top = HasPresets() ? 60 : 10;
    const int width = CurveSet::kControlWidth, height = CurveSet::kControlHeight;

    m_vertical = new CGradientWindow;
    // The strip takes x = 52 - 4 - 12 = 36 up to 48, which leaves the 4-pixel gap before the curve
    // at 52.
    m_vertical->Create(this, kVerticalGradient, wxPoint(kCurveLeft - kGap - kStrip, top), wxSize(kStrip, height));
    m_curve = new CCurveControl(this, kCurve, wxPoint(kCurveLeft, top), wxSize(width, height));
    m_horizontal = new CGradientWindow;
    m_horizontal->Create(this, kHorizontalGradient, wxPoint(kCurveLeft, top + height + kGap), wxSize(width, kStrip));

    const int row = top + height + kGap + kStrip + 10;
    m_channelCombo = new CFlatComboBox;
    m_channelCombo->Create(this, kChannelCombo, wxPoint(kCurveLeft, row), wxSize(110, kRow));
    if (!IsThemed()) m_channelCombo->SetFlat(false);
    // Its field keeps the system's window colour whatever the scheme: so does its text.
    m_channelCombo->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    for (UINT id : {kCompositeText, kRedText, kGreenText, kBlueText}) m_channelCombo->Append(Text(id));
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kCurveLeft + width - 64, row), wxSize(64, kRow));
    if (IsThemed()) ApplyThemeToButton(m_reset, kResetTip, false);
    // Made in this order so that Tab goes from the histogram box to the warning button and
    // Shift+Tab back.
    m_showHistogram = new wxCheckBox(this, kShowHistogram, Text(kHistogramText), wxPoint(kCurveLeft, row + kRow + 8),
                                     wxSize(width - 32, kRow));
    m_warning = new CVykButtonST;
    m_warning->Create(this, kWarning, "", wxPoint(kCurveLeft + width - kRow, row + kRow + 8), wxSize(kRow, kRow),
                      BS_CHECKBOX);
    ApplyThemeToTwoIconButton(m_warning, kWarningOnIcon, kWarningOffIcon, kWarningTip, 16, 16, 16, 16);
    // The second control row starts 32 below the first and is 24 high; with the margin of 14 the
    // page ends at row + 70.
    SetMinSize(wxSize(kCurveLeft + width + 14, row + 2 * kRow + 8 + 14));

    // The table size follows the source; the curves start as the control's identity.
    m_tableSize = SourceTableSize();
    if (!m_tableSize) m_tableSize = 256;
    // The nodes live in the control's client coordinates, so the size is taken from the client
    // area and set before Reset builds the identity curves from it.
    const wxSize client = m_curve->GetClientSize();
    m_curves.SetControlSize(client.x, client.y);
    m_curves.Reset();
    m_tables = SampleCurveTables(m_curves, m_tableSize);

    m_channelCombo->SetSelection(0);
    m_curves.selection = 0;
    m_curves.channel = kCurveComposite;
    m_vertical->SetVertical();
    m_horizontal->SetHorizontal();
    m_showHistogram->SetValue(true);
    m_curves.showHistogram = 1;
    ShowChannel();

    Bind(EVT_CONTROL_NOTIFY, &CCurvesDlg::OnCurveChanged, this);
    m_channelCombo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { SelectChannelEntry(m_channelCombo->GetSelection()); });
    m_showHistogram->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_curves.showHistogram = m_showHistogram->GetValue() ? 1 : 0;
        m_curve->ShowHistogram(m_curves.showHistogram);
        m_curve->Refresh();
        Refresh();
    });
    m_warning->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        // Skipping lets the button's own click handler run as well; without it the check would not
        // turn.
        event.Skip();
        // After the button's own handler has turned its check.
        CallAfter([this] { OnWarningClicked(); });
    });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    Bind(wxEVT_PAINT, &CCurvesDlg::OnPaint, this);

    CDIBPtr source;
    if (m_host) m_host->GetSourceImage(&source);
    RefreshHistogram(source);
    m_curves.warning = ReadExposureWarningState();
    m_warning->SetCheck(m_curves.warning);
    Refresh0();
}

void CCurvesDlg::Refresh0() {
    if (m_host) m_host->UpdatePreview(0);
}

// Copies the current channel from m_curves into the control and replaces the points shown there,
// so edits must have been read back first. It neither samples tables nor asks for a preview;
// callers do that.
void CCurvesDlg::ShowChannel() {
    m_vertical->SetChannel(m_curves.channel);
    m_horizontal->SetChannel(m_curves.channel);
    m_curve->SetPoints(m_curves.Nodes(m_curves.channel));
    m_curve->SetChannel(m_curves.channel);
    m_curve->ShowHistogram(m_curves.showHistogram);
    m_curve->Refresh();
}

// Takes the control's points into m_curves, then updates the tables. Normally just the edited
// channel is sampled again, straight from the control. If the source's depth now calls for another
// table size, all tables are rebuilt, since they share one size.
void CCurvesDlg::ReadCurveBack() {
    int size = m_tableSize;
    if (m_host && m_host->SourceMayChange())
        if (const int sourceSize = SourceTableSize()) size = sourceSize;
    // Has to precede the resampling below, which reads m_curves and would otherwise miss the edit.
    m_curves.SetNodes(m_curves.channel, m_curve->GetPoints());
    if (m_tables.size != size) {
        m_tables = SampleCurveTables(m_curves, size);
        return;
    }
    const std::vector<int> values = m_curve->Sample(size);
    m_tables.tables[size_t(m_curves.channel)].assign(values.begin(), values.end());
}

// Unlike ReadCurveBack, this takes m_curves as the truth and overwrites what the control shows.
void CCurvesDlg::PushAllCurves(int tableSize) {
    m_tables = SampleCurveTables(m_curves, tableSize);
    ShowChannel();
}

void CCurvesDlg::OnCurveChanged(wxEvent& event) {
    event.Skip();
    // The cast relies on the handler being bound to EVT_CONTROL_NOTIFY alone. Notices from other
    // child controls also arrive here, hence the test of the event object.
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() != CCurveControl::CVN_CHANGED || event.GetEventObject() != m_curve) return;
    ReadCurveBack();
    Refresh0();
}

// Serves both the user's choice and loaded settings, so it sets the combo as well. An entry out of
// range, such as -1 for no selection, changes nothing. The channel is found from the entry's text,
// not its position, so the order of the entries may change without touching this code.
void CCurvesDlg::SelectChannelEntry(int entry) {
    if (!m_channelCombo || entry < 0 || entry >= int(m_channelCombo->GetCount())) return;
    m_channelCombo->SetSelection(entry);
    m_curves.selection = entry;
    m_curves.channel = ToneChannelOfText(m_channelCombo->GetString(unsigned(entry)).ToStdWstring(),
                                         Text(kRedText).ToStdWstring(), Text(kGreenText).ToStdWstring(),
                                         Text(kBlueText).ToStdWstring());
    ShowChannel();
    Refresh0();
}

void CCurvesDlg::OnWarningClicked() {
    if (!m_warning) return;
    m_curves.warning = m_warning->GetCheck() ? 1 : 0;
    // The state is kept outside the page, and OnActivate reads it again when the page comes back.
    StoreExposureWarningState(m_curves.warning);
    Refresh0();
}

// A null image empties the histogram instead of leaving the previous image's counts. A 48-bit
// image is counted from a 24-bit copy. Called before the controls exist, it only computes;
// OnInitDialog calls it again once the curve control is there.
void CCurvesDlg::RefreshHistogram(const CDIBPtr& image) {
    if (image.IsNull()) {
        m_histogram = CHistogramSet();
    } else {
        const CDIBPtr counted = image->GetPixelFormat() == PF_RGB48 ? ConvertImage48To24(image) : image;
        m_histogram.Compute(counted);
    }
    if (!m_curve) return;
    m_curve->SetHistogram(&m_histogram);
    m_curve->SetChannel(m_curves.channel);
    m_curve->Refresh();
}

void CCurvesDlg::SetSourceImage(const CDIBPtr& image) { RefreshHistogram(image); }

// Only the histogram follows the new image here. The table size is checked later, at the next edit
// in ReadCurveBack or at a final render.
void CCurvesDlg::OnImageChanged() {
    CDIBPtr source;
    if (m_host) m_host->GetSourceImage(&source);
    RefreshHistogram(source);
}

// Reads the warning state again, as it may have been changed elsewhere while this page was
// inactive.
void CCurvesDlg::OnActivate() {
    if (!m_warning) return;
    m_curves.warning = ReadExposureWarningState();
    m_warning->SetCheck(m_curves.warning);
    OnImageChanged();
}

int CCurvesDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, GetTitle(0));
    return 1;
}

std::wstring CCurvesDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kTitleText)); }

void CCurvesDlg::GetSettings(std::wstring& text) { text = WriteCurvesSettings(m_curves); }

void CCurvesDlg::LoadSettings(CPresetItem* item, int) {
    if (!item || !m_curve) return;
    // The length is bounded by the buffer, so preset data that fills it without a terminator is
    // not read past its end.
    const std::wstring text(item->data.data(), wcsnlen(item->data.data(), item->data.size()));
    const wxSize client = m_curve->GetClientSize();
    if (!ReadCurvesSettings(text, client.x, client.y, m_curves)) return;  // the curves stay
    m_showHistogram->SetValue(m_curves.showHistogram == 1);
    m_warning->SetCheck(m_curves.warning);
    // Comes before SelectChannelEntry, which ends by requesting a preview and needs tables that
    // match the loaded curves.
    m_tables = SampleCurveTables(m_curves, m_tableSize);
    // The entry decides the channel, as a choice in the combo does: a text whose two disagree
    // still shows the curve its combo names.
    SelectChannelEntry(m_curves.selection);
}

int CCurvesDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    // Kept in a member because the list is handed a bare pointer to the characters, which a local
    // string would leave dangling on return. A text of 10 characters counts as 22 bytes where
    // wchar_t has 2 bytes and 44 where it has 4.
    m_presetText = DefaultCurvesPreset();
    // The text with its terminator, in bytes of this build's wide characters.
    list->AddDefaultConfig({LoadResourceString(nullptr, kPresetName), (m_presetText.size() + 1) * sizeof(wchar_t),
                            m_presetText.c_str()});
    return 1;
}

void CCurvesDlg::Reset() {
    if (!m_curve) return;
    m_curves.Reset();
    m_tables = SampleCurveTables(m_curves, m_tableSize);
    ShowChannel();
    Refresh0();
}

int CCurvesDlg::HasEffect(int) { return m_curves.HasEffect() ? 1 : 0; }

// Returns 0 and leaves the destination untouched when it is null or the source is. Otherwise the
// result of RenderCurves is stored, and a null image there also gives 0. The rectangle and the two
// numbers after it are ignored: the whole source is rendered.
int CCurvesDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                    PixelProgressFunc callback, void* context, int options) {
    if (!destination || source.IsNull()) return 0;
    // A final render of a source that may have changed is sampled at its own depth first.
    if (m_host && m_host->SourceMayChange() && !ReadExposureRenderWords(options).warningsAllowed && m_curve)
        PushAllCurves(CurveTableSize(source->GetPixelFormat()));
    const int overlay = ExposureOverlayOn(options, m_curves.warning) ? 1 : 0;
    *destination = RenderCurves(source, m_curves, m_tables, callback, context, overlay);
    return destination->IsNull() ? 0 : 1;
}

void CCurvesDlg::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxString caption = Text(kSideCaption);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(GetForegroundColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxSize extent = dc.GetTextExtent(caption);
    // Turned by 270 degrees the text runs downwards; its centre stands at x = 27, beside the middle
    // of the curve (the sheet makes the page taller than its controls).
    const int middle = m_curve ? m_curve->GetPosition().y + m_curve->GetSize().y / 2 : GetClientSize().y / 2;
    // Turned this way, the text's height extends to the left of the start point and its width
    // downwards. A caption of 80 x 16 starts at x = 27 + 8 = 35, covers 19 to 35, and runs from 40
    // above the middle to 40 below it.
    dc.DrawRotatedText(caption, kCaptionX + extent.y / 2, middle - extent.x / 2, 270);
}
