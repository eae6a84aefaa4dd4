/*
 * Keeps a panel of file groups, by day or by type, in step with the marks in the import's file
 * list. A fill builds the rows in m_groups, copies them to the panel in the same order and sets
 * their checks. A click on a row comes back as an event, marks or clears that group's files and
 * has the checks computed anew. m_ready and m_guard keep the view's own changes from being taken
 * for clicks. The constructor adds no rows, so SetupGroupList has to follow it.
 */
#include "ImportUI/ImportFileGroupsView.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>

#include "Foundation/NumberFormat.h"
#include "Foundation/TestEvents.h"
#include "Import/ImportFileListModel.h"
#include "ImportUI/ListComboCtrl.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Win/TextCodec.h"

namespace {

// The guard for the time the view changes marks or checks itself.
class Guard {
public:
    // Not for nesting: the destructor sets the flag to false whatever it was before, so an inner
    // guard would end the outer one's protection early.
    explicit Guard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Guard() { m_flag = false; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool& m_flag;
};

}  // namespace

CImportFileGroupsView::CImportFileGroupsView(CListComboCtrl* panel, CImportFileListModel& model, COptions* options,
                                             wxRadioButton* showAll, wxRadioButton* showMarked)
    : m_panel(panel), m_model(model), m_files(model), m_options(options), m_showAll(showAll),
      m_showMarked(showMarked) {
    // Each Bind here has an Unbind with the same arguments in the destructor; a new one needs its
    // pair too, or the control would call a view that is gone.
    m_panel->Bind(wxEVT_CHOICE, &CImportFileGroupsView::OnPanelCommand, this, CListComboCtrl::kBoxId);
    m_panel->Bind(IMPORT_GROUP_ITEM_CHANGED, &CImportFileGroupsView::OnPanelCommand, this);
    m_panel->Bind(LIST_COMBO_CELL_DRAW, &CImportFileGroupsView::OnCellDraw, this);
    m_showAll->Bind(wxEVT_RADIOBUTTON, &CImportFileGroupsView::OnPanelCommand, this);
    m_showMarked->Bind(wxEVT_RADIOBUTTON, &CImportFileGroupsView::OnPanelCommand, this);
    m_showAll->SetValue(true);
    m_showMarked->Enable(m_model.GetCheckedCount() != 0);
}

// The windows outlive the view (it goes with the list's model): they call it no more.
CImportFileGroupsView::~CImportFileGroupsView() {
    m_panel->Unbind(wxEVT_CHOICE, &CImportFileGroupsView::OnPanelCommand, this, CListComboCtrl::kBoxId);
    m_panel->Unbind(IMPORT_GROUP_ITEM_CHANGED, &CImportFileGroupsView::OnPanelCommand, this);
    m_panel->Unbind(LIST_COMBO_CELL_DRAW, &CImportFileGroupsView::OnCellDraw, this);
    m_showAll->Unbind(wxEVT_RADIOBUTTON, &CImportFileGroupsView::OnPanelCommand, this);
    m_showMarked->Unbind(wxEVT_RADIOBUTTON, &CImportFileGroupsView::OnPanelCommand, this);
}

void CImportFileGroupsView::OnPanelCommand(wxCommandEvent& event) {
    if (event.GetEventType() == wxEVT_CHOICE) OnGroupingChanged();
    else if (event.GetEventType() == IMPORT_GROUP_ITEM_CHANGED) OnItemChanged(event.GetInt(), int(event.GetExtraLong()));
    else if (event.GetEventObject() == m_showAll) OnShowAll();
    else if (event.GetEventObject() == m_showMarked) OnShowMarked();
}

void CImportFileGroupsView::OnCellDraw(CListComboCellEvent& event) {
    // The counts in green.
    if (event.GetExtraLong() == 1)
        event.Attr().SetTextColour(CListComboCtrl::CountColour(m_panel->GetListCtrl()->GetBackgroundColour()));
}

void CImportFileGroupsView::SetupGroupList() {
    FillGroupsByDay();
}

void CImportFileGroupsView::FillGroupsByDay() {
    // The picture stays empty unless the options ask for a custom date format, and days are then
    // written in the default form. It is copied out so that the options' lock ends before the
    // groups are filled.
    std::wstring picture;
    if (m_options) {
        auto browser = m_options->GetBrowserOptions();
        auto locked = browser.Lock();
        if (locked->m_outputCustomFormatSelected) picture = locked->GetOutputCustomDateFormat();
    }
    m_groups.FillByDay(m_files, [&picture](const SYSTEMTIME& day) {
        return picture.empty() ? FormatDateTime(day, TRUE, FALSE) : FormatTimePattern(picture, day, GetUserLocale());
    });
    ShowRows();
    m_panel->SelectRow(0);
    UpdateGroupChecks();
    m_ready = true;
}

void CImportFileGroupsView::FillGroupsByType() {
    m_groups.FillByType(m_files);
    ShowRows();
    UpdateGroupChecks();
    m_ready = true;
}

void CImportFileGroupsView::ShowRows() {
    m_panel->DeleteAllRows();
    // The rows come with no picture; the notices of their first pictures are no clicks.
    if (m_model.GetCheckedCount() != 0) m_ready = false;
    for (const CImportFileGroups::Row& row : m_groups.GetRows()) m_panel->AppendRow(row.text, row.param, row.count);
}

// Row numbers of the panel and of m_groups must agree here, which ShowRows sees to by appending in
// order. While the guard is up the call does nothing.
void CImportFileGroupsView::UpdateGroupChecks() {
    if (m_guard) return;
    const Guard guard(m_guard);
    const std::vector<int> states = m_groups.CheckStates(m_files);
    for (size_t row = 0; row < states.size(); ++row) m_panel->SetRowState(int(row), states[row]);
    if (test_events::Enabled()) {
        test_events::List rows;
        for (size_t row = 0; row < states.size(); ++row)
            rows.Next()
                .Add("text", win::WideToUtf8(m_panel->GetRowText(int(row))))
                .Add("count", m_groups.GetRows()[row].count)
                .Add("state", states[row]);
        test_events::Event("import groups checked").Add("grouping", m_groups.GetGrouping()).Add("rows", rows);
    }
}

void CImportFileGroupsView::MarkRow(int row, int mark) {
    {
        // The inner block ends the guard before UpdateGroupChecks, which would otherwise return at
        // once and leave the old checks in place.
        const Guard guard(m_guard);
        ++m_markingPasses;
        m_groups.MarkRow(m_files, row, mark);
    }
    UpdateGroupChecks();
}

void CImportFileGroupsView::MarkDayGroup(uint32_t day, int mark) {
    const std::vector<CImportFileGroups::Row>& rows = m_groups.GetRows();
    // Row 0 is left out, as OnItemChanged marks it directly. The first match ends the search, and
    // a day with no row changes nothing.
    for (size_t row = 1; row < rows.size(); ++row)
        if (m_groups.GetGrouping() == kGroupByDay && rows[row].param == day) return MarkRow(int(row), mark);
}

void CImportFileGroupsView::MarkTypeGroup(const std::wstring& type, int mark) {
    const std::vector<CImportFileGroups::Row>& rows = m_groups.GetRows();
    for (size_t row = 1; row < rows.size(); ++row)
        if (m_groups.GetGrouping() == kGroupByType && rows[row].text == type) return MarkRow(int(row), mark);
}

void CImportFileGroupsView::OnItemChanged(int row, int oldState) {
    if (!m_ready || m_guard || row < 0 || row >= m_panel->GetRowCount()) return;
    const int state = m_panel->GetRowState(row);
    // An old state of 0 is a row getting its first picture, not a click.
    if (oldState == 0 || state == oldState) return;
    // A full group is cleared; one marked in part or not at all is marked whole. A click on a
    // group with 3 of 8 files marked thus marks all 8, and the checks are then computed from the
    // files, not from the panel's own state.
    const int mark = oldState == kGroupAllMarked ? 0 : 1;
    if (row == 0) MarkRow(0, mark);
    else if (m_groups.GetGrouping() == kGroupByDay) MarkDayGroup(m_panel->GetRowParam(row), mark);
    else MarkTypeGroup(m_panel->GetRowText(row), mark);
}

void CImportFileGroupsView::OnGroupingChanged() {
    const int grouping = m_panel->GetSelection();
    // The index in the choice is used as the grouping itself, so its entries must stand in the
    // places that kGroupByDay and kGroupByType give.
    if (grouping != kGroupByDay && grouping != kGroupByType) return;
    // The groups are made over every file: the marked-only view is left for the time of it.
    const bool markedOnly = m_viewFilter == 1;
    if (markedOnly) {
        m_model.ShowAll(1);
        m_viewFilter = 0;
    }
    if (grouping == kGroupByDay) FillGroupsByDay();
    else FillGroupsByType();
    if (markedOnly) {
        m_model.ShowCheckedOnly();
        m_viewFilter = 1;
    }
}

void CImportFileGroupsView::OnShowAll() {
    // With nothing marked, the buttons are forced back to all files, since a marked-only view
    // would be empty.
    if (m_model.GetCheckedCount() == 0) {
        m_showAll->SetValue(true);
        m_showMarked->SetValue(false);
    }
    // m_allInForce and m_markedInForce tell which view the list has now, so a repeated click does
    // not build it again.
    if (!m_showAll->GetValue() || m_allInForce) return;
    m_model.ShowAll(m_markedInForce ? 1 : 0);
    m_viewFilter = 0;
    m_allInForce = true;
    m_markedInForce = false;
    test_events::Event("import view").Add("filter", 0).Add("shown", m_model.GetItemCount(1));
}

void CImportFileGroupsView::OnShowMarked() {
    if (!m_showMarked->GetValue() || m_markedInForce) return;
    m_model.ShowCheckedOnly();
    m_viewFilter = 1;
    m_markedInForce = true;
    m_allInForce = false;
    test_events::Event("import view").Add("filter", 1).Add("shown", m_model.GetItemCount(1));
}

bool CImportFileGroupsView::IsShowMarkedEnabled() const { return m_showMarked->IsEnabled(); }

void CImportFileGroupsView::EnableShowMarked(bool on) { m_showMarked->Enable(on); }

void CImportFileGroupsView::ClickShowAll() {
    // SetValue sends no radio button event, so the handler is called by hand.
    m_showAll->SetValue(true);
    OnShowAll();
}
