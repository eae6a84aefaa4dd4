/*
 * Runs the batch that sets metadata as a wizard of three chained pages: values, progress and
 * finish. RunBatchSetMetadata prepares the operation and gives it a callback that opens the
 * wizard, and the pages then share that one operation by reference. On the values page
 * UpdateTabs(true) takes the controls into the operation and UpdateTabs(false) fills them from it,
 * while the preview list pulls its cells from the operation through the page. Next saves and
 * checks the values, then the progress page calls Execute and picks the way on from its result: a
 * refused run returns to the values, a cancelled one goes to the finish page.
 */
#include "BatchClassicUI/SetMetadataWizard.h"

#include <algorithm>
#include <climits>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchClassicUI/BatchRunPages.h"
#include "BatchClassicUI/QuestionBox.h"
#include "BatchClassicUI/SetMetadataDialogs.h"
#include "BatchClassicUI/SetMetadataMenus.h"
#include "Data/DirEntry.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace {

constexpr uint32_t kTextTabAdvanced = 4206, kTextTabDB = 4208, kTextDeleteTemplate = 4209, kTextTabExif = 4211,
                   kTextColumnFile = 4212, kTextDone = 4215, kTextTabIptc = 4218, kTextWriting = 4225,
                   kTextReset = 4229, kTextAskReset = 4231, kTextColumnValue = 4232, kTextMessageCaption = 4235,
                   kTextStart = 4275, kTextStopped = 4117;
// The longest cell text, in characters. PreviewText cuts what is longer before it is drawn or
// measured: 12000 characters become 10000, while a text of exactly 10000 stays whole.
constexpr int kPreviewTextLimit = 10000;

std::wstring MessageCaption() { return BatchText(kTextMessageCaption, L"Set Metadata"); }

// `window`'s middle on the sheet, as "<key>x" and "<key>y" of the event.
void AddMiddle(test_events::Event& event, const std::string& key, wxWindow* sheet, wxWindow* window) {
    // Goes through screen coordinates, as a window's own position is relative to its direct
    // parent, which need not be the sheet. A window at screen (110, 220) sized 80 by 20 has its
    // middle at (150, 230), which is then turned into the sheet's client coordinates.
    const wxRect rect = window->GetScreenRect();
    const wxPoint middle = sheet->ScreenToClient(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    // The width goes along as "<key>w".
    event.Add(key + "x", middle.x).Add(key + "y", middle.y).Add(key + "w", rect.width);
}

// The middle of each tab of `book` on the sheet, found along the tab strip.
void AddTabMiddles(test_events::Event& event, const std::string& key, wxWindow* sheet, wxNotebook* book) {
    const wxSize size = book->GetSize();
    // Goes down in steps of 3 pixels, through at most the top 60, until a row meets a tab.
    for (int y = 1; y < std::min(size.y, 60); y += 3) {
        // The first and last x that hit each page. {INT_MAX, -1} stands for no hit yet, so the
        // first hit sets both ends through min and max.
        std::vector<std::pair<int, int>> runs(book->GetPageCount(), {INT_MAX, -1});
        bool any = false;
        for (int x = 0; x < size.x; x += 2) {
            const int page = book->HitTest(wxPoint(x, y));
            // HitTest gives wxNOT_FOUND, which is negative, where the point is on no tab.
            if (page < 0 || size_t(page) >= runs.size()) continue;
            runs[size_t(page)] = {std::min(runs[size_t(page)].first, x), std::max(runs[size_t(page)].second, x)};
            any = true;
        }
        if (!any) continue;
        for (size_t page = 0; page < runs.size(); ++page) {
            // The 6 pixels move the point from the tab's upper edge down into it. Hits from x 4 to
            // 60, first met at y 4, give the point (32, 10) in the book.
            const wxPoint middle =
                sheet->ScreenToClient(book->ClientToScreen(wxPoint((runs[page].first + runs[page].second) / 2, y + 6)));
            event.Add(key + std::to_string(page) + "x", middle.x).Add(key + std::to_string(page) + "y", middle.y);
        }
        // One row that meets tabs is enough; going on would add the same keys again for the rows
        // below.
        return;
    }
}

// The preview: the toolkit's virtual list asks for the cells it draws, and only those.
class CPreviewList : public wxListCtrl {
public:
    // With wxLC_VIRTUAL the control stores no rows: the page has to set the count with
    // SetItemCount, and the texts come through OnGetItemText when cells are drawn.
    CPreviewList(wxWindow* parent, CBatchSetMetadataMainDialog& page)
        : wxListCtrl(parent, CBatchSetMetadataMainDialog::kPreview, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL),
          m_page(page) {
        SetName("SetMetadataPreview");
    }

private:
    wxString OnGetItemText(long row, long column) const override { return m_page.PreviewText(row, column); }

    CBatchSetMetadataMainDialog& m_page;
};

}  // namespace

// The field list as the operation fills and reads it.
class CBatchSetMetadataMainDialog::CFieldListAccess : public CBatchSetMetadata::IFieldList {
public:
    explicit CFieldListAccess(wxComboBox* combo) : m_combo(combo) {}
    // The item goes in as untyped client data, which the combo box does not delete, so the item
    // has to live as long as its entry.
    void Append(const std::wstring& text, CBatchSetMetadata::CItem* item) override { m_combo->Append(text, item); }
    int GetCount() const override { return int(m_combo->GetCount()); }
    CBatchSetMetadata::CItem* GetItem(int index) const override {
        // GetSelection gives -1 when nothing is selected, and callers pass that straight in. They
        // get null for it and have to allow for that.
        if (index < 0 || index >= GetCount()) return nullptr;
        return static_cast<CBatchSetMetadata::CItem*>(m_combo->GetClientData(unsigned(index)));
    }
    int GetSelection() const override { return m_combo->GetSelection(); }
    // SetSelection sends no event, so a caller that changes the field this way has to refresh the
    // preview itself, as OnControlFocused does.
    void Select(int index) override { m_combo->SetSelection(index); }
    // The toolkit's drop-down takes every entry's width and shows a scrolled list.
    void FitToEntries() override { m_combo->SetMinSize(m_combo->GetBestSize()); }

private:
    wxComboBox* m_combo;
};

// ---- the sheet -------------------------------------------------------------------------------

CBatchSetMetadataPropertySheet::CBatchSetMetadataPropertySheet(wxWindow* parent, CBatchSetMetadata& operation)
    : CPropertySheetWithHelp(parent, BatchText(kTextSetMetadataCaption, L"Set Metadata"), operation.HelpFile,
                             CBatchSetMetadataMainDialog::kHelpContext, wxNullBitmap),
      m_operation(operation) {
    SetName("SetMetadataWizard");
    // Static, because HelpIds still points at the array after the constructor has returned.
    static const uint32_t kNoHelpIds[] = {0, 0};
    HelpIds = kNoHelpIds;
}

// Needs the main page to exist already, as OnReset refreshes it. ShowResetButton and
// HideResetButton test for the button, so they do nothing harmful before this call.
void CBatchSetMetadataPropertySheet::CreateResetButton(CBatchSetMetadataMainDialog* page) {
    m_page = page;
    m_reset = new wxButton(this, kResetButton, BatchText(kTextReset, L"&Reset"));
    // Beside help, at the left of the button row.
    wxWindow* help = FindWindow(wxID_HELP);
    wxSizer* row = help ? help->GetContainingSizer() : nullptr;
    if (row) {
        const wxSizerItemList& items = row->GetChildren();
        // Finds help's place in the row. The search ends at items.size() when help is not a direct
        // item, so the insert position is held to the end of the row. With help at 0 of 5 items
        // the button goes in at 1.
        size_t at = 0;
        for (; at < items.size() && items[at]->GetWindow() != help; ++at) {}
        row->Insert(std::min(at + 1, items.size()), m_reset, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(5));
    }
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); });
}

void CBatchSetMetadataPropertySheet::ShowResetButton() {
    if (m_reset) m_reset->Show();
    // A hidden button takes no room in its sizer, so the row has to be laid out again once the
    // button shows.
    Layout();
}

void CBatchSetMetadataPropertySheet::HideResetButton() {
    if (m_reset) m_reset->Hide();
}

void CBatchSetMetadataPropertySheet::OnReset() {
    if (!m_page) return;
    if (ShowMessageBox(this, BatchText(kTextAskReset, L"Reset all the fields to their defaults?"), MessageCaption(),
                       MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // The order matters: the operation is reset first, the controls are then filled from it, and
    // the preview is drawn last. Saving the controls here instead would put the old values back
    // over the defaults.
    m_operation.ResetAll();
    m_page->UpdateTabs(false);
    m_page->RefreshPreview();
    test_events::Event("set metadata reset");
}

// ---- the main page ---------------------------------------------------------------------------

CBatchSetMetadataMainDialog::CBatchSetMetadataMainDialog(CBatchSetMetadataPropertySheet* sheet,
                                                         CBatchSetMetadata& operation,
                                                         const std::wstring& registryKeyPath, bool includeIptc)
    : wxWizardPageSimple(sheet), m_sheet(sheet), m_operation(operation), m_registryKeyPath(registryKeyPath),
      m_includeIptc(includeIptc) {
    SetName("SetMetadataMainDialog");
    auto* body = new wxBoxSizer(wxVERTICAL);
    m_tabs = new wxNotebook(this, kTabs);
    // The slots have a fixed order: DB, EXIF, IPTC, Advanced. Without IPTC the third slot is null
    // rather than left out, so slot numbers stay the same while the notebook's page numbers shift.
    // Loops over the slots must test for null, and TabAtIndex does the mapping.
    m_tabDialogs.push_back(MakeSetMetadataFieldTab(m_tabs, kDBTab, *this));
    m_tabDialogs.push_back(MakeSetMetadataFieldTab(m_tabs, kExifTab, *this));
    m_tabDialogs.push_back(m_includeIptc ? MakeSetMetadataIptcTab(m_tabs, *this) : nullptr);
    m_tabDialogs.push_back(MakeSetMetadataAdvancedTab(m_tabs, *this));
    const std::wstring texts[] = {BatchText(kTextTabDB, L"DB"), BatchText(kTextTabExif, L"EXIF"),
                                  BatchText(kTextTabIptc, L"IPTC"), BatchText(kTextTabAdvanced, L"Advanced")};
    // The texts are matched to the slots by index, so both lists have to keep the same order.
    for (size_t i = 0; i < m_tabDialogs.size(); ++i)
        if (m_tabDialogs[i]) m_tabs->AddPage(m_tabDialogs[i]->GetWindow(), texts[i]);
    body->Add(m_tabs, 1, wxEXPAND | wxBOTTOM, FromDIP(6));

    auto* templates = new wxBoxSizer(wxHORIZONTAL);
    templates->Add(new wxStaticText(this, wxID_ANY, L"&Template:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    m_templates = new wxComboBox(this, kTemplateList, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                 wxCB_READONLY);
    m_newTemplate = new wxButton(this, kNewTemplate, L"Save &As\u2026");
    m_deleteTemplate = new wxButton(this, kDeleteTemplate, L"De&lete");
    templates->Add(m_templates, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    templates->Add(m_newTemplate, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    templates->Add(m_deleteTemplate, 0, wxALIGN_CENTER_VERTICAL);
    body->Add(templates, 0, wxEXPAND | wxBOTTOM, FromDIP(6));

    auto* field = new wxBoxSizer(wxHORIZONTAL);
    field->Add(new wxStaticText(this, wxID_ANY, L"&Preview of:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    m_fieldList = new wxComboBox(this, kFieldList, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                 wxCB_READONLY);
    field->Add(m_fieldList, 1, wxALIGN_CENTER_VERTICAL);
    body->Add(field, 0, wxEXPAND | wxBOTTOM, FromDIP(4));
    m_preview = new CPreviewList(this, *this);
    m_preview->SetMinSize(wxSize(-1, FromDIP(140)));
    body->Add(m_preview, 0, wxEXPAND);
    SetSizer(body);

    // Has to exist before FillFieldList, which fills the combo box through it, and before the
    // preview is drawn, as PreviewText reads the selected field from it. The destructor deletes
    // it.
    m_fieldAccess = new CFieldListAccess(m_fieldList);
    LoadLastTab();
    std::vector<std::wstring> names;
    m_operation.GetTemplateNames(names);
    for (const std::wstring& name : names) m_templates->Append(name);
    // No template is selected at the start, so there is nothing to delete until one is chosen or
    // saved.
    m_deleteTemplate->Disable();
    m_operation.FillFieldList(*m_fieldAccess);
    UpdateTabs(false);

    // The list may have no width before the first layout, hence the fallback. The second column
    // takes the rest, so that no pixel is lost: 461 is split into 230 and 231.
    const int width = m_preview->GetClientSize().x > 0 ? m_preview->GetClientSize().x : FromDIP(460);
    m_preview->AppendColumn(BatchText(kTextColumnFile, L"File"), wxLIST_FORMAT_LEFT, width / 2);
    m_preview->AppendColumn(BatchText(kTextColumnValue, L"New value"), wxLIST_FORMAT_LEFT, width - width / 2);
    m_preview->SetItemCount(m_operation.GetItemCount());
    // Replaces the half width from above with a narrow start. FitPreviewColumn only widens this
    // column, so a wide start would stay.
    m_preview->SetColumnWidth(0, FromDIP(80));
    // Called by hand, as LoadLastTab may have switched tabs before the handler below is bound.
    ShowSelectedTab();

    // Each handler on its own window: the ids repeat in the tabs, whose events come up here.
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        // Page changes of a notebook inside a tab also travel up to this one, and they must not
        // count as a change of the main tab.
        if (event.GetEventObject() == m_tabs) ShowSelectedTab();
    });
    m_newTemplate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { NewTemplate(); });
    m_deleteTemplate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AskDeleteTemplate(); });
    m_templates->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { TemplateChosen(); });
    m_fieldList->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { RefreshPreview(); });
    m_preview->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // A new column width can show or hide a scroll bar and so resize the list again. Fitting
        // after the event keeps that out of the size handler.
        CallAfter([this] { FitPreviewColumn(); });
    });
    // Shown at the start, and again when a run sends the user back.
    Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
        event.Skip();
        if (event.GetPage() == this) OnShown();
    });
    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
        event.Skip();
        // The sheet shows the page after this event.
        if (event.GetPage() == this && m_shownOnce) CallAfter([this] { OnShown(); });
    });
    Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
        if (event.GetPage() != this || !event.GetDirection()) return event.Skip();
        // The values go into the operation before the check, and a veto keeps the wizard on this
        // page. After a good check the controls are filled again, so that they show what the
        // operation holds when the run starts.
        UpdateTabs(true);
        if (!CheckStartNumber()) return event.Veto();
        UpdateTabs(false);
        test_events::Event("set metadata start").Add("files", m_operation.GetItemCount());
        event.Skip();
    });
}

CBatchSetMetadataMainDialog::~CBatchSetMetadataMainDialog() {
    SaveLastTab();
    // The controls go after the page: none may call it on the way.
    for (wxWindow* control : m_reporters) {
        // The child windows are deleted by the base window's destructor, when m_tabDialogs and the
        // other members are already gone. Each kind of control that reports to the page needs its
        // line here.
        if (auto* edit = dynamic_cast<CUpdatingEdit*>(control)) edit->SetUpdate(nullptr);
        if (auto* combo = dynamic_cast<CUpdatingCombo*>(control)) combo->SetUpdate(nullptr);
        if (auto* date = dynamic_cast<CBatchSetMetadataDateTimeCtrl*>(control)) date->SetUpdate(nullptr);
        if (auto* button = dynamic_cast<CPopUpButton*>(control)) button->SetUpdate(nullptr);
    }
    delete m_fieldAccess;
}

// Called through CallAfter, so that pending layout is done and the positions are the ones the user
// sees. It does nothing without test events or while the page is off screen.
void CBatchSetMetadataMainDialog::ReportPlacement() {
    if (!test_events::Enabled() || !IsShownOnScreen()) return;
    test_events::Event event("set metadata placed");
    event.Add("tab", m_lastTab);
    AddTabMiddles(event, "tab", m_sheet, m_tabs);
    if (IRemeberStateTab* tab = TabAtIndex(m_tabs->GetSelection())) {
        wxWindow* shown = tab->GetWindow();
        // FindWindow gives null for a tab without this inner notebook, and the cast passes null
        // on. Where there is one, the controls of its current page are reported instead of the
        // tab's own children.
        if (auto* sub = dynamic_cast<wxNotebook*>(shown->FindWindow(4425))) {
            AddTabMiddles(event, "sub", m_sheet, sub);
            if (sub->GetCurrentPage()) shown = sub->GetCurrentPage();
        }
        // Ids that wxWidgets makes up for wxID_ANY are negative, so the test leaves only controls
        // with a fixed id, which can serve as a key.
        for (wxWindow* child : shown->GetChildren())
            if (child->GetId() > 0 && child->IsShownOnScreen())
                AddMiddle(event, "c" + std::to_string(child->GetId()), m_sheet, child);
    }
    AddMiddle(event, "templates", m_sheet, m_templates);
    AddMiddle(event, "newTemplate", m_sheet, m_newTemplate);
    AddMiddle(event, "deleteTemplate", m_sheet, m_deleteTemplate);
    AddMiddle(event, "fieldList", m_sheet, m_fieldList);
    if (wxWindow* next = m_sheet->GetNextButton()) AddMiddle(event, "next", m_sheet, next);
    if (wxWindow* reset = m_sheet->GetResetButton(); reset && reset->IsShown()) AddMiddle(event, "reset", m_sheet, reset);
}

void CBatchSetMetadataMainDialog::OnShown() {
    m_shownOnce = true;
    // The page has no Back; its Next starts the run.
    if (wxWindow* back = m_sheet->GetBackButton()) back->Hide();
    // The wizard sets the label of Next itself when pages change, so Start has to be set at each
    // showing and not just once.
    if (auto* next = dynamic_cast<wxButton*>(m_sheet->GetNextButton())) next->SetLabel(BatchText(kTextStart, L"&Start"));
    m_sheet->ShowResetButton();
    m_sheet->Layout();
    RefreshPreview();
    CallAfter([this] { ReportPlacement(); });
    test_events::Event("set metadata shown")
        .Add("files", m_operation.GetItemCount())
        .Add("tab", m_lastTab)
        .Add("templates", int(m_templates->GetCount()));
}

CBatchSetMetadata::IFieldList& CBatchSetMetadataMainDialog::FieldList() { return *m_fieldAccess; }

// Turns a notebook page number into a tab. Without IPTC, page 2 is Advanced, from slot 3, and page
// 3 does not exist. No selection (-1) falls to the default and gives null, which callers must
// test.
CBatchSetMetadataMainDialog::IRemeberStateTab* CBatchSetMetadataMainDialog::TabAtIndex(int index) const {
    switch (index) {
    case 0: return m_tabDialogs[0];
    case 1: return m_tabDialogs[1];
    case 2: return m_includeIptc ? m_tabDialogs[2] : m_tabDialogs[3];
    case 3: return m_includeIptc ? m_tabDialogs[3] : nullptr;
    default: return nullptr;
    }
}

void CBatchSetMetadataMainDialog::UpdateTabs(bool save) {
    // Goes through hidden tabs too, so a save also covers values entered on a tab the user has
    // left.
    for (IRemeberStateTab* tab : m_tabDialogs)
        if (tab) tab->Exchange(save);
}

std::wstring CBatchSetMetadataMainDialog::PreviewText(long row, long column) {
    // Counts value cells only; asking for a file name leaves it alone.
    if (column == 1) ++m_formatted;
    std::wstring text = m_operation.GetPreviewText(int(row), int(column), m_fieldAccess->GetItem(m_fieldAccess->GetSelection()));
    if (text.size() > size_t(kPreviewTextLimit)) text.resize(size_t(kPreviewTextLimit));
    return text;
}

void CBatchSetMetadataMainDialog::RefreshPreview() {
    // The values are not cached here: the redraw makes the virtual list ask PreviewText again for
    // the visible cells.
    m_preview->Refresh(false);
    FitPreviewColumn();
}

void CBatchSetMetadataMainDialog::FitPreviewColumn() {
    wxClientDC dc(m_preview);
    dc.SetFont(m_preview->GetFont());
    wxListItem header;
    header.SetMask(wxLIST_MASK_TEXT);
    m_preview->GetColumn(1, header);
    // Starts from the header's width each time, so the value column can shrink again when a field
    // with shorter values is chosen, but never below its header.
    int width = dc.GetTextExtent(header.GetText()).x;
    // The rows on show only: the rest are measured when they come into view.
    const int count = m_operation.GetItemCount();
    const int top = std::max(0L, m_preview->GetTopItem());
    // The extra row is the one cut off at the lower edge. With row 40 on top and 7 full rows, rows
    // 40 to 47 are measured, or fewer where the list ends. An empty list measures none and the
    // column fits its header.
    const int last = std::min(count, top + m_preview->GetCountPerPage() + 1);
    std::wstring shown;
    int names = m_preview->GetColumnWidth(0);
    for (int row = top; row < last; ++row) {
        const std::wstring text = PreviewText(row, 1);
        width = std::max(width, dc.GetTextExtent(text).x);
        // The names' column only grows, as wider names come into view: the page opens over
        // thousands of files, whose names are not all measured.
        names = std::max(names, dc.GetTextExtent(PreviewText(row, 0)).x + FromDIP(16));
        if (test_events::Enabled()) shown += (row > top ? L"|" : L"") + text;
    }
    if (names != m_preview->GetColumnWidth(0)) m_preview->SetColumnWidth(0, names);
    m_preview->SetColumnWidth(1, width + FromDIP(25));
    if (test_events::Enabled()) {
        const CBatchSetMetadata::CItem* field = m_fieldAccess->GetItem(m_fieldAccess->GetSelection());
        test_events::Event("set metadata preview")
            .Add("field", field ? win::WideToUtf8(field->GetSettingName()) : std::string())
            .Add("top", top)
            .Add("values", win::WideToUtf8(shown));
    }
}

void CBatchSetMetadataMainDialog::CloseWizard() {
    wxWindow* sheet = m_sheet;
    // The close is queued on the sheet, not on the page, so the handler that asked for it can
    // return first. The lambda holds only the sheet and does not touch the page.
    sheet->CallAfter([sheet] { sheet->Close(); });
}

void CBatchSetMetadataMainDialog::LoadLastTab() {
    RegistryKey key;
    key.OpenReadKey(HKEY_CURRENT_USER, (m_registryKeyPath + L"\\BatchSetMetadata").c_str());
    // A tab id, not a notebook index: the IPTC sub-tabs have ids of their own, which no page
    // number could tell apart.
    m_lastTab = int(key.GetDWORD(L"LastTab", kDBTab));
    // The IPTC sub-tabs are not there without IPTC.
    if (!m_includeIptc && (m_lastTab == kIptcMainTab || m_lastTab == kIptcOtherTab || m_lastTab == kIptcKeywordsTab ||
                           m_lastTab == kIptcCreditTab))
        m_lastTab = kDBTab;
    // The id goes to each tab, as this page does not know which of them holds a given sub-tab.
    for (IRemeberStateTab* tab : m_tabDialogs)
        if (tab) tab->RestoreTab(m_lastTab);
}

void CBatchSetMetadataMainDialog::SaveLastTab() {
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, (m_registryKeyPath + L"\\BatchSetMetadata").c_str());
    // The destructor calls this, so it writes the value ShowSelectedTab has kept and asks no tab
    // window.
    key.SetDWORD(L"LastTab", DWORD(m_lastTab));
}

void CBatchSetMetadataMainDialog::ShowSelectedTab() {
    IRemeberStateTab* tab = TabAtIndex(m_tabs->GetSelection());
    if (!tab) return;
    // Comes before the window is enabled, focused and reported, as these steps need its controls.
    tab->EnsureControls();
    wxWindow* shown = tab->GetWindow();
    // The keyboard goes from the tabs into the shown tab and on to the template controls.
    m_templates->MoveAfterInTabOrder(m_tabs);
    m_newTemplate->MoveAfterInTabOrder(m_templates);
    m_deleteTemplate->MoveAfterInTabOrder(m_newTemplate);
    // Leaves just the shown tab enabled, including after a switch, when the tab left behind is
    // still enabled.
    for (IRemeberStateTab* other : m_tabDialogs)
        if (other && other != tab) other->GetWindow()->Disable();
    shown->Enable();
    // The constructor also comes through here, before the sheet is on screen, when there is no
    // focus to give.
    if (IsShownOnScreen()) shown->SetFocus();
    m_lastTab = tab->GetTabId();
    CallAfter([this] { ReportPlacement(); });
}

void CBatchSetMetadataMainDialog::NewTemplate() {
    // The dialog works on the operation, so what stands in the controls has to be stored first.
    // Cancelling the dialog leaves the template list as it was.
    UpdateTabs(true);
    CBatchSetMetadataNewTemplateDialog dialog(&m_operation, this);
    if (dialog.ShowModal() != wxID_OK) return;
    TemplateStored(dialog.GetTemplateName());
}

void CBatchSetMetadataMainDialog::TemplateStored(const std::wstring& name) {
    // Names that differ only in case are one template: saving "press" while "Press" is listed
    // selects that entry instead of adding a second.
    for (unsigned i = 0; i < m_templates->GetCount(); ++i)
        if (win::EqualsNoCase(m_templates->GetString(i).ToStdWstring(), name)) {
            m_templates->SetSelection(int(i));
            m_deleteTemplate->Enable();
            return;
        }
    // Selecting here sends no event, so TemplateChosen does not run and the template just saved is
    // not loaded again.
    m_templates->SetSelection(m_templates->Append(name));
    m_deleteTemplate->Enable();
    test_events::Event("set metadata template saved").Add("name", win::WideToUtf8(name)).Add("templates", int(m_templates->GetCount()));
}

void CBatchSetMetadataMainDialog::AskDeleteTemplate() {
    if (ShowMessageBox(this, BatchText(kTextDeleteTemplate, L"Delete the selected template?"), MessageCaption(),
                       MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    DeleteSelectedTemplate();
}

void CBatchSetMetadataMainDialog::DeleteSelectedTemplate() {
    const int index = m_templates->GetSelection();
    if (index < 0) return;
    // Copied before the entry goes, as the message and the events below still need the name.
    const std::wstring name = m_templates->GetString(unsigned(index)).ToStdWstring();
    if (!m_operation.DeleteTemplate(name)) {
        // The store still holds it: so does the list.
        ShowMessageBox(this, L"The template \"" + name + L"\" could not be deleted.", MessageCaption(),
                       MB_OK | MB_ICONWARNING);
        test_events::Event("set metadata template kept").Add("name", win::WideToUtf8(name));
        return;
    }
    m_templates->Delete(unsigned(index));
    // Selects the entry before the deleted one: deleting index 3 selects 2, and deleting 1 or 0
    // selects 0. An emptied list keeps no selection.
    if (m_templates->GetCount() > 0) m_templates->SetSelection(index >= 2 ? index - 1 : 0);
    test_events::Event("set metadata template deleted").Add("name", win::WideToUtf8(name)).Add("templates", int(m_templates->GetCount()));
    // SetSelection sends no event, so the neighbour is loaded by this call, which replaces the
    // values in the fields. With an empty list the call just disables Delete.
    TemplateChosen();
}

void CBatchSetMetadataMainDialog::TemplateChosen() {
    const int index = m_templates->GetSelection();
    const std::wstring name = index >= 0 ? m_templates->GetString(unsigned(index)).ToStdWstring() : std::wstring();
    // No selection ends up here as an empty name. The fields keep their values and only Delete is
    // turned off.
    if (name.empty()) {
        m_deleteTemplate->Disable();
        return;
    }
    m_deleteTemplate->Enable();
    // LoadTemplate changes the operation alone; the controls and the preview follow from it in the
    // next two steps.
    m_operation.LoadTemplate(name);
    UpdateTabs(false);
    RefreshPreview();
    test_events::Event("set metadata template loaded").Add("name", win::WideToUtf8(name));
}

void CBatchSetMetadataMainDialog::OnValueChanged() {
    // The preview is made from the operation, not from the controls, so an edit has to be stored
    // before it can show.
    UpdateTabs(true);
    RefreshPreview();
}

void CBatchSetMetadataMainDialog::OnControlFocused(wxWindow* control) {
    if (!control) return;
    // The field list follows the keyboard: entering a control selects its field by the control's
    // id. No selection event comes of it, so the preview is refreshed here.
    m_operation.SelectFieldByControl(*m_fieldAccess, control->GetId());
    RefreshPreview();
    const CBatchSetMetadata::CItem* field = m_fieldAccess->GetItem(m_fieldAccess->GetSelection());
    test_events::Event("set metadata field")
        .Add("control", control->GetId())
        .Add("field", field ? win::WideToUtf8(field->GetSettingName()) : std::string());
}

int CBatchSetMetadataMainDialog::OnPopUp(int fieldControlID, wxWindow* parent, const wxPoint& point) {
    // Stored before the menu opens, so that the operation has what was just typed. The menu works
    // on the controls through `controls`, so they are read a second time after a choice. When
    // ShowFieldMenu returns false, neither that nor the redraw happens and the result is 0.
    UpdateTabs(true);
    CFieldControlsOf controls(parent, true);
    CSetMetadataMenuHost host(parent, point, controls, m_operation.DataManager, [](ITextList& texts, wxWindow* owner) {
        CStoredTextEditorDialog editor(&texts, owner);
        editor.ShowModal();
    });
    if (!m_operation.ShowFieldMenu(fieldControlID, host)) return 0;
    UpdateTabs(true);
    RefreshPreview();
    return 1;
}

// ---- the progress and finish pages -----------------------------------------------------------

namespace {

// The whole run is the operation's: the page gives it the bar and the stop flag.
class CBatchSetMetadataProgressDialog : public CBatchProgressPage {
public:
    CBatchSetMetadataProgressDialog(CBatchSetMetadataPropertySheet* sheet, CBatchSetMetadata& operation,
                                    CBatchSetMetadataMainDialog* main)
        : CBatchProgressPage(sheet, operation, m_autoClose), m_sheet(sheet), m_operation(operation), m_main(main) {
        SetName("SetMetadataProgressDialog");
        // The operation does the whole run in one call, so the page has no second bar or position
        // to move.
        if (wxWindow* pages = FindWindow(kPageBar)) pages->Hide();
        if (wxWindow* position = FindWindow(kPosition)) position->Hide();
    }

protected:
    // The work is done in BeforeWalk, which is why ProcessItem is empty.
    bool WalksItems() const override { return false; }
    bool BeforeWalk() override {
        m_autoClose = int32_t(m_operation.Store.AutoClose);
        // A range of at least 1 keeps the bar valid with no items. The bar goes back to 0 because
        // a refused run can be started again on this same page.
        GetFileBar()->SetRange(std::max(1, m_operation.GetItemCount()));
        GetFileBar()->SetValue(0);
        m_sheet->HideResetButton();
        // Blocks until the run has ended, with Step called on the way. The result is kept for
        // EndsRun, which runs later.
        m_result = m_operation.Execute(this, &Step, this);
        test_events::Event("set metadata run")
            .Add("result", m_result)
            .Add("log", int(m_operation.GetLog().size()))
            .Add("changed", m_operation.ChangedItems ? m_operation.ChangedItems->GetCount() : 0);
        return true;
    }
    void ProcessItem(int) override {}
    // Returns true where it has already moved the wizard with LeaveTo, and false where the ending
    // is left to the base page.
    bool EndsRun() override {
        switch (m_result) {
        case CBatchSetMetadata::kRefused:
            // Back to the values, to change them and start again.
            m_sheet->ShowResetButton();
            LeaveTo(m_main, false, true);
            return true;
        case CBatchSetMetadata::kCancelled:
            // Added before leaving, so that the log is complete when the finish page opens.
            m_operation.Log.push_back(BatchText(kTextStopped, L"The run was stopped."));
            LeaveTo(GetNext(), true, false);
            return true;
        case CBatchSetMetadata::kDone:
            if (wxWindow* path = FindWindow(kItemPath)) path->SetLabel(BatchText(kTextDone, L"The metadata was set."));
            return false;
        default: return false;
        }
    }

private:
    // Static, as Execute takes a plain function and passes the page back through `data`. Any
    // nonzero step moves the bar by one, so a step of 2 takes it from 4 to 5, and never past its
    // range. Zero changes only the text.
    static bool Step(void* data, const std::wstring& text, int step) {
        auto* page = static_cast<CBatchSetMetadataProgressDialog*>(data);
        wxGauge* bar = page->GetFileBar();
        if (step)
            bar->SetValue(std::min(bar->GetValue() + 1, bar->GetRange()));
        else if (wxWindow* path = page->FindWindow(kItemPath))
            path->SetLabel(BatchText(kTextWriting, L"Writing") + L" " + text);
        // Pump lets the window handle events while Execute blocks, and its result tells the
        // operation whether to go on.
        return page->Pump();
    }

    int32_t m_autoClose = 0;
    CBatchSetMetadataPropertySheet* m_sheet;
    CBatchSetMetadata& m_operation;
    CBatchSetMetadataMainDialog* m_main;
    int m_result = 0;
};

class CBatchSetMetadataFinishDialog : public CBatchFinishPage {
public:
    CBatchSetMetadataFinishDialog(CPropertySheetWithHelp* sheet, CBatchSetMetadata& operation)
        : CBatchFinishPage(sheet, operation) {
        SetName("SetMetadataFinishDialog");
        // Holds the operation by reference, so it has to outlive the page; the caller of the
        // wizard owns it.
        Bind(wxEVT_WIZARD_PAGE_SHOWN, [this, &operation](wxWizardEvent& event) {
            event.Skip();
            if (event.GetPage() == this) test_events::Event("set metadata finish").Add("lines", int(operation.GetLog().size()));
        });
    }
};

}  // namespace

bool ShowBatchSetMetadataWizard(wxWindow* parent, CBatchSetMetadata& operation) {
    // The pages are made with new but belong to the sheet as its children and go with it at the
    // end of this function. The main page stores the last tab then.
    CBatchSetMetadataPropertySheet sheet(parent, operation);
    auto* main = new CBatchSetMetadataMainDialog(&sheet, operation, operation.RegistryKeyPath, operation.IncludeIptc);
    auto* progress = new CBatchSetMetadataProgressDialog(&sheet, operation, main);
    auto* finish = new CBatchSetMetadataFinishDialog(&sheet, operation);
    // Chain returns the page it was given, so this links main to progress and progress to finish.
    main->Chain(progress).Chain(finish);
    sheet.GetPageAreaSizer()->Add(main);
    sheet.SetPageSize(sheet.FromDIP(wxSize(600, 520)));
    // Comes after the main page is made and before the wizard runs, as the page shows the button
    // when it opens.
    sheet.CreateResetButton(main);
    const bool finished = sheet.RunWizard(main);
    test_events::Event("batch set metadata")
        .Add("finished", finished)
        .Add("changed", operation.ChangedItems ? operation.ChangedItems->GetCount() : 0)
        .Add("log", int(operation.GetLog().size()));
    return finished;
}

bool RunBatchSetMetadata(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                         CDirRefTable* added, CDirRefTable* removed, int* categoriesCreated, CCategoryTree* categories,
                         const std::wstring& registryKey, const std::wstring& defaultFolder) {
    CBatchSetMetadata operation(browser, changed, added, removed, categoriesCreated, L"LumvuePro3.chm", true);
    CBatchDialogQuestions questions;
    operation.SetQuestions(&questions);
    // Its own copy of the items, as the pages go through them.
    CDirRefTable own;
    // A null `items` leaves the copy empty.
    if (items) own = *items;
    // A viewer has no browser: the items' own data manager holds the catalog they belong to.
    if (!operation.DataManager && own.GetCount() > 0 && own.GetAt(0)) operation.DataManager = own.GetAt(0)->GetDataManager();
    operation.SetCategoryTree(categories);
    // `own` and the operation are locals handed over by address and reference. That holds because
    // the wizard opens inside Run and has closed before Run returns.
    return operation.Run(registryKey, defaultFolder, &own,
                         [parent](CBatchSetMetadata& run) { return ShowBatchSetMetadataWizard(parent, run); });
}
