// The restore wizard's option page without its windows: the recorded unit chosen by set and date
// or a set file chosen anywhere, which detail rows show, when Next may be pressed and what Next
// asks. The page (maintenance/ui) only moves this between its controls and the engine.
#pragma once

#include <string>
#include <vector>

#include "Catalog/records/BackupRecords.h"
#include "Maintenance/BackupWizardFlow.h"

class CRestore;

// The pages by their template ids.
enum RestoreWizardPage : int {
    kRestoreWelcomePage = 6186, kRestoreOptionPage = 6187, kRestoreProgressPage = 6188, kRestoreFinishPage = 6189,
};

enum RestoreWizardString : unsigned {
    kRestoreWizardCaption = 6271, kRestoreWelcomeTitle = 6267, kRestoreWelcomeText = 6269,
    kRestoreSetFileUnreadable = 6258, kRestoreConfirm = 6268, kRestoreDoneWithLog = 11465, kRestoreDone = 11426,
};

// What the option page shows.
struct RestoreOptionView {
    bool recordedEnabled = false;  // radio 6366: the catalog recorded units
    bool fileMode = false;         // radio 6365: Browse on, the combos off
    bool details = false;          // backup path, database choice, contents
    bool nameAndDate = false;      // with the details of a set file
    bool scope = false;            // the file scope, not for the catalog alone
    bool ready = false;            // Next beside Back
    BackupUnitTexts texts;
};

class CRestoreOptionFlow {
public:
    // Fills the sets and the first units; recorded mode when the catalog recorded any, else file mode.
    explicit CRestoreOptionFlow(CRestore& restore);

    const std::vector<CBackupInfo>& Sets() const { return m_sets; }
    int SetIndex() const { return m_set; }
    // The units of the chosen set newest first, one per span of discs, and their dates.
    const std::vector<CBackupInfo>& SetUnits() const { return m_setUnits; }
    std::vector<std::wstring> UnitDates() const;
    int UnitIndex() const { return m_unit; }

    void ChooseSet(int index);
    void ChooseUnit(int index);
    void RecordedMode();
    void FileMode();
    // Browse: the file dialog and the set file read; a failure falls back on the set file opened
    // before, else message 6258 and no details.
    void Browse();
    // Next: the unit's folder or disc checked (no Skip), then question 6268; true only for Yes.
    bool Next();

    const RestoreOptionView& View() const { return m_view; }
    const std::wstring& RememberedPath() const { return m_path; }

private:
    void FillUnits();
    void ShowDetails(bool nameAndDate);
    void Reset();
    bool Reopen();

    CRestore& m_restore;
    std::vector<CBackupInfo> m_sets, m_setUnits;
    int m_set = -1, m_unit = -1;
    std::wstring m_path;
    RestoreOptionView m_view;
};
