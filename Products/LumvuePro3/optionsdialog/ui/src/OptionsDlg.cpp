/*
 * Runs the options dialog: a tree of pages on the left, the chosen page under its caption on the
 * right, and the buttons below. The core base class keeps the page hierarchy, and the tree control
 * mirrors it, linked by item data one way and by m_items the other. Page objects are made when the
 * dialog initialises, but a page's window can wait until the page is first selected.
 * RunOptionsDialog wraps the modal run: it saves the options before, and after OK saves them again
 * and tells the application and the browser frame.
 */
#include "OptionsDialogUI/OptionsDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include "Browser/IBrowser.h"
#include "Controls/AlphaBitmapHelper.h"
#include "ControlsUI/AlphaBitmap.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/SystemUI.h"
#include "FoundationUI/WindowHelpers.h"
#include "AppInterface/ILumvueApp.h"
#include "Options/GlobalOptions.h"
#include "OptionsDialogUI/OptionsExclusionListDlg.h"
#include "Options/Options.h"

namespace {

// The tree item's link to the core's item.
class PageItemData : public wxTreeItemData {
public:
    explicit PageItemData(COptionsDialogCore::Item item) : item(item) {}
    COptionsDialogCore::Item item;
};

constexpr int kTreeWidth = 190;
// The tree widens to its names up to this; a longer name is cut.
constexpr int kMaxTreeWidth = 320;
const wxSize kPageArea(460, 380);

}  // namespace

COptionsDlg::COptionsDlg(IBrowser* frame, COptions* options, int fromBrowser)
    : wxDialog(frame ? frame->GetFrameWnd() : nullptr, wxID_ANY, "Options"),
      COptionsDialogCore(fromBrowser),
      m_pOptions(options),
      m_pFrame(frame) {
    if (frame) m_pDataManager = frame->GetDataManager();
    const auto table = OptionsPageTable();
    // The table is copied so that SetPageTable can replace it before the dialog initialises.
    m_rows.assign(table.begin(), table.end());
    m_factories = FindOptionsPageFactory;
    BuildLayout();
    // The init and button handlers do not skip their events, so wxDialog's stock handling of the
    // same events does not run after them.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRestoreAll(); }, kRestoreAll);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); }, kHelp);
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});  // no menu in the dialog
    Bind(wxEVT_CHAR_HOOK, &COptionsDlg::OnCharHook, this);
    // These binds need the tree control, so they must come after BuildLayout.
    m_tree->Bind(wxEVT_TREE_SEL_CHANGING, &COptionsDlg::OnSelChanging, this);
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &COptionsDlg::OnSelChanged, this);
}

COptionsDlg::~COptionsDlg() {
    // Deleting tree items can send selection events. With the flag set, both selection handlers
    // return at once and ItemOf yields kNoItem, so none of them reaches a deleted page.
    m_bDestroying = true;
    // Every page, in walk order: its window and its object go together.
    for (Item item : Tree().WalkOrder()) {
        // A page that never got a window has no parent to delete it, so each page is deleted here.
        // One that has a window leaves the dialog's child list as it is destroyed, so
        // DestroyChildren below does not meet it again.
        delete GetPage(item);
        if (item < int(m_items.size()) && m_items[size_t(item)].IsOk())
            m_tree->SetItemData(m_items[size_t(item)], nullptr);
    }
    Tree().Clear();
    m_pShown = nullptr;
    // The tree and its image list go now, while the handlers above still see the flag.
    DestroyChildren();
}

void COptionsDlg::BuildLayout() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_tree = new wxTreeCtrl(this, kTree, wxDefaultPosition, wxSize(kTreeWidth, kPageArea.y),
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
    // The root is hidden; it only carries the pages that have no parent page.
    m_tree->AddRoot(wxString());
    // One picture for every item: icon 305 of the bundle.
    auto* images = new wxImageList(16, 16, true, 1);
    CAlphaBitmapHelper helper;
    if (HBITMAP section = helper.LoadIconBitmap(nullptr, kTreeIcon, 16, 16, false)) {
        const wxBitmap icon = AlphaBitmapFromSection(section);
        // The section is released as soon as the wxBitmap is made from it, whether or not the
        // conversion worked.
        DeleteObject(section);
        if (icon.IsOk()) images->Add(icon);
    }
    // The tree takes ownership of the image list. The list may be empty if the icon could not be
    // loaded, which InsertPage checks.
    m_tree->AssignImageList(images);
    row->Add(m_tree, 0, wxEXPAND | wxRIGHT, 10);

    auto* column = new wxBoxSizer(wxVERTICAL);
    m_caption = new wxStaticText(this, kCaption, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_captionFont = m_caption->GetFont();
    // The caption is twice the dialog's font size: 9 points become 18.
    m_captionFont.SetFractionalPointSize(m_captionFont.GetFractionalPointSize() * 2);
    m_captionFont.SetWeight(wxFONTWEIGHT_BOLD);
    m_captionFont.SetFamily(wxFONTFAMILY_SWISS);
    m_caption->SetFont(m_captionFont);
    // The height is read after SetFont, so it is that of the enlarged font. The fixed minimum
    // width keeps a long page name from widening the dialog; it is cut with an ellipsis instead.
    m_caption->SetMinSize(wxSize(kPageArea.x, m_caption->GetCharHeight() + 4));
    column->Add(m_caption, 0, wxEXPAND);
    column->Add(new wxStaticLine(this), 0, wxEXPAND | wxTOP | wxBOTTOM, 6);
    // The page area: every page takes this window's rectangle; it is never shown itself.
    m_placeholder = new wxWindow(this, kPlaceholder, wxDefaultPosition, kPageArea);
    m_placeholder->SetMinSize(kPageArea);
    m_placeholder->Hide();
    // Without the reserve flag the sizer would give the hidden placeholder no room, and there
    // would be no page rectangle to read from it.
    column->Add(m_placeholder, 1, wxEXPAND | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    row->Add(column, 1, wxEXPAND);
    top->Add(row, 1, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kRestoreAll, "&Restore All Defaults"));
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, kHelp, "&Help"), 0, wxLEFT, 6);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    SetAffirmativeId(wxID_OK);
    SetEscapeId(wxID_CANCEL);
}

// Takes copies of the rows and the factory lookup. Call it before the dialog is first shown, since
// OnInitDialog reads them once and does nothing on later calls.
void COptionsDlg::SetPageTable(std::span<const OptionsPageRow> rows,
                               std::function<OptionsPageFactory(int pageNumber)> factories) {
    m_rows.assign(rows.begin(), rows.end());
    m_factories = std::move(factories);
}

bool COptionsDlg::OnInitDialog() {
    // The init event comes again if the dialog is shown again; a second pass would insert every
    // page twice.
    if (m_bInitialised) return true;
    m_bInitialised = true;
    wxWindowUpdateLocker frozen(this);  // one paint of the filled dialog
    // The placeholder has its final rectangle only after layout, and the pages are sized from it.
    Layout();
    m_pageRect = m_placeholder->GetRect();
    std::vector<OptionsPageFactory> made(m_rows.size());
    // The factories are looked up before the rows are placed, because placing asks for each row
    // whether its page can be made.
    for (size_t i = 0; i < m_rows.size(); ++i) made[i] = m_factories ? m_factories(m_rows[i].pageNumber) : nullptr;
    // Tree items by row number, so a child finds its parent: a row with parentRow 2 goes under
    // itemOfRow[2]. This needs parents placed before their children. If the parent's page was not
    // made, the id is invalid and the child lands at the top level.
    std::vector<wxTreeItemId> itemOfRow(m_rows.size());
    for (const OptionsRowPlacement& place :
         PlaceOptionsRows(m_rows, GetScreenColorDepth(), [&made](int row) { return bool(made[size_t(row)]); })) {
        const OptionsPageRow& row = m_rows[size_t(place.row)];
        // The data manager and the frame are handed over only to rows whose extras ask for them;
        // other pages see null.
        const OptionsPageContext context{this, m_pOptions,
                                         (row.extras & kPageTakesDataManager) ? m_pDataManager : nullptr,
                                         (row.extras & kPageTakesFrame) ? m_pFrame : nullptr, &row};
        COptionsDlgTemplate* page = made[size_t(place.row)](context);
        if (!page) continue;
        itemOfRow[size_t(place.row)] =
            InsertPage(page, place.parentRow >= 0 ? itemOfRow[size_t(place.parentRow)] : wxTreeItemId());
    }
    // The fit needs all names in the tree, so it follows the insertions.
    FitTreeToNames();
    ReadLastPage();
    SelectInitialPage();
    m_tree->SetFocus();  // the keys move through the pages at once
    return true;
}

void COptionsDlg::FitTreeToNames() {
    // The tree's best size measures every name at its indent (the quick one only the last of
    // each level); a scroll bar may come too.
    m_tree->SetQuickBestSize(false);
    m_tree->InvalidateBestSize();
    // With a 17 pixel scroll bar, a best width of 230 gives 247 and the tree widens from 190; 400
    // is held to 320; 150 gives 167 and the tree stays as it is.
    const int wanted = std::min(kMaxTreeWidth, m_tree->GetBestSize().x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_tree));
    if (wanted <= m_tree->GetSize().x) return;
    m_tree->SetMinSize(wxSize(wanted, m_tree->GetMinSize().y));
    // The dialog must grow with the tree's new minimum width, or the page area would pay for it.
    GetSizer()->SetSizeHints(this);
    Layout();
    // The page area has moved to the right, so the rectangle is read again. InsertPage may already
    // have selected the initial page and so made its window at the old place; such windows are
    // moved here.
    m_pageRect = m_placeholder->GetRect();
    for (Item item : Tree().WalkOrder())
        if (COptionsDlgTemplate* page = GetPage(item); page && page->HasWindow()) page->SetSize(m_pageRect);
}

// Adds the page to the core's hierarchy first, as the tree item carries the core's item number. An
// invalid parent id puts the page at the top level.
wxTreeItemId COptionsDlg::InsertPage(COptionsDlgTemplate* page, wxTreeItemId parent) {
    const Item parentItem = parent.IsOk() ? ItemOf(parent) : kNoItem;
    const Item item = Tree().Insert(page, parentItem);
    const wxTreeItemId under = parent.IsOk() ? parent : m_tree->GetRootItem();
    // An empty image list means no picture, which the tree control writes as -1.
    const int image = m_tree->GetImageList() && m_tree->GetImageList()->GetImageCount() > 0 ? 0 : -1;
    const wxTreeItemId id =
        m_tree->AppendItem(under, OptionsTreeText(page->GetPageName()), image, image, new PageItemData(item));
    // The core's item number is the index: item 5 in a table of three grows it to six. Slots not
    // yet filled hold invalid ids.
    if (m_items.size() <= size_t(item)) m_items.resize(size_t(item) + 1);
    m_items[size_t(item)] = id;
    if (parent.IsOk()) m_tree->Expand(parent);  // every parent shows its children
    // An initial page of 0 means none was asked for. Selecting runs OnSelChanged at once, so the
    // item's data and its m_items entry must be in place by now.
    if (GetInitialPage() != 0 && page->GetPageNumber() == GetInitialPage()) m_tree->SelectItem(id);
    return id;
}

COptionsDlgTemplate* COptionsDlg::GetPage(Item item) const {
    // The cast holds because InsertPage puts only COptionsDlgTemplate pages into the hierarchy.
    return static_cast<COptionsDlgTemplate*>(Tree().GetPage(item));
}

wxTreeItemId COptionsDlg::GetTreeItem(Item item) const {
    return item >= 0 && size_t(item) < m_items.size() ? m_items[size_t(item)] : wxTreeItemId();
}

COptionsDialogCore::Item COptionsDlg::ItemOf(const wxTreeItemId& id) const {
    if (!id.IsOk() || m_bDestroying) return kNoItem;
    // An item without data, such as the hidden root, counts as no item.
    const auto* data = static_cast<const PageItemData*>(m_tree->GetItemData(id));
    return data ? data->item : kNoItem;
}

COptionsDialogCore::Item COptionsDlg::GetSelectedItem() const { return ItemOf(m_tree->GetSelection()); }

void COptionsDlg::SelectItem(Item item) {
    const wxTreeItemId id = GetTreeItem(item);
    if (id.IsOk()) m_tree->SelectItem(id);
}

void COptionsDlg::CreatePageWindow(Item item) {
    COptionsDlgTemplate* page = GetPage(item);
    // Does nothing if the window exists already. Creating it also builds the controls and loads
    // the values, so the page is complete before it is placed.
    if (!page || page->HasWindow() || !page->CreatePageWindow(this)) return;
    page->Hide();
    page->SetSize(m_pageRect);
    // The placeholder was made after the tree and before the buttons, so Tab goes from the tree
    // into the page and then to the buttons.
    page->MoveAfterInTabOrder(m_placeholder);
}

void COptionsDlg::OnSelChanging(wxTreeEvent& event) {
    if (m_bDestroying) return;
    const Item leaving = ItemOf(event.GetOldItem());
    // A veto keeps the tree on the old page when that page may not be left. The first selection
    // has no old item and passes.
    if (leaving != kNoItem && !CanLeaveItem(leaving)) event.Veto();
}

void COptionsDlg::OnSelChanged(wxTreeEvent& event) {
    if (m_bDestroying) return;
    const Item item = ItemOf(event.GetItem());
    COptionsDlgTemplate* page = GetPage(item);
    if (!page) return;
    wxWindowUpdateLocker frozen(this);  // the swap paints once
    if (!page->HasWindow()) CreatePageWindow(item);
    m_caption->SetLabel(wxString(page->GetPageName()));
    // The old page is hidden only once the new one has its window. Selecting the shown page again
    // must not hide it.
    if (m_pShown && m_pShown != page) m_pShown->Hide();
    page->Show();
    m_pShown = page;
    test_events::Event("options page shown").Add("page", wxString(page->GetPageName()).utf8_string());
}

void COptionsDlg::EndDialog(int result) {
    // Anything but kOptionsDlgOK counts as Cancel.
    const int code = result == kOptionsDlgOK ? wxID_OK : wxID_CANCEL;
    // EndModal is valid only during ShowModal; a dialog shown without it stores the code and
    // hides.
    if (IsModal()) EndModal(code);
    else {
        SetReturnCode(code);
        Hide();
    }
}

void COptionsDlg::OnRestoreAll() {
    if (MessageBoxID(nullptr, this, kRestoreQuestion, GetTitle().wc_str(), MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    RestoreAllDefaults();
    test_events::Event("options defaults restored");
}

void COptionsDlg::OnHelp() { OpenHelpTopic(GetHelpContext(), this); }

void COptionsDlg::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_F1 && !event.HasAnyModifiers()) {
        OnHelp();
        return;
    }
    // Other keys must be skipped, or they would not reach the tree and the page's controls.
    event.Skip();
}

OptionsDialogOutcome RunOptionsDialog(COptionsDlg& dialog, IBrowser& frame, COptions& options) {
    options.SaveAll();
    OptionsDialogOutcome outcome;
    outcome.result = dialog.ShowModal() == wxID_OK ? kOptionsDlgOK : kOptionsDlgCancel;
    // The flags are collected after Cancel too: an accepted field picker has already set
    // fieldsChanged by then.
    outcome.changeFlags = dialog.GetChangeFlags();
    outcome.fieldsChanged = dialog.GetFieldsChanged();
    outcome.filtersChanged = dialog.GetFiltersChanged();
    if (outcome.result == kOptionsDlgOK) {
        // The options are stored before the application and the frame are told, so both find the
        // new values saved.
        options.SaveAll();
        if (ILumvueApp* app = GetLumvueApp()) app->OptionsStored();
        // The browser page edits the application's own group: stored now (the log-on entry with
        // it) and the tray icon shown or hidden at once.
        if (outcome.changeFlags & int(kChangeBrowser))
            if (ILumvueApp* app = GetLumvueApp()) {
                if (CGlobalOptions* global = app->GetGlobalOptions()) global->Save();
                app->RefreshTrayWindow();
            }
        frame.OnOptionsUpdated(outcome.changeFlags, false);
    }
    return outcome;
}

OptionsDialogOutcome RunOptionsDialog(IBrowser& frame, COptions& options, int fromBrowser, int initialPage) {
    COptionsDlg dialog(&frame, &options, fromBrowser);
    // Set before the dialog is shown, because InsertPage compares each page with it.
    if (initialPage != 0) dialog.SetInitialPage(initialPage);
    return RunOptionsDialog(dialog, frame, options);
}

OptionsDialogOutcome COptionsDialogs::RunOptions(IBrowser& frame, COptions& options, int fromBrowser, int initialPage) {
    return RunOptionsDialog(frame, options, fromBrowser, initialPage);
}

bool COptionsDialogs::RunExcludedFolders(COptions* options, IBrowser* frame) { return RunExclusionListDialog(options, frame); }
