#include "ImportUI/OfflinePropertyPane.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "AppInterface/ILumvueApp.h"
#include "Browser/IBrowser.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportFileMetadata.h"
#include "Import/ImportSession.h"
#include "ImportUI/OfflinePropertyDialog.h"
#include "ImportUI/OfflineCategoryTreeCtrl.h"
#include "ImportUI/OfflinePropsCategoriesDlg.h"
#include "PropertiesUI/PropertyTabCtrl.h"

COfflinePropertyPane::COfflinePropertyPane(IBrowser* frame, wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE), m_frame(frame) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &COfflinePropertyPane::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayoutTabs(); });
}

COfflinePropertyPane::~COfflinePropertyPane() {
    // The tabs point at the single record: they go first.
    DestroyChildren();
    m_created = false;
}

bool COfflinePropertyPane::Create(const std::wstring& keyPath) {
    if (m_created) return true;
    m_keyPath = keyPath;
    m_tabs = new CPropertyTabCtrl(this, kTabStripId);
    m_tabs->AddTab(LoadResourceStringOr(nullptr, kMetadataLabel, L"Metadata"), kMetadataTab);
    m_tabs->AddTab(LoadResourceStringOr(nullptr, kCategoriesLabel, L"Categories"), kCategoriesTab);
    m_tabs->Bind(EVT_PROPERTY_TAB_CHANGED, [this](wxCommandEvent&) { OnTabChanged(); });
    m_metadata = new COfflinePropsMetadataDlg(m_frame, this, GetParent(), kMetadataTabId);
    ILumvueApp* app = GetLumvueApp();
    CDataManager* manager = m_frame ? m_frame->GetDataManager() : nullptr;
    // Only a tree the application has already built: the pane does not load the catalog's.
    if (app && manager) m_tree = app->GetCategoryTree(manager, false);
    m_categories = new COfflinePropsCategoriesDlg(this, m_tree.get(), GetParent(), kCategoriesTabId);
    DWORD tab = 0;
    if (!m_keyPath.empty()) {
        RegistryKey key;
        if (key.OpenReadKey(HKEY_CURRENT_USER, m_keyPath.c_str()) == ERROR_SUCCESS) tab = key.GetDWORD(kTabValue, 0);
    }
    m_tabs->SelectTabById(tab == kCategoriesTab ? kCategoriesTab : kMetadataTab);
    // The strip tells only of the user's changes: the first write is made here.
    OnTabChanged();
    m_created = true;
    if (!m_files.empty()) SetFiles(std::vector<CImportFileMetadata*>(m_files));
    LayoutTabs();
    if (test_events::Enabled()) ReportPlacesForTests();
    return true;
}

void COfflinePropertyPane::ReportPlacesForTests() {
    // After each paint of the strip and the tree, once what they drew stands: the tabs' middles
    // and the first category's box, in the owner's client co-ordinates.
    wxWindow* owner = GetParent();
    const auto inOwner = [owner](wxWindow* window, wxPoint at) { return owner->ScreenToClient(window->ClientToScreen(at)); };
    m_tabs->Bind(wxEVT_PAINT, [this, inOwner](wxPaintEvent& event) {
        event.Skip();
        CallAfter([this, inOwner] {
            const PropertyTabModel& model = m_tabs->Model();
            if (model.GetTabCount() < 2 || !model.Tab(0).HasShape() || !model.Tab(1).HasShape()) return;
            const auto middle = [&](int index) {
                const auto shape = model.Tab(index).Shape();
                return inOwner(m_tabs, wxPoint((shape[0].x + shape[3].x) / 2, (shape[0].y + shape[1].y) / 2));
            };
            const wxPoint metadata = middle(0), categories = middle(1);
            test_events::Event("offline pane tabs")
                .Add("metadata_x", metadata.x).Add("metadata_y", metadata.y)
                .Add("categories_x", categories.x).Add("categories_y", categories.y);
        });
    });
    // The tree is the toolkit's own view: its rows stand once an idle time finds the first one
    // placed. Told again when the rows change (a category made from the tree's menu): each shown
    // row's name and box, and a point of the tree below the last row (0 when the rows fill it),
    // where a click is on no category.
    Bind(wxEVT_IDLE, [this, inOwner](wxIdleEvent& event) {
        event.Skip();
        COfflineCategoryTreeCtrl* tree = m_categories->GetTree();
        if (!test_events::Enabled() || !m_categories->IsShownOnScreen()) return;
        const TreeItem first = tree->GetFirstVisibleItem();
        const wxRect label = first ? tree->GetItemRect(first, true) : wxRect();
        if (label.IsEmpty()) return;
        const auto boxOf = [&](const TreeItem& item, const wxRect& rect) {
            const TreeCellLayout cell = tree->CellLayout(item);
            return inOwner(tree, wxPoint(rect.x - cell.TextLeft() + cell.stateWidth / 2, rect.y + rect.height / 2));
        };
        test_events::List rows;
        std::string key;
        int bottom = 0;
        for (TreeItem item = first; item; item = tree->GetNextVisibleItem(item)) {
            const wxRect rect = tree->GetItemRect(item, true);
            if (rect.IsEmpty()) return;  // a row not placed yet: the next idle time tells them all
            const wxPoint box = boxOf(item, rect);
            const std::string name = tree->GetItemText(item).utf8_string();
            rows.Next().Add("name", name).Add("x", box.x).Add("y", box.y);
            key += name + '|' + std::to_string(box.x) + '|' + std::to_string(box.y) + '\n';
            bottom = std::max(bottom, tree->GetItemRect(item).GetBottom());
        }
        if (!m_categoriesToReport && key == m_reportedCategories) return;
        m_categoriesToReport = false;
        m_reportedCategories = key;
        const wxSize client = tree->GetClientSize();
        const wxPoint below = bottom + 12 < client.y ? inOwner(tree, wxPoint(client.x / 2, (bottom + client.y) / 2)) : wxPoint();
        const wxPoint box = boxOf(first, label);
        test_events::Event("offline categories shown")
            .Add("box_x", box.x).Add("box_y", box.y)
            .Add("below_x", below.x).Add("below_y", below.y)
            .Add("rows", rows);
    });
}

void COfflinePropertyPane::OnTabChanged() {
    const int tab = m_tabs->GetCurTabId();
    if (!m_keyPath.empty()) {
        RegistryKey key;
        if (key.Open(HKEY_CURRENT_USER, m_keyPath.c_str()) == ERROR_SUCCESS) key.SetDWORD(kTabValue, DWORD(tab));
    }
    if (tab != kMetadataTab && tab != kCategoriesTab) return;
    wxWindow* shown = tab == kMetadataTab ? static_cast<wxWindow*>(m_metadata) : m_categories;
    m_metadata->Hide();
    m_categories->Hide();
    shown->Show();
    shown->SetFocus();
    test_events::Event("offline tab shown").Add("tab", tab);
    m_categoriesToReport = tab == kCategoriesTab && test_events::Enabled();
}

void COfflinePropertyPane::LayoutTabs() {
    if (!m_created) return;
    const wxSize client = GetClientSize();
    const int strip = m_tabs->GetPreferredHeight();
    // Not laid out yet.
    if (client.x < 2 || client.y <= strip + 1) return;
    m_tabs->SetSize(0, client.y - strip, client.x, strip);
    const wxRect rest(1, 1, client.x - 2, client.y - strip - 1);
    m_metadata->SetSize(rest);
    m_categories->SetSize(rest);
    Refresh(false);
}

void COfflinePropertyPane::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    const int bottom = client.y - (m_tabs ? m_tabs->GetPreferredHeight() : 0);
    FillRectSolid(dc, wxRect(client), GetUiPropertyBackColor());
    if (client.x <= 0 || bottom <= 0) return;
    // The tabs' frame: down the left, across the top and down the right; the strip draws its own.
    dc.SetPen(wxPen(UiColour(GetUiPropertyTabBorderColor())));
    dc.DrawLine(0, bottom, 0, 0);
    dc.DrawLine(0, 0, client.x - 1, 0);
    dc.DrawLine(client.x - 1, 0, client.x - 1, bottom);
}

void COfflinePropertyPane::SetFiles(const std::vector<CImportFileMetadata*>& files) {
    if (m_singleMode) return;
    m_files = files;
    if (!m_created) return;
    m_categories->SetFiles(m_files);
    m_metadata->SetFiles(m_files);
}

void COfflinePropertyPane::ClearValues() {
    if (!m_created) return;
    const std::vector<CImportFileMetadata*> files = m_files;
    for (CImportFileMetadata* record : files) {
        record->RemoveAllValues();
        record->SetCategoryIds({});
    }
    const bool single = m_singleMode;
    m_singleMode = false;
    SetFiles(files);
    m_singleMode = single;
}

void COfflinePropertyPane::SetSingleRecordMode(bool on, CImportSession* owner) {
    if (!on) {
        m_singleMode = false;
        return;
    }
    // The tabs let go of the old record before it goes.
    auto next = std::make_unique<CImportFileMetadata>(owner);
    m_singleMode = false;
    SetFiles({next.get()});
    m_single = std::move(next);
    m_singleMode = true;
}

void COfflinePropertyPane::ApplySingleRecord() {
    if (!m_singleMode || !m_single || !m_single->GetSession()) return;
    auto* list = dynamic_cast<CImportFileListModel*>(m_single->GetSession()->GetFileListController());
    if (!list) return;
    // The marked files as the importer takes them.
    for (int i = 0; i < list->GetItemCount(1); ++i)
        if (list->IsItemChecked(i))
            if (CImportFileMetadata* record = list->GetItemMetadata(i)) record->CopyFrom(*m_single);
}

void COfflinePropertyPane::SaveToPreset(ImportOrganizePreset& preset) const {
    if (!m_created) return;
    m_metadata->SaveToPreset(preset);
    m_categories->SaveToPreset(preset);
}

void COfflinePropertyPane::ApplyPreset(const ImportOrganizePreset& preset) {
    if (!m_created) return;
    m_metadata->ApplyPreset(preset);
    m_categories->ApplyPreset(preset);
}
