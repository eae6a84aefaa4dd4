/*
 * Shows a scrolling list of label and value rows, folds it at its headers and edits values in
 * place. Mouse and key handlers turn a position or key into a row index, which SelectItem,
 * ToggleHeader or BeginEdit then acts on. BeginEdit puts an editor over the selected value;
 * EVT_PROPERTY_EDIT_DONE leads to OnEditDone, which builds a metadata value and writes it to the
 * current file. Painting and hit testing share the row rectangles that LayoutRows leaves in the
 * items, so rows must be laid out again after a change. Label width and header states are loaded
 * from and saved to the frame's options.
 */
#include "PropertiesUI/PropertyList.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/time.h>

#include <wx/msgdlg.h>

#include "Browser/FolderChangeWatcher.h"
#include "Browser/IBrowser.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/MetadataHandler.h"
#include "Foundation/NumberFormat.h"
#include "Properties/IptcSeparatorConflict.h"
#include "Properties/PropertyEditing.h"
#include "PropertiesUI/IptcSeperatorConflictDlg.h"
#include "PropertiesUI/MultiValuePickers.h"
#include "PropertiesUI/PropertyEditors.h"
#include "Win/WinTime.h"
#include "ChromeUI/UiDrawing.h"
#include "Controls/menus/MenuTemplate.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Options/Options.h"

namespace lumvue {

namespace {

// RECT's right and bottom lie just outside the area, so plain differences give the size: left 10
// and right 110 make a width of 100.
wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The rows' drawing on a toolkit device context.
class DcCanvas : public IPropertyCanvas {
public:
    DcCanvas(wxDC& dc, const wxFont& font, const wxFont& bold) : m_dc(dc), m_font(font), m_bold(bold) {}

    // The chosen font stays selected in the device context, which is why DrawText sets its own
    // font each time.
    int MeasureText(const std::wstring& text, bool bold) override {
        m_dc.SetFont(bold ? m_bold : m_font);
        return m_dc.GetTextExtent(text).x;
    }
    void FillRect(const RECT& rect, COLORREF colour) override { FillRectSolid(m_dc, ToWx(rect), colour); }
    void Rectangle(const RECT& rect, COLORREF pen, COLORREF brush) override {
        m_dc.SetPen(wxPen(UiColour(pen)));
        m_dc.SetBrush(wxBrush(UiColour(brush)));
        m_dc.DrawRectangle(ToWx(rect));
    }
    void Line(int x1, int y1, int x2, int y2, COLORREF colour) override {
        // wxDC::DrawLine leaves out the end point, so a line from x 0 to x 10 covers pixels 0 to
        // 9.
        m_dc.SetPen(wxPen(UiColour(colour)));
        m_dc.DrawLine(x1, y1, x2, y2);
    }
    // A dotted frame in the colour of the text it surrounds.
    void FocusRect(const RECT& rect) override {
        // The text colour is whatever DrawText set last, so the frame has to be drawn after the
        // text it belongs to.
        m_dc.SetPen(wxPen(m_dc.GetTextForeground(), 1, wxPENSTYLE_DOT));
        m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
        m_dc.DrawRectangle(ToWx(rect));
    }
    void DrawText(const std::wstring& text, const RECT& rect, PropertyTextStyle style, bool bold,
                  COLORREF colour) override {
        const wxRect cell = ToWx(rect);
        // An empty cell can come from a very narrow list; leaving here also keeps zero sizes away
        // from the clipper and the ellipsis code.
        if (cell.width <= 0 || cell.height <= 0 || text.empty()) return;
        m_dc.SetFont(bold ? m_bold : m_font);
        m_dc.SetTextForeground(UiColour(colour));
        // The clip region lasts until the function returns, on both the wrapped and the
        // single-line path.
        wxDCClipper clip(m_dc, cell);
        // Read after SetFont, because the height is that of the font selected at this moment.
        const int lineHeight = m_dc.GetCharHeight();
        if (style == PropertyTextStyle::kWrapped) {
            // Only whole lines count, but at least one: a 40 pixel cell with 15 pixel lines takes
            // 2, and a 10 pixel cell still takes 1, which the clipper cuts.
            const std::vector<wxString> lines = Wrap(text, cell.width, std::max(1, cell.height / lineHeight));
            for (size_t i = 0; i < lines.size(); ++i) m_dc.DrawText(lines[i], cell.x, cell.y + int(i) * lineHeight);
            return;
        }
        wxString line(text);
        // A line break left in the text would make wxDC draw several lines, so each break
        // character turns into a space.
        line.Replace("\r", " ");
        line.Replace("\n", " ");
        line = wxControl::Ellipsize(line, m_dc, wxELLIPSIZE_END, cell.width);
        int y = cell.y;
        // GetBottom() is the last pixel inside the cell, hence the + 1. With y 20, height 18 and a
        // 15 pixel line, the text starts at 38 - 15 = 23; centred, it would start at 20 + 3 / 2 =
        // 21.
        if (style == PropertyTextStyle::kSingleLineBottom) y = cell.GetBottom() + 1 - lineHeight;
        if (style == PropertyTextStyle::kSingleLineCentred) y = cell.y + (cell.height - lineHeight) / 2;
        m_dc.DrawText(line, cell.x, y);
    }

private:
    // Lines broken at spaces (and at line breaks), at most `maxLines`; the last one that does
    // not hold the rest ends in "...". A word wider than the cell is cut.
    std::vector<wxString> Wrap(const std::wstring& text, int width, int maxLines) {
        std::vector<wxString> lines;
        wxString current;
        size_t i = 0;
        bool more = false;
        while (i < text.size()) {
            // A carriage return followed by a line feed counts as one break. When the break fills
            // the last allowed line the loop stops with i already past it, so the test after the
            // loop can tell whether text remains.
            if (text[i] == L'\r' || text[i] == L'\n') {
                lines.push_back(current);
                current.clear();
                if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
                ++i;
                if (int(lines.size()) == maxLines) break;
                continue;
            }
            // A word takes its trailing spaces with it, so joining words keeps the original
            // spacing; the width test strips them because spaces at a line's end need no room.
            size_t end = i;
            while (end < text.size() && text[end] != L' ' && text[end] != L'\r' && text[end] != L'\n') ++end;
            while (end < text.size() && text[end] == L' ') ++end;
            const wxString word(text.substr(i, end - i));
            const wxString joined = current + word;
            // The test for a non-empty current line lets an overlong word have a line of its own
            // instead of looping or leaving a blank line; the final Ellipsize then cuts it.
            if (!current.empty() && m_dc.GetTextExtent(joined.Strip(wxString::trailing)).x > width) {
                lines.push_back(current);
                // The word that did not fit opens the next line. If no next line is allowed it is
                // dropped, and `more` records that.
                current = word;
                if (int(lines.size()) == maxLines) {
                    more = true;
                    break;
                }
            } else {
                current = joined;
            }
            i = end;
        }
        // Below the limit the loop has used up the text and only the last line is still to be
        // stored. At the limit, leftover text means a cut: "a\nb" with one line gives "a" and the
        // ellipsis, while "a\n" gives plain "a".
        if (int(lines.size()) < maxLines) {
            if (!current.empty()) lines.push_back(current);
        } else if (i < text.size() || !current.empty()) {
            more = true;
        }
        if (more && !lines.empty()) lines.back() = lines.back().Strip(wxString::trailing) + L" \x2026";
        // Runs after the ellipsis was added, since that addition can itself push the last line
        // past the cell's width.
        for (wxString& line : lines) line = wxControl::Ellipsize(line.Strip(wxString::trailing), m_dc, wxELLIPSIZE_END, width);
        return lines;
    }

    // The canvas keeps references only: the device context and both fonts must outlive it.
    wxDC& m_dc;
    const wxFont& m_font;
    const wxFont& m_bold;
};

// Measures text outside a paint event with the same canvas that draws it, so measured and drawn
// widths come from the same fonts.
class ScreenMeasure : public IPropertyTextMeasure {
public:
    ScreenMeasure(wxWindow* window, const wxFont& font, const wxFont& bold) : m_dc(window), m_canvas(m_dc, font, bold) {}
    int MeasureText(const std::wstring& text, bool bold) override { return m_canvas.MeasureText(text, bold); }

private:
    // Must stay declared before m_canvas: members are built in declaration order, and the canvas
    // takes a reference to this device context.
    wxClientDC m_dc;
    DcCanvas m_canvas;
};

bool HasLabelWidth(int group) {
    return group == CPropertiesOptions::kExif || group == CPropertiesOptions::kIptc || group == CPropertiesOptions::kCustom;
}

// How many header states the options hold for a group. Zero means the group stores none, and both
// loading and saving then return early.
int SavedStateCount(int group) {
    return group == CPropertiesOptions::kExif   ? CPropertiesOptions::kExifGroups
           : group == CPropertiesOptions::kIptc ? CPropertiesOptions::kIptcGroups
                                                : 0;
}

// Gives an empty pointer when there is no frame or no options object. Callers therefore lock the
// result and test Get() before they use it.
OptionsPtr<CPropertiesOptions> PropertiesOptionsOf(IBrowser* frame) {
    COptions* options = frame ? frame->GetOptions() : nullptr;
    return options ? options->GetPropertiesOptions() : OptionsPtr<CPropertiesOptions>();
}

}  // namespace

// Only reads settings; windows, fonts and measuring wait for Create. Without a frame the list
// works on its own, with no stored width or header states.
CPropertyList::CPropertyList(bool custom, IBrowser* frame, bool summary, int group,
                             const std::vector<int32_t>* listButtonFields, bool multiValueEditor)
    : m_ownedItems(std::make_unique<CPropertyItemArray>()),
      m_frame(frame),
      m_summary(summary),
      m_group(group),
      m_multiValueEditor(multiValueEditor),
      m_custom(custom) {
    m_items = m_ownedItems.get();
    if (listButtonFields) m_listButtonFields = *listButtonFields;
    if (!m_frame) return;
    ReloadHeaderStates();
    const OptionsPtr<CPropertiesOptions> options = PropertiesOptionsOf(m_frame);
    auto lock = options.Lock();
    if (!lock.Get()) return;
    if (m_summary)
        m_labelWidth = lock->GetSummaryLabelWidth(m_group);
    else if (HasLabelWidth(m_group))
        m_labelWidth = lock->GetLabelWidth(m_group);
    // A stored width of 0 means none was saved, so the list measures its labels instead. A
    // positive one is kept as it is and not measured again.
    m_widthFixed = m_labelWidth > 0;
}

CPropertyList::~CPropertyList() {
    // Only a dragged or loaded width is worth storing; a measured one is worked out afresh next
    // time. The frame is used here, so it has to outlive the list.
    if (m_widthFixed && m_frame) {
        const OptionsPtr<CPropertiesOptions> options = PropertiesOptionsOf(m_frame);
        auto lock = options.Lock();
        if (lock.Get()) {
            if (m_summary && m_group == CPropertiesOptions::kExif)
                lock->SetSummaryLabelWidth(m_group, m_labelWidth);
            else if (!m_summary && HasLabelWidth(m_group))
                lock->SetLabelWidth(m_group, m_labelWidth);
        }
    }
}

bool CPropertyList::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    // wxWANTS_CHARS brings Enter and the arrow keys to OnKeyDown instead of letting a dialog use
    // them for navigation.
    if (!wxVScrolledWindow::Create(parent, id, pos, size, wxBORDER_THEME | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE))
        return false;
    // Turns off the toolkit's own background erase, which would flicker; in return PaintDocument
    // has to fill every pixel of the client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_boldFont = m_font.Bold();
    {
        wxClientDC dc(this);
        dc.SetFont(m_boldFont);
        // The bold font sets the height because rows may use either font. A character height of 16
        // gives rows of 19 pixels.
        m_rowHeight = dc.GetCharHeight() + 3;
    }
    // The widest label is remembered so that OnSize can work out a new width without measuring the
    // labels again.
    if (!m_widthFixed) {
        ScreenMeasure measure(this, m_font, m_boldFont);
        m_widestLabel = MeasureLabels(*m_items, measure);
        m_labelWidth = MeasuredLabelWidth(m_widestLabel, GetClientSize().x);
    }
    // Button ids run upwards from kFirstListButtonID in the order of m_buttons, which lets the
    // button handler get the index back by subtraction.
    for (size_t i = 0; i < std::min<size_t>(kMaxListButtons, m_listButtonFields.size()); ++i) {
        auto* button = new CListButton;
        button->Create(this, kFirstListButtonID + int(i), "...", wxDefaultPosition, wxSize(kListButtonWidth, m_rowHeight));
        button->SetFont(m_font);
        // Stays hidden until PlaceListButtons finds an editable, visible row for its field.
        button->Hide();
        button->m_fieldIndex = m_listButtonFields[i];
        m_buttons.push_back(button);
    }
    m_edit = new CPropertyEdit;
    m_edit->Create(this);
    m_edit->SetFont(m_font);
    m_combo = new CPropertyComboBox;
    m_combo->Create(this);
    if (m_multiValueEditor) {
        m_multiEdit = new CPropertyMultiValueEditCtrl;
        m_multiEdit->Create(this);
        m_multiEdit->SetFont(m_font);
    }
    // The editors report through this one event; a non-zero integer means the edit is to be
    // committed.
    Bind(EVT_PROPERTY_EDIT_DONE, [this](wxCommandEvent& event) { OnEditDone(event.GetInt() != 0); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        // Button events also travel up from other child windows. An id outside the list's own
        // range finds no button and is passed on.
        const int index = event.GetId() - kFirstListButtonID;
        if (CListButton* button = GetListButton(index))
            OpenValuePicker(button->m_fieldIndex);
        else
            event.Skip();
    });
    for (const wxEventType type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                                   wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                                   wxEVT_SCROLLWIN_THUMBTRACK})
        Bind(wxEventTypeTag<wxScrollWinEvent>(type), [this](wxScrollWinEvent& event) {
            // The edit ends before Skip() lets the base class scroll, while the editor still lies
            // over its own row.
            EndEdit();
            event.Skip();
        });
    m_totalLines = CountLines(*m_items);
    UpdateScrollBar();
    ApplyButtonColors();

    // Bound last, so that no paint, size or input handler runs before the fonts, row height,
    // buttons and editors exist.
    Bind(wxEVT_PAINT, &CPropertyList::OnPaint, this);
    Bind(wxEVT_SIZE, &CPropertyList::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CPropertyList::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CPropertyList::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CPropertyList::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CPropertyList::OnRightDown, this);
    Bind(wxEVT_MOTION, &CPropertyList::OnMotion, this);
    Bind(wxEVT_CONTEXT_MENU, &CPropertyList::OnContextMenu, this);
    Bind(wxEVT_KEY_DOWN, &CPropertyList::OnKeyDown, this);
    Bind(wxEVT_MOUSEWHEEL, &CPropertyList::OnWheel, this);
    // The system can take the capture away without a button release. Clearing the flag keeps
    // OnMotion from moving the splitter with no button held.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragging = false; });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        ApplyButtonColors();
        Repaint();
        e.Skip();
    });
    return true;
}

// To be called after the rows themselves have changed; it brings everything derived from them up
// to date, unlike the base class's plain redraw of the same name.
void CPropertyList::Refresh() {
    // Goes first, because the number of lines and the layout below depend on which headers are
    // collapsed.
    ApplyHeaderStates(*m_items, m_groupStates);
    // Measuring needs a real window. Before Create there is none, and Create does this step
    // itself.
    if (!m_widthFixed && GetHandle()) {
        ScreenMeasure measure(this, m_font, m_boldFont);
        m_widestLabel = MeasureLabels(*m_items, measure);
        m_labelWidth = MeasuredLabelWidth(m_widestLabel, GetClientSize().x);
    }
    m_totalLines = CountLines(*m_items);
    UpdateScrollBar();
    HideUnusedListButtons();
    Relayout();
    Repaint();
}

// Runs the layout for its effect on the items alone, hence the empty callback. Hit tests and
// editor placement then find the new rectangles without waiting for a paint.
void CPropertyList::Relayout() {
    LayoutRows(*m_items, GetClientSize().x, m_rowHeight, m_labelWidth, [](const RowPlacement&) {});
}

void CPropertyList::ReloadHeaderStates() {
    m_groupStates.clear();
    const int count = SavedStateCount(m_group);
    if (!m_frame || count == 0) return;
    GroupStateTable table;
    table.m_owner = 1;  // the options hand out copies made for the table
    {
        // The lock is held only while the states are copied into the table; the loop below works
        // on the copies.
        const OptionsPtr<CPropertiesOptions> options = PropertiesOptionsOf(m_frame);
        auto lock = options.Lock();
        if (!lock.Get()) return;
        lock->GetGroupStates(table, m_group);
    }
    // Bounded by both counts, so a table longer than the group's known number of headers is cut
    // off there.
    for (int i = 0; i < table.GetCount() && i < count; ++i)
        m_groupStates.push_back({table.GetAt(i)->id, table.GetAt(i)->state});
}

// Writes the whole state list of the group, not just the header that changed. The entries are
// allocated for this table alone, which is why it is marked as their owner.
void CPropertyList::SaveGroupStates() {
    if (!m_frame || SavedStateCount(m_group) == 0) return;
    GroupStateTable table;
    table.m_owner = 1;
    for (const GroupState& state : m_groupStates) table.Add(new MetadataGroupPropertyState{state.groupID, state.collapsed});
    const OptionsPtr<CPropertiesOptions> options = PropertiesOptionsOf(m_frame);
    auto lock = options.Lock();
    if (lock.Get()) lock->SetGroupStates(table, m_group);
}

void CPropertyList::UpdateScrollBar() {
    if (!GetHandle()) return;
    // The clamp comes before the cast: a count of -1 would otherwise turn into a huge unsigned row
    // count.
    SetRowCount(size_t(std::max(0, m_totalLines)));
}

// Returns false for null and for ordinary rows, so callers can pass the result of GetItem
// unchecked.
bool CPropertyList::ToggleHeader(CPropertyListItem* item) {
    if (!item || !item->IsHeader()) return false;
    item->ToggleCollapsed();
    // Takes the state from the item after the toggle, so the order of these three calls matters.
    StoreHeaderState(m_groupStates, *item);
    SaveGroupStates();
    if (m_custom && m_frame && m_frame->GetOptions()) {
        const OptionsPtr<CGenericOptions> generic = m_frame->GetOptions()->GetGenericOptions();
        auto lock = generic.Lock();
        if (CGenericOptions* options = lock.Get()) {
            // The copy shares the entries (it owns none): changing one changes the settings.
            CPropertyPaneInfoTable entries;
            options->GetPropertyPaneInfo(entries);
            for (int i = 0; i < entries.GetCount(); ++i) {
                CCustomPropertyData* entry = entries.GetAt(i);
                // Titles are compared without regard to case and the first match wins, so of two
                // titles with the same text only the first is updated.
                if (entry->isTitle && wxString(entry->title).IsSameAs(wxString(item->GetLabel()), false)) {
                    entry->isCollapsed = item->IsCollapsed() ? 1 : 0;
                    break;
                }
            }
        }
    }
    // Folding changes how many lines there are, so the scroll range comes first, then the
    // rectangles, then the redraw.
    m_totalLines = CountLines(*m_items);
    UpdateScrollBar();
    Relayout();
    Repaint();
    return true;
}

// An index without a row leaves the selection unchanged. It scrolls only as far as needed to bring
// the row into view.
void CPropertyList::SelectItem(int index) {
    CPropertyListItem* item = m_items->GetItem(index);
    if (!item) return;
    m_items->SelectOnly(index);
    // The selection is held twice, as this index and as a flag in the item. SelectedRow trusts the
    // index only if the flag agrees, so an index left over from earlier rows does not select a new
    // one.
    m_selected = index;
    const int line = ScrollToShow(*item, GetScrollLine(), GetLinePitch(), GetClientSize().y);
    if (line != GetScrollLine()) ScrollToRow(size_t(line));
    Repaint();
}

bool CPropertyList::OnMouseWheel(int delta) {
    EndEdit();
    int line = GetScrollLine();
    if (delta > 0) line -= 2;
    if (delta < 0) line += 2;
    ScrollToRow(size_t(std::max(0, line)));
    Repaint();
    return true;
}

void CPropertyList::CopySelectedValue() {
    if (const CPropertyListItem* item = m_items->GetItem(m_selected); item && item->IsSelected())
        CopyTextToClipboard(item->GetValueText().c_str());
}

void CPropertyList::CopyAllProperties() {
    // An empty list leaves the clipboard as it was instead of clearing it.
    if (m_items->GetCount() == 0) return;
    CopyTextToClipboard(FormatCopyAll(*m_items).c_str());
}

void CPropertyList::ApplyButtonColors() {
    // The text editors take the colours of the editable value cells they cover.
    for (wxWindow* editor : std::initializer_list<wxWindow*>{m_edit, m_multiEdit}) {
        // m_multiEdit is null in a list made without the multi-value editor.
        if (!editor) continue;
        editor->SetBackgroundColour(UiColour(GetUiPropertyValueBackColor()));
        editor->SetForegroundColour(UiColour(GetUiPropertyTextColor()));
    }
    for (CListButton* button : m_buttons)
        button->SetColorScheme(GetUiPropertyBackColor(), GetUiPropertyEditTextColor(), GetUiPropertyEditBorderColor(),
                               GetUiPaneHotColor(), true);
}

// Needs current row rectangles, so OnPaint calls it after the rows have been laid out for the same
// scroll offset.
void CPropertyList::PlaceListButtons(int scrollOffset) {
    for (CListButton* button : m_buttons) {
        const CPropertyListItem* row = nullptr;
        for (int i = 0; i < m_items->GetCount() && !row; ++i)
            if (m_items->GetItem(i)->GetFieldIndex() == button->m_fieldIndex) row = m_items->GetItem(i);
        // A button whose field has no row is left alone here; HideUnusedListButtons takes care of
        // it when the rows change.
        if (!row) continue;
        if (row->IsEditable() && !row->IsHidden()) {
            const RECT cell = row->GetValueRect(scrollOffset);
            const wxRect place(cell.right, cell.top, kListButtonWidth, cell.bottom - cell.top);
            // Runs during painting, so the button is moved only if its place differs; a needless
            // resize could ask for yet another paint.
            if (button->GetRect() != place) button->SetSize(place);
            if (!button->IsShown()) button->Show();
            // GetRight() and GetBottom() are the last pixels inside, while RECT wants the first
            // ones outside: x 200 with width 18 gives 217 and is stored as 218.
            button->m_rect = RECT{place.x, place.y, place.GetRight() + 1, place.GetBottom() + 1};
            button->m_shown = 1;
        } else {
            if (button->IsShown()) button->Hide();
            button->m_shown = 0;
        }
    }
}

void CPropertyList::HideUnusedListButtons() {
    for (CListButton* button : m_buttons) {
        bool used = false;
        for (int i = 0; i < m_items->GetCount() && !used; ++i)
            used = m_items->GetItem(i)->GetFieldIndex() == button->m_fieldIndex;
        if (used) continue;
        button->Hide();
        button->m_shown = 0;
    }
}

// Draws the band of the document from `top` to `top + height`. All coordinates below are document
// coordinates, with the first row near 0 whatever the scroll position.
void CPropertyList::PaintDocument(wxDC& dc, int top, int height, int width) {
    DcCanvas canvas(dc, m_font, m_boldFont);
    const wxPoint origin = dc.GetDeviceOrigin();
    // Shifts the origin up by the scroll offset, so that document line y = 300 lands on pixel 0
    // when `top` is 300.
    dc.SetDeviceOrigin(origin.x, origin.y - top);
    FillRectSolid(dc, wxRect(0, top, width, height), GetUiPropertyBackColor());
    FillRectSolid(dc, wxRect(m_labelWidth + kSplitterOffset, top, 1, height),
                  m_dragging ? GetUiTreeSelectionColor() : GetUiPropertyInactiveColor());
    int below = 0;
    LayoutRows(*m_items, width, m_rowHeight, m_labelWidth, [&](const RowPlacement& row) {
        // Each row is followed by a one pixel separator at rect.bottom, so the row really ends one
        // pixel later. After the last row this holds the end of the document.
        below = row.rect.bottom + 1;
        // Only the lines inside the painted band are drawn; the others keep their layout.
        if (row.rect.bottom + 1 <= top || row.rect.top >= top + height) return;
        CPropertyListItem* item = m_items->GetItem(row.index);
        // A row that reports it drew nothing gets no separator either.
        if (!item->Draw(canvas, row.rect, m_labelWidth)) return;
        PaintOverRow(dc, *item, row.rect);
        FillRectSolid(dc, wxRect(0, row.rect.bottom, width, 1), GetUiPropertyInactiveColor());
    });
    // Clears what lies under the last row, including the splitter line drawn earlier. With top 0,
    // height 400 and rows ending at 250, it fills 250 to 400.
    if (below < top + height)
        FillRectSolid(dc, wxRect(0, std::max(below, top), width, top + height - std::max(below, top)),
                      GetUiPropertyBackColor());
    dc.SetDeviceOrigin(origin.x, origin.y);
}

void CPropertyList::OnPaint(wxPaintEvent&) {
    // Must be created even if nothing is drawn: on Windows it is what marks the window as painted,
    // and without it the paint events would keep coming.
    wxPaintDC paint(this);
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0) return;
    // A window that has become narrow can shrink the label column; the result is kept, so hit
    // tests use the same splitter position as the drawing.
    m_labelWidth = NarrowedLabelWidth(m_labelWidth, client.x);
    // The off-screen bitmap is reused between paints and made again only when the client size
    // changes.
    if (!m_buffer.IsOk() || m_buffer.GetSize() != client) m_buffer.Create(client, paint.GetDepth());
    {
        // The inner scope ends this context before the bitmap is drawn, since a bitmap should not
        // be used while still selected into a memory context.
        wxMemoryDC memory(m_buffer);
        PaintDocument(memory, ScrollOffset(), client.y, client.x);
    }
    paint.DrawBitmap(m_buffer, 0, 0);
    PlaceListButtons(ScrollOffset());
}

void CPropertyList::OnSize(wxSizeEvent& event) {
    // Only a real resize ends an edit: the toolkit also repeats the size it has.
    if (event.GetSize() != m_lastSize) EndEdit();
    m_lastSize = event.GetSize();
    // A measured width follows the list's width; a dragged or saved one stays.
    if (!m_widthFixed && m_widestLabel > 0) m_labelWidth = MeasuredLabelWidth(m_widestLabel, GetClientSize().x);
    // A collapsed or minimised window reports a zero size; the scroll range is left alone then.
    if (event.GetSize().x > 0 && event.GetSize().y > 0) UpdateScrollBar();
    event.Skip();
}

void CPropertyList::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    // The open editor commits before the click does anything else.
    EndEdit();
    SetFocus();
    const wxPoint at = event.GetPosition();
    // Tested before the rows, because the splitter runs across them and a press on it would
    // otherwise count as a hit on a label or value.
    if (IsOnSplitter(at.x, m_labelWidth)) {
        // With the capture, movement and the button release still arrive when the pointer leaves
        // the window.
        if (!HasCapture()) CaptureMouse();
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
        m_dragging = true;
        m_dragX = at.x;
        m_dragY = at.y;
        Repaint();
        return;
    }
    const ItemHit hit = ItemFromPoint(*m_items, at.x, at.y, ScrollOffset());
    if (hit.index < 0) return;
    if (hit.hit == kHitLabel || hit.hit == kHitValue) {
        // The first click on a row selects it and a later click on the selected row opens its
        // editor. BeginEdit itself refuses rows that cannot be edited.
        if (hit.index == m_selected && m_items->GetItem(hit.index)->IsSelected())
            BeginEdit();
        else
            SelectItem(hit.index);
    } else if (hit.hit == kHitHeader) {
        // The second press of a double click on the same header leaves it as the first left it.
        const wxLongLong now = wxGetLocalTimeMillis();
        int interval = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, this);
        // GetMetric gives a negative value where the platform does not know the setting; half a
        // second stands in for it.
        if (interval <= 0) interval = 500;
        // With an interval of 500 ms, presses at 1000 and 1300 toggle the header once. The reset
        // to -1 lets a third press toggle it again at once.
        if (hit.index == m_lastToggled && now - m_lastToggleTime <= interval) {
            m_lastToggled = -1;
            return;
        }
        ToggleHeader(m_items->GetItem(hit.index));
        m_lastToggled = hit.index;
        m_lastToggleTime = now;
    }
}

void CPropertyList::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (!m_dragging) return;
    SetCursor(wxCursor(wxCURSOR_ARROW));
    if (HasCapture()) ReleaseMouse();
    m_dragging = false;
    m_dragX = m_dragY = 0;
    // From here on the width is the user's choice: resizing no longer measures it, and the
    // destructor stores it.
    m_widthFixed = true;
    Repaint();
}

void CPropertyList::OnLeftDoubleClick(wxMouseEvent& event) {
    event.Skip();
    // The first click already toggled a header: the double click only selects it (and a label).
    const wxPoint at = event.GetPosition();
    const ItemHit hit = ItemFromPoint(*m_items, at.x, at.y, ScrollOffset());
    if (hit.index >= 0 && (hit.hit == kHitHeader || hit.hit == kHitLabel)) SelectItem(hit.index);
    m_lastToggled = -1;
}

void CPropertyList::OnRightDown(wxMouseEvent& event) {
    event.Skip();
    EndEdit();
    SetFocus();
    const ItemHit hit = ItemFromPoint(*m_items, event.GetX(), event.GetY(), ScrollOffset());
    // The context menu copies the selected value, so the row under the pointer is selected first.
    // A press on a header keeps the earlier selection.
    if (hit.hit == kHitLabel || hit.hit == kHitValue) SelectItem(hit.index);
}

void CPropertyList::OnMotion(wxMouseEvent& event) {
    event.Skip();
    const wxPoint at = event.GetPosition();
    if (m_dragging) {
        // While the pointer is outside the permitted range, m_dragX keeps its last value, so the
        // column picks up the whole difference once the pointer is back.
        if (!SplitterFollows(at.x, 0, GetClientSize().x)) return;
        // Moves by the difference since the last step: from m_dragX 140 to 150 a width of 120
        // becomes 130. The press need not have hit the splitter's exact centre.
        m_labelWidth += at.x - m_dragX;
        Repaint();
        // Paints at once, so the splitter keeps up with the pointer instead of waiting for the
        // queue of mouse events to empty.
        Update();
        m_dragX = at.x;
        m_dragY = at.y;
        return;
    }
    if (IsOnSplitter(at.x, m_labelWidth)) {
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
    } else if (ItemFromPoint(*m_items, at.x, at.y, ScrollOffset()).index >= 0) {
        SetCursor(wxCursor(wxCURSOR_ARROW));
    }
    const wxString tip = ToolTipAt(at);
    if (tip.empty())
        UnsetToolTip();
    else if (GetToolTipText() != tip)
        SetToolTip(tip);
}

// Gives the full text of the label or value under the point, but only if it does not fit its cell;
// an empty string means no tip.
wxString CPropertyList::ToolTipAt(const wxPoint& point) {
    const int offset = ScrollOffset();
    const ItemHit hit = ItemFromPoint(*m_items, point.x, point.y, offset);
    const CPropertyListItem* item = m_items->GetItem(hit.index);
    if (!item) return wxString();
    const auto inside = [&point](const RECT& r) {
        return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
    };
    std::wstring text;
    RECT cell{};
    if (const RECT label = item->GetLabelRect(offset); inside(label)) {
        text = item->GetLabel();
        cell = label;
    } else if (const RECT value = item->GetValueRect(offset); inside(value)) {
        text = item->GetValueText();
        cell = value;
    } else {
        return wxString();
    }
    ScreenMeasure measure(this, m_font, m_boldFont);
    // Editable rows are measured in bold, and 5 pixels are held back: in a 100 pixel cell, text
    // wider than 95 gets a tip.
    if (measure.MeasureText(text, item->IsEditable()) <= cell.right - cell.left - 5) return wxString();
    return wxString(text);
}

int CPropertyList::TrackContextMenu(wxMenu& menu, const wxPoint& point) {
    // Waits until the menu closes and returns the chosen id. A dismissed menu gives wxID_NONE,
    // which matches no command in OnContextMenu.
    return GetPopupMenuSelectionFromUser(menu, point);
}

void CPropertyList::OnContextMenu(wxContextMenuEvent& event) {
    wxPoint at = event.GetPosition();
    // A menu opened from the keyboard carries no position, so it appears at the list's top left
    // corner.
    at = at == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(at);
    wxMenu menu;
    bool filled = false;
    if (const auto stream = LoadMenuTemplate(GetDefaultResourceModule(), kContextMenu)) {
        bool inFirst = false;
        for (const MenuTemplateItem& item : *stream) {
            // The template is a flat list with nesting levels. Everything before the first
            // top-level popup is passed over, its direct entries are taken, and the next level 0
            // item ends it: levels 0, 1, 1, 0 give two commands.
            if (!inFirst) {
                inFirst = item.level == 0 && (item.flags & MF_POPUP);
                continue;
            }
            if (item.level == 0) break;
            // Nested popups and entries without a command, such as separators, are left out.
            if (item.level == 1 && !(item.flags & MF_POPUP) && item.command != 0) {
                menu.Append(int(item.command), wxString(item.text));
                filled = true;
            }
        }
    }
    // Without the language module (a list in a test of its own) the two commands keep their use.
    if (!filled) {
        menu.Append(kCopyValueCommand, "&Copy Value");
        menu.Append(kCopyAllCommand, "Copy &All");
    }
    switch (TrackContextMenu(menu, at)) {
    case kCopyValueCommand: CopySelectedValue(); break;
    case kCopyAllCommand: CopyAllProperties(); break;
    default: break;
    }
}

void CPropertyList::OnKeyDown(wxKeyEvent& event) {
    PropertyKey key;
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        BeginEdit();
        // The key that opened an editor is spent; otherwise it goes on (a dialog's default button).
        if (!GetOpenEditor()) event.Skip();
        return;
    case WXK_HOME: key = PropertyKey::kHome; break;
    case WXK_END: key = PropertyKey::kEnd; break;
    case WXK_UP: key = PropertyKey::kUp; break;
    case WXK_DOWN: key = PropertyKey::kDown; break;
    case WXK_LEFT: key = PropertyKey::kLeft; break;
    case WXK_RIGHT: key = PropertyKey::kRight; break;
    default: event.Skip(); return;
    }
    // The remembered index counts only if its row still carries the selection flag; otherwise the
    // key starts from no selection at all.
    const int selected = m_items->GetItem(m_selected) && m_items->GetItem(m_selected)->IsSelected() ? m_selected : -1;
    const KeyMove move = MoveForKey(*m_items, selected, key);
    // Toggling comes before selecting, so SelectItem scrolls by the layout that holds after the
    // fold.
    if (move.toggle >= 0) ToggleHeader(m_items->GetItem(move.toggle));
    if (move.select >= 0) SelectItem(move.select);
}

// The event is not skipped, so the base class does not scroll a second time for the same wheel
// step.
void CPropertyList::OnWheel(wxMouseEvent& event) { OnMouseWheel(event.GetWheelRotation()); }

// In-place editing.

namespace {

wxString Text(UINT id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

// The frame's side of a write: its watchers, its notices and the failure message.
class ListWriteBackFrame : public IWriteBackFrame {
public:
    // The frame pointer is used without a test, so it must not be null; OnEditDone returns before
    // this point when the list has no frame.
    ListWriteBackFrame(IBrowser* frame, const DirEntryRefCountPtr& file, std::function<void()> failed)
        : m_frame(frame), m_file(file), m_failed(std::move(failed)) {}
    void SuspendFolderWatch() override { m_frame->StopFolderWatchers(); }
    void ResumeFolderWatch() override { m_frame->StartFolderWatchers(); }
    void PostChangedPath(const std::wstring& path) override {
        wxWindow* window = m_frame->GetFrameWnd();
        if (!window) return;
        // The frame's watch notice, of the type its handler reads (the folder changed behind
        // the watch while it was suspended).
        auto* notice = new wxThreadEvent(wxEVT_THREAD, kFolderChangeMessage);
        notice->SetPayload(std::make_shared<FolderChangeNotice>(FolderChangeNotice{path, 0}));
        wxQueueEvent(window, notice);
    }
    void OnItemChanged() override {
        CDirRefTable items;
        items.Add(m_file);
        m_frame->OnDirEntriesChanged(items);
    }
    void ShowWriteFailure() override { m_failed(); }

private:
    IBrowser* m_frame;
    DirEntryRefCountPtr m_file;
    std::function<void()> m_failed;
};

SYSTEMTIME Now() {
    const wxDateTime now = wxDateTime::Now();
    SYSTEMTIME t{};
    t.wYear = WORD(now.GetYear());
    // wxDateTime counts months from 0 and SYSTEMTIME from 1, so March goes from 2 to 3.
    t.wMonth = WORD(now.GetMonth() + 1);
    t.wDay = WORD(now.GetDay());
    t.wHour = WORD(now.GetHour());
    t.wMinute = WORD(now.GetMinute());
    t.wSecond = WORD(now.GetSecond());
    return t;
}

}  // namespace

CDataManager* CPropertyList::GetDataManager() const { return m_frame ? m_frame->GetDataManager() : nullptr; }

CPropertyListItem* CPropertyList::SelectedRow() const {
    CPropertyListItem* row = m_items->GetItem(m_selected);
    return row && row->IsSelected() ? row : nullptr;
}

// Editors are hidden rather than destroyed between edits, so "open" means shown. Those this list
// has not created are null and passed over.
wxWindow* CPropertyList::GetOpenEditor() const {
    for (wxWindow* editor : std::initializer_list<wxWindow*>{m_edit, m_multiEdit, m_combo, m_date})
        if (editor && editor->IsShown()) return editor;
    return nullptr;
}

// Makes the editor reach slightly beyond the value cell: a cell from 120,40 to 300,58 gives x 115,
// y 39, width 185 and height 20, with the right edge still at 300.
wxRect CPropertyList::EditorPlace(const CPropertyListItem& row) const {
    const RECT r = row.GetValueRect(ScrollOffset());
    return wxRect(r.left - 5, r.top - 1, r.right - r.left + 5, r.bottom - r.top + 2);
}

// One text editor serves all rows, so the numeric mode and length limit of the previous row must
// be replaced before it opens.
void CPropertyList::OpenTextEditor(CPropertyListItem& row, const wxString& text) {
    m_edit->SetNumeric(row.IsNumeric());
    m_edit->SetTextLimit(row.GetTextLimit());
    m_edit->Open(text, EditorPlace(row));
}

// Asks the user, through a modal dialog, how to settle a separator conflict in the file. BeginEdit
// gives up the edit when the result is 0; `pairChanged` tells it to notify the frame.
int32_t CPropertyList::CheckSeparators(int32_t fieldIndex, bool& pairChanged) {
    const OptionsPtr<CPropertiesOptions> options = PropertiesOptionsOf(m_frame);
    return CheckIptcSeparatorConflict(
        fieldIndex, m_currentFile, options,
        [&](MetadataValueArray& records, std::vector<uint32_t>& flags, bool& changed) {
            CIptcSeperatorConflictDlg dialog(fieldIndex, m_currentFile, &records, &flags, this, m_frame);
            dialog.ShowModal();
            changed = dialog.GetPairChanged();
            return dialog.GetResult();
        },
        pairChanged, GetDataManager());
}

void CPropertyList::BeginEdit() {
    CPropertyListItem* row = SelectedRow();
    if (!row || !row->IsEditable()) return;
    EndEdit();
    switch (row->GetEditKind()) {
    case kEditText: {
        wxString text(row->GetValueText());
        // Multi-value rows fall back to the plain text editor when the list was made without the
        // special one. OnEditDone uses the same condition to decide which editor to read.
        if (!row->IsMultiValue() || !m_multiEdit) {
            OpenTextEditor(*row, text);
            return;
        }
        const int32_t field = row->GetFieldIndex();
        // Fields with a list button are shown from the file's separate values, joined as "a, b".
        // If they cannot be read as a list, the row's own text stays.
        if (std::find(m_listButtonFields.begin(), m_listButtonFields.end(), field) != m_listButtonFields.end()) {
            bool pairChanged = false;
            if (!CheckSeparators(field, pairChanged)) return;
            if (pairChanged) NotifyFileChanged();
            MetadataValue value;
            MetadataValueArray list;
            if (m_currentFile && m_currentFile->GetMetadataValue(field, value, 0, true) && value.GetList(list)) {
                text.clear();
                for (size_t i = 0; i < list.size(); ++i) text += (i ? L", " : L"") + list[i].Value;
            }
        }
        row->Reload(GetDataManager());
        m_multiEdit->SetOwner(row);
        m_multiEdit->SetNumeric(false);
        m_multiEdit->SetTextLimit(row->GetTextLimit());
        m_multiEdit->Open(text, EditorPlace(*row));
        return;
    }
    case kEditDate: {
        // Made on first use, and again after each committed date edit, because OnEditDone destroys
        // it.
        if (!m_date) {
            m_date = new CPropertyDateTime(this);
            m_date->SetFont(m_font);
        }
        SYSTEMTIME date{};
        row->GetDate(date);
        // A row with no usable date starts the picker at the current time.
        m_date->Open(IsValidSystemTime(date) ? date : Now(), EditorPlace(*row));
        return;
    }
    case kEditLookupList: {
        m_combo->Clear();
        int selected = 0;
        CDataManager* manager = GetDataManager();
        CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
        const int64_t listID = handler ? handler->GetFieldLinkedDBID(row->GetFieldIndex()) : 0;
        std::vector<CDBLookupListItemRec> items;
        // A non-zero list id is only possible with a manager, so the test order also guards the
        // manager pointer.
        if (listID != 0 && manager->GetAssetStore() && manager->GetAssetStore()->GetLookupListItems(listID, items) &&
            !items.empty()) {
            for (size_t i = 0; i < items.size(); ++i) {
                m_combo->Append(wxString(items[i].Value));
                // The current entry is found by its text; if nothing matches, the first entry is
                // preselected.
                if (items[i].Value == row->GetValueText()) selected = int(i);
            }
            // Added after the real entries, so combo positions match the row's lookup items: with
            // three items, index 3 is the clearing entry. OnEditDone hands that index on.
            m_combo->Append(Text(kClearLookupEntryString, L"(none)"));
            row->SetLookupItems(std::move(items));
        } else {
            row->SetLookupItems({});
        }
        if (m_combo->GetCount() > 0) m_combo->SetSelection(selected);
        m_combo->Open(EditorPlace(*row));
        return;
    }
    case kEditCheckBox: {
        m_combo->Clear();
        const wxString yes = Text(kChoiceYesString, L"yes");
        m_combo->Append(Text(kChoiceNoString, L"no"));
        m_combo->Append(yes);
        // The order above makes "no" 0 and "yes" 1. Any text other than the translated "yes", an
        // empty one included, selects "no".
        m_combo->SetSelection(wxString(row->GetValueText()) == yes ? 1 : 0);
        m_combo->Open(EditorPlace(*row));
        return;
    }
    }
}

// Does nothing when no editor is shown, so handlers can call it without checking first.
void CPropertyList::EndEdit() {
    if (wxWindow* editor = GetOpenEditor())
        if (auto* close = dynamic_cast<CPropertyEditorClose*>(editor)) close->CloseEditor(false);
}

// Takes the content from the editor, turns it into a metadata value and writes it. Lookup,
// checkbox and text rows get the new text before the write, so a failure has to put the stored
// value back.
void CPropertyList::OnEditDone(bool commit) {
    CPropertyListItem* row = SelectedRow();
    const PropertyEditKind kind = row ? row->GetEditKind() : kEditText;
    EditContent content;
    if (commit && kind == kEditDate && m_date) {
        // The date is read before the editor is given up, and ahead of the early return below, so
        // the picker goes away even if there is nothing to write to.
        content.hasDate = m_date->GetValue(content.date);
        // The date editor lives for one committed edit; it goes once its event is over.
        CPropertyDateTime* date = m_date;
        m_date = nullptr;
        // The pointer is captured by value because m_date is already null; a new edit can create
        // its own picker before this one is gone.
        CallAfter([date] { date->Destroy(); });
    }
    if (!commit || !m_frame || !row) return;
    CDataManager* manager = GetDataManager();
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    const MetadataField* field = handler ? handler->GetField(row->GetFieldIndex()) : nullptr;
    if (kind == kEditText) {
        content.text = (row->IsMultiValue() && m_multiEdit ? m_multiEdit->GetValue() : m_edit->GetValue()).ToStdWstring();
        row->SetValueText(content.text);
    } else if (kind != kEditDate) {
        content.text = m_combo->GetStringSelection().ToStdWstring();
        content.entry = m_combo->GetSelection();
        row->SetValueText(content.text);
    }
    MetadataValue value;
    const EditBuild build = BuildEditValue(*row, field, content, manager, m_currentFile, value);
    if (build == EditBuild::kInvalidNumber) {
        // Nothing is written: the editor opens again with the text for the user to mend.
        ShowMessage(Text(kInvalidNumberString, L"Please enter a whole number."));
        // The row returns to the stored value while the refused text goes into the editor, so
        // abandoning the edit leaves the row showing what the file holds.
        ReloadRowValue(*row);
        OpenTextEditor(*row, content.text);
        return;
    }
    // For any other result nothing is written and the list is just redrawn.
    if (build == EditBuild::kValue) {
        DirEntryWriteBackItem item(m_currentFile);
        ListWriteBackFrame frame(m_frame, m_currentFile, [&] {
            // The group index is checked against the known range, and the handler may be null; in
            // either case the message carries an empty name.
            const wxString group = m_group >= 0 && m_group < CMetadataHandler::kGroupCount && handler
                                       ? wxString(handler->GetGroupName(m_group))
                                       : wxString();
            ShowMessage(wxString::Format(Text(kWriteFailedString, L"The values could not be written to \"%s\"."), group));
        });
        // After a failure the row shows what the file still holds, not the refused text.
        if (!WriteBack(item, frame, row->GetFieldIndex(), value)) ReloadRowValue(*row);
    }
    Repaint();
}

void CPropertyList::ReloadRowValue(CPropertyListItem& row) {
    MetadataValue value;
    const bool read = m_currentFile && m_currentFile->GetMetadataValue(row.GetFieldIndex(), value, 0, true);
    if (row.GetEditKind() == kEditDate) {
        uint64_t time = 0;
        SYSTEMTIME date{};
        // A time of 0 stands for no date. The date then stays all zero, which clears the row.
        if (read && value.GetInt64(&time) && time != 0) {
            // FILETIME wants the low half first: 0x01D9000012345678 splits into 0x12345678 and
            // 0x01D90000.
            const FILETIME ft{DWORD(time), DWORD(time >> 32)};
            FileTimeToSystemTime(&ft, &date);
        }
        row.SetDate(date);
        return;
    }
    std::wstring text;
    if (read) value.GetText(text);
    // If the file gave no value, this sets empty text and does not leave the old text standing.
    row.SetValueText(text);
}

void CPropertyList::NotifyFileChanged() {
    if (!m_frame || !m_currentFile) return;
    CDirRefTable items;
    items.Add(m_currentFile);
    m_frame->OnDirEntriesChanged(items);
}

void CPropertyList::OpenValuePicker(int32_t fieldIndex) {
    EndEdit();
    CDataManager* manager = GetDataManager();
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    const std::wstring fieldName = handler ? handler->GetFieldName(fieldIndex) : std::wstring();
    const std::wstring groupName = m_group != -1 && handler && m_group >= 0 && m_group < CMetadataHandler::kGroupCount
                                       ? handler->GetGroupName(m_group)
                                       : std::wstring();
    const wxString title(ValuePickerTitle(groupName, fieldName));
    CPropertyListItem* row = nullptr;
    // Header rows are passed over, so a header with the same field index is not taken for the
    // value row.
    for (int i = 0; i < m_items->GetCount() && !row; ++i)
        if (m_items->GetItem(i)->GetFieldIndex() == fieldIndex && !m_items->GetItem(i)->IsHeader()) row = m_items->GetItem(i);
    if (!row || !row->IsEditable() || !m_currentFile) return;
    row->Reload(manager);
    CDirRefTable files;
    files.Add(m_currentFile);
    CMultiValuePickerDialog dialog(m_frame, files, m_group, fieldIndex, this, row, 1, title);
    if (dialog.DoModal() != wxID_OK) return;
    MetadataValue value;
    std::wstring text;
    // The row's text is read back from the file after the dialog, not taken from the dialog. If
    // that read fails, the row keeps the text it had.
    if (m_currentFile->GetMetadataValue(fieldIndex, value, 0, true) && value.GetText(text)) row->SetValueText(text);
    NotifyFileChanged();
    Repaint();
}

void CPropertyList::ShowMessage(const wxString& text) {
    wxMessageBox(text, Text(1034, L"Lumvue Pro"), wxOK | wxICON_EXCLAMATION, this);
}

}  // namespace lumvue
