/*
 * Runs the watermark panel: it keeps the chosen file, its loaded picture and its rectangle, and
 * lets a CWatermarkTool show the result on the view. A control change goes through ScheduleUpdate
 * and a short timer to RunUpdate, which hands the tool a fresh description from Describe. The tool
 * reports moves and resizes back through Update, which keeps m_rect current. RenderFilteredImage
 * composes the watermark into a picture only for options 2. m_quiet stops scheduling while several
 * controls are set together, and a non-null m_reset tells that the panel was built.
 */
#include "EditUI/WatermarkPage.h"

#include <algorithm>
#include <cwchar>

#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "Edit/BlendModeNames.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "EditUI/TabCtrlSetColors.h"
#include "EditUI/WatermarkColourPicker.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "ImageOps/CanvasOps.h"
#include "ImageOps/GeometryOps.h"
#include "Win/TextCodec.h"

namespace {

// The preset strip takes the page's top-left corner.
constexpr int kLeft = 14, kTop = 40, kWidth = 240, kRow = 24, kGap = 4, kBox = 88, kEditWidth = 48;
constexpr int kSliderLayout = 0;
const wchar_t* const kChannelNames[3] = {L"Red", L"Green", L"Blue"};

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// A COLORREF holds red in its lowest byte: 0x204060 gives 96 for channel 0, 64 for channel 1 and
// 32 for channel 2.
uint8_t Channel(COLORREF colour, int channel) { return uint8_t((colour >> (8 * channel)) & 0xFF); }

// The logo's thumbnail as it would show over black: each colour weighed by its alpha.
CDIBPtr Premultiplied(const CDIBPtr& colour, const CDIBPtr& alpha) {
    // Works on a copy, because the picture passed in is the page's own and is still needed
    // unweighted for the watermark itself.
    CDIBManagerPtr manager = GetDIBManager();
    CDIBPtr copy = manager ? manager->CopyDIB(colour) : CDIBPtr();
    // Without a mask of the same size there is nothing to weigh by, and the plain copy is
    // returned.
    if (copy.IsNull() || alpha.IsNull() || alpha->GetWidth() != copy->GetWidth() || alpha->GetHeight() != copy->GetHeight())
        return copy;
    for (int y = 0; y < copy->GetHeight(); ++y) {
        // Rows may be stored in another order than they are shown, so MemoryRowOf finds the stored
        // row for y.
        uint8_t* row = copy->GetBits() + size_t(copy->MemoryRowOf(y)) * copy->GetBytesPerLine();
        const uint8_t* weights = alpha->GetBits() + size_t(alpha->MemoryRowOf(y)) * alpha->GetBytesPerLine();
        // A weight of 255 keeps the colour and 0 makes it black; a value of 200 with weight 128
        // becomes 100.
        for (int x = 0; x < copy->GetWidth() * 3; ++x) row[x] = uint8_t(row[x] * weights[x] / 255);
    }
    return copy;
}

}  // namespace

CWatermarkDlg::CWatermarkDlg() : CTabFilterPage(kTemplate), m_timer(this, kUpdateTimer) {}

CWatermarkDlg::~CWatermarkDlg() {
    // Stopped first, so that no tick reaches a page being destroyed.
    m_timer.Stop();
    // The stored history is read while the panel is built. A page that never got that far must not
    // write its unfilled list over the stored one.
    if (m_reset) WriteWatermarkHistory(m_history.Entries());
}

int CWatermarkDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

// Null when the page has no tool or a tool of another type; callers test for it.
CWatermarkTool* CWatermarkDlg::WatermarkTool() const { return dynamic_cast<CWatermarkTool*>(GetTool()); }

wxCheckBox* CWatermarkDlg::GetCheckBox(int id) const {
    // The boxes are null until the panel is built, hence the test on each.
    for (wxCheckBox* box : {m_useKey, m_useAlpha, m_keepAspect})
        if (box && box->GetId() == id) return box;
    return nullptr;
}

// Does nothing without a host or when a tool is already held, so OnInitDialog and OnActivate can
// both call it. Attaching the page makes the tool's placements arrive in Update.
void CWatermarkDlg::AttachTool() {
    if (!m_host || GetTool()) return;
    m_host->CreateTool(CWatermarkTool::kId, nullptr);
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        tool->Attach(this);
        m_tool = tool;
    }
}

// Builds the controls from top to bottom, binds their handlers, then loads the history and the
// first watermark. The order at the end matters: loading needs the controls and a starting
// rectangle.
void CWatermarkDlg::OnInitDialog() {
    m_quiet = true;
    AttachTool();
    auto button = [&](int id, const wxString& label, wxPoint at, int width) {
        auto* b = new CSurveyButton;
        b->Create(this, id, label, at, wxSize(width, kRow + 2));
        ApplyThemeToButton(b, 0, false);
        return b;
    };
    auto check = [&](int id, const wxString& label, int y) {
        return new wxCheckBox(this, id, label, wxPoint(kLeft, y), wxSize(kWidth, kRow));
    };
    auto list = [&](int id, int y, int width) {
        auto* combo = new CFlatComboBox;
        combo->Create(this, id, wxPoint(kLeft, y), wxSize(width, 26));
        combo->SetFlat(true);
        // The list's own colours, not the page's scheme text, so that it reads in both schemes.
        combo->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        return combo;
    };
    int y = kTop;
    m_historyList = list(kHistory, y, kWidth - 36);
    m_browse = button(kBrowse, L"\u2026", wxPoint(kLeft + kWidth - 30, y), 30);
    y += 26 + kGap;
    // The thumbnail's box, with the centre and reset buttons beside it.
    m_thumbnailBox = wxRect(kLeft, y, kBox, kBox);
    m_thumbnail = new CWatermarkColourPicker(this, kThumbnail, m_thumbnailBox.GetPosition(), m_thumbnailBox.GetSize());
    // Stays hidden until ShowThumbnail has a picture for it.
    m_thumbnail->Hide();
    m_centre = button(kCentre, L"Centre", wxPoint(kLeft + kBox + 16, y), kWidth - kBox - 16);
    m_reset = button(kReset, L"Reset", wxPoint(kLeft + kBox + 16, y + kRow + 10), kWidth - kBox - 16);
    y += kBox + kGap;
    m_useKey = check(kUseKeyColour, L"Make this colour transparent", y);
    y += kRow;
    for (int c = 0; c < 3; ++c) {
        m_colourCaptions[size_t(c)] =
            new wxStaticText(this, kColourCaptions[c], kChannelNames[c], wxPoint(kLeft + 20, y + 4), wxSize(60, kRow));
        auto* edit = new CNumEdit(2);
        edit->Create(this, kColourEdits[c], L"0", wxPoint(kLeft + 84, y), wxSize(kEditWidth, kRow));
        m_colourEdits[size_t(c)] = edit;
        // The channel is captured by value because the callback runs long after the loop has
        // ended.
        auto* spin = new CVykSpinButtonCtrl(this, [this, c](int step) { OnColourStep(c, step); });
        spin->SetId(kColourSpins[c]);
        spin->SetPosition(wxPoint(kLeft + 84 + kEditWidth + 4, y + 2));
        m_colourSpins[size_t(c)] = spin;
        y += kRow;
    }
    m_useAlpha = check(kUseAlpha, L"Use the picture's transparency", y);
    y += kRow;
    m_keepAspect = check(kKeepAspect, L"Keep the proportions", y);
    y += kRow;
    m_blend = list(kBlend, y, kWidth);
    for (const wchar_t* name : kBlendModeNames) m_blend->Append(name);
    m_blend->SetSelection(0);
    y += 26 + kGap;
    m_opacity = AddPageSlider(this, kOpacity, Text(kOpacityCaption), 1, 100, 100, kSliderLayout, kLeft, kWidth, y, kGap);
    SetMinSize(wxSize(kLeft * 2 + kWidth, y + kLeft));

    // The opacity slider and the thumbnail both report here. The thumbnail's first integer is the
    // picked colour.
    Bind(EVT_CONTROL_NOTIFY, [this](wxEvent& event) {
        event.Skip();
        const auto& notice = static_cast<CControlEvent&>(event);
        if (notice.Message() == WM_FANCYSLIDER_CHANGED)
            ScheduleUpdate();
        else if (notice.Message() == CWatermarkColourPicker::kColourPicked)
            TakeColour(COLORREF(notice.First()), true);
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RunUpdate(); }, kUpdateTimer);
    m_blend->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ScheduleUpdate(); });
    m_historyList->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ChooseHistoryEntry(m_historyList->GetSelection()); });
    m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The button is disabled while the dialog is open and enabled again however it closes.
        m_browse->Enable(false);
        CImageOpenDialog dialog(this, std::wstring(), LimitTitle(LoadResourceString(nullptr, kName)));
        if (dialog.ShowModal() == wxID_OK && !dialog.GetPath().empty()) ChooseFile(dialog.GetPath());
        m_browse->Enable(true);
    });
    m_centre->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CentreOnPicture(); });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetChoices(); });
    // The key colour and the picture's own transparency exclude each other, so each handler clears
    // the other box. SetValue on a wxCheckBox raises no event, so the two handlers do not call
    // each other.
    m_useKey->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        EnableColourControls(m_useKey->GetValue());
        m_useAlpha->SetValue(false);
        ScheduleUpdate();
    });
    m_useAlpha->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_useKey->SetValue(false);
        EnableColourControls(false);
        ScheduleUpdate();
    });
    m_keepAspect->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // Loading again gives the rectangle back the picture's own size, and with it its
        // proportions. Passing true leaves the transparency choices alone.
        if (m_keepAspect->GetValue()) LoadWatermark(true);
        ScheduleUpdate();
    });
    for (int c = 0; c < 3; ++c) {
        m_colourEdits[size_t(c)]->Bind(wxEVT_TEXT, [this, c](wxCommandEvent&) { OnColourEdited(c); });
        // An emptied field is allowed while typing and becomes 0 when it loses the focus. The
        // event is skipped so that the control still does its own focus handling.
        m_colourEdits[size_t(c)]->Bind(wxEVT_KILL_FOCUS, [this, c](wxFocusEvent& e) {
            if (m_colourEdits[size_t(c)]->GetValue().empty()) m_colourEdits[size_t(c)]->ChangeValue(L"0");
            e.Skip();
        });
    }

    m_history = WatermarkHistory(ReadWatermarkHistory());
    AddToHistory(m_file);
    EnableColourControls(false);
    if (m_host) m_host->UpdatePreview(0);
    m_rect = kDefaultWatermarkRect;
    // From here on changes count, so the load below schedules an update.
    m_quiet = false;
    LoadWatermark(false);
    // Shows the first watermark at once; it also stops the timer the load may have started.
    RunUpdate();
}

// Gives 0 by 0 without a host or a source picture. Callers test the width before centring on it.
SIZE CWatermarkDlg::SourceSize() const {
    CDIBPtr source;
    if (m_host) m_host->GetSourceImage(&source);
    return source.IsNull() ? SIZE{0, 0} : SIZE{LONG(source->GetWidth()), LONG(source->GetHeight())};
}

// Starting the timer again restarts its delay, so a run of quick changes ends in one update. While
// the tool is at work only m_changed is set, and RunUpdate starts the timer afterwards.
void CWatermarkDlg::ScheduleUpdate() {
    if (m_quiet) return;
    m_changed = true;
    if (WatermarkTool() && !m_updating) m_timer.StartOnce(kUpdateDelayMs);
}

void CWatermarkDlg::RunUpdate() {
    m_timer.Stop();
    CWatermarkTool* tool = WatermarkTool();
    // Without a tool or a picture m_changed stays set, as nothing has been passed on.
    if (!tool || m_picture.colour.IsNull()) return;
    auto description = std::make_unique<WatermarkDescription>(Describe());
    // Cleared before the tool is called, so that a change arriving during the call sets it again
    // and is noticed below.
    m_changed = false;
    m_updating = true;
    // The tool takes ownership of the description.
    tool->SetWatermarkDescription(std::move(description));
    m_updating = false;
    TellPlacement();
    // A change made while the tool worked follows at once, so that the watermark shown is the
    // one last chosen.
    if (m_changed) m_timer.StartOnce(kUpdateDelayMs);
}

// Gathers the page's state for the tool, the render and the saved settings. It also works before
// the controls exist, with opacity 100, blend mode 0 and the switches off.
WatermarkDescription CWatermarkDlg::Describe() const {
    WatermarkDescription d;
    d.opacity = m_opacity ? m_opacity->GetValue() : 100;
    d.blendMode = m_blend ? std::max(0, m_blend->GetSelection()) : 0;
    d.useColourKey = m_useKey && m_useKey->GetValue() ? 1 : 0;
    d.image = m_picture.colour;
    d.mask = m_picture.alpha;
    COLORREF key = 0;
    // Packs the three fields with red lowest, the reverse of Channel: 255, 128 and 0 give
    // 0x0080FF.
    for (int c = 0; c < 3; ++c)
        if (m_colourEdits[size_t(c)])
            key |= COLORREF(ColourTextValue(m_colourEdits[size_t(c)]->GetValue().ToStdWstring())) << (8 * c);
    d.keyColour = key;
    d.placement = m_rect;
    d.fileName = m_file;
    // The box can stay ticked while LoadWatermark has disabled it for a picture without a mask, so
    // both states are tested.
    d.useMask = m_useAlpha && m_useAlpha->GetValue() && m_useAlpha->IsEnabled() ? 1 : 0;
    d.keepProportions = m_keepAspect && m_keepAspect->GetValue() ? 1 : 0;
    // Height over width: a picture 400 wide and 100 high gives 0.25. The width test avoids a
    // division by zero.
    if (!m_picture.colour.IsNull() && m_picture.colour->GetWidth() > 0)
        d.scale = double(m_picture.colour->GetHeight()) / m_picture.colour->GetWidth();
    return d;
}

// Loads m_file into m_picture, sets the rectangle to its size and centres it. Only the built-in
// logo looks at keep: when false, its own transparency choices replace those on the page. Returns
// false when there is no picture, which ChooseHistoryEntry takes as a sign to drop the entry.
bool CWatermarkDlg::LoadWatermark(bool keep) {
    wxBusyCursor busy;
    m_picture = {};
    if (m_file == kBuiltInWatermark) {
        m_picture = LoadWatermarkPicture(m_file);
        const SIZE source = SourceSize();
        const int side = WatermarkLogoSide(source.cx, source.cy);
        // The logo is square, with a side chosen from the size of the picture it goes on.
        m_rect = {0, 0, side, side};
        if (!keep && m_useAlpha) {
            m_useAlpha->SetValue(true);
            m_useKey->SetValue(false);
            EnableColourControls(false);
        }
    } else {
        WatermarkPicture picture = LoadWatermarkPicture(m_file);
        using Failure = WatermarkPicture::Failure;
        // The two excepted failures bring no message here; they go on to the test for a null
        // picture below.
        if (picture.failure != Failure::None && picture.failure != Failure::NotAFile &&
            picture.failure != Failure::CannotOpen) {
            // The file is there but gives no picture: the logo instead, the entry stays.
            SayCannotLoad();
            m_file = kBuiltInWatermark;
            AddToHistory(m_file);
            // The call repeats only once, because m_file now names the built-in logo and takes the
            // other branch.
            return LoadWatermark(keep);
        }
        m_picture = picture;
        // Only the size is taken from the picture; the corner stays until the centring below.
        if (!m_picture.colour.IsNull())
            m_rect = {m_rect.left, m_rect.top, m_rect.left + m_picture.colour->GetWidth(),
                      m_rect.top + m_picture.colour->GetHeight()};
    }
    if (m_useAlpha) m_useAlpha->Enable(!m_picture.alpha.IsNull());
    if (m_picture.colour.IsNull()) {
        if (m_thumbnail) m_thumbnail->Hide();
        return false;
    }
    const SIZE source = SourceSize();
    // With no source picture there is nothing to centre on, and the rectangle stays where it is.
    if (source.cx > 0) m_rect = CentreWatermark(m_rect, source.cx, source.cy);
    ShowThumbnail();
    ScheduleUpdate();
    return true;
}

// Needs a loaded picture, because a file's size is read without a test; LoadWatermark returns
// earlier when there is none.
void CWatermarkDlg::ShowThumbnail() {
    if (!m_thumbnail) return;
    CDIBPtr thumbnail;
    if (m_file == kBuiltInWatermark) {
        // The logo is passed on at full size and the thumbnail window does the scaling. Other
        // pictures are resampled first.
        thumbnail = Premultiplied(m_picture.colour, m_picture.alpha);
    } else {
        const int side = std::min(m_thumbnailBox.width, m_thumbnailBox.height);
        const SIZE size = WatermarkThumbnailSize(m_picture.colour->GetWidth(), m_picture.colour->GetHeight(), side);
        // A picture that already has the thumbnail's size is shared as it is, without resampling.
        if (size.cx == m_picture.colour->GetWidth() && size.cy == m_picture.colour->GetHeight()) {
            thumbnail = m_picture.colour;
        } else {
            CImagePtr scaled;
            ResampleDIB(scaled, m_picture.colour, int(size.cx), int(size.cy), kWatermarkResampleMethod);
            thumbnail = scaled;
        }
    }
    // Hidden while its picture and size change, and left hidden if no thumbnail could be made.
    m_thumbnail->Hide();
    if (thumbnail.IsNull()) return;
    // The picture comes first, since FitInto takes the proportions from it and does nothing
    // without one.
    m_thumbnail->SetPicture(thumbnail);
    m_thumbnail->FitInto(m_thumbnailBox);
    m_thumbnail->Show();
}

void CWatermarkDlg::AddToHistory(const std::wstring& file) {
    // A negative result means there is no entry to select, and the shown list is left as it is.
    const int selected = m_history.Add(file);
    if (selected >= 0) FillHistoryList(selected);
}

void CWatermarkDlg::FillHistoryList(int selected) {
    if (!m_historyList) return;
    // Shown names change when a second picture of the same name arrives or goes: all again.
    m_historyList->Clear();
    for (int i = 0; i < m_history.Count(); ++i) m_historyList->Append(wxString(m_history.ShownName(i)));
    // Clearing the list also dropped its selection, so it is set again here.
    if (selected >= 0 && selected < m_history.Count()) m_historyList->SetSelection(selected);
}

void CWatermarkDlg::SayCannotLoad() {
    ShowMessageBox(this, LoadResourceString(nullptr, kCannotLoad), LoadResourceString(nullptr, kName), MB_OK);
}

// A newly chosen file starts with full opacity, the first blend mode and no key colour. The
// keep-proportions box is left alone. An empty name changes nothing and returns false.
bool CWatermarkDlg::ChooseFile(const std::wstring& file) {
    if (file.empty()) return false;
    m_file = file;
    AddToHistory(file);
    // Covers the controls set here, so that they schedule no update one by one.
    m_quiet = true;
    if (m_opacity) m_opacity->SetValue(100);
    if (m_blend) m_blend->SetSelection(0);
    if (m_useKey) m_useKey->SetValue(false);
    m_quiet = false;
    TakeColour(0, false);
    EnableColourControls(false);
    return LoadWatermark(false);
}

void CWatermarkDlg::ChooseHistoryEntry(int index) {
    // A list without a selection gives -1, which is ignored.
    if (index < 0 || index >= m_history.Count()) return;
    m_file = m_history.Entries()[size_t(index)];
    if (m_file.empty()) return;
    // A file that exists but cannot be read also returns true here, if the logo loaded in its
    // place, and its entry stays in the history.
    if (LoadWatermark(false)) return;
    // A picture that is gone leaves the history; the logo takes its place.
    SayCannotLoad();
    m_history.Remove(index);
    m_file = kBuiltInWatermark;
    AddToHistory(m_file);
    LoadWatermark(false);
}

// Moves the watermark to the middle of the picture and keeps its present size, also after a resize
// by hand.
void CWatermarkDlg::CentreOnPicture() {
    const SIZE source = SourceSize();
    if (source.cx <= 0) return;
    m_rect = CentreWatermark(m_rect, source.cx, source.cy);
    ScheduleUpdate();
}

// Puts the choices back but keeps the file. Loading it again restores the rectangle's size and
// place, and for the logo its transparency.
void CWatermarkDlg::ResetChoices() {
    m_quiet = true;
    if (m_opacity) m_opacity->SetValue(100);
    if (m_blend) m_blend->SetSelection(0);
    m_quiet = false;
    TakeColour(0, false);
    if (m_useKey) m_useKey->SetValue(false);
    EnableColourControls(false);
    LoadWatermark(false);
    ScheduleUpdate();
}

// A colour picked from the thumbnail also switches the key colour on and the picture's
// transparency off. Other callers only change the colour shown.
void CWatermarkDlg::TakeColour(COLORREF colour, bool fromThumbnail) {
    if (fromThumbnail && m_useKey) {
        m_useAlpha->SetValue(false);
        m_useKey->SetValue(true);
        EnableColourControls(true);
    }
    ShowColour(colour);
    ScheduleUpdate();
}

void CWatermarkDlg::ShowColour(COLORREF colour) {
    for (int c = 0; c < 3; ++c) {
        const std::wstring text = std::to_wstring(Channel(colour, c));
        // Remembered before the field is changed, so that OnColourEdited can tell a text set by
        // the page from one typed in. It is kept even when the fields do not exist yet.
        m_lastColourTexts[size_t(c)] = text;
        if (m_colourEdits[size_t(c)]) m_colourEdits[size_t(c)]->ChangeValue(text);
    }
}

void CWatermarkDlg::EnableColourControls(bool enable) {
    for (int c = 0; c < 3; ++c) {
        // A channel's field, spin button and caption are created together, so testing the field
        // covers all three.
        if (!m_colourEdits[size_t(c)]) continue;
        m_colourEdits[size_t(c)]->Enable(enable);
        m_colourSpins[size_t(c)]->Enable(enable);
        // The captions grey with the edits.
        m_colourCaptions[size_t(c)]->Enable(enable);
        m_colourCaptions[size_t(c)]->Refresh();
    }
}

// Runs on each change of the text. An empty field is left for the user to fill, and a text equal
// to the last one seen brings no update.
void CWatermarkDlg::OnColourEdited(int channel) {
    CNumEdit* edit = m_colourEdits[size_t(channel)];
    const std::wstring text = edit->GetValue().ToStdWstring();
    if (text.empty() || text == m_lastColourTexts[size_t(channel)]) return;
    m_lastColourTexts[size_t(channel)] = text;
    if (const auto corrected = CorrectedColourText(text)) {
        // The corrected text is what the field now shows, so later events must be compared with
        // it.
        m_lastColourTexts[size_t(channel)] = *corrected;
        edit->ChangeValue(*corrected);
        // Replacing the text moves the cursor, and typing should go on at the end.
        edit->SetInsertionPointEnd();
    }
    ScheduleUpdate();
}

void CWatermarkDlg::OnColourStep(int channel, int step) {
    CNumEdit* edit = m_colourEdits[size_t(channel)];
    if (!edit->IsEnabled()) return;
    // Steps stop at the ends: 255 plus 1 stays 255, and 0 minus 1 stays 0.
    const int value = std::clamp(ColourTextValue(edit->GetValue().ToStdWstring()) + step, 0, 255);
    const std::wstring text = std::to_wstring(value);
    m_lastColourTexts[size_t(channel)] = text;
    edit->ChangeValue(text);
    ScheduleUpdate();
}

int CWatermarkDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    // Stored even when info is null. AttachTool and SourceSize depend on it, so this call has to
    // come before the panel is built for the tool to be attached there.
    m_host = host;
    if (info) {
        info->flags = 8644;
        info->runFlags = 21;
        SetTabTitle(*info, GetTitle(0));
    }
    return 1;
}

std::wstring CWatermarkDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kName)); }

std::wstring CWatermarkDlg::GetDescription() { return LoadResourceString(nullptr, kDescription); }

// Composes the watermark into a copy of the source at the source's own scale; the rectangle and
// the scale passed in are not used. On failure it returns 0 and leaves the destination untouched.
int CWatermarkDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                       PixelProgressFunc, void*, int options) {
    if (!destination || source.IsNull()) return 0;
    // The preview is the tool's layer on the view: a preview image of the page's would take its
    // place there.
    if (options != 2) return 0;
    WatermarkDescription d = Describe();
    // The tool's rectangle is preferred to m_rect, since the tool is where the watermark gets
    // dragged. Without a tool the placement from Describe stands.
    if (CWatermarkTool* tool = WatermarkTool()) d.placement = tool->GetWatermarkRect();
    PreparedWatermark prepared;
    prepared.Prepare(d, 0);
    CDIBPtr image = prepared.GetImage(), mask = prepared.GetMask();
    if (image.IsNull() || mask.IsNull()) return 0;
    CDIBManagerPtr manager = GetDIBManager();
    // The source may still be in use by the caller, so the watermark goes onto a copy.
    CDIBPtr result = manager ? manager->CopyDIB(source) : CDIBPtr();
    if (result.IsNull()) return 0;
    // A picture with 16 bits a channel needs the watermark and its mask in the same depth before
    // they are combined.
    if (result->GetPixelFormat() == PF_RGB48) {
        image = ConvertDIBFormat(image, PF_RGB48);
        mask = ConvertDIBFormat(mask, PF_GRAY16);
    }
    CompositeParams blend;
    blend.x = d.placement.left;
    blend.y = d.placement.top;
    blend.mode = d.blendMode;
    blend.opacity = d.opacity;
    if (!CompositeDIB(result, CDIBPtr(), image, mask, blend)) return 0;
    *destination = result;
    return 1;
}

int CWatermarkDlg::HasEffect(int) { return m_picture.colour.IsNull() ? 0 : 1; }

// The event's data is the watermark's RECT. No update is scheduled, because the tool already
// stands at that position.
void CWatermarkDlg::Update(int code, void* data) {
    // The tool keeps the description it was given in step with the layer; the page only follows
    // where the watermark now stands (a resize drag prepares fast until it ends).
    if (code != CWatermarkTool::kPlacementEvent || !data) return;
    m_rect = *static_cast<const RECT*>(data);
    TellPlacement();
}

void CWatermarkDlg::TellPlacement() const {
    test_events::Event("watermark placed")
        .Add("left", int(m_rect.left))
        .Add("top", int(m_rect.top))
        .Add("right", int(m_rect.right))
        .Add("bottom", int(m_rect.bottom));
}

void CWatermarkDlg::OnImageChanged() {
    // The view's picture was replaced (an edit applied): the layer goes onto the new one.
    if (CWatermarkTool* tool = WatermarkTool()) tool->SetView(nullptr);
    // Hands the tool a new description after its view was cleared.
    ScheduleUpdate();
}

// Puts stored settings into the controls and the page's state, then loads the file they name. The
// order matters: the controls are set quietly, the load follows, and the stored rectangle goes in
// last.
void CWatermarkDlg::ApplySettingsText(const std::wstring& text) {
    const WatermarkSettings s = ReadWatermarkSettings(text);
    m_quiet = true;
    // m_reset is made before the boxes and lists used here, so the test is only enough once
    // OnInitDialog has finished.
    if (m_reset) {
        m_useAlpha->SetValue(s.applyAlphaChannel != 0);
        m_useKey->SetValue(s.applyTransColour != 0);
        EnableColourControls(s.applyTransColour != 0);
        m_keepAspect->SetValue(s.keepAspect != 0);
        m_blend->SetSelection(s.blendMode);
        m_opacity->SetValue(s.opacity);
    }
    ShowColour(s.transColour);
    m_file = s.fileName;
    m_history = WatermarkHistory(ReadWatermarkHistory());
    AddToHistory(m_file);
    m_quiet = false;
    // The logo's load sets its own transparency choices; a file keeps the document's.
    LoadWatermark(m_file != kBuiltInWatermark);
    // The load has just centred the picture at its own size, so the stored rectangle has to be set
    // after it.
    m_rect = s.rect;
    ScheduleUpdate();
}

void CWatermarkDlg::LoadSettings(CPresetItem* item, int) {
    if (item) ApplySettingsText(std::wstring(item->data.data(), wcsnlen(item->data.data(), item->data.size())));
}

void CWatermarkDlg::GetSettings(std::wstring& text) {
    WatermarkSettings s;
    const WatermarkDescription d = Describe();
    s.blendMode = d.blendMode;
    s.opacity = d.opacity;
    s.fileName = m_file;
    s.applyTransColour = d.useColourKey;
    // Stores the tick even if the box is disabled, unlike Describe, which also asks whether the
    // picture has a mask to use.
    s.applyAlphaChannel = m_useAlpha && m_useAlpha->GetValue() ? 1 : 0;
    s.transColour = d.keyColour;
    // Takes the place from the tool when there is one, as the render does.
    s.rect = WatermarkTool() ? WatermarkTool()->GetWatermarkRect() : m_rect;
    s.keepAspect = d.keepProportions;
    text = WriteWatermarkSettings(s);
}

void CWatermarkDlg::OnActivate() {
    AttachTool();
    ScheduleUpdate();
}

// Only recentres the watermark on a cleared view; opacity, blending and colours stay, unlike in
// ResetChoices.
void CWatermarkDlg::Reset() {
    if (CWatermarkTool* tool = WatermarkTool()) tool->SetView(nullptr);
    CentreOnPicture();
}

void RegisterWatermarkPage() {
    RegisterFilterPage("CWatermarkDlg", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        // A pixel format the watermark does not support gives no page, so callers of the factory
        // have to expect null.
        if (!CWatermarkDlg::IsAvailable(args.pixelFormat)) return nullptr;
        return std::make_unique<CWatermarkDlg>();
    });
}
