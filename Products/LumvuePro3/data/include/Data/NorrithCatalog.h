// Catalogued discs in the catalog and in the drives: matching a disc with its catalogued
// disc, finding the drive that holds one, choosing among the drives, and bringing a disc
// content file in as a new catalogued disc.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Catalog/records/EntityRecords.h"
#include "Data/DiscContent.h"
#include "Data/DiscKinds.h"

class CAssetStore;

// The first catalogued disc that the id and label match under the identification mode;
// copied to `out` when given.
bool FindNorrithRoot(CAssetStore& store, const std::wstring& discID, const std::wstring& label,
                     CDBFolderRootRec* out);
// The first CD-ROM drive (never a removable one) holding the disc under the mode; nothing
// when neither the id nor the label can be compared under the mode.
std::optional<DiscDrive> FindDriveWithDisc(const std::vector<DiscDrive>& drives, const std::wstring& discID,
                                           const std::wstring& label);
// The name of the first catalogued disc whose id is the drive's, whatever the mode.
bool FindNorrithForDrive(CAssetStore& store, const DiscDrive& drive, std::wstring& name);

// Asked which of several drives to use: an index into the list, or -1.
using DriveChooser = std::function<int(const std::vector<DiscDrive>& usable)>;
// The disc of `driveRoot`, or without one the only usable removable or CD-ROM drive; with
// several the chooser decides. Nothing when there is no usable disc or the choice is cancelled.
std::unique_ptr<Norrith> ChooseDisc(const std::vector<DiscDrive>& drives, const std::filesystem::path& driveRoot,
                                    const DriveChooser& choose);

// Adds the folder-root record of a new catalogued disc; its root id, or 0.
int64_t CreateNorrithRoot(CAssetStore& store, const std::wstring& discID, const std::wstring& name,
                          const std::wstring& label);

// Results of PrepareNorrithImport.
enum NorrithImportStatus : int {
    kNorrithImportOK = 0,
    kNorrithImportUnreadable = 17146,  // the content file or its thumbnail store cannot be read
    kNorrithImportKnownDisc = 17148,   // a catalogued disc already has the disc id
    kNorrithImportCatalogFailed = -1,
};
// The first steps of an import: loads the content file and its thumbnail store, normalises
// the disc id, refuses a disc the catalog knows, makes the name unique and adds the root.
int PrepareNorrithImport(CAssetStore& store, CDiscContent& record, const std::filesystem::path& file,
                         int64_t& rootID);

// The disc id and label recorded for the catalogued disc `name`; both left as they were when
// there is none.
void LookupNorrithDisc(CAssetStore& store, const std::wstring& name, std::wstring& discID, std::wstring& label);

// The insert-disc prompt: shown with the disc id, label and catalogued disc's name; 1 for OK.
using InsertDiscPrompt = std::function<int(const std::wstring& discID, const std::wstring& label,
                                           const std::wstring& name)>;
// The user interface registers its prompt with the thread that may run it; a prompt is never
// shown from another thread (a browse, scan or thumbnail thread).
void SetInsertDiscPrompt(InsertDiscPrompt prompt, std::thread::id uiThread = std::this_thread::get_id());

constexpr int kNorrithNoPrompt = 1, kNorrithSkipBinding = 4;
// Waits for the disc of catalogued disc `name` to be in a drive: while no drive holds it,
// asks (unless flag 1, or off the user-interface thread) and looks the disc up again after OK,
// as the user may have re-bound it. The drive that holds it, or nothing.
std::optional<DiscDrive> EnsureDiscInserted(CAssetStore& store, const DiscDriveSource& drives, const std::wstring& name,
                                            int flags);

// Results of renaming a catalogued disc: 0, a text id of CheckNorrithName, or this one when
// another catalogued disc has the name (case counts: a change of case alone is allowed).
constexpr int kTextNorrithNameTaken = 17149;
int RenameNorrith(CAssetStore& store, const std::wstring& oldName, const std::wstring& newName);
// Removes the folder-root record of a catalogued disc. False when it cannot.
bool DeleteNorrith(CAssetStore& store, const std::wstring& name);

// The file operations of "Offline Media" on catalogued discs: delete (after `confirm`; -7 when
// it says no, -1 at the first disc that cannot be removed, the later ones left) and rename
// (-11 at the first failure). 0 when done.
int DeleteNorrithDiscs(CAssetStore& store, const std::vector<std::wstring>& names, const std::function<bool()>& confirm);
int RenameNorrithDiscs(CAssetStore& store, const std::vector<std::wstring>& names, const std::wstring& newName);
