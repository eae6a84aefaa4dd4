// The import dialog's side of its file-group panel and of its two view radios (21628 all files,
// 21629 marked files only): it fills the panel by day or by file type, keeps the rows' checks in
// step with the file list's marks, marks a clicked group's files through the file list, and
// switches the list between all files and the marked ones.
//
// Marks the view sets raise the file list's notices, and the checks it sets raise the panel's:
// the group-check guard makes those change nothing, and the ready flag keeps the notices of a
// fill out. User-interface thread only.
#pragma once

#include <memory>

#include "Import/ImportFileGroups.h"

class COptions;
class CImportFileListModel;
class CListComboCtrl;
class CListComboCellEvent;
class wxCommandEvent;
class wxRadioButton;

class CImportFileGroupsView {
public:
    static constexpr int kShowAllId = 21628, kShowMarkedId = 21629;

    // Binds the panel's box and list notices and the two radios (the caller's windows). `options`
    // (may be null) gives the day rows' picture.
    CImportFileGroupsView(CListComboCtrl* panel, CImportFileListModel& model, COptions* options,
                          wxRadioButton* showAll, wxRadioButton* showMarked);
    ~CImportFileGroupsView();
    CImportFileGroupsView(const CImportFileGroupsView&) = delete;
    CImportFileGroupsView& operator=(const CImportFileGroupsView&) = delete;

    // The panel filled by day, the all-files row selected.
    void SetupGroupList();
    void FillGroupsByDay();
    void FillGroupsByType();
    // The rows' checks from the marks; nothing while the guard is set.
    void UpdateGroupChecks();
    // A day's (by its key) or a type's files marked or unmarked, then the checks again.
    void MarkDayGroup(uint32_t day, int mark);
    void MarkTypeGroup(const std::wstring& type, int mark);

    // The box's grouping changed.
    void OnGroupingChanged();
    // A row's check picture changed from `oldState`.
    void OnItemChanged(int row, int oldState);
    void OnShowAll();
    void OnShowMarked();

    // What the file list asks of the dialog.
    int GetViewFilter() const { return m_viewFilter; }
    bool IsShowMarkedEnabled() const;
    void EnableShowMarked(bool on);
    // A click on 21628, as the file list sends it when the last mark goes.
    void ClickShowAll();

    const CImportFileGroups& GetGroups() const { return m_groups; }
    CListComboCtrl* GetPanel() const { return m_panel; }
    // The marking passes that clicks on rows ran, for the tests of the guard.
    int GetMarkingPasses() const { return m_markingPasses; }

private:
    void OnPanelCommand(wxCommandEvent& event);
    // The panel's cells: the counts' colour.
    void OnCellDraw(CListComboCellEvent& event);
    void ShowRows();
    void MarkRow(int row, int mark);

    CListComboCtrl* m_panel;
    CImportFileListModel& m_model;
    ImportFileGroupFiles m_files;
    COptions* m_options;
    wxRadioButton* m_showAll;
    wxRadioButton* m_showMarked;
    CImportFileGroups m_groups;
    bool m_guard = false;
    bool m_ready = true;
    int m_viewFilter = 0;
    bool m_allInForce = true, m_markedInForce = false;
    int m_markingPasses = 0;
};
