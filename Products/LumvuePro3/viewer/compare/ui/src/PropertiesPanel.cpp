/*
 * Builds a docking panel with a property list above a set of tabs holding the histogram, navigator
 * and magnifier panes, and keeps its layout in the registry. The controls exist only after
 * CreateContent; before that the refreshing and filling calls do nothing, while LoadState still
 * stores the list height and tab for CreateContent to use. Every placement goes through PlaceRows,
 * which remembers the height the list really got, so that GetListHeight can later tell a drag of
 * the bar from a mere resize.
 */
#include "CompareUI/PropertiesPanel.h"

#include <algorithm>
#include <cmath>

#include "CompareUI/CompareHistogramBar.h"
#include "CompareUI/CompareMagnifySurveyBars.h"
#include "ControlsUI/SimpleSplitter.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "ImageLibUI/ImageView.h"
#include "Properties/PropertyListItem.h"
#include "PropertiesUI/PropertyList.h"

namespace {
// Used both to build the splitter and to work out the space left for the tabs in PlaceRows.
constexpr int kBarThickness = 4;
constexpr int kMinimumRow = 20;
constexpr int kHistogramTitle = 1000, kSurveyTitle = 1001, kMagnifierTitle = 999;

wxString TabTitle(int id, const wchar_t* fallback) {
    return LoadResourceStringOr(nullptr, unsigned(id), fallback);
}
}  // namespace

CPropertiesPanel::CPropertiesPanel(wxWindow* parent, ICompareHost* owner)
    : CLumvueDockingControlBar(parent, "PropertiesPanel"), m_owner(owner) {
    Bind(wxEVT_SIZE, &CPropertiesPanel::OnSize, this);
}

void CPropertiesPanel::CreateContent() {
    m_splitter = new CSimpleSplitter(2, 0, kMinimumRow, kBarThickness);
    m_splitter->Create(this, kSplitterId);
    m_list = lumvue::CPropertyList::CreateObject();
    m_list->Create(m_splitter, wxID_ANY);
    m_tabs = new CVykTabWnd(m_splitter);
    m_splitter->SetPane(0, m_list);
    m_splitter->SetPane(1, m_tabs);

    // Each tab is the comparison's own pane; the survey and the magnifier follow the first slot.
    CCompareOptions* options = m_options.GetPointer();
    m_histogram = new CCompareHistogramBar(m_tabs);
    m_histogram->SetOptions(options);
    m_tabs->AddPage(m_histogram, TabTitle(kHistogramTitle, L"Histogram"));
    m_survey = new CCompareSurveyBar(m_tabs);
    m_tabs->AddPage(m_survey, TabTitle(kSurveyTitle, L"Navigator"));
    m_survey->SetSurvey(m_view, m_owner);
    m_magnifier = new CCompareMagnifyBar(m_tabs);
    m_magnifier->SetOptions(options);
    m_magnifier->SetImageView(m_view);
    m_tabs->AddPage(m_magnifier, TabTitle(kMagnifierTitle, L"Magnifier"));
    // m_activeTab may come unchecked from LoadState, so it is brought into range: with three
    // pages, 7 selects the last and -1 the first. The index is what gets saved, so moving a page
    // changes the meaning of stored values.
    m_tabs->SetSelection(size_t(std::clamp(m_activeTab, 0, int(m_tabs->GetPageCount()) - 1)));
    PlaceRows(m_listHeight);
}

void CPropertiesPanel::OnSize(wxSizeEvent& event) {
    event.Skip();
    // The list keeps its height; the tabs take what is left.
    if (m_splitter) PlaceRows(GetListHeight());
}

void CPropertiesPanel::PlaceRows(int listHeight) {
    m_listHeight = listHeight;
    const wxSize size = GetClientSize();
    m_splitter->SetSize(size);
    // With a client height of 500 and a list of 100, the tabs get 396. At a height of 80 the
    // difference is -24, and they get 1.
    const int rest = std::max(1, size.y - listHeight - kBarThickness);
    m_splitter->SetPaneSizes({std::max(1, listHeight), rest});
    // Read back after the placing, as the list's client height may differ from the height asked
    // for.
    m_placedHeight = m_list->GetClientSize().y;
    m_splitter->Refresh();
    m_splitter->Update();
}

int CPropertiesPanel::GetListHeight() const {
    // A height other than the one the panel gave the list is the user's drag of the bar; a panel
    // too small for the list leaves the wanted height as it was.
    if (m_list && m_list->GetClientSize().y != m_placedHeight) return m_list->GetClientSize().y;
    return m_listHeight;
}

int CPropertiesPanel::GetActiveTab() const {
    return m_tabs && m_tabs->GetSelection() != wxNOT_FOUND ? m_tabs->GetSelection() : m_activeTab;
}

void CPropertiesPanel::AddGroup(const std::wstring& text, const std::wstring& title, bool emptyFirst) {
    // Rows passed before CreateContent are dropped, not kept for later.
    if (!m_list) return;
    CPropertyItemArray& rows = *m_list->m_items;
    if (emptyFirst) rows.DeleteAllItems();
    auto* header = new CPropertyListItemHeader(title, -1);
    rows.AddItem(header);
    for (const PropertyPanelRow& row : ParsePanelGroup(text)) {
        auto* item = new CPropertyListItem(header, -1, row.label, row.value, false, false, -1, 0);
        rows.AddItem(item);
        if (row.highlighted) rows.Highlight(item);
    }
    m_list->Refresh();
}

void CPropertiesPanel::SetHistogramImage(const CDIBPtr& image) {
    if (m_histogram) m_histogram->SetHistogramImage(image);
}

void CPropertiesPanel::RefreshHistogram() {
    if (!m_histogram) return;
    m_histogram->ApplyHistogramOptions();
    m_histogram->Refresh();
}

void CPropertiesPanel::RefreshSurvey(bool zoom, bool layout) {
    if (!m_survey) return;
    if (layout) m_survey->SetSurveyView(m_view);
    if (zoom && m_view) m_survey->SetZoomPercent(m_view->GetZoomPercent());
}

std::wstring CPropertiesPanel::StateKey(const std::wstring& profile, int id, int index) const {
    // An id of -1 stands for the panel's own id; loading and saving both build their key here and
    // so agree on it.
    return PaneStateKey(profile, id == -1 ? kPanelId : id, index);
}

void CPropertiesPanel::LoadState(const std::wstring& profile, int id, int index) {
    RegistryKey key;
    if (key.OpenReadKey(HKEY_CURRENT_USER, StateKey(profile, id, index).c_str()) != ERROR_SUCCESS) return;
    // A broken stored height is brought between one row and the largest window.
    m_listHeight = int(std::clamp<DWORD>(key.GetDWORD(L"SplitterPos", 100), kMinimumRow, 0x7fff));
    DWORD tab = 0;
    if (key.QueryDWORDValue(L"ActiveTab", tab) == ERROR_SUCCESS) m_activeTab = int(tab);
    if (m_splitter) {
        PlaceRows(m_listHeight);
        // An index outside the pages leaves the current tab selected.
        if (m_activeTab >= 0 && size_t(m_activeTab) < m_tabs->GetPageCount()) m_tabs->SetSelection(size_t(m_activeTab));
    }
}

void CPropertiesPanel::SaveState(const std::wstring& profile, int id, int index) {
    // Without content there is nothing to measure, and the stored state is left as it is.
    if (!m_list) return;
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, StateKey(profile, id, index).c_str()) != ERROR_SUCCESS) return;
    key.SetDWORD(L"SplitterPos", DWORD(GetListHeight()));
    key.SetDWORD(L"ActiveTab", DWORD(GetActiveTab()));
}
