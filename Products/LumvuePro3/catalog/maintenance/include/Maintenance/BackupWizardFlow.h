// The backup wizard's rules that need no window: which page follows which, the message a refused
// step shows, the root flags of the type page's choices and the texts of a unit. The pages
// (maintenance/ui) only move these between their controls and the engine.
#pragma once

#include <cstdint>
#include <string>

class CBackupInfo;

// The pages by their template ids; a page's Next or Back answers one of them to jump there,
// kBackupStay to stay or kBackupNeighbour for the page beside it.
enum BackupWizardPage : int {
    kBackupWelcomePage = 6015, kBackupUpdatePage = 6303, kBackupTypePage = 6177, kBackupLocationPage = 6179,
    kBackupSummaryPage = 6182, kBackupWritePage = 6181, kBackupProgressPage = 6183, kBackupFinishPage = 6184,
};
inline constexpr int kBackupStay = -1, kBackupNeighbour = 0;

// Where a step goes and, when it stays, the message that says why (0: none).
struct BackupStep {
    int page = kBackupNeighbour;
    unsigned message = 0;
    bool operator==(const BackupStep&) const = default;
};

// The strings of the pages' refusals.
enum BackupWizardString : unsigned {
    kBackupSetNameTaken = 11422, kBackupFolderListed = 11423, kBackupFolderNotWritableHere = 11424,
    kBackupNoFileKind = 11496, kBackupNoSuchRootFolder = 11497, kBackupUpdateFailed = 11498,
    kBackupUpdateNotWritable = 11499, kBackupNoSetName = 6232, kBackupBadSetName = 6227,
};

// The welcome page's Next: the update page beside it, or the type page for a new set.
int BackupWelcomeNext(bool update);
// The update page's Next over CBackup::BeginUpdate's answer.
BackupStep BackupUpdateNext(int begun, bool severalRecorders);
// The location page's Next over CBackup::CheckLocation's answer, and its Back.
BackupStep BackupLocationNext(int checked);
int BackupLocationBack(bool update);
// The summary page's Next over CBackup::CheckWriteSpace's answer: a disc unit goes on to the
// write page, a folder unit straight to the progress page; and its Back.
BackupStep BackupSummaryNext(int space, bool discUnit);
int BackupSummaryBack(bool update, bool severalRecorders);

// The type page's choices.
struct BackupTypeChoices {
    bool includeFiles = false;                             // 6119
    int database = 0;                                      // radio group 6159, items 0-2
    bool pictures = true, media = false, archives = false;  // 6337, 6338, 6340
    int scope = 0;                                         // radio group 6168/6169/6372, items 0-2
    std::wstring rootFolder;                               // edit 6170, for scope 2
};
int32_t BackupTypeRootFlags(const BackupTypeChoices& choices);
// The type page's Next check: 0, or the message that keeps the page. With scope 2 the folder is
// made absolute against `currentFolder` (and written back) and must exist.
unsigned CheckBackupTypeChoices(BackupTypeChoices& choices, const std::wstring& currentFolder);
// The set's root folder from the edit's text: no trailing separator, the root itself kept.
std::wstring BackupRootFolderOf(const std::wstring& text);

// What the update and summary pages (and the restore's) show of a unit: the database choice,
// the contents, the file scope (empty with the catalog alone) and the location.
struct BackupUnitTexts {
    std::wstring name, date;
    std::wstring database, contents, scope, location;
    bool catalogOnly = false;
};
BackupUnitTexts DescribeBackupUnit(const CBackupInfo& unit);
// The update page's location: the folder that holds the unit, its separator kept.
std::wstring BackupSetFolderText(const std::wstring& location);
// The size estimate's text ("%d %s" with string 11522).
std::wstring BackupSizeText(int megabytes);
