/*
 * Builds and runs the contact sheet format page of the print dialog, the frame around it, and a
 * question box for replacing files. The page keeps no settings of its own: handlers write straight
 * into the print dialog's contact sheet record, then ask it to compose the sheet again.
 * UpdateControls goes the other way and shows that record in the controls, with m_bReady at 0 so
 * that nothing composes meanwhile. Presets are whole copies of the record, owned by the list
 * entries and stored under the user's registry key. Create must come before OnInitDialog, which
 * sets m_bReady and loads the stored settings.
 */
#include "PrintUI/ContactSheetFormatPage.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/radiobut.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/choosers/ColorDialogRunner.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/Table.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "Print/ContactSheetPageRules.h"
#include "PrintUI/PrintDlg.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

using Sheet = CPrintDlgSettings::ContactSheetSettingsStruct;
using Page = CContactSheetFormatDetailDlg;

// Texts of the page; the resource library has them, the fallbacks are its English ones.
constexpr UINT kImageTitle = 13363, kImageCaption = 13373, kPixelsSpacing = 13393, kPixelsFrame = 13394;
constexpr UINT kUnreadableImage = 13397;
constexpr UINT kEmptyName = 13225, kEmptyNameCaption = 13226, kReplaceName = 13227, kReplaceNameCaption = 13228;
constexpr UINT kDeleteName = 13229, kDeleteNameCaption = 13230;
// The formatted delete question holds at most this many characters.
constexpr size_t kMaxDeleteText = 755;
// Icons of the swatches and the preset buttons.
constexpr UINT kSwatchOnIcon = 13011, kSwatchPressedIcon = 13012, kSwatchOffIcon = 13013;
constexpr UINT kSaveIcon = 13218, kDeleteIcon = 13219;
// A spin keeps moving: its own value never reaches an end.
constexpr int kSpinRange = 1 << 20;

std::wstring Text(UINT id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }
wxString WxText(UINT id, const wchar_t* fallback) { return wxString(Text(id, fallback)); }

// An icon of the resource library at `size`; an empty bitmap without one.
wxBitmap ResourceIcon(UINT id, int size) { return LoadAlphaIconBitmap(nullptr, id, size, size); }

// The lengths, their spins and their fields.
struct Length {
    int edit, spin;
    // A pointer to member, so one text handler and one spin handler serve all four lengths: the
    // edit's id picks the row, and the row says which float of the record to read or write.
    float Sheet::*field;
};
constexpr Length kLengths[] = {{Page::kXSpacingEdit, Page::kXSpacingSpin, &Sheet::xThumbSpacing},
                               {Page::kYSpacingEdit, Page::kYSpacingSpin, &Sheet::yThumbSpacing},
                               {Page::kFrameWidthEdit, Page::kFrameWidthSpin, &Sheet::xFrameThickness},
                               {Page::kFrameHeightEdit, Page::kFrameHeightSpin, &Sheet::yFrameThickness}};
// Gives null for an id outside the table. OnLengthText uses the result unchecked, which holds
// because BuildControls binds it to the edit ids of this same table and to no others.
const Length* LengthOf(int edit) {
    for (const Length& length : kLengths)
        if (length.edit == edit) return &length;
    return nullptr;
}

// The colour swatches: their colour and when they show it.
struct Swatch {
    int id;
    COLORREF Sheet::*colour;
    // Tells from the record whether the colour is in use. It is a plain function pointer, so the
    // lambdas in the table must stay without captures.
    bool (*on)(const Sheet&);
};
// One row drives the drawing, the click and the repaint of a swatch. The frame's colour needs two
// flags: with fUseFrame 1 and fUseFrameSolidColor 0 the frame takes an image, so its swatch paints
// the button face. A new row also needs a control with its id on the page, because RefreshSwatches
// looks up every row without a null check.
const Swatch kSwatches[] = {
    {Page::kFrameColour, &Sheet::clrFrame, [](const Sheet& s) { return s.fUseFrame != 0 && s.fUseFrameSolidColor != 0; }},
    {Page::kShadowColour, &Sheet::clrDropShadow, [](const Sheet& s) { return s.fUseDropShadow != 0; }},
    {Page::kEdgeFadeColour, &Sheet::clrEdgeFade, [](const Sheet& s) { return s.fUseColorEdgeFrame != 0; }},
    {Page::kMatteColour, &Sheet::clrColorMatte, [](const Sheet& s) { return s.fUseColorMatte != 0; }},
    {Page::kBackgroundColour, &Sheet::clrBKGND, [](const Sheet& s) { return s.fUseBkgndSolidColor != 0; }},
};
const Swatch* SwatchOf(int id) {
    for (const Swatch& swatch : kSwatches)
        if (swatch.id == id) return &swatch;
    return nullptr;
}

// A drawn colour button: the colour when its feature is on, else the button face, with the
// on or off icon in its corner, the pressed overlay and the focus rectangle.
class ColourSwatch : public wxWindow {
public:
    // The swatch stores no colour; it asks `state` at each paint. After a change to the record a
    // Refresh is therefore enough, and there is no second copy to keep in step. wxWANTS_CHARS lets
    // Return reach the key handler below instead of going to the dialog's default button.
    ColourSwatch(wxWindow* parent, int id, std::function<std::pair<bool, COLORREF>()> state)
        : wxWindow(parent, id, wxDefaultPosition, parent->FromDIP(wxSize(44, 22)), wxBORDER_THEME | wxWANTS_CHARS),
          m_state(std::move(state)) {
        // wxAutoBufferedPaintDC in Paint requires this background style, and it must be set before
        // the first paint.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        m_on = ResourceIcon(kSwatchOnIcon, 16);
        m_off = ResourceIcon(kSwatchOffIcon, 16);
        m_pressedIcon = ResourceIcon(kSwatchPressedIcon, 16);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
            if (!IsEnabled()) return;
            SetFocus();
            m_pressed = true;
            // With the mouse captured, the release arrives here even when the pointer has left the
            // swatch, so a press can't stay stuck. A release outside clears m_pressed but does not
            // click.
            CaptureMouse();
            Refresh();
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            // A release without a press on this swatch, such as a drag that began elsewhere, is no
            // click. Below, the capture is given back before Click, because the page answers the
            // click by running the colour dialog inside this very call.
            if (!m_pressed) return;
            m_pressed = false;
            if (HasCapture()) ReleaseMouse();
            Refresh();
            if (GetClientRect().Contains(event.GetPosition())) Click();
        });
        // wxWidgets expects a window that captures the mouse to handle losing it. Clearing
        // m_pressed also keeps a later release from counting as a click.
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_pressed = false; });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            // Space and Return do what a click does; other keys are skipped, so that Tab and the
            // rest keep their usual effect.
            if (event.GetKeyCode() == WXK_SPACE || event.GetKeyCode() == WXK_RETURN) Click();
            else event.Skip();
        });
        for (auto type : {wxEVT_SET_FOCUS, wxEVT_KILL_FOCUS})
            Bind(type, [this](wxFocusEvent& event) {
                Refresh();
                event.Skip();
            });
    }
    bool AcceptsFocus() const override { return IsEnabled(); }
    bool Enable(bool enable = true) override {
        const bool changed = wxWindow::Enable(enable);
        Refresh();
        return changed;
    }
    // What a click does, as a button's command.
    void Click() {
        // The event carries the swatch's own id and is a command event, so it climbs to the page,
        // where BuildControls has bound that id to OnColour. It is handled before
        // ProcessWindowEvent returns.
        wxCommandEvent event(wxEVT_BUTTON, GetId());
        event.SetEventObject(this);
        ProcessWindowEvent(event);
    }

private:
    void Paint() {
        wxAutoBufferedPaintDC dc(this);
        const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        dc.SetBackground(wxBrush(face));
        dc.Clear();
        // Flag and colour come from one call, so a paint can't mix the flag of one state with the
        // colour of another.
        const auto [on, colour] = m_state();
        const wxRect inner = GetClientRect().Deflate(1);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(on ? UiColour(colour) : face));
        dc.DrawRectangle(inner);
        const wxBitmap& icon = on ? m_on : m_off;
        if (icon.IsOk()) dc.DrawBitmap(icon, inner.GetTopLeft(), true);
        if (m_pressed && m_pressedIcon.IsOk()) dc.DrawBitmap(m_pressedIcon, inner.GetTopLeft(), true);
        if (HasFocus()) wxRendererNative::Get().DrawFocusRect(this, dc, inner);
    }

    // Runs during painting, so it must be quick and must not change the record. It refers to the
    // page, which as the parent window outlives the swatch.
    std::function<std::pair<bool, COLORREF>()> m_state;
    wxBitmap m_on, m_off, m_pressedIcon;
    bool m_pressed = false;
};

// The record a preset list entry owns.
class PresetRecord : public wxClientData {
public:
    // Copies the whole record. The list entry owns the copy, so later edits on the page leave the
    // preset as it was until it is saved again.
    explicit PresetRecord(const Sheet& settings) : settings(settings) {}
    Sheet settings;
};

// The name dialog (13223): edit 13224, OK and Cancel.
int RunPresetNameDialog(wxWindow* owner, std::wstring& name) {
    wxDialog dialog(owner, Page::kNameDialog, wxString(L"Save Preset"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(&dialog, wxID_ANY, L"Name of the preset:"), 0,
                wxLEFT | wxRIGHT | wxTOP, 12);
    auto* edit = new wxTextCtrl(&dialog, Page::kNameEdit, wxString(name), wxDefaultPosition, dialog.FromDIP(wxSize(260, -1)));
    edit->SetMaxLength(Page::kMaxNameChars);
    column->Add(edit, 0, wxEXPAND | wxALL, 12);
    column->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    dialog.SetSizerAndFit(column);
    edit->SetFocus();
    const int result = dialog.ShowModal();
    // The text is handed back after Cancel too, so the caller has to look at the result before
    // using the name. The cut repeats the edit's own limit for text that came in longer.
    name = edit->GetValue().ToStdWstring().substr(0, size_t(Page::kMaxNameChars));
    return result;
}

// One runner for all pages of the program, empty until SetPresetNameRunner gives one. OnSavePreset
// takes an empty runner as the sign to show the real name dialog.
Page::PresetNameRunner& NameRunner() {
    static Page::PresetNameRunner runner;
    return runner;
}

// Tells only that the file opens for reading. Whether it holds a usable picture is left to
// SetDecorationImage.
bool Readable(const std::wstring& path) {
    std::ifstream in(win::PathOfWide(path), std::ios::binary);
    return in.good();
}

}  // namespace

void Page::SetPresetNameRunner(PresetNameRunner runner) { NameRunner() = std::move(runner); }

bool Page::Create(wxWindow* parent, CPrintDlg* printDlg) {
    if (!wxPanel::Create(parent, kTemplate, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxVSCROLL))
        return false;
    // Set before the controls exist, because their paint and event handlers reach the record
    // through this pointer.
    m_pPrintDlg = printDlg;
    BuildControls();
    return true;
}

Page::~CContactSheetFormatDetailDlg() {
    // The list's entries own their records; they go with it, before the page's members.
    if (m_presets) m_presets->Clear();
}

// Hands out the print dialog's live record, not a copy: writing through this reference changes
// what is composed next, even from a const method.
Sheet& Page::Settings() const { return m_pPrintDlg->m_contactSheetSettings; }
// The cast is unchecked, so the id must belong to a text control on this page.
wxTextCtrl* Page::Edit(int id) const { return static_cast<wxTextCtrl*>(FindWindow(id)); }

// Creates the controls in the order they are tabbed through, then binds their events by id. The
// values shown here are placeholders until UpdateControls writes the record's own. The sizer is
// set before wxEVT_SIZE is bound, since LayoutPage uses it without a check.
void Page::BuildControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int gap = FromDIP(5);
    const auto label = [this](int id, const wchar_t* text) { return new wxStaticText(this, id, text); };
    const auto lengthEdit = [this](wxSizer* row, int edit, int spin) {
        row->Add(new wxTextCtrl(this, edit, wxString(), wxDefaultPosition, FromDIP(wxSize(58, -1))), 0,
                 wxALIGN_CENTER_VERTICAL);
        auto* button = new wxSpinButton(this, spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        // The range lies on both sides of the starting value 0, so both arrows work from the
        // outset. The value itself is never read; OnLengthSpin only needs to know which arrow was
        // pressed.
        button->SetRange(-kSpinRange, kSpinRange);
        row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    };
    const auto swatch = [this](int id) {
        const Swatch* s = SwatchOf(id);
        // `s` points into the static table kSwatches, so it stays good for as long as the swatch
        // can paint. The id must be in that table, because a null `s` would be read at the first
        // paint.
        return new ColourSwatch(this, id, [this, s] {
            const Sheet& sheet = Settings();
            return std::make_pair(s->on(sheet), sheet.*(s->colour));
        });
    };

    // The grid.
    auto* grid = new wxFlexGridSizer(3, gap, gap);
    grid->AddGrowableCol(1);
    m_columns = new wxSlider(this, kColumnsSlider, 5, 1, 5);
    m_rows = new wxSlider(this, kRowsSlider, 5, 1, 5);
    for (auto [slider, edit, text] :
         {std::tuple{m_columns, kColumnsEdit, L"Columns:"}, std::tuple{m_rows, kRowsEdit, L"Rows:"}}) {
        grid->Add(label(wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(slider, 1, wxEXPAND);
        grid->Add(new wxTextCtrl(this, edit, wxString(), wxDefaultPosition, FromDIP(wxSize(36, -1)), wxTE_READONLY), 0,
                  wxALIGN_CENTER_VERTICAL);
    }
    column->Add(grid, 0, wxEXPAND | wxALL, gap);

    // The spacing and the frame's size, a row each: label, edit, spin, unit.
    const auto lengthRow = [&](wxFlexGridSizer* rows, int labelId, const wchar_t* text, int edit, int spin, int unit) {
        rows->Add(label(labelId, text), 0, wxALIGN_CENTER_VERTICAL);
        auto* field = new wxBoxSizer(wxHORIZONTAL);
        lengthEdit(field, edit, spin);
        rows->Add(field, 0, wxALIGN_CENTER_VERTICAL);
        // A row without a unit still fills its third cell. Without the spacer the next row's label
        // would move up into it and shift every cell after it.
        if (unit) rows->Add(label(unit, L"in"), 0, wxALIGN_CENTER_VERTICAL);
        else rows->AddSpacer(0);
    };
    column->Add(label(wxID_ANY, L"Spacing between pictures:"), 0, wxLEFT | wxTOP, gap);
    auto* spacing = new wxFlexGridSizer(3, gap, gap);
    lengthRow(spacing, wxID_ANY, L"Across:", kXSpacingEdit, kXSpacingSpin, kSpacingUnit);
    lengthRow(spacing, wxID_ANY, L"Down:", kYSpacingEdit, kYSpacingSpin, 0);
    column->Add(spacing, 0, wxLEFT | wxTOP, FromDIP(20));

    // The frame.
    column->Add(new wxCheckBox(this, kUseFrame, L"Fra&me around each picture"), 0, wxLEFT | wxTOP, gap);
    auto* frame = new wxFlexGridSizer(3, gap, gap);
    lengthRow(frame, kFrameWidthLabel, L"Width:", kFrameWidthEdit, kFrameWidthSpin, kFrameUnit);
    lengthRow(frame, kFrameHeightLabel, L"Height:", kFrameHeightEdit, kFrameHeightSpin, 0);
    column->Add(frame, 0, wxLEFT | wxTOP, FromDIP(20));
    const auto fill = [&](int colourRadio, int imageRadio, int colour, int image) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // wxRB_GROUP starts a new group at this button, and the image radio joins it. This keeps
        // the frame's pair apart from the background's pair, so choosing in one does not clear the
        // other.
        row->Add(new wxRadioButton(this, colourRadio, L"Colour", wxDefaultPosition, wxDefaultSize,
                                   wxRB_GROUP),
                 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
        row->Add(swatch(colour), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(12));
        row->Add(new wxRadioButton(this, imageRadio, L"Image"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
        row->Add(new wxButton(this, image, L"Browse...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                 wxALIGN_CENTER_VERTICAL);
        return row;
    };
    column->Add(fill(kFrameColourRadio, kFrameImageRadio, kFrameColour, kFrameImage), 0,
                wxLEFT | wxTOP, FromDIP(20));

    // The effects, each with its colour.
    for (auto [check, colour, fallback] : {std::tuple{kDropShadow, kShadowColour, L"Drop &shadow"},
                                           std::tuple{kBevelEdges, 0, L"&Bevel edges"},
                                           std::tuple{kEdgeFade, kEdgeFadeColour, L"Colo&ured edge fade"},
                                           std::tuple{kColourMatte, kMatteColour, L"Colour ma&tte"}}) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxCheckBox(this, check, fallback), 1, wxALIGN_CENTER_VERTICAL);
        // A colour id of 0, as for the bevel edges, means the effect has no colour and gets no
        // swatch.
        if (colour) row->Add(swatch(colour), 0, wxALIGN_CENTER_VERTICAL);
        column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    }

    // The background.
    column->Add(label(wxID_ANY, L"Page background:"), 0, wxLEFT | wxTOP, gap);
    column->Add(fill(kBackgroundColourRadio, kBackgroundImageRadio, kBackgroundColour, kBackgroundImage),
                0, wxLEFT | wxTOP, FromDIP(20));

    // The presets.
    column->Add(label(wxID_ANY, L"Presets:"), 0, wxLEFT | wxTOP, gap);
    auto* presets = new wxBoxSizer(wxHORIZONTAL);
    m_presets = new wxChoice(this, kPresetList);
    presets->Add(m_presets, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    const auto iconButton = [this](int id, UINT icon, const wchar_t* fallback, const wchar_t* tip) {
        const wxBitmap bitmap = ResourceIcon(icon, 16);
        // Without the icon the button carries its text instead, so it never stands there blank.
        wxButton* button = bitmap.IsOk() ? new wxButton(this, id, wxString(), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT)
                                         : new wxButton(this, id, fallback, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        if (bitmap.IsOk()) button->SetBitmap(bitmap);
        button->SetToolTip(tip);
        return button;
    };
    m_save = iconButton(kSavePreset, kSaveIcon, L"Save", L"Save the settings as a preset");
    m_delete = iconButton(kDeletePreset, kDeleteIcon, L"Delete", L"Delete the preset");
    presets->Add(m_save, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    presets->Add(m_delete, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(presets, 0, wxEXPAND | wxALL, gap);
    SetSizer(column);

    Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSlider(true); }, kColumnsSlider);
    Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSlider(false); }, kRowsSlider);
    for (const Length& length : kLengths) {
        // The id is copied into the lambda, because the handler runs long after this loop and its
        // `length` are gone.
        Bind(wxEVT_TEXT, [this, edit = length.edit](wxCommandEvent&) { OnLengthText(edit); }, length.edit);
        Bind(wxEVT_SPIN_UP, [this, edit = length.edit](wxSpinEvent&) { OnLengthSpin(edit, true); }, length.spin);
        Bind(wxEVT_SPIN_DOWN, [this, edit = length.edit](wxSpinEvent&) { OnLengthSpin(edit, false); }, length.spin);
    }
    for (int id : {kUseFrame, kDropShadow, kBevelEdges, kEdgeFade, kColourMatte})
        Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnToggle(id); }, id);
    for (int id : {kFrameColourRadio, kFrameImageRadio, kBackgroundColourRadio, kBackgroundImageRadio})
        Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { OnToggle(id); }, id);
    for (const Swatch& s : kSwatches) Bind(wxEVT_BUTTON, [this, id = s.id](wxCommandEvent&) { OnColour(id); }, s.id);
    for (int id : {kFrameImage, kBackgroundImage}) Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnChooseImage(id); }, id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSavePreset(); }, kSavePreset);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeletePreset(); }, kDeletePreset);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplySelectedPreset(); }, kPresetList);
    Bind(wxEVT_SIZE, &Page::OnSize, this);
    const auto scroll = [this](int request) {
        return [this, request](wxScrollWinEvent& event) {
            // Horizontal requests are left out, as the page scrolls only up and down.
            if (event.GetOrientation() == wxVERTICAL) ScrollPage(request, event.GetPosition());
        };
    };
    Bind(wxEVT_SCROLLWIN_LINEUP, scroll(int(SheetScroll::LineUp)));
    Bind(wxEVT_SCROLLWIN_LINEDOWN, scroll(int(SheetScroll::LineDown)));
    Bind(wxEVT_SCROLLWIN_PAGEUP, scroll(int(SheetScroll::PageUp)));
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, scroll(int(SheetScroll::PageDown)));
    Bind(wxEVT_MOUSEWHEEL, &Page::OnWheel, this);
    // Dragging and letting go are treated alike: the page follows the thumb as it moves and
    // settles where it is released.
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, scroll(int(SheetScroll::Thumb)));
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, scroll(int(SheetScroll::Thumb)));
}

void Page::OnInitDialog() {
    // The sizer's minimum height is the page's full height. Layout, scroll range and scroll steps
    // are all reckoned from it, so controls that later need more room would call for measuring
    // again.
    m_rcDesign = wxRect(GetPosition(), GetSizer()->GetMinSize());
    m_nScrollPos = 0;
    // The custom colours start black and stay for the page's lifetime.
    for (int i = 0; i < wxColourData::NUM_CUSTOM; ++i) m_colourData.SetCustomColour(i, *wxBLACK);
    m_colourData.SetChooseFull(true);
    // This has to come before the two calls below, which return at once while the page is not
    // ready and would leave the list empty and the controls unset.
    m_bReady = 1;
    FillPresetList();
    LoadDefaultPreset();
    LayoutPage();
}

void Page::LayoutPage() {
    const wxSize client = GetClientSize();
    m_nClientHeight = client.y;
    GetSizer()->SetDimension(wxPoint(0, -m_nScrollPos), wxSize(client.x, std::max(client.y, m_rcDesign.height)));
    // The thumb is as long as the visible height and the range is the design height, so a page
    // that fits whole leaves nothing to scroll.
    SetScrollbar(wxVERTICAL, m_nScrollPos, m_nClientHeight, m_rcDesign.height);
    ReportLayout();
}

void Page::ReportLayout() const {
    // Where the sliders are, in the print dialog's client area, for the program's tests.
    if (!test_events::Enabled() || !m_columns) return;
    const auto centre = [this](wxWindow* w) { return m_pPrintDlg->CentreInClientArea(w); };
    test_events::Event laidOut("contact sheet page laid out");
    const std::pair<const char*, wxWindow*> controls[] = {
        {"columns", m_columns}, {"rows", m_rows},       {"frame", FindWindow(kUseFrame)},
        {"frameColour", FindWindow(kFrameColour)},      {"presets", m_presets}, {"save", m_save}};
    for (auto [name, window] : controls) {
        const wxPoint at = centre(window);
        laidOut.Add(std::string(name) + "X", at.x).Add(std::string(name) + "Y", at.y);
    }
    // The part of the page on the screen, and the middle of its scroll bar at the right edge
    // (beside the client area, or over its edge where the theme's bars overlay the page).
    const wxSize client = GetClientSize();
    const wxPoint top = m_pPrintDlg->ScreenToClient(ClientToScreen(wxPoint(0, 0)));
    // The bar's width is what the whole window has beyond its client area. A window 316 wide with
    // a client of 300 gives 16, so barX is 8 past the client's right edge. A result of 0 means an
    // overlaid bar, and barX then lies just inside that edge.
    const int bar = std::max(0, GetSize().x - client.x);
    laidOut.Add("shownTop", top.y)
        .Add("shownBottom", top.y + client.y)
        .Add("barX", bar > 0 ? top.x + client.x + bar / 2 : top.x + client.x - FromDIP(4))
        .Add("barY", top.y + client.y / 2)
        .Add("barWidth", bar);
}

void Page::OnSize(wxSizeEvent&) {
    // A new size starts at the top.
    m_nScrollPos = 0;
    // The position is reset first because the old one may lie beyond the end of the page in a
    // taller window.
    LayoutPage();
    test_events::Event("contact sheet page scrolled").Add("position", 0).Add("client", m_nClientHeight)
        .Add("design", m_rcDesign.height);
}

// The one way to scroll by bar or wheel: it turns a request into a new position, then moves the
// bar and the controls to it. `request` is a SheetScroll value cast to int, and `thumb` is the
// position wanted for a Thumb request.
void Page::ScrollPage(int request, int thumb) {
    const SheetScrollSteps steps = SheetScrollStepsOf(m_rcDesign.height, m_nClientHeight);
    const int next = SheetScrollPosition(m_nScrollPos, steps, SheetScroll(request), thumb);
    const int move = next - m_nScrollPos;
    if (move == 0) {
        // Nothing moved, but the bar may have been dragged away from the position the page keeps,
        // so it is put back.
        SetScrollPos(wxVERTICAL, m_nScrollPos);
        return;
    }
    m_nScrollPos = next;
    SetScrollPos(wxVERTICAL, m_nScrollPos, true);
    // Uses the same origin and height as LayoutPage, and the two must stay alike, or the controls
    // would jump between scrolling and resizing.
    GetSizer()->SetDimension(wxPoint(0, -m_nScrollPos), wxSize(GetClientSize().x, std::max(m_nClientHeight, m_rcDesign.height)));
    Refresh();
    test_events::Event("contact sheet page scrolled").Add("position", m_nScrollPos).Add("client", m_nClientHeight)
        .Add("design", m_rcDesign.height);
    ReportLayout();
}

void Page::OnWheel(wxMouseEvent& event) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() <= 0) {
        event.Skip();
        return;
    }
    // The toolkit would move the bar by its step of one pixel a line, three pixels a notch; a
    // notch moves the page's own lines.
    m_wheelRotation += event.GetWheelRotation();
    // Fine wheels send less than a notch at a time, so rotation is gathered until it makes a whole
    // one. With a delta of 120, three turns of 40 give 0, 0 and 1 notch. One turn of 180 gives 1
    // notch and leaves 60 for the next event. Turning back works the same way with negative
    // numbers.
    const int notches = m_wheelRotation / event.GetWheelDelta();
    if (notches == 0) return;
    m_wheelRotation -= notches * event.GetWheelDelta();
    const SheetScrollSteps steps = SheetScrollStepsOf(m_rcDesign.height, m_nClientHeight);
    // Turning the wheel away from the user gives positive notches and must lower the position,
    // hence the minus. With 1 notch, 3 lines an action and a line step of 10, position 100 becomes
    // a request for 70.
    ScrollPage(int(SheetScroll::Thumb), m_nScrollPos - notches * event.GetLinesPerAction() * steps.line);
}

// Edits on the page end here, so a cleared m_bReady holds back their compositions.
// ApplySelectedPreset is the exception: it starts its own after making the same check.
void Page::Recompose() {
    if (m_bReady) m_pPrintDlg->StartComposition(0);
}

void Page::UpdateControls() {
    const int wasReady = m_bReady;
    // Held at 0 while the controls are filled, then put back to its former value rather than to 1.
    // A caller that cleared it, as ApplySelectedPreset does, thus finds it still cleared
    // afterwards.
    m_bReady = 0;
    Sheet& s = Settings();
    const int kind = m_pPrintDlg->GetPrintKind();
    SetColumnsControls(1, s.iMaxColumns, s.iThumbColumns);
    SetRowsControls(1, s.iMaxRows, s.iThumbRows);
    const double factor = m_pPrintDlg->m_unitFactor;
    const std::wstring& separator = m_pPrintDlg->m_decimalSeparator;
    // ChangeValue sends no text event. SetValue would call OnLengthText, which is meant for what
    // the user types.
    for (const Length& length : kLengths)
        Edit(length.edit)->ChangeValue(FormatSheetLength(s.*length.field, kind, factor, separator));
    const bool pixels = kind == kPrintContactSheetOutput;
    // The output kind counts in pixels whatever unit is set; the other kinds show mm with the
    // metric factor and inches with another.
    const wchar_t* unit = pixels ? L"pixels" : factor == kMetricUnitFactor ? L"mm" : L"in";
    FindWindow(kSpacingUnit)->SetLabel(pixels ? WxText(kPixelsSpacing, unit) : wxString(unit));
    FindWindow(kFrameUnit)->SetLabel(pixels ? WxText(kPixelsFrame, unit) : wxString(unit));
    // Also sets the frame's check box and its radio pair, which is why they are missing from the
    // list below.
    EnableFrameControls(s.fUseFrame != 0);
    const auto check = [this](int id, bool on) { static_cast<wxCheckBox*>(FindWindow(id))->SetValue(on); };
    check(kDropShadow, s.fUseDropShadow != 0);
    FindWindow(kShadowColour)->Enable(s.fUseDropShadow != 0);
    check(kBevelEdges, s.fUseBevelEdges != 0);
    check(kEdgeFade, s.fUseColorEdgeFrame != 0);
    FindWindow(kEdgeFadeColour)->Enable(s.fUseColorEdgeFrame != 0);
    check(kColourMatte, s.fUseColorMatte != 0);
    FindWindow(kMatteColour)->Enable(s.fUseColorMatte != 0);
    const bool solid = s.fUseBkgndSolidColor == 1;
    static_cast<wxRadioButton*>(FindWindow(solid ? kBackgroundColourRadio : kBackgroundImageRadio))->SetValue(true);
    FindWindow(kBackgroundColour)->Enable(solid);
    FindWindow(kBackgroundImage)->Enable(!solid);
    RefreshSwatches();
    m_bReady = wasReady;
}

// Sets the frame's check box and enables what belongs to it, reading the fill choice from the
// record but writing nothing there. With the frame on, either the colour or the image button is
// enabled, never both; with it off, neither is.
void Page::EnableFrameControls(bool on) {
    Sheet& s = Settings();
    static_cast<wxCheckBox*>(FindWindow(kUseFrame))->SetValue(on);
    for (int id : {kFrameUnit, kFrameWidthLabel, kFrameHeightLabel, kFrameWidthEdit, kFrameHeightEdit, kFrameWidthSpin,
                   kFrameHeightSpin, kFrameColourRadio, kFrameImageRadio})
        FindWindow(id)->Enable(on);
    if (on) {
        const bool solid = s.fUseFrameSolidColor == 1;
        static_cast<wxRadioButton*>(FindWindow(solid ? kFrameColourRadio : kFrameImageRadio))->SetValue(true);
        FindWindow(kFrameColour)->Enable(solid);
        FindWindow(kFrameImage)->Enable(!solid);
    } else {
        FindWindow(kFrameColour)->Enable(false);
        FindWindow(kFrameImage)->Enable(false);
    }
}

void Page::SetColumnsControls(int minimum, int maximum, int value) {
    // A slider needs a range; a sheet not yet composed offers its own count.
    m_columns->SetRange(minimum, std::max({minimum, maximum, value}));
    // Follows SetRange, since a slider holds its value within the range it has at the time. With a
    // maximum of 0 and a count of 5, the range becomes 1 to 5 and the slider can show the 5.
    m_columns->SetValue(value);
    Edit(kColumnsEdit)->ChangeValue(wxString::Format("%d", value));
}

void Page::SetRowsControls(int minimum, int maximum, int value) {
    m_rows->SetRange(minimum, std::max({minimum, maximum, value}));
    m_rows->SetValue(value);
    Edit(kRowsEdit)->ChangeValue(wxString::Format("%d", value));
}

void Page::OnSlider(bool columns) {
    Sheet& s = Settings();
    // A reference into the record, so the assignment below is what stores the new count.
    int16_t& count = columns ? s.iThumbColumns : s.iThumbRows;
    const int value = (columns ? m_columns : m_rows)->GetValue();
    // A slider can report the same position more than once during a drag; only a new count is
    // worth composing for.
    if (value == count) return;
    count = int16_t(value);
    if (columns) SetColumnsControls(1, s.iMaxColumns, value);
    else SetRowsControls(1, s.iMaxRows, value);
    test_events::Event("contact sheet grid").Add("columns", int(s.iThumbColumns)).Add("rows", int(s.iThumbRows));
    Recompose();
}

void Page::OnLengthText(int edit) {
    // Text that arrives while the page is being filled is not the user's and must not reach the
    // record.
    if (!m_bReady) return;
    const Length* length = LengthOf(edit);
    wxTextCtrl* control = Edit(edit);
    const std::optional<double> stored =
        ReadSheetLength(control->GetValue().ToStdWstring(), m_pPrintDlg->m_unitFactor, m_pPrintDlg->m_decimalSeparator);
    if (!stored) {
        control->ChangeValue(ZeroSheetLength(m_pPrintDlg->GetPrintKind(), m_pPrintDlg->m_decimalSeparator));
        control->SetFocus();
        control->SelectAll();
        control->ShowPosition(control->GetLastPosition());
        return;
    }
    // Stored in the record's own unit: ReadSheetLength was given the unit factor and has already
    // converted the typed number.
    Settings().*length->field = float(*stored);
    Recompose();
}

void Page::OnLengthSpin(int edit, bool up) {
    // Steps the number in the text, not the one in the record. SetValue then sends a text event,
    // so OnLengthText stores the result and composes; ChangeValue would alter only what is seen.
    wxTextCtrl* control = Edit(edit);
    // Written as typed: the edit's own rule stores it.
    control->SetValue(SpinSheetLength(control->GetValue().ToStdWstring(), up, m_pPrintDlg->GetPrintKind(),
                                      m_pPrintDlg->m_decimalSeparator));
}

// Serves the check boxes and both radio pairs: it reads the control, stores 1 or 0 in the matching
// flag and enables the controls that depend on it. If the flag already had that value, nothing is
// repainted or composed.
void Page::OnToggle(int id) {
    Sheet& s = Settings();
    const auto checked = [this](int control) {
        wxWindow* w = FindWindow(control);
        if (auto* box = dynamic_cast<wxCheckBox*>(w)) return box->GetValue();
        return static_cast<wxRadioButton*>(w)->GetValue();
    };
    const bool on = checked(id);
    // Stores the value and tells whether it was a change. The cases rely on this to leave the
    // other controls alone after a click that altered nothing.
    const auto take = [&](int32_t& field, int32_t value) {
        if (field == value) return false;
        field = value;
        return true;
    };
    bool changed = false;
    switch (id) {
    case kUseFrame:
        if ((changed = take(s.fUseFrame, on))) EnableFrameControls(on);
        break;
    case kFrameColourRadio:
    case kFrameImageRadio: {
        // Only the radio that became checked acts; a report from the one being cleared would
        // otherwise store the opposite choice.
        if (!on) return;
        const bool solid = id == kFrameColourRadio;
        if ((changed = take(s.fUseFrameSolidColor, solid))) {
            FindWindow(kFrameColour)->Enable(solid);
            FindWindow(kFrameImage)->Enable(!solid);
        }
        break;
    }
    case kDropShadow:
        if ((changed = take(s.fUseDropShadow, on))) FindWindow(kShadowColour)->Enable(on);
        break;
    case kBevelEdges: changed = take(s.fUseBevelEdges, on); break;
    case kEdgeFade:
        if ((changed = take(s.fUseColorEdgeFrame, on))) FindWindow(kEdgeFadeColour)->Enable(on);
        break;
    case kColourMatte:
        if ((changed = take(s.fUseColorMatte, on))) FindWindow(kMatteColour)->Enable(on);
        break;
    case kBackgroundColourRadio:
    case kBackgroundImageRadio: {
        if (!on) return;
        const bool solid = id == kBackgroundColourRadio;
        if ((changed = take(s.fUseBkgndSolidColor, solid))) {
            FindWindow(kBackgroundColour)->Enable(solid);
            FindWindow(kBackgroundImage)->Enable(!solid);
        }
        break;
    }
    default: return;
    }
    if (!changed) return;
    // One flag can alter a swatch other than the one beside it: turning off the frame also changes
    // how the frame's colour is drawn.
    RefreshSwatches();
    Recompose();
}

void Page::OnColour(int id) {
    const Swatch* swatch = SwatchOf(id);
    if (!swatch) return;
    // A reference into the record. It is written only after the dialog was accepted with another
    // colour, so Cancel leaves no trace.
    COLORREF& stored = Settings().*(swatch->colour);
    m_colourData.SetColour(UiColour(stored));
    m_colourData.SetChooseFull(true);
    // m_colourData belongs to the page, so custom colours mixed in one run are offered again in
    // the next, whichever swatch opened it.
    if (!RunColorDialog(this, m_colourData)) return;
    const wxColour chosen = m_colourData.GetColour();
    // A COLORREF keeps red in the lowest byte: red 255, green 128, blue 0 is stored as 0x000080FF.
    const COLORREF colour = RGB(chosen.Red(), chosen.Green(), chosen.Blue());
    if (colour == stored) return;
    stored = colour;
    FindWindow(id)->Refresh();
    Recompose();
}

// Lets the user pick the picture for the frame or the background, depending on the button's id. A
// picture that loads is stored; Cancel or a file that can't be used switches that fill back to its
// colour.
void Page::OnChooseImage(int id) {
    Sheet& s = Settings();
    const bool frame = id == kFrameImage;
    std::wstring& path = frame ? s.strFrameImageFN : s.strBkgndImageFN;
    int32_t& solid = frame ? s.fUseFrameSolidColor : s.fUseBkgndSolidColor;
    const int colourRadio = frame ? kFrameColourRadio : kBackgroundColourRadio;
    const int imageRadio = frame ? kFrameImageRadio : kBackgroundImageRadio;
    std::wstring folder;
    // The dialog starts at the current picture only if that file still opens. Otherwise the folder
    // stays empty and no path is preselected.
    if (!path.empty() && Readable(path)) folder = win::WideOfPath(win::PathOfWide(path).parent_path());
    bool unreadable = false;
    {
        // The dialog lives in its own block so that it is gone before the warning below appears.
        CImageOpenDialog dialog(this, folder, Text(kImageTitle, L"Choose a Picture"));
        if (!folder.empty()) dialog.SelectPath(path);
        if (dialog.ShowModal() == wxID_OK && !dialog.GetPath().empty()) {
            const std::wstring chosen = dialog.GetPath();
            // The picture is loaded before its path is stored, so a file the print dialog refuses
            // never gets into the record.
            if (Readable(chosen) && m_pPrintDlg->SetDecorationImage(id, chosen)) {
                if (chosen != path) {
                    path = chosen;
                    Recompose();
                }
                return;
            }
            unreadable = true;
        }
    }
    // Cancelled, or nothing that opens: back to the colour.
    if (unreadable) MessageBoxIDs(nullptr, this, kUnreadableImage, kImageCaption, MB_OK | MB_ICONWARNING);
    // Cleared on purpose, so that OnToggle finds a change. It would return early if the flag were
    // already 1, and the buttons, swatches and composition would not follow.
    solid = 0;
    static_cast<wxRadioButton*>(FindWindow(colourRadio))->SetValue(true);
    static_cast<wxRadioButton*>(FindWindow(imageRadio))->SetValue(false);
    OnToggle(colourRadio);
}

void Page::RefreshSwatches() {
    for (const Swatch& swatch : kSwatches) FindWindow(swatch.id)->Refresh();
}

// Hands both stored paths to the print dialog. It is needed whenever the record was replaced as a
// whole, since no picture was then chosen by hand.
void Page::SetDecorationImages() {
    const Sheet& s = Settings();
    m_pPrintDlg->SetDecorationImage(kFrameImageControl, s.strFrameImageFN);
    m_pPrintDlg->SetDecorationImage(kBackgroundImageControl, s.strBkgndImageFN);
}

void Page::SetOutputDefaults() {
    // The numbers below are pixels, so they suit the output kind alone. Other kinds keep their
    // lengths. Callers run UpdateControls afterwards to show the result.
    if (m_pPrintDlg->GetPrintKind() != kPrintContactSheetOutput) return;
    Sheet& s = Settings();
    s.xThumbSpacing = s.yThumbSpacing = 30.0f;
    s.xFrameThickness = s.yFrameThickness = 1.0f;
    s.MarginLeft = s.MarginRight = s.MarginTop = s.MarginBottom = 0.0f;
}

// Builds the list anew from the registry, dropping the old entries with their records. It ends
// with nothing selected, and without presets the list itself is disabled.
void Page::FillPresetList() {
    if (!m_bReady) return;
    m_presets->Clear();
    RegistryKey folder;
    StringTable names;
    names.m_owner = 1;
    if (folder.Open(HKEY_CURRENT_USER, m_pPrintDlg->PresetFolderPath().c_str()) == ERROR_SUCCESS) folder.EnumSubKeys(names);
    for (int i = 0; i < names.GetCount(); ++i) {
        const std::wstring name = names.GetAt(i);
        // The default settings have a key beside the presets but are loaded by LoadDefaultPreset,
        // so they are not listed. Names that could not be a preset's key are passed over too.
        if (IsDefaultPresetName(name) || !IsPresetKeyName(name)) continue;
        Sheet record;
        // The name goes in before the load, because the record is all the load receives to tell
        // which preset is wanted. A preset that fails to load is left out, and the rest still
        // appear.
        record.strPresetName = name;
        if (m_pPrintDlg->LoadContactSheetPreset(record) != ERROR_SUCCESS) continue;
        m_presets->Append(wxString(name), new PresetRecord(record));
    }
    m_presets->SetSelection(wxNOT_FOUND);
    m_presets->Enable(m_presets->GetCount() > 0);
    m_delete->Enable(false);
    m_presets->UnsetToolTip();
}

// Starts the page with the stored default settings, or with the built-in ones if none were ever
// stored. Either way the controls are filled, but composing is left to others.
void Page::LoadDefaultPreset() {
    if (!m_bReady) return;
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, m_pPrintDlg->PresetKeyPath(std::wstring(), true).c_str()) == ERROR_SUCCESS) {
        Sheet& s = Settings();
        // A cleared name stands for the default settings, as it does in the key path opened above
        // and in OnSavePreset.
        s.strPresetName.clear();
        m_pPrintDlg->LoadContactSheetPreset(s);
        UpdateControls();
        SetDecorationImages();
        return;
    }
    SetOutputDefaults();
    UpdateControls();
}

void Page::UpdateDeleteButton() {
    const int selected = m_presets->GetSelection();
    m_delete->Enable(selected != wxNOT_FOUND);
    if (selected == wxNOT_FOUND) m_presets->UnsetToolTip();
    else m_presets->SetToolTip(m_presets->GetString(unsigned(selected)));
}

std::wstring Page::SelectedPresetName() const {
    const int selected = m_presets->GetSelection();
    // No selection gives an empty name rather than an error, so callers must be ready for one.
    if (selected == wxNOT_FOUND) return {};
    return static_cast<PresetRecord*>(m_presets->GetClientObject(unsigned(selected)))->settings.strPresetName;
}

void Page::ClearPresetSelection() {
    if (m_presets->GetSelection() == wxNOT_FOUND) return;
    // Setting the selection from code sends no choice event, so the Delete button and the tooltip
    // have to be updated by hand.
    m_presets->SetSelection(wxNOT_FOUND);
    UpdateDeleteButton();
}

void Page::ApplySelectedPreset() {
    // Comes first so that the button and tooltip are right on both paths below, with or without a
    // selection.
    UpdateDeleteButton();
    const int selected = m_presets->GetSelection();
    if (selected == wxNOT_FOUND) {
        SetOutputDefaults();
        UpdateControls();
        Recompose();
        return;
    }
    const auto* record = static_cast<PresetRecord*>(m_presets->GetClientObject(unsigned(selected)));
    // Copies the whole record, name included. Later edits change the print dialog's copy and not
    // the preset. `record` still points into the list entry and is read again below, so the entry
    // must not be removed before then.
    Settings() = record->settings;
    // The print kind's pages, the header and caption pages among them, show the record; nothing
    // composes until the page is ready again, so the preset composes once.
    const int wasReady = m_bReady;
    m_bReady = 0;
    UpdateControls();
    RefreshSwatches();
    SetDecorationImages();
    m_pPrintDlg->SelectPrintKind(m_pPrintDlg->GetPrintKind());
    // Put back before the test below, so a page that was not ready when the preset was chosen
    // still composes nothing.
    m_bReady = wasReady;
    test_events::Event("contact sheet preset applied")
        .Add("name", win::WideToUtf8(record->settings.strPresetName))
        .Add("columns", m_columns->GetValue())
        .Add("rows", m_rows->GetValue());
    if (m_bReady) m_pPrintDlg->StartComposition(1);
}

void Page::OnSavePreset() {
    std::wstring name;
    // A runner set through SetPresetNameRunner takes the dialog's place. Both give a dialog result
    // and write the name into `name`.
    const int result = NameRunner() ? NameRunner()(this, name) : RunPresetNameDialog(this, name);
    if (result != wxID_OK) return;
    // A runner is not bound by the edit's limit, so the name is cut here again before it is
    // checked and becomes a key.
    name = name.substr(0, size_t(kMaxNameChars));
    if (name.empty()) {
        MessageBoxIDs(nullptr, this, kEmptyName, kEmptyNameCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!IsPresetKeyName(name)) {
        // A name that would make another key than one preset's.
        MessageBoxIDs(nullptr, this, kPresetNameMessage, kEmptyNameCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    Sheet& s = Settings();
    if (IsDefaultPresetName(name)) {
        // The default settings are no listed preset.
        s.strPresetName.clear();
        // No entry is added for the default name. SaveAllPresets writes the current settings as
        // the default in any case, which is all that is needed here.
        SaveAllPresets();
        return;
    }
    for (unsigned i = 0; i < m_presets->GetCount(); ++i) {
        if (m_presets->GetString(i).ToStdWstring() != name) continue;
        if (MessageBoxIDs(nullptr, this, kReplaceName, kReplaceNameCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        // Removes the entry with its old record; the new one is appended below. Saving B again in
        // the list A, B, C gives A, C, B with B selected. The loop must end here, since the
        // deletion shifts the indexes after it.
        m_presets->Delete(i);
        break;
    }
    // The record takes the name only once the user has agreed, so a refused replacement leaves it
    // unchanged. It must be set before the copy below, because the entry's record is what gets
    // saved under that name.
    s.strPresetName = name;
    const int at = m_presets->Append(wxString(name), new PresetRecord(s));
    m_presets->SetSelection(at);
    m_presets->Enable(true);
    UpdateDeleteButton();
    SaveAllPresets();
    test_events::Event("contact sheet preset saved").Add("name", win::WideToUtf8(name)).Add("count", int(m_presets->GetCount()));
}

// Writes every listed preset and then the current settings as the default. If the folder key can't
// be created, nothing is written.
void Page::SaveAllPresets() {
    RegistryKey folder;
    if (folder.CreateWriteKey(HKEY_CURRENT_USER, m_pPrintDlg->PresetFolderPath().c_str()) != ERROR_SUCCESS) return;
    for (unsigned i = 0; i < m_presets->GetCount(); ++i) {
        const auto* record = static_cast<PresetRecord*>(m_presets->GetClientObject(i));
        if (!IsDefaultPresetName(record->settings.strPresetName)) m_pPrintDlg->SaveContactSheetPreset(record->settings, false);
    }
    // Passes the live record instead of a list entry, so what the page shows now is what
    // LoadDefaultPreset brings back next time.
    m_pPrintDlg->SaveContactSheetPreset(Settings(), true);
}

void Page::OnDeletePreset() {
    const int selected = m_presets->GetSelection();
    if (selected == wxNOT_FOUND) return;
    // Fetched before the entry is deleted, because the name lives in the record that goes with it.
    // It is needed again at the end for the registry key.
    const std::wstring name = SelectedPresetName();
    std::wstring text = Text(kDeleteName, L"Delete the preset \"%s\"?");
    // Plain replacement, not formatting, so a percent sign in the preset's name is shown as it is.
    // For a preset named Album the question reads: Delete the preset "Album"?
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, name);
    text = text.substr(0, kMaxDeleteText);
    if (MessageBoxCaptionID(nullptr, this, text.c_str(), kDeleteNameCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_presets->Delete(unsigned(selected));
    if (m_presets->GetCount() > 0) {
        // The first remaining preset is selected but not applied: no choice event is sent, so the
        // sheet's settings stay as they are.
        m_presets->SetSelection(0);
    } else {
        m_presets->Clear();
        m_presets->Enable(false);
    }
    UpdateDeleteButton();
    if (m_presets->GetCount() == 0) m_delete->Enable(false);
    RegistryKey folder;
    if (folder.Open(HKEY_CURRENT_USER, m_pPrintDlg->PresetFolderPath().c_str()) == ERROR_SUCCESS)
        folder.DeleteSubKey(name.c_str());
}

CContactSheetFormatDlg::CContactSheetFormatDlg(wxWindow* parent, CPrintDlg* printDlg)
    : wxPanel(parent, kTemplate) {
    m_frame = new wxStaticBox(this, kFrame, WxText(13357, L"Contact sheet format"));
    // Created in two steps, as the page's constructor takes no parent. From Create on, this panel
    // is the parent and destroys the page with itself.
    m_details = new CContactSheetFormatDetailDlg();
    m_details->Create(this, printDlg);
    m_details->Show();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutDetails();
        // Skipped so that the panel's own size handling still runs.
        event.Skip();
    });
}

void CContactSheetFormatDlg::LayoutDetails() {
    if (!m_frame || !m_details) return;
    const wxSize client = GetClientSize();
    m_frame->SetSize(0, 0, client.x, client.y);
    // The page sits inside the box, lower at the top to clear its title. The sizes stop at 0
    // because a very small panel would make them negative, and wxWidgets reads -1 as "choose a
    // default".
    m_details->SetSize(kInset, kTopInset, std::max(0, client.x - 2 * kInset), std::max(0, client.y - kTopInset - kInset));
}

COverwriteWarning::COverwriteWarning(wxWindow* owner)
    : wxDialog(owner, kTemplate, L"Replace File") {
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_text = new wxStaticText(this, kText, wxString());
    column->Add(m_text, 0, wxALL, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (auto [id, fallback] : {std::pair{int(IDYES), L"&Yes"}, std::pair{kYesToAll, L"Yes to &All"},
                                std::pair{int(IDNO), L"&No"}, std::pair{int(IDCANCEL), L"Cancel"}}) {
        auto* button = new wxButton(this, id, fallback);
        buttons->Add(button, 0, wxLEFT, 6);
        // The button's id is the dialog's result, so Ask returns IDYES, kYesToAll, IDNO or
        // IDCANCEL. The id is copied under its own name, as a structured binding can't be captured
        // directly everywhere.
        Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { EndModal(id); }, id);
    }
    column->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizer(column);
    // Escape and closing the window then count as Cancel, so the caller always gets one of the
    // four answers.
    SetEscapeId(IDCANCEL);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown()) {
            // Wrapping turned spaces into line ends; the text is told as it was asked.
            wxString text = m_text->GetLabel();
            text.Replace("\n", " ");
            test_events::Event("overwrite question shown").Add("text", text.utf8_string());
        }
        event.Skip();
    });
}

int COverwriteWarning::Ask(const std::wstring& text) {
    // The order matters: a fresh label drops the line ends of an earlier question, Wrap puts in
    // new ones, Fit sizes the dialog to the wrapped text, and only then can it be centred. The
    // same dialog can therefore ask several times.
    m_text->SetLabel(wxString(text));
    m_text->Wrap(FromDIP(360));
    Fit();
    CentreOnParent();
    return ShowModal();
}
