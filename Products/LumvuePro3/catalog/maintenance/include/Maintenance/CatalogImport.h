// The import of another catalog into the current one, as the maintenance wizard's import pages
// run it: the source chosen on the source page (a catalog folder, such as an export's, or an XML
// catalog file), "ExportPath" remembered, the image formats of the plug-ins and the pairing of
// the source's roots handed to the catalog's merge, then the optimisation when it was chosen.
// The merge works on a copy of the catalog that it exchanges whole, so a failed import leaves
// the catalog as it was; the optimisation after it is a step of its own. No windows here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Maintenance/CatalogMerge.h"

class CPlugInManager;
class CVolumeQuery;
class ICatalog;

// What the source page chose.
struct CatalogImportChoice {
    bool fileMode = false;  // an XML catalog file, else a catalog folder
    std::wstring source;
    bool optimise = true;  // optimise the catalog after a good import
};

// The progress page's rows (0 the import, 1 the optimisation) and its bar.
class CCatalogImportPage {
public:
    virtual ~CCatalogImportPage() = default;
    enum class Row { running, done, failed };
    virtual void SetRow(int row, Row state) = 0;
    virtual void SetProgress(int percent) = 0;
};

class CCatalogImport {
public:
    static constexpr int32_t kCategoryIcon = 17216;  // the merged categories' icon
    static constexpr int32_t kOptimizeAll = 7;

    // The user pairs the source's roots that have none (the drive mapping dialog without its
    // duplicate check); run on the user-interface thread while the run waits.
    using MapDrives = std::function<void(const std::vector<CDBFolderRootRec>& source,
                                         const std::vector<CDBFolderRootRec>& current, DriveMap& map)>;
    // This user's Documents and Desktop folders as the catalog's documents name them (below
    // their volumes' roots); the status of the root look-ups (513 when none failed). By
    // default the shell's folders.
    using FolderTexts = std::function<int32_t(std::wstring& documents, std::wstring& desktop)>;

    // `keyPath` the application's registry key ("ExportPath" goes into its "\DBMaint").
    CCatalogImport(ICatalog& catalog, std::wstring catalogFolder, std::wstring keyPath, const CPlugInManager* plugIns,
                   const CVolumeQuery& volumes);

    void SetMapDrives(MapDrives map) { m_mapDrives = std::move(map); }
    void SetFolderTexts(FolderTexts texts) { m_folderTexts = std::move(texts); }

    // The source page's Next: 0, or the warning's string id (CheckImportSource).
    unsigned CheckSource(const CatalogImportChoice& choice) const;
    // The import's run: its final status (513 when everything went well).
    int32_t Run(const CatalogImportChoice& choice, CCatalogImportPage& page);
    // The finish page's text of the last run's failure, 0 for the page's own.
    unsigned FailureText() const { return MergeFailureText(m_status); }
    bool Failed() const { return m_status != 513; }
    // Whether the last run's merge was made (a later optimisation may still have failed).
    bool Imported() const { return m_imported; }

    // The last "ExportPath", or the catalog folder's parent + "Export".
    std::wstring RememberedPath() const;

private:
    int32_t UserFolderTexts(std::wstring& documents, std::wstring& desktop);
    int32_t PairRoots(const CatalogImportChoice& choice, std::map<std::wstring, int64_t>& roots);

    ICatalog& m_catalog;
    std::wstring m_catalogFolder;
    std::wstring m_keyPath;
    const CPlugInManager* m_plugIns;
    const CVolumeQuery& m_volumes;
    MapDrives m_mapDrives;
    FolderTexts m_folderTexts;
    int32_t m_status = 513;
    bool m_imported = false;
};
