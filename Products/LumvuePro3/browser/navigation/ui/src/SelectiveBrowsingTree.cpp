/*
 * Shows a view filter as three headers with entries and their children, and turns clicks into
 * selection calls on the target and menu choices into commands for the top-level window.
 * Notifications do no reading themselves: they post ReadFilter, which copies the filter into
 * m_model and has ShowModel rebuild the items. An item's data points to a Row in m_rows, and an
 * entry's Row points into the model, so a change of the model must be followed by a rebuild. The
 * current entry is also remembered by value, which lets its mark survive that rebuild.
 */
#include "BrowserNavigationUI/SelectiveBrowsingTree.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include "BrowserNavigation/CatalogRequest.h"
#include "BrowserNavigation/SelectiveBrowsingCommands.h"
#include "BrowserNavigation/ViewFilter.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/TestEvents.h"
#include "Notify/UpdateKinds.h"
#include "Win/TextCodec.h"

namespace {

// The notifications after which the selection may differ: folders listed (18), a history item
// made current (21), date ranges (26), categories dropped or listed (41, 42); 40 repaints.
bool ChangesSelection(int32_t kind) { return kind == 18 || kind == 21 || kind == 26 || kind == 41 || kind == 42; }

// Relies on the header kinds being consecutive. ShowModel uses the header indexes 0 to 2 as these
// kinds, so the range has to cover those values.
bool IsHeader(int32_t kind) { return kind >= kSBFoldersHeader && kind <= kSBDatesHeader; }
// Rows that group others: a click on their glyph folds them, and a click beside it clears the
// selection instead of activating anything.
bool IsSubgroup(int32_t kind) { return kind == kSBRatings || kind == kSBCategories || kind == kSBMetadata; }

// A locale without morning and afternoon markers writes hours in the 24-hour clock.
bool LocaleUses24Hours() {
    // A zeroed SYSTEMTIME has month 0 and day 0, which is no date, so a real one is filled in
    // before formatting.
    SYSTEMTIME noon{};
    noon.wYear = 2000;
    noon.wMonth = 1;
    noon.wDay = 1;
    noon.wHour = 12;
    return FormatTimePattern(L"tt", noon, GetUserLocale()).empty();
}

}  // namespace

CSelectiveBrowsingTree::CSelectiveBrowsingTree(wxWindow* parent, Observable* frame, const CViewFilter* filter,
                                               ISelectiveBrowsingTarget* target)
    : CTreeCtrl(parent, kId, wxDefaultPosition, wxDefaultSize, wxDV_VARIABLE_LINE_HEIGHT | wxBORDER_NONE),
      m_frame(frame), m_filter(filter), m_target(target) {
    SetName("SelectiveBrowsingTree");
    SetItemHeight(kRowHeight);
    SetTreeBackColour(UiColour(GetUiTreeBackColor()));
    SetTreeTextColour(UiColour(GetUiTreeTextColor()));
    SetTreeLineColour(UiColour(GetUiTreeLineColor()));
    SetBackgroundColour(UiColour(GetUiTreeBackColor()));
    EnableSelectionVeto();
    SetRowTooltipProvider([this](const TreeItem& item) {
        // Header rows hand a null entry to TipOf.
        const Row* row = RowOf(item);
        return row ? wxString(SelectiveBrowsingModel::TipOf(row->kind, row->entry)) : wxString();
    });
    if (m_frame) m_frame->AddObserver(this);
    // The menu key gives the window's event; a right click on the rows the toolkit's own.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        const wxPoint at = event.GetPosition();
        // The default position marks a request from the keyboard. The menu then opens at the
        // middle of the current row, or not at all if there is none: a row at (0, 40) of 200 by 20
        // gives (100, 50).
        if (at == wxDefaultPosition) {
            if (const Row* row = RowOf(m_current)) {
                const wxRect rect = GetItemRect(m_current);
                ShowMenu(row->kind, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
            }
            return;
        }
        RightClickAt(ScreenToClient(at));
    });
    Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU,
         [this](wxDataViewEvent&) { RightClickAt(ScreenToClient(wxGetMousePosition())); });
    ReadFilter();
}

// Calls posted by Update hold their own reference to the flag behind m_alive. Clearing it makes
// one that still runs later return before it touches the tree.
CSelectiveBrowsingTree::~CSelectiveBrowsingTree() {
    *m_alive = false;
    if (m_frame) m_frame->RemoveObserver(this);
}

void CSelectiveBrowsingTree::Attach(Observable* frame, const CViewFilter* filter, ISelectiveBrowsingTarget* target) {
    // Leaves the old frame before taking the new one, so attaching the same frame again still ends
    // with one registration.
    if (m_frame) m_frame->RemoveObserver(this);
    m_frame = frame;
    m_filter = filter;
    m_target = target;
    if (m_frame) m_frame->AddObserver(this);
    ReadFilter();
}

// May run outside the window's thread, so it does not touch the model or the items and just posts
// work. Of a burst such as 18, 21, 26, the first finds m_readPosted false and posts; the other two
// find it true and post nothing until that call has run.
int32_t CSelectiveBrowsingTree::Update(Observable*, UpdateType* update) {
    if (!update) return 0;
    if (update->kind == 40) {
        CallAfter([alive = m_alive, this] {
            if (*alive) Refresh(false);
        });
    } else if (ChangesSelection(update->kind) && !m_readPosted.exchange(true)) {
        // The filter has its new selection once the notification returns; the tree copies it on
        // its own thread, once for a burst of notifications.
        CallAfter([alive = m_alive, this] {
            if (!*alive) return;
            // Cleared before the read: a notification that arrives during ReadFilter then posts
            // another read and is not lost.
            m_readPosted = false;
            ReadFilter();
        });
    }
    return 0;
}

// Without a filter the model keeps what it holds, but the rows are still rebuilt.
void CSelectiveBrowsingTree::ReadFilter() {
    if (m_filter) {
        m_model.SetMode(m_filter->GetMode());
        m_model.SetMatchAll((m_filter->GetCategoryMatchMode() & kQueryMatchAll) != 0);
        CDirRefTable folders;
        m_filter->GetFolders(folders, true);
        m_model.SetFolders(folders);
        // The getters leave out what the mode does not list; the pane shows every part.
        std::vector<CCategory> categories;
        CViewFilter::ValueTable values;
        std::vector<CCalendarDateRange> ranges;
        m_filter->GetCategories(categories);
        m_filter->GetMetadataValues(values);
        m_filter->GetDateRanges(ranges);
        m_model.SetCategories(m_filter->GetBrowsingType(), categories, m_filter->GetRatings(), values);
        m_model.SetDateRanges(ranges, LocaleUses24Hours());
    }
    // The setters above may have replaced the entries that the old rows point to, so the rows have
    // to be rebuilt before anything uses them again.
    ShowModel();
}

// Stores the row on the heap so that its address stays fixed while m_rows grows; the item keeps
// that address as its data and RowOf casts it back. The count in rows makes an item taller: a
// header asks for 2, a subgroup for as many as it has lines.
TreeItem CSelectiveBrowsingTree::AddRow(const TreeItem& parent, Row row, const wxString& text, int rows) {
    m_rows.push_back(std::make_unique<Row>(row));
    TreeItemSpec spec;
    spec.text = text;
    spec.data = reinterpret_cast<uintptr_t>(m_rows.back().get());
    spec.integral = rows;
    return InsertItem(spec, parent);
}

void CSelectiveBrowsingTree::ShowModel() {
    // The entry made current stays so where the new rows still hold it: the filter is read again
    // after every listing, and one that ends just after a click must not take the click's mark.
    const std::optional<CurrentKey> kept = std::exchange(m_currentKey, std::nullopt);
    // Compares by value, since the old items and entries are gone. An entry with the same header,
    // kind and text gets the mark back; if it was renamed or dropped, no row is current
    // afterwards. The row passed in must have an entry, which is why headers are not offered.
    const auto keepIfCurrent = [&](const TreeItem& item, const Row& row) {
        if (kept && row.header == kept->header && row.kind == kept->kind && row.entry->text == kept->text) {
            m_current = item;
            m_currentKey = kept;
        }
    };
    SetRedraw(false);
    // Reset before the deletion, so that no member still names a deleted item.
    m_current = m_hotHeader = m_hotEntry = {};
    DeleteAllItems();
    // Freed after the items, whose data points to these rows.
    m_rows.clear();
    for (int header = 0; header < 3; ++header) {
        m_headers[header] = AddRow({}, Row{header, header, nullptr}, wxString(), 2);
        for (const SelectiveBrowsingEntry& e : m_model.Entries(header)) {
            const int lines = IsSubgroup(e.kind) ? int(m_model.SubgroupLines(e).size()) : 1;
            // Points into the model and is valid until the model's entries are next replaced.
            const Row row{e.kind, header, &e};
            const TreeItem item = AddRow(m_headers[header], row, e.text, lines);
            keepIfCurrent(item, row);
            for (const SelectiveBrowsingEntry& child : e.children) {
                const Row childRow{child.kind, header, &child};
                keepIfCurrent(AddRow(item, childRow, child.text, 1), childRow);
            }
            if (!e.children.empty()) Expand(item);
        }
        // A rebuild opens all groups, including those the user had folded.
        Expand(m_headers[header]);
    }
    SetRedraw(true);
    Refresh(false);
    if (test_events::Enabled()) {
        test_events::List entries;
        for (int header = 0; header < 3; ++header)
            for (const SelectiveBrowsingEntry& e : m_model.Entries(header)) {
                entries.Next().Add("kind", int(e.kind)).Add("text", win::WideToUtf8(e.text));
                for (const SelectiveBrowsingEntry& child : e.children)
                    entries.Next().Add("kind", int(child.kind)).Add("text", win::WideToUtf8(child.text));
            }
        test_events::Event("selective browsing shown").Add("entries", entries);
    }
}

const CSelectiveBrowsingTree::Row* CSelectiveBrowsingTree::RowOf(const TreeItem& item) const {
    // An invalid item gives null, which the callers take as a place without a row.
    return item.IsOk() ? reinterpret_cast<const Row*>(GetItemData(item)) : nullptr;
}

const SelectiveBrowsingEntry* CSelectiveBrowsingTree::GetCurrentEntry() const { return EntryOf(m_current); }

// Searches in display order, an entry before its children, and returns the first one whose text
// matches. Headers themselves are not compared, and no match gives an invalid item.
TreeItem CSelectiveBrowsingTree::FindEntry(const wxString& text) const {
    for (const TreeItem& header : m_headers) {
        for (TreeItem item = GetChildItem(header); item; item = GetNextSiblingItem(item)) {
            if (GetItemText(item) == text) return item;
            for (TreeItem child = GetChildItem(item); child; child = GetNextSiblingItem(child))
                if (GetItemText(child) == text) return child;
        }
    }
    return {};
}

void CSelectiveBrowsingTree::SetCurrent(const TreeItem& item) {
    if (item == m_current) return;
    const TreeItem was = m_current;
    m_current = item;
    // Both rows are told changed: the native tree drew nothing for a repaint of the whole window
    // asked for while it handled the click on a row whose tip was due (the entry stayed unmarked
    // in about one run in five on a busy machine), and a changed row it always redraws.
    for (const TreeItem& changed : {was, item})
        if (changed.IsOk()) CTreeCtrl::Model().ItemChanged(changed.ToView());
    const Row* row = RowOf(item);
    // Copies the text instead of keeping the entry's address, so the key still holds after the
    // model has been replaced. A header or an empty item leaves no key.
    m_currentKey = row && row->entry ? std::optional<CurrentKey>({row->header, row->kind, row->entry->text}) : std::nullopt;
    Refresh(false);
}

wxRect CSelectiveBrowsingTree::GlyphRect(const TreeItem& item, const Row& row) const {
    const wxRect rect = GetItemRect(item);
    // Headers have their glyph at 4 pixels, other rows at 12. A header at the origin, 40 high,
    // gets the square from (4, 12) with side 16.
    const int left = IsHeader(row.kind) ? rect.x + 4 : rect.x + 12;
    return wxRect(left, rect.y + rect.height / 2 - 8, 16, 16);
}

// Where a header is hot and opens its menu: its text, not its glyph or its edges.
wxRect CSelectiveBrowsingTree::HeaderTextRect(const TreeItem& item) const {
    wxRect text = GetItemRect(item);
    // The 24 pixels clear the glyph, which ends at 20. A header at the origin of 200 by 40 gets x
    // 24, y 6, width 174 and height 28.
    text.x += 24;
    text.width -= 26;
    text.y += 6;
    text.height -= 12;
    return text;
}

// Sorts a click by where it falls: a glyph folds or opens its group, a header's text opens its
// menu, and an entry becomes current and is activated. Empty space and the rest of a header or
// subgroup clear both the mark and the target's selection.
void CSelectiveBrowsingTree::ClickAt(const wxPoint& point) {
    const TreeItem item = HitTest(point);
    const Row* row = RowOf(item);
    if (!row) {
        SetCurrent({});
        if (m_target) m_target->ClearMatchSelection();
        return;
    }
    if (IsHeader(row->kind) || IsSubgroup(row->kind)) {
        if (GlyphRect(item, *row).Contains(point)) {
            Expand(item, ExpandCode::Toggle);
            return;
        }
        if (IsHeader(row->kind) && HeaderTextRect(item).Contains(point)) {
            const wxRect text = HeaderTextRect(item);
            ShowMenu(row->kind, wxPoint(text.GetRight(), text.y));
            return;
        }
        SetCurrent({});
        if (m_target) m_target->ClearMatchSelection();
        return;
    }
    // Marked before the target is called. A notification sent from within that call just posts its
    // read through Update, so it does not itself replace the row in use here.
    SetCurrent(item);
    Activate(*row);
}

void CSelectiveBrowsingTree::RightClickAt(const wxPoint& point) {
    const TreeItem item = HitTest(point);
    const Row* row = RowOf(item);
    // Headers open their menu by a left click on their text, not by a right click; subgroups do
    // get one here.
    if (!row || IsHeader(row->kind)) return;
    // The command chosen from the menu acts on the current entry, so the row becomes current
    // first.
    SetCurrent(item);
    ShowMenu(row->kind, point);
}

wxWindow* CSelectiveBrowsingTree::CommandWindow() { return wxGetTopLevelParent(this); }

std::unique_ptr<wxMenu> CSelectiveBrowsingTree::BuildMenu(int32_t kind) {
    std::unique_ptr<wxMenu> menu = PopupMenuFromTemplate(nullptr, kContextMenu, kind, IsSelectiveBrowsingCheckCommand);
    // The frame answers the states of its commands, as for its own menus.
    if (wxWindow* owner = CommandWindow()) menu->UpdateUI(owner->GetEventHandler());
    return menu;
}

// Takes the kind by value and uses no Row afterwards: an open menu runs an event loop, in which a
// posted ReadFilter may replace the rows.
void CSelectiveBrowsingTree::ShowMenu(int32_t kind, const wxPoint& at) {
    const std::unique_ptr<wxMenu> menu = BuildMenu(kind);
    if (menu->GetMenuItemCount() == 0) return;
    // The row's tip would stay over the menu and take the next click where it stands.
    HideRowTooltip();
    int chosen = 0;
    // A function set in runMenu stands in for the popup and returns the chosen id, or 0 for none.
    if (runMenu) {
        chosen = runMenu(*menu, at);
    } else {
        chosen = GetPopupMenuSelectionFromUser(*menu, at);
        // wxID_NONE is negative; both ways of choosing now report 0 for a menu that was dismissed.
        if (chosen == wxID_NONE) chosen = 0;
    }
    const wxMenuItem* entry = chosen > 0 ? menu->FindItem(chosen) : nullptr;
    // The id must belong to this menu and be enabled, which matters when it came from runMenu.
    if (!entry || !entry->IsEnabled()) return;
    // The frame runs the command while this row is still the current one, which it asks for.
    if (wxWindow* owner = CommandWindow()) {
        wxCommandEvent command(wxEVT_MENU, chosen);
        command.SetEventObject(this);
        // Handled before this returns, so the frame can still ask GetCurrentEntry for the row.
        owner->GetEventHandler()->ProcessEvent(command);
    }
}

// Translates an entry's kind into the matching call on the target. Header rows have no entry, and
// subgroup kinds fall to the default, so neither selects anything.
void CSelectiveBrowsingTree::Activate(const Row& row) {
    if (!m_target || !row.entry) return;
    const SelectiveBrowsingEntry& e = *row.entry;
    switch (e.kind) {
    case kSBFolder:
        if (!e.folder.IsNull()) m_target->SelectItemsOfFolder(e.folder);
        break;
    // The category list is empty here and in the next case: the mode alone says what to select.
    case kSBImageWell: m_target->SelectByCategories({}, kQueryImageWell); break;
    case kSBUncategorized: m_target->SelectByCategories({}, kQueryUncategorized); break;
    // A single category, matched in the filter's own mode, or in mode 0 without a filter.
    case kSBCategory: m_target->SelectByCategories({e.category}, m_filter ? m_filter->GetCategoryMatchMode() : 0); break;
    case kSBEmbedPending:
    case kSBTagged: m_target->SelectMatchingItems(0, 0); break;
    case kSBRating: m_target->SelectByRating(e.rating); break;
    case kSBDateRange: m_target->SelectByDateRange(e.range); break;
    case kSBMetadataValue:
        if (e.value) m_target->SelectByMetadataValue(*e.value);
        break;
    default: break;
    }
}

const SelectiveBrowsingEntry* CSelectiveBrowsingTree::EntryOf(const TreeItem& item) const {
    const Row* row = RowOf(item);
    return row ? row->entry : nullptr;
}

const wxBitmap& CSelectiveBrowsingTree::Icon(UINT id) {
    auto it = m_icons.find(id);
    // Whatever the load gives is cached, so an invalid bitmap is not loaded again; OnDrawItem
    // tests IsOk before drawing it.
    if (it == m_icons.end()) it = m_icons.emplace(id, LoadAlphaIconBitmap(nullptr, id, 16, 16)).first;
    return it->second;
}

void CSelectiveBrowsingTree::OnMouseMove(const wxPoint& point, bool) {
    const TreeItem item = HitTest(point);
    const Row* row = RowOf(item);
    // At most one of the two gets set, so a header and an entry are not hot together.
    TreeItem header, entry;
    if (row && IsHeader(row->kind)) {
        // Over the header's text only: its glyph and its menu mark stay cold.
        if (HeaderTextRect(item).Contains(point)) header = item;
    } else if (row && !IsSubgroup(row->kind) && row->kind != kSBEmbedPending && row->kind != kSBTagged) {
        // Subgroups and the two kinds excluded above do not turn hot, although a click on either
        // of those kinds still activates it.
        entry = item;
    }
    // Motion within the same row ends here and causes no repaint.
    if (header == m_hotHeader && entry == m_hotEntry) return;
    m_hotHeader = header;
    m_hotEntry = entry;
    // Repainted after the toolkit's own handling of the motion: a repaint within it lost the
    // click that follows at once.
    CallAfter([this] { Refresh(false); });
}

void CSelectiveBrowsingTree::OnMouseLeave() {
    if (!m_hotHeader && !m_hotEntry) return;
    m_hotHeader = m_hotEntry = {};
    Refresh(false);
}

bool CSelectiveBrowsingTree::OnLeftPress(const wxPoint& point, const wxMouseEvent&) {
    ClickAt(point);
    return true;  // no native selection or caret
}

void CSelectiveBrowsingTree::OnDrawItem(TreeDrawItem& draw) {
    const Row* row = RowOf(draw.item);
    if (!row || !draw.dc) return;
    // Set after the check above, so an item without a row or a drawing context keeps the default
    // drawing.
    draw.skipDefault = true;
    wxDC& dc = *draw.dc;
    const wxRect cell = draw.cell;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (IsHeader(row->kind)) {
        dc.GradientFillLinear(cell, UiColour(GetUiHeaderTopColor()), UiColour(GetUiHeaderBottomColor()), wxSOUTH);
        const std::vector<std::wstring> lines = m_model.HeaderLines(row->header);
        // Leaves 6 pixels at the left and 16 at the right for the mark. In a cell of width 200 at
        // x 0 the text covers 6 to 183 and the mark 184 to 189.
        const wxRect text(cell.x + 6, cell.y + 2, std::max(cell.width - 22, 0), cell.height - 4);
        const bool hot = draw.item == m_hotHeader;
        // HeaderLines has to give one line or at least two, because the other branch reads both
        // lines[0] and lines[1].
        if (lines.size() == 1) {
            font.MakeBold();
            dc.SetFont(font);
            dc.SetTextForeground(UiColour(hot ? GetUiTreeHotTextColor() : GetUiHeaderTextColor()));
            dc.DrawLabel(lines[0], text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        } else {
            dc.SetFont(font);
            const wxRect upper(text.x, text.y, text.width, text.height / 2);
            // The lower half takes the odd pixel: a height of 37 splits into 18 and 19.
            const wxRect lower(text.x, text.y + text.height / 2, text.width, text.height - text.height / 2);
            dc.SetTextForeground(UiColour(hot ? GetUiTreeHotTextColor() : GetUiHeaderTextColor()));
            dc.DrawLabel(lines[0], upper, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
            dc.SetTextForeground(UiColour(GetUiTreeGrayTextColor()));
            dc.DrawLabel(lines[1], lower, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        }
        // The header's mark at its right edge.
        const int right = cell.GetRight(), middle = cell.y + cell.height / 2;
        const wxPoint mark[3] = {{right - 15, middle - 4}, {right - 10, middle}, {right - 15, middle + 4}};
        dc.SetPen(wxPen(UiColour(GetUiHeaderTextColor())));
        dc.SetBrush(wxBrush(UiColour(GetUiHeaderTextColor())));
        dc.DrawPolygon(3, mark);
        return;
    }
    dc.SetFont(font);
    const bool active = m_model.IsEntryActive(row->kind);
    // Returns before the selection is drawn, so a subgroup made current by a right click shows no
    // mark.
    if (IsSubgroup(row->kind)) {
        dc.SetTextForeground(UiColour(active ? GetUiTreeTextColor() : GetUiTreeGrayTextColor()));
        // The same lines were counted in ShowModel to set the row's height.
        const std::vector<std::wstring> lines = m_model.SubgroupLines(*row->entry);
        wxString text;
        for (const std::wstring& line : lines) text += (text.empty() ? wxString() : wxString("\n")) + wxString(line);
        dc.DrawLabel(text, cell, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        return;
    }
    // Drawn first, so that icon and text come out on top of it.
    if (draw.item == m_current) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(UiColour(GetUiTreeSelectionColor())));
        dc.DrawRectangle(cell);
    }
    const bool unresolved = row->entry && row->entry->unresolved;
    wxRect text = cell.Deflate(2, 0);
    // Folders' icons are the system's, not the bundle's.
    if (const UINT id = row->entry && row->entry->kind != kSBFolder && row->entry->icon > 0 ? UINT(row->entry->icon) : 0) {
        // The entry's picture, faded while its part of the filter is not in use.
        if (const wxBitmap& icon = Icon(id); icon.IsOk()) {
            wxBitmap shown = icon;
            if (!active) {
                // Works on a copy, as the cached icon must stay unfaded. Alpha falls to a quarter,
                // for instance 200 to 50; an image without alpha is drawn unchanged.
                wxImage faded = icon.ConvertToImage();
                if (faded.HasAlpha())
                    for (int i = 0, n = faded.GetWidth() * faded.GetHeight(); i < n; ++i)
                        faded.GetAlpha()[i] = static_cast<unsigned char>(faded.GetAlpha()[i] / 4);
                shown = wxBitmap(faded);
            }
            dc.DrawBitmap(shown, text.x, cell.y + (cell.height - 16) / 2, true);
        }
        // Moved by the 16 pixel icon and a gap of 4 even when the bitmap did not load, so labels
        // stay aligned.
        text.x += 20;
        text.width = std::max(0, text.width - 20);
    }
    // Gray takes precedence: an inactive or unresolved entry does not light up under the pointer.
    const wxColour colour = !active || unresolved         ? UiColour(GetUiTreeGrayTextColor())
                            : draw.item == m_hotEntry ? UiColour(GetUiTreeHotTextColor())
                                                      : UiColour(GetUiTreeTextColor());
    dc.SetTextForeground(colour);
    dc.DrawLabel(GetItemText(draw.item), text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}
