// Catalogued discs in the catalog and in the drives: matching a disc with its catalogued
// disc, finding the drive that holds one, choosing among the drives, and bringing a disc
// content file in as a new catalogued disc.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Catalog/records/EntityRecords.h"
#include "Data/DiscContent.h"
#include "Data/DiscKinds.h"

class CAssetStore;

// The first catalogued disc that the id and label match under the identification mode;
// copied to `out` when given.
bool FindNorrithRoot(CAssetStore& store, const std::wstring& discID, const std::wstring& label,
                     CDBFolderRootRec* out);
// The first CD-ROM drive (never a removable one) holding the disc under the mode.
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
