/*
 * Holds the choices of a restore option page and the view values it shows. A unit comes either
 * from the recorded sets or from a set file the user opens; both paths select it in the shared
 * CRestore, and ShowDetails reads that selection back to fill the view. Reset empties the view,
 * and Next refuses to go on while the ready flag is down.
 */
#include "Maintenance/RestoreWizardFlow.h"

#include "Maintenance/BackupHelpers.h"
#include "Maintenance/Restore.h"

CRestoreOptionFlow::CRestoreOptionFlow(CRestore& restore) : m_restore(restore) {
    const bool recorded = m_restore.FillSetList(m_sets);
    // The first set is chosen unless one is marked Default; of several marked sets the last wins.
    // With no sets the index is -1, which FillUnits checks before it indexes.
    m_set = m_sets.empty() ? -1 : 0;
    for (size_t i = 0; i < m_sets.size(); ++i)
        if (m_sets[i].Default) m_set = int(i);
    m_view.recordedEnabled = recorded;
    if (recorded) {
        FillUnits();
        RecordedMode();
    } else {
        FileMode();
    }
}

std::vector<std::wstring> CRestoreOptionFlow::UnitDates() const {
    std::vector<std::wstring> dates;
    for (const CBackupInfo& unit : m_setUnits) dates.push_back(FormatBackupDateTime(unit.Date));
    return dates;
}

void CRestoreOptionFlow::FillUnits() {
    m_setUnits.clear();
    m_unit = -1;
    if (m_set < 0) return;
    m_restore.FillUnitList(m_sets[size_t(m_set)].RootID, m_setUnits);
    if (m_setUnits.empty()) return;
    m_unit = 0;
    m_restore.SelectUnit(m_setUnits.front().UnitID);
    ShowDetails(false);
}

void CRestoreOptionFlow::ChooseSet(int index) {
    if (index < 0 || size_t(index) >= m_sets.size()) return;
    m_set = index;
    FillUnits();
}

void CRestoreOptionFlow::ChooseUnit(int index) {
    if (index < 0 || size_t(index) >= m_setUnits.size()) return;
    m_unit = index;
    RecordedMode();
}

void CRestoreOptionFlow::RecordedMode() {
    m_view.fileMode = false;
    // An index of -1 means the chosen set has no units, so nothing may be indexed.
    if (m_unit < 0) return Reset();
    m_restore.SelectUnit(m_setUnits[size_t(m_unit)].UnitID);
    ShowDetails(false);
    m_view.ready = true;
}

void CRestoreOptionFlow::FileMode() {
    m_view.fileMode = true;
    // The set file opened before is read again: it may have changed or gone meanwhile.
    if (m_path.empty() || !Reopen()) {
        m_path.clear();
        Reset();
    }
}

bool CRestoreOptionFlow::Reopen() {
    if (!m_restore.OpenSetFile(m_path)) return false;
    ShowDetails(true);
    m_view.ready = true;
    return true;
}

void CRestoreOptionFlow::Browse() {
    std::wstring path;
    if (m_restore.ChooseSetFile(path)) {
        m_path = path;
        ShowDetails(true);
        m_view.ready = true;
        return;
    }
    // Without a new file the one opened before is read again, and the message appears if that
    // fails too.
    if (!m_path.empty() && Reopen()) return;
    m_path.clear();
    m_restore.Questions().Ask(kRestoreSetFileUnreadable, {}, kBackupOK);
    Reset();
}

bool CRestoreOptionFlow::Next() {
    // The confirmation question is asked last, after both checks have passed.
    if (!m_view.ready || !m_restore.CheckBeforeNext()) return false;
    return m_restore.Questions().Ask(kRestoreConfirm, {}, kBackupYesNo) == kBackupAnswerYes;
}

void CRestoreOptionFlow::ShowDetails(bool nameAndDate) {
    const CBackupInfo* unit = m_restore.SelectedUnit();
    if (!unit) return Reset();
    m_view.texts = DescribeBackupUnit(*unit);
    m_view.details = true;
    m_view.nameAndDate = nameAndDate;
    m_view.scope = !m_view.texts.catalogOnly;
}

void CRestoreOptionFlow::Reset() {
    m_view.details = m_view.nameAndDate = m_view.scope = m_view.ready = false;
    m_view.texts = {};
}
