/*
 * Builds the batch tab that edits a text overlay (wording, font, box placement, border and fill,
 * plus two effect pages) and keeps the preview in step with its controls. A control change goes
 * through LayOutBox or straight to ScheduleUpdate, whose one-shot timers then push a draw record
 * to the on-screen tool and ask the host for a new preview. Dragging the box in that tool comes
 * back through Update, which rewrites the four sides. The ready flag is zero while controls are
 * being filled, and m_pushing is set while the tool is being written; both stop the tab from
 * answering its own changes. OnInitDialog must have run before settings are loaded or stored.
 */
#include "BatchUI/BatchTextOverlayTab.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/choice.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "BatchOperations/BatchFilterTextOverlay.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchProcessMainPage.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BatchUI/BatchTextOverlayEffectPage.h"
#include "BatchUI/BatchTextTool.h"
#include "Browser/IBrowser.h"
#include "Controls/sliders/FancySliderCore.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FontComboBox.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "Data/DataManager.h"
#include "Data/MetadataUtility.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/FilterControls.h"
#include "Foundation/TestEvents.h"
#include "PropertiesUI/PropertyPickers.h"
#include "Win/MulDiv.h"

namespace {

// These values index m_sideKind, m_sideValue, the arrays in TextBoxSides, kSideTexts and the edges
// array in ChooseSideKind, and they are added to the first control ids. Changing the order means
// changing all of those together.
enum Side { kLeft, kRight, kTop, kBottom };

// The kinds each side's list offers, in list order.
constexpr std::array<int, 5> kHorizontalKinds{kLocationAutomatic, kPixelsFromLeft, kPixelsFromRight, kPercentFromLeft,
                                              kPercentFromRight};
// Automatic stands first in both lists, so selecting entry 0 when the controls are created means
// automatic.
constexpr std::array<int, 5> kVerticalKinds{kLocationAutomatic, kPixelsFromTop, kPixelsFromBottom, kPercentFromTop,
                                            kPercentFromBottom};
// Matched by position with kHorizontalKinds: entry i is the label and the kind of the same index
// is stored as its client data. An entry moved in one array alone would make the list show one
// kind and store another.
const wchar_t* const kHorizontalKindTexts[] = {L"Automatic", L"Pixels from left", L"Pixels from right",
                                               L"Percent from left", L"Percent from right"};
const wchar_t* const kVerticalKindTexts[] = {L"Automatic", L"Pixels from top", L"Pixels from bottom",
                                             L"Percent from top", L"Percent from bottom"};
const wchar_t* const kSideTexts[] = {L"Left:", L"Right:", L"Top:", L"Bottom:"};
// The alignment buttons' marks, top left to bottom right.
const wchar_t* const kAlignmentMarks[] = {L"\u2196", L"\u2191", L"\u2197", L"\u2190", L"\u25CF",
                                          L"\u2192", L"\u2199", L"\u2193", L"\u2198"};
// The record's first alignment value (top left); the nine follow row by row.
constexpr int kFirstAlignmentValue = 2;
// The widest range a side value may have. It applies until LayOutBox works out the real bounds,
// and again for a moment whenever a value in a new kind is about to be set.
constexpr int kSpinLimit = 32767;

// In the order of the entries of m_angle, because FillText uses the selected index directly: entry
// 1 stores -90.
const double kAngles[] = {0.0, -90.0, 90.0};

bool IsHorizontal(int side) { return side == kLeft || side == kRight; }
// The edge a side stands at in pixels from the left (top) edge; an automatic side at its own edge.
int EdgeInPixels(int side, int kind, int value, SIZE input) {
    // With a 4000 by 3000 input, an automatic right side stands at 4000 and an automatic bottom at
    // 3000, so an automatic side puts no limit on the side opposite to it.
    if (kind == kLocationAutomatic) return side == kLeft || side == kTop ? 0 : side == kRight ? input.cx : input.cy;
    return ConvertSideValue(value, kind, IsHorizontal(side) ? kPixelsFromLeft : kPixelsFromTop, input.cx, input.cy);
}

}  // namespace

// Both timers send their events to this window under different ids, and OnTimer tells them apart
// by the id.
CDialogBatchProcessTextOverlay::CDialogBatchProcessTextOverlay()
    : CTabFilterPageEx(kTemplate), m_toolTimer(this, kToolTimer), m_previewTimer(this, kPreviewTimer) {
    Bind(wxEVT_TIMER, &CDialogBatchProcessTextOverlay::OnTimer, this, kToolTimer);
    Bind(wxEVT_TIMER, &CDialogBatchProcessTextOverlay::OnTimer, this, kPreviewTimer);
}

CDialogBatchProcessTextOverlay::~CDialogBatchProcessTextOverlay() {
    m_toolTimer.Stop();
    m_previewTimer.Stop();
}

int CDialogBatchProcessTextOverlay::CreatePage(wxWindow* parent) { return CreateFillingPanel(parent); }

std::wstring CDialogBatchProcessTextOverlay::LoadTitle(int) { return BatchText(kTitle).ToStdWstring(); }

// Builds the controls, fills them with default settings and only then binds the handlers, so the
// first fill cannot reach handlers that expect a finished tab. The flag ready turns to 1 as the
// very last step.
void CDialogBatchProcessTextOverlay::OnInitDialog() {
    ready = 0;
    // The text page and the box's and the text's effect pages.
    m_pages = new wxNotebook(this, kPages);
    auto* pages = new wxBoxSizer(wxVERTICAL);
    pages->Add(m_pages, 1, wxEXPAND);
    SetSizer(pages);
    auto* textPage = new wxPanel(m_pages, wxID_ANY);
    textPage->SetBackgroundColour(GetBackgroundColour());
    textPage->SetForegroundColour(GetForegroundColour());
    m_body = MakeScrollingTabBody(textPage);
    m_pages->AddPage(textPage, L"Text");
    // Both effect pages are created before the first ShowSettings, because laying out the box may
    // read them through ShownSettings. A change of an effect schedules a redraw without computing
    // the side ranges again.
    m_boxEffects = new CDialogBatchProcessTextOverlayEffectBase(m_pages, true, [this] { ScheduleUpdate(); });
    m_pages->AddPage(m_boxEffects, L"Box effects");
    m_textEffects = new CDialogBatchProcessTextOverlayEffectBase(m_pages, false, [this] { ScheduleUpdate(); });
    m_pages->AddPage(m_textEffects, L"Text effects");
    // Skipping the event lets the notebook go on with its own handling. Only a page change that
    // raises this event refreshes the preview; LoadFromOperation uses ChangeSelection, which
    // raises none.
    m_pages->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        if (ready && m_host) m_host->UpdatePreview(0);
    });
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    m_text = new wxTextCtrl(m_body, kText, wxString(), wxDefaultPosition, wxSize(-1, 60), wxTE_MULTILINE);
    textRow->Add(m_text, 1, wxEXPAND);
    m_symbols = new wxButton(m_body, kSymbols, L"\u00A9 \u25BE", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_symbols->SetToolTip(L"Insert a symbol or a metadata field");
    textRow->Add(m_symbols, 0, wxALIGN_TOP | wxLEFT, 4);
    top->Add(textRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    m_font = new CFontComboBox;
    m_font->Create(m_body, kFont, wxDefaultPosition, wxSize(-1, 26));
    m_font->Init();
    top->Add(m_font, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    auto* style = new wxBoxSizer(wxHORIZONTAL);
    // Creates one style button, labelled in the style it switches on, and appends it to the style
    // row. The calls below therefore decide the order on screen.
    const auto toggle = [&](int id, const wxString& label, wxFont font) {
        auto* button = new wxToggleButton(m_body, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        button->SetFont(font);
        KeepButtonText(button);
        style->Add(button, 0, wxRIGHT, 4);
        return button;
    };
    const wxFont font = m_body->GetFont();
    m_bold = toggle(kBold, L"B", font.Bold());
    m_italic = toggle(kItalic, L"I", font.Italic());
    m_underline = toggle(kUnderline, L"U", font.Underlined());
    style->AddSpacer(8);
    m_colour = new CColorPicker(m_body, kColour, wxDefaultPosition, wxSize(60, 24));
    style->Add(m_colour, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_angle = new wxChoice(m_body, kAngle);
    for (const wchar_t* text : {L"0\u00B0", L"\u221290\u00B0", L"+90\u00B0"}) m_angle->Append(text);
    m_angle->SetSelection(0);
    style->Add(m_angle, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(style, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    auto* size = new wxBoxSizer(wxHORIZONTAL);
    auto* sizeColumn = new wxBoxSizer(wxVERTICAL);
    m_size = AddTabSlider(m_body, sizeColumn, kSize, L"Size", 1, 256, 100);
    size->Add(sizeColumn, 1, wxEXPAND);
    m_sizeType = new wxChoice(m_body, kSizeType);
    // The client data carries the unit, so later code reads the choice by value and does not
    // depend on the position or the wording of the entries.
    m_sizeType->Append(L"Relative", reinterpret_cast<void*>(intptr_t(kFontSizeRelative)));
    m_sizeType->Append(L"Pixels", reinterpret_cast<void*>(intptr_t(kFontSizePixels)));
    m_sizeType->SetSelection(0);
    size->Add(m_sizeType, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    top->Add(size, 0, wxEXPAND);
    m_opacity = AddTabSlider(m_body, top, kOpacity, L"Opacity", 1, 100, 100);

    auto* alignment = new wxGridSizer(3, 3, 2, 2);
    for (size_t i = 0; i < m_alignment.size(); ++i) {
        m_alignment[i] = new wxToggleButton(m_body, kFirstAlignment + int(i), kAlignmentMarks[i], wxDefaultPosition,
                                            wxDefaultSize, wxBU_EXACTFIT);
        KeepButtonText(m_alignment[i]);
        alignment->Add(m_alignment[i]);
    }
    auto* alignmentRow = new wxBoxSizer(wxHORIZONTAL);
    alignmentRow->Add(new wxStaticText(m_body, wxID_ANY, L"Alignment:"), 0, wxRIGHT, 8);
    alignmentRow->Add(alignment);
    top->Add(alignmentRow, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    auto* placement = new wxStaticBoxSizer(wxVERTICAL, m_body, L"Box placement");
    wxWindow* frame = placement->GetStaticBox();
    // Three columns, filled row by row: the side's name, its kind and its value. The middle column
    // takes up the spare width.
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    grid->AddGrowableCol(1);
    for (int side = 0; side < 4; ++side) {
        grid->Add(new wxStaticText(frame, wxID_ANY, kSideTexts[side]), 0, wxALIGN_CENTER_VERTICAL);
        auto* kinds = new wxChoice(frame, kFirstSideKind + side);
        const auto& values = IsHorizontal(side) ? kHorizontalKinds : kVerticalKinds;
        for (size_t i = 0; i < values.size(); ++i)
            kinds->Append(IsHorizontal(side) ? kHorizontalKindTexts[i] : kVerticalKindTexts[i],
                          reinterpret_cast<void*>(intptr_t(values[i])));
        kinds->SetSelection(0);
        m_sideKind[size_t(side)] = kinds;
        grid->Add(kinds, 1, wxEXPAND);
        auto* value = new wxSpinCtrl(frame, kFirstSideValue + side, wxEmptyString, wxDefaultPosition, wxSize(110, -1),
                                     wxSP_ARROW_KEYS, -kSpinLimit, kSpinLimit, 1);
        m_sideValue[size_t(side)] = value;
        grid->Add(value, 0);
    }
    placement->Add(grid, 0, wxEXPAND | wxALL, 5);
    top->Add(placement, 0, wxEXPAND | wxALL, 8);

    // Adds a check box with a colour picker and, under them, an opacity slider. The three controls
    // are handed back through the reference parameters, which is how the border and fill members
    // get their values.
    const auto boxPart = [&](int checkId, const wxString& label, int sliderId, int colourId, wxCheckBox*& check,
                             CSafeFancySlider*& slider, CColorPicker*& picker) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        check = new wxCheckBox(m_body, checkId, label);
        row->Add(check, 1, wxALIGN_CENTER_VERTICAL);
        picker = new CColorPicker(m_body, colourId, wxDefaultPosition, wxSize(60, 24));
        row->Add(picker, 0, wxALIGN_CENTER_VERTICAL);
        top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
        slider = AddTabSlider(m_body, top, sliderId, label + L" opacity", 1, 100, 100);
    };
    boxPart(kBorder, L"Border", kBorderOpacity, kBorderColour, m_border, m_borderOpacity, m_borderColour);
    boxPart(kFill, L"Fill", kFillOpacity, kFillColour, m_fill, m_fillOpacity, m_fillColour);

    auto* reset = new wxButton(m_body, kReset, L"Reset");
    top->Add(reset, 0, wxALIGN_RIGHT | wxALL, 8);
    m_body->SetSizer(top);
    // Default settings give the controls valid contents before any operation is loaded. This must
    // come before FitTabBody, since it hides the values of automatic sides and so changes the
    // height needed.
    ShowSettings(CBatchTextOverlayText());
    FitTabBody(m_body);

    // One binding answers for the sliders and the colour pickers. Other notifications are skipped
    // so that they can travel on to further handlers.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Message() != WM_FANCYSLIDER_CHANGED && event.Message() != CColorPicker::CPN_COLORCHANGED)
            return event.Skip();
        LayOutBox();
    });
    m_text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (ready) LayOutBox();
    });
    // The face name is kept in m_faceName rather than read from the list when storing, so a face
    // the list doesn't have survives until the user picks another one.
    m_font->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        m_faceName = m_font->GetSelectedFont();
        LayOutBox();
    });
    for (wxToggleButton* button : {m_bold, m_italic, m_underline})
        button->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { LayOutBox(); });
    for (size_t i = 0; i < m_alignment.size(); ++i)
        m_alignment[i]->Bind(wxEVT_TOGGLEBUTTON,
                             [this, i](wxCommandEvent&) { ChooseAlignment(kFirstAlignmentValue + int(i)); });
    m_angle->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { LayOutBox(); });
    m_sizeType->Bind(wxEVT_CHOICE,
                     [this](wxCommandEvent&) { ChooseSizeType(int32_t(GetComboSelectedData(m_sizeType))); });
    for (int side = 0; side < 4; ++side) {
        m_sideKind[size_t(side)]->Bind(wxEVT_CHOICE, [this, side](wxCommandEvent&) {
            ChooseSideKind(side, int(GetComboSelectedData(m_sideKind[size_t(side)])));
        });
        m_sideValue[size_t(side)]->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) {
            if (ready) LayOutBox();
        });
        // Typed text is checked only when the control loses the focus, so a number can pass
        // through out-of-range stages while it is being typed. The event is skipped because the
        // native control needs it too.
        m_sideValue[size_t(side)]->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            ClampSideValues();
        });
    }
    // Switching border or fill leaves the limits of the side values alone, so a redraw is enough.
    for (wxCheckBox* box : {m_border, m_fill}) box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ScheduleUpdate(); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetControls(); });
    m_symbols->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxMenu menu;
        menu.Append(kRegisteredSign, L"\u00AE  &Registered");
        menu.Append(kCopyrightSign, L"\u00A9  &Copyright");
        menu.Append(kTradeMarkSign, L"\u2122  &Trade mark");
        menu.AppendSeparator();
        menu.Append(kMetadataField, L"&Metadata field...");
        menu.Enable(kMetadataField, CanPickFields());
        // The rectangle is relative to the button's parent, which is also the window that shows
        // the menu, so the menu opens right under the button.
        const wxRect button = m_symbols->GetRect();
        m_symbols->GetParent()->PopupMenu(&menu, button.GetBottomLeft());
    });
    // Bound to m_body because the menu is popped up on that window. The handlers are bound once
    // here, while the menu itself is built anew on each click.
    for (const int command : {kRegisteredSign, kCopyrightSign, kTradeMarkSign, kMetadataField})
        m_body->Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { RunSymbolCommand(command); }, command);
    ready = 1;
}

// Decides whether the metadata entry is enabled. A picker set in m_fieldPicker is enough by
// itself; otherwise the host has to be the main page, with a frame, a data manager and a metadata
// handler. The built-in picker in RunSymbolCommand walks the same chain, so the two should change
// together.
bool CDialogBatchProcessTextOverlay::CanPickFields() const {
    if (m_fieldPicker) return true;
    const auto* page = dynamic_cast<CBatchProcessMainPage*>(GetBatchHost());
    CDataManager* data = page && page->GetFrame() ? page->GetFrame()->GetDataManager() : nullptr;
    return data && data->GetMetadataHandler();
}

void CDialogBatchProcessTextOverlay::RunSymbolCommand(int command) {
    std::wstring inserted;
    switch (command) {
        case kRegisteredSign: inserted = L"\u00AE"; break;
        case kCopyrightSign: inserted = L"\u00A9"; break;
        // The Windows code page's 153.
        case kTradeMarkSign: inserted = L"\u2122"; break;
        case kMetadataField: {
            // The picker in m_fieldPicker takes precedence over the dialog. Either one fills the
            // string it is given and returns false when nothing was chosen.
            const FieldPicker pick = m_fieldPicker ? m_fieldPicker : [this](wxWindow* parent, std::wstring& tokens) {
                const auto* page = dynamic_cast<CBatchProcessMainPage*>(GetBatchHost());
                CDataManager* data = page && page->GetFrame() ? page->GetFrame()->GetDataManager() : nullptr;
                CMetadataHandler* handler = data ? data->GetMetadataHandler() : nullptr;
                if (!handler) return false;
                CMultiplePropertyPickerDialog picker(data, parent);
                if (picker.ShowModal() != wxID_OK) return false;
                CMetadataUtility::FormatMetadataConditionList(tokens, *handler, picker.m_resultGroups,
                                                              picker.m_resultFields);
                return true;
            };
            // A cancelled or empty choice leaves the text as it is; replacing with an empty string
            // would delete the selection.
            if (!pick(this, inserted) || inserted.empty()) return;
            break;
        }
        default:
            return;
    }
    long from = 0, to = 0;
    m_text->GetSelection(&from, &to);
    // The edit's change lays the box out again and schedules the update.
    m_text->Replace(from, to, inserted);
    m_text->SetFocus();
    test_events::Event("batch text symbol").Add("command", command).Add("text", m_text->GetValue().utf8_string());
}

// Maps an alignment value to its button: 2 gives the top left one and 6 the middle one (index 4).
// A value outside 2 to 10 gives null, so callers must check the result.
wxToggleButton* CDialogBatchProcessTextOverlay::GetAlignmentButton(int alignment) const {
    const int index = alignment - kFirstAlignmentValue;
    return index >= 0 && index < int(m_alignment.size()) ? m_alignment[size_t(index)] : nullptr;
}

// Stays 0 by 0 when there is no host. Callers test for positive sizes before they scale by the
// result.
SIZE CDialogBatchProcessTextOverlay::InputSize() {
    SIZE input{0, 0};
    if (IBatchProcessHostCB* host = GetBatchHost()) host->GetInputSize(input);
    return input;
}

// Copies a record into the controls with ready at 0, then restores the flag's earlier value, so a
// caller that has cleared it keeps it cleared. The layout comes last because it reads the controls
// back. During the fill it may refresh the tool but doesn't ask for a new preview.
void CDialogBatchProcessTextOverlay::ShowSettings(const CBatchTextOverlayText& text) {
    const int32_t wasReady = ready;
    ready = 0;
    const CBatchFont& font = text.GetFont();
    // ChangeValue raises no text event, unlike the SetValue used in SetText.
    m_text->ChangeValue(text.GetText());
    m_faceName = font.GetFaceName();
    // A face the list lacks stays the record's: the renderer takes fontconfig's substitute.
    if (m_font->SelectFont(m_faceName) < 0) {
        m_font->SetSelection(wxNOT_FOUND);
        m_font->SetValue(m_faceName);
    }
    m_size->SetValue(font.GetSize());
    // Remembers the unit the slider's number is in. ChooseSizeType needs it, because by the time
    // its event arrives the list already shows the new unit. Any type other than pixels counts as
    // relative.
    m_sizeTypeShown = font.GetSizeType() == kFontSizePixels ? kFontSizePixels : kFontSizeRelative;
    SelectComboByData(m_sizeType, m_sizeTypeShown);
    m_opacity->SetValue(font.GetOpacity());
    m_bold->SetValue(font.GetBold() != 0);
    m_italic->SetValue(font.GetItalic() != 0);
    m_underline->SetValue(font.GetUnderline() != 0);
    for (size_t i = 0; i < m_alignment.size(); ++i)
        m_alignment[i]->SetValue(kFirstAlignmentValue + int(i) == font.GetAlignment());
    m_colour->SetColor(false, RGB(font.GetRed(), font.GetGreen(), font.GetBlue()));
    // Only the sign of the angle counts, since the list has just three entries: 0 selects the
    // first, a negative angle -90 and a positive one +90.
    m_angle->SetSelection(text.GetAngle() < 0 ? 1 : text.GetAngle() > 0 ? 2 : 0);
    TextBoxSides sides;
    sides.kind = {text.GetLeftOffsetType(), text.GetRightOffsetType(), text.GetTopOffsetType(),
                  text.GetBottomOffsetType()};
    sides.value = {text.GetLeftOffset(), text.GetRightOffset(), text.GetTopOffset(), text.GetBottomOffset()};
    ShowSides(sides);
    m_border->SetValue(text.GetBorder() != 0);
    m_borderOpacity->SetValue(text.GetBorderOpacity());
    m_borderColour->SetColor(false, text.GetBorderColor());
    m_fill->SetValue(text.GetFill() != 0);
    m_fillOpacity->SetValue(text.GetFillOpacity());
    m_fillColour->SetColor(false, text.GetFillColor());
    LayOutBox();
    ready = wasReady;
}

void CDialogBatchProcessTextOverlay::ShowSides(const TextBoxSides& sides) {
    for (size_t side = 0; side < 4; ++side) {
        SelectComboByData(m_sideKind[side], sides.kind[side]);
        m_sideValue[side]->SetValue(sides.value[side]);
    }
    UpdateSideVisibility();
}

TextBoxSides CDialogBatchProcessTextOverlay::GetSides() const {
    TextBoxSides sides;
    for (size_t side = 0; side < 4; ++side) {
        sides.kind[side] = int(GetComboSelectedData(m_sideKind[side]));
        sides.value[side] = m_sideValue[side]->GetValue();
    }
    return sides;
}

// Hides the number of an automatic side, which has no use for one. The hidden control keeps its
// value, and GetSides still returns it.
void CDialogBatchProcessTextOverlay::UpdateSideVisibility() {
    bool changed = false;
    for (size_t side = 0; side < 4; ++side) {
        const bool shown = GetComboSelectedData(m_sideKind[side]) != kLocationAutomatic;
        if (m_sideValue[side]->IsShown() != shown) {
            m_sideValue[side]->Show(shown);
            changed = true;
        }
    }
    // The body is fitted again only if a value appeared or vanished, which spares the scrolled
    // page a new layout on other calls.
    if (changed && m_body) FitTabBody(m_body);
}

// The counterpart of ShowSettings: writes the controls into the record and leaves alone whatever
// has no control. The font is taken by reference, so its setters change the record itself.
void CDialogBatchProcessTextOverlay::FillText(CBatchTextOverlayText& text) const {
    text.SetText(m_text->GetValue().ToStdWstring());
    CBatchFont& font = text.GetFont();
    font.SetFaceName(m_faceName);
    font.SetSize(m_size->GetValue());
    font.SetSizeType(m_sizeTypeShown);
    font.SetOpacity(m_opacity->GetValue());
    font.SetBold(m_bold->GetValue() ? 1 : 0);
    font.SetItalic(m_italic->GetValue() ? 1 : 0);
    font.SetUnderline(m_underline->GetValue() ? 1 : 0);
    // No button down keeps the record's alignment.
    for (size_t i = 0; i < m_alignment.size(); ++i)
        if (m_alignment[i]->GetValue()) font.SetAlignment(kFirstAlignmentValue + int32_t(i));
    const COLORREF colour = m_colour->GetColor();
    font.SetRed(GetRValue(colour));
    font.SetGreen(GetGValue(colour));
    font.SetBlue(GetBValue(colour));
    // With no entry selected the index is negative, and the record keeps its angle.
    if (m_angle->GetSelection() >= 0) text.SetAngle(kAngles[m_angle->GetSelection()]);
    const TextBoxSides sides = GetSides();
    text.SetLeftOffsetType(sides.kind[kLeft]);
    text.SetRightOffsetType(sides.kind[kRight]);
    text.SetTopOffsetType(sides.kind[kTop]);
    text.SetBottomOffsetType(sides.kind[kBottom]);
    text.SetLeftOffset(sides.value[kLeft]);
    text.SetRightOffset(sides.value[kRight]);
    text.SetTopOffset(sides.value[kTop]);
    text.SetBottomOffset(sides.value[kBottom]);
    text.SetBorder(m_border->GetValue() ? 1 : 0);
    text.SetBorderOpacity(m_borderOpacity->GetValue());
    text.SetBorderColor(m_borderColour->GetColor());
    text.SetFill(m_fill->GetValue() ? 1 : 0);
    text.SetFillOpacity(m_fillOpacity->GetValue());
    text.SetFillColor(m_fillColour->GetColor());
}

CBatchTextOverlay CDialogBatchProcessTextOverlay::ShownSettings() const {
    // Starts from the last loaded or stored settings, so that values without a control on this tab
    // are carried along. Working on a copy lets the preview use unsaved input without touching
    // m_settings.
    CBatchTextOverlay settings = m_settings;
    FillText(settings.GetText());
    m_boxEffects->StoreEffect(settings.GetBoxEffects());
    m_textEffects->StoreEffect(settings.GetTextEffects());
    return settings;
}

// Fills a draw record from the current controls at the scale of the preview. Returns false if
// there is no host, no preview picture or no input size; callers must not use the record then.
bool CDialogBatchProcessTextOverlay::PreviewRecord(TextOverlayDrawParams& record) {
    if (!m_host) return false;
    CDIBPtr preview;
    m_host->GetDisplayImage(&preview, 0);
    const SIZE input = InputSize();
    if (preview.IsNull() || input.cx <= 0 || input.cy <= 0) return false;
    DirEntryRefCountPtr item;
    const CBrowserOptions* options = nullptr;
    if (IBatchProcessHostCB* host = GetBatchHost()) {
        host->GetPreviewItem(item);
        options = host->GetBrowserOptions();
    }
    // Laid out as the run lays out the file, then scaled to the preview picture.
    CBatchFilterTextOverlay::FillDrawParams(ShownSettings(), record, input.cx, input.cy, preview->GetWidth(),
                                            preview->GetHeight(), item, options);
    return true;
}

// Takes note of where the box is now drawn, narrows the range of the side values and schedules the
// update. Without a preview the box and the ranges stay as they were, but the update is scheduled
// all the same.
void CDialogBatchProcessTextOverlay::LayOutBox() {
    TextOverlayDrawParams record;
    if (PreviewRecord(record)) {
        // This rectangle is in preview pixels, not input pixels. ChooseSideKind relies on that
        // when it scales an edge up to the input.
        m_textBox = record.box.rcBox;
        // Each value may range between the image's edge and the opposite side, in its own kind.
        const SIZE input = InputSize();
        const TextBoxSides sides = GetSides();
        // All four edges are worked out before any range is set, because setting a range may
        // itself change a control's value and so move the edge its opposite side is measured
        // against.
        std::array<int, 4> edge{};
        for (int side = 0; side < 4; ++side)
            edge[size_t(side)] = EdgeInPixels(side, sides.kind[size_t(side)], sides.value[size_t(side)], input);
        // In the order of the Side values, as positions from the left or top. With an input 4000
        // wide and the right side 500 pixels from the right, the right edge is at 3500, so the
        // left side may lie between 0 and 3500.
        const std::array<std::pair<int, int>, 4> bounds{{{0, edge[kRight]},
                                                          {edge[kLeft], int(input.cx)},
                                                          {0, edge[kBottom]},
                                                          {edge[kTop], int(input.cy)}}};
        for (int side = 0; side < 4; ++side) {
            const int kind = sides.kind[size_t(side)];
            if (kind == kLocationAutomatic) continue;
            const int from = IsHorizontal(side) ? kPixelsFromLeft : kPixelsFromTop;
            int low = ConvertSideValue(bounds[size_t(side)].first, from, kind, input.cx, input.cy);
            int high = ConvertSideValue(bounds[size_t(side)].second, from, kind, input.cx, input.cy);
            // Kinds counted from the right or bottom turn the order round: positions 0 and 4000
            // become 4000 and 0 pixels from the right, while SetRange needs the smaller number
            // first.
            if (low > high) std::swap(low, high);
            m_sideValue[size_t(side)]->SetRange(low, high);
        }
    }
    ScheduleUpdate();
}

void CDialogBatchProcessTextOverlay::ClampSideValues() {
    // A value typed outside its range goes to the nearer bound.
    for (wxSpinCtrl* value : m_sideValue) {
        // Reads the text itself, since the control's value may differ from what was typed. Text
        // without a leading number counts as 0 and is then clamped like any other: with a range of
        // 10 to 200, both an empty field and 5 become 10.
        const long typed = wxAtol(value->GetTextValue());
        const int clamped = int(std::clamp<long>(typed, value->GetMin(), value->GetMax()));
        if (clamped != typed || value->GetValue() != clamped) value->SetValue(clamped);
    }
    if (ready) LayOutBox();
}

void CDialogBatchProcessTextOverlay::SetText(const wxString& text) {
    m_text->SetValue(text);  // the edit's change runs the layout
}

// Changes the unit of the font size and converts the slider's number along with it. Choosing the
// unit already shown does nothing, so a number is never converted twice.
void CDialogBatchProcessTextOverlay::ChooseSizeType(int type) {
    if (type != kFontSizeRelative && type != kFontSizePixels) return;
    SelectComboByData(m_sizeType, type);
    if (type == m_sizeTypeShown) return;
    const SIZE input = InputSize();
    // The drawn size stays: the value is converted against the input's diagonal.
    if (input.cx > 0 && input.cy > 0)
        m_size->SetValue(type == kFontSizePixels ? RelativeFontToPixels(m_size->GetValue(), input.cx, input.cy)
                                                 : PixelFontToRelative(m_size->GetValue(), input.cx, input.cy));
    // The unit changes even when the input size is unknown; the number then stays as it was and is
    // read in the new unit.
    m_sizeTypeShown = type;
    LayOutBox();
}

// Makes the nine toggle buttons act as one group. Setting every button also presses the chosen one
// again if the click has just released it, so one stays down.
void CDialogBatchProcessTextOverlay::ChooseAlignment(int alignment) {
    for (size_t i = 0; i < m_alignment.size(); ++i) m_alignment[i]->SetValue(kFirstAlignmentValue + int(i) == alignment);
    ScheduleUpdate();
}

// Switches how a side is measured and, when a preview exists, picks the number that keeps the edge
// in place. For an automatic side the old number is left in its hidden control.
void CDialogBatchProcessTextOverlay::ChooseSideKind(int side, int kind) {
    if (side < 0 || side > 3) return;
    wxChoice* list = m_sideKind[size_t(side)];
    const TextBoxSides before = GetSides();
    SelectComboByData(list, kind);
    CDIBPtr preview;
    if (m_host) m_host->GetDisplayImage(&preview, 0);
    const SIZE input = InputSize();
    if (kind != kLocationAutomatic && !preview.IsNull() && input.cx > 0 && input.cy > 0) {
        // The side stays where the box's edge is drawn now.
        const LONG edges[] = {m_textBox.left, m_textBox.right, m_textBox.top, m_textBox.bottom};
        const bool horizontal = IsHorizontal(side);
        // Scales the drawn edge from the preview to the input: an edge at 200 in a preview 800
        // wide lies at 1000 in an input 4000 wide. Only then is it converted to the chosen kind.
        const int inPixels = MulDiv(edges[side], horizontal ? input.cx : input.cy,
                                    horizontal ? preview->GetWidth() : preview->GetHeight());
        wxSpinCtrl* value = m_sideValue[size_t(side)];
        // The range still belongs to the old kind and could cut the new value short. LayOutBox
        // sets the proper one at the end.
        value->SetRange(-kSpinLimit, kSpinLimit);
        value->SetValue(ConvertSideValue(inPixels, horizontal ? kPixelsFromLeft : kPixelsFromTop, kind, input.cx,
                                         input.cy));
    } else if (kind != kLocationAutomatic && before.kind[size_t(side)] != kLocationAutomatic) {
        m_sideValue[size_t(side)]->SetValue(ConvertSideValue(before.value[size_t(side)], before.kind[size_t(side)],
                                                             kind, input.cx, input.cy));
    }
    UpdateSideVisibility();
    LayOutBox();
}

// The flag is off during the fill, and the layout is run once more after it is on again, because
// only then does it ask for a new preview.
void CDialogBatchProcessTextOverlay::ResetControls() {
    ready = 0;
    ShowSettings(CBatchTextOverlayText());
    ready = 1;
    LayOutBox();
}

// Starting a timer that is already running restarts it, so a burst of changes ends in one push and
// one preview. While the tool is being written, requests are dropped, which breaks the loop from
// the tool back to the tab. During a fill only the tool is refreshed.
void CDialogBatchProcessTextOverlay::ScheduleUpdate() {
    if (m_pushing) return;
    m_toolTimer.StartOnce(1);
    if (ready) m_previewTimer.StartOnce(1);
}

void CDialogBatchProcessTextOverlay::OnTimer(wxTimerEvent& event) {
    if (event.GetId() == kToolTimer) {
        m_toolTimer.Stop();
        PushToTool();
        return;
    }
    m_previewTimer.Stop();
    if (!m_pushing && ready && m_host) m_host->UpdatePreview(0);
}

// Builds the record when the timer fires rather than when the change was made, so it has the
// latest state of all controls. Nothing happens when the current tool isn't the text tool or no
// record can be made.
void CDialogBatchProcessTextOverlay::PushToTool() {
    auto* tool = dynamic_cast<CBatchTextTool*>(GetTool());
    if (!tool) return;
    auto record = std::make_unique<TextOverlayDrawParams>();
    if (!PreviewRecord(*record)) return;
    m_pushing = true;
    // The tool takes over the record. The flag is up around this call so that any change it causes
    // in the tab doesn't schedule another push.
    tool->SetTextOverlay(std::move(record));
    m_pushing = false;
}

// Called by the tool this tab is attached to. The drag gives the box before and after in preview
// coordinates, and SidesAfterDrag turns the difference into new side settings for the input size.
void CDialogBatchProcessTextOverlay::Update(int code, void* data) {
    // Only a finished drag of the box, and never while the tab fills its controls.
    if (code != CBatchTextTool::kDragEvent || !data || !ready || !m_host) return;
    const auto& drag = *static_cast<const TextToolDrag*>(data);
    CDIBPtr preview;
    m_host->GetDisplayImage(&preview, 0);
    const SIZE input = InputSize();
    if (preview.IsNull() || input.cx <= 0 || input.cy <= 0) return;
    const TextBoxSides sides = SidesAfterDrag(GetSides(), drag.after, drag.before, preview->GetWidth(),
                                              preview->GetHeight(), input.cx, input.cy);
    // The ranges still fit the box as it was before the drag and could clip the new numbers. They
    // are opened up first, and the layout at the end narrows them again.
    for (wxSpinCtrl* value : m_sideValue) value->SetRange(-kSpinLimit, kSpinLimit);
    ShowSides(sides);
    test_events::Event("batch text dragged")
        .Add("left", sides.kind[kLeft])
        .Add("right", sides.kind[kRight])
        .Add("top", sides.kind[kTop])
        .Add("bottom", sides.kind[kBottom]);
    LayOutBox();
}

// Shows an operation in the controls; an operation of another type is ignored. The flag ready is 0
// for the whole fill, so loading doesn't ask for a preview by itself.
void CDialogBatchProcessTextOverlay::LoadFromOperation(CBatchProOperation* operation, int initial) {
    auto* overlay = dynamic_cast<CBatchTextOverlay*>(operation);
    if (!overlay) return;
    ready = 0;
    // The full copy is the base for ShownSettings, which lays the values of the controls over it.
    m_settings = *overlay;
    // Tab 1 the text, 2 the box's effects, any other the text's effects.
    const int tab = overlay->GetCurrentTab();
    m_pages->ChangeSelection(tab == 1 ? 0 : tab == 2 ? 1 : 2);
    ShowSettings(overlay->GetText());
    m_boxEffects->LoadEffect(overlay->GetBoxEffects());
    m_textEffects->LoadEffect(overlay->GetTextEffects());
    if (!initial && GetTool() && !m_pushing) m_toolTimer.StartOnce(1);
    ready = 1;
}

// The base class always gets its turn, but the controls are written only when ready is set, so a
// half-filled tab cannot overwrite the operation. Afterwards m_settings is brought in line with
// what was stored.
void CDialogBatchProcessTextOverlay::StoreToOperation(CBatchProOperation* operation) {
    CTabFilterPageEx::StoreToOperation(operation);
    auto* overlay = dynamic_cast<CBatchTextOverlay*>(operation);
    if (!overlay || !ready) return;
    FillText(overlay->GetText());
    m_boxEffects->StoreEffect(overlay->GetBoxEffects());
    m_textEffects->StoreEffect(overlay->GetTextEffects());
    // Stored counting from 1, the reverse of the mapping in LoadFromOperation: page 0 is stored as
    // 1, page 1 as 2 and page 2 as 3.
    overlay->SetCurrentTab(m_pages->GetSelection() + 1);
    m_settings = *overlay;
    const CBatchTextOverlayText& text = overlay->GetText();
    test_events::Event("batch text stored")
        .Add("text", wxString(text.GetText()).utf8_string())
        .Add("size", text.GetFont().GetSize())
        .Add("sizeType", text.GetFont().GetSizeType())
        .Add("left", text.GetLeftOffsetType())
        .Add("right", text.GetRightOffsetType())
        .Add("top", text.GetTopOffsetType())
        .Add("bottom", text.GetBottomOffsetType());
}

// Has the host create the text tool, attaches this tab as its observer so that drags reach Update,
// and pushes the record at once instead of waiting for a timer. Without a host nothing happens.
void CDialogBatchProcessTextOverlay::OnActivate() {
    if (!m_host) return;
    m_host->CreateTool(CBatchTextTool::kId, nullptr);
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        tool->Attach(this);
        m_tool = tool;
    }
    PushToTool();
}

// The base class runs while m_tool is still set, and the pointer is dropped afterwards. The tool
// isn't deleted here.
void CDialogBatchProcessTextOverlay::OnDeactivate() {
    CTabFilterPageEx::OnDeactivate();
    m_tool = nullptr;
}

// With no tool at hand this amounts to a first activation, which creates one and attaches to it.
void CDialogBatchProcessTextOverlay::RefreshViewTool() {
    if (!GetTool()) return OnActivate();
    // The preview set the tool on its new picture; the record follows at the preview's scale.
    LayOutBox();
}

// Registers a factory under the class name, which is the key the page is looked up by, so the
// string has to match the name used by callers. Each call of the factory makes a new tab and hands
// over its ownership.
void RegisterBatchTextOverlayTab() {
    RegisterFilterPage("CDialogBatchProcessTextOverlay", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CDialogBatchProcessTextOverlay>();
    });
}
