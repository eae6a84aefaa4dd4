// The tables' side of the XML catalog: keywords, category trees, folder roots and assets
// handed to a document for the export, and taken from one for the import.
#include <algorithm>
#include <cstdio>
#include <set>

#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldValues.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBAssetTable.h"
#include "Catalog/tables/DBCategoryTables.h"
#include "Catalog/tables/DBFolderRootTable.h"
#include "Catalog/tables/DBFolderTable.h"
#include "Catalog/tables/DBJoinCategoryAssetTable.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Catalog/tables/DBTypeTables.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/xml/XMLVykDatabase.h"
#include "Foundation/Progress.h"
#include "RecordOps.h"
#include "Catalog/util/SimpleLower.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "XBase/XBase.h"

namespace {

// Lookup list IDs the asset import relies on: keywords are searched and added in list 3, image
// type keys are searched in list 1.
constexpr int64_t kKeywordList = 3;
constexpr int64_t kImageTypeList = 1;
// Field masks shared by the export, which reads assets with them, and the import, which loads an
// existing asset with them before changing it.
constexpr uint32_t kExportMask1 = 0x87FFFFFF, kExportMask2 = 0x1EF;

// Counts one step and returns false when the progress object asks to stop. Without a progress
// object the work cannot be cancelled.
bool Continue(IProgress* progress) { return !progress || progress->Step(1); }

// ExportAssetsToXML uses the length of a lowered prefix to cut the text in its original case, so
// it depends on lowering not changing the length.
std::wstring Lower(const std::wstring& s) { return catalog::SimpleLowerWide(s); }

// "%04d%02d%02d %02d:%02d:%02d.%03d" of the UTC time; all zeros for the empty date.
std::wstring DateText(const CDBTimestamp& t) {
    // The structure starts zeroed, so the empty date is written as "00000000 00:00:00.000".
    SYSTEMTIME st{};
    if (!t.IsEmpty()) st = t.GetSystemTime();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d:%02d:%02d.%03d", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, st.wMilliseconds);
    return win::Utf8ToWide(buf);
}

// The fields by position; all zeros (or text that is no date) is the empty date.
CDBTimestamp DateFromText(const std::wstring& text) {
    // Reads the digits found within a fixed range. Other characters are passed over and positions
    // beyond the end add nothing, so short text yields smaller values or 0 instead of an error.
    auto field = [&](size_t at, size_t length) {
        int v = 0;
        for (size_t i = at; i < at + length && i < text.size(); ++i)
            if (text[i] >= L'0' && text[i] <= L'9') v = v * 10 + (text[i] - L'0');
        return WORD(v);
    };
    SYSTEMTIME st{};
    // The positions mirror the format in DateText: after eight date digits and a blank, the hour
    // starts at 9, the minute at 12, the second at 15 and the milliseconds at 18. Changing one
    // function means changing the other.
    st.wYear = field(0, 4), st.wMonth = field(4, 2), st.wDay = field(6, 2);
    st.wHour = field(9, 2), st.wMinute = field(12, 2), st.wSecond = field(15, 2), st.wMilliseconds = field(18, 3);
    CDBTimestamp t;
    t.SetSystemTime(st);
    return t;
}

}  // namespace

// ---- keywords ----

int CDBLookupListItemTable::ExportItems(CXMLVykDatabase& xml, int64_t listId) {
    CollectionClass<CDBLookupListItemRec> items;
    int result = GetItemList(listId, items);
    if (result != CDBS_SUCCESS) return result;
    // Only the item's value goes into the document, not its key; the asset import finds keywords
    // by value too.
    for (CDBLookupListItemRec* item = items.GetFirst(); item; item = items.GetNext())
        xml.AddKeyword().SetName(item->Value);
    return CDBS_SUCCESS;
}

// ---- categories ----

int CDBCategoryTable::ExportChildCategoriesToXML(CXMLCategory& element, int64_t parentId, int depth) {
    if (depth > VykXMLDBAcceptor_::kMaxCategoryDepth) return CDBS_SUCCESS;  // the reader would refuse more
    // One level is collected completely before the loop, so the nested calls can move the table
    // without disturbing it.
    CollectionClass<CDBCategoryRec> children;
    int result = GetChildren(parentId, children);
    for (CDBCategoryRec* c = children.GetFirst(); c && result == CDBS_SUCCESS; c = children.GetNext()) {
        CXMLCategory& child = element.AddCategory();
        child.SetName(c->Name);
        // The first error, however deep, ends the loops on all levels above through result.
        result = ExportChildCategoriesToXML(child, c->ID, depth + 1);
    }
    return result;
}

// Writes the top categories, those with parent 0, each followed by its subtree. The icon comes
// from the category root table; if that table or the matching root is missing, the element keeps
// its default icon.
int CDBCategoryTable::ExportCategoriesToXML(CXMLVykDatabase& xml) {
    CollectionClass<CDBCategoryRec> tops;
    CollectionClass<CDBCategoryRootRec> roots;
    int result = GetChildren(0, tops);
    if (result == CDBS_SUCCESS && m_roots) result = m_roots->GetCategoryRootList(&roots);
    for (CDBCategoryRec* top = tops.GetFirst(); top && result == CDBS_SUCCESS; top = tops.GetNext()) {
        // A top category with this attribute bit is left out together with everything below it.
        if (top->Attributes & 4) continue;
        CXMLCategory& element = xml.AddCategory();
        element.SetName(top->Name);
        element.Attributes = top->Attributes;
        if (CDBCategoryRootRec* root = roots.Find(top->RootID)) element.IconID = root->IconID;
        // The top category itself is level 1, so its children start at depth 2 for the limit
        // check.
        result = ExportChildCategoriesToXML(element, top->ID, 2);
    }
    return result;
}

// Merges the children of an XML element into the category parentId and then descends into each of
// them. Existing categories are found by name under the same parent; rootId is stored in the new
// ones.
int CDBCategoryTable::ImportChildCategoriesFromXML(const CXMLCategory& element, int flags, int64_t parentId,
                                                   int64_t rootId) {
    int result = CDBS_SUCCESS;
    for (size_t i = 0; i < element.GetCategoryCount() && result == CDBS_SUCCESS; ++i) {
        const CXMLCategory& child = *element.GetCategory(i);
        // An element without a name or with this attribute bit is skipped, and so is its subtree.
        if (!child.Name || (child.Attributes & 4)) continue;
        std::wstring newName = child.NewName.value_or(L"");
        int found = 0;
        int64_t id = 0;
        // A rename is carried out only if the new name is still free under this parent. With Name
        // "A" and NewName "B", an existing A becomes B; if B already exists, newName is cleared
        // and A keeps its name.
        if (!newName.empty() && (result = LookupChildByName(parentId, newName.c_str(), found, id)) == CDBS_SUCCESS &&
            found)
            newName.clear();
        // This lookup by the old name replaces found and id from the check above and decides
        // between updating and adding.
        if (result == CDBS_SUCCESS) result = LookupChildByName(parentId, child.Name->c_str(), found, id);
        if (result != CDBS_SUCCESS) break;
        CDBCategoryRec rec;
        if (found) {
            rec.ID = id;
            result = GetRecord(rec);
            // With flag 1 an existing category stays as it is, but its children are still merged
            // below.
            if (result == CDBS_SUCCESS && !(flags & 1)) {
                if (!newName.empty()) rec.Name = newName;
                rec.Attributes = child.Attributes;
                result = EditRecord(rec);
            }
        } else {
            rec.Name = *child.Name;
            rec.RootID = rootId;
            rec.Attributes = child.Attributes;
            result = AddRecord(parentId, rec);
        }
        // rec.ID is the parent for the next level, either the one looked up or the one AddRecord
        // has put into rec.
        if (result == CDBS_SUCCESS) result = ImportChildCategoriesFromXML(child, flags, rec.ID, rootId);
    }
    return result;
}

// Merges the document's top categories. Each one has a partner in the category root table that
// carries its icon, so both tables are kept in step here; the levels below are left to
// ImportChildCategoriesFromXML. Cancelling or an error stops the loop, and nothing here undoes the
// categories already written.
int CDBCategoryTable::ImportCategoriesFromXML(IProgress* progress, const CXMLVykDatabase& xml, int flags) {
    if (!m_roots) return CDBS_TABLE_NOT_OPEN;
    int result = CDBS_SUCCESS;
    for (size_t i = 0; i < xml.GetCategoryCount() && result == CDBS_SUCCESS; ++i) {
        if (!Continue(progress)) return CDBS_CANCELLED;
        const CXMLCategory& element = xml.CategoryList[i];
        if (!element.Name) continue;
        std::wstring newName = element.NewName.value_or(L"");
        int found = 0;
        int64_t id = 0;
        // The same rename rule as for children, applied to the top level with parent 0.
        if (!newName.empty() && (result = LookupChildByName(0, newName.c_str(), found, id)) == CDBS_SUCCESS && found)
            newName.clear();
        if (result == CDBS_SUCCESS) result = LookupChildByName(0, element.Name->c_str(), found, id);
        if (result != CDBS_SUCCESS) break;
        CDBCategoryRec top;
        if (found) {
            top.ID = id;
            result = GetRecord(top);
            if (result == CDBS_SUCCESS && !(flags & 1)) {
                // The root record is found by name and still has the old one at this point, so the
                // name is saved before the category is renamed.
                const std::wstring oldName = top.Name;
                top.Attributes = element.Attributes;
                if (!newName.empty()) top.Name = newName;
                result = EditRecord(top);
                CDBCategoryRootRec root;
                // A missing root record is no error; the category change stands without it.
                if (result == CDBS_SUCCESS && m_roots->FindByName(oldName.c_str(), root) == CDBS_SUCCESS) {
                    bool changed = false;
                    if (!newName.empty()) root.Name = newName, changed = true;
                    // An icon ID of 0 or less does not replace the stored one. The root is written
                    // only if its name or icon was set.
                    if (element.IconID > 0) root.IconID = element.IconID, changed = true;
                    if (changed) result = m_roots->EditRecord(root);
                }
            }
        } else {
            CDBCategoryRootRec root;
            root.Name = newName.empty() ? *element.Name : newName;
            root.IconID = element.IconID;
            // The root has to be added first, since the new category stores its ID.
            result = m_roots->AddRecord(root);
            if (result == CDBS_SUCCESS) {
                top.Name = *element.Name;
                top.RootID = root.ID;
                top.Attributes = element.Attributes;
                result = AddRecord(0, top);
            }
        }
        // The whole subtree inherits the top category's RootID, which GetRecord has loaded or the
        // new root has supplied.
        if (result == CDBS_SUCCESS) result = ImportChildCategoriesFromXML(element, flags, top.ID, top.RootID);
    }
    return result;
}

// ---- folder roots ----

namespace {

// Copies the descriptive fields, with missing elements becoming empty text. ID and display path
// are not set; callers deal with those.
void FillRoot(CDBFolderRootRec& rec, const CXMLFolderRoot& entry) {
    rec.Name = entry.Name.value_or(L"");
    rec.DiscID = entry.DiscID.value_or(L"");
    rec.RootType = entry.RootType.value_or(L"");
    rec.SysPath = entry.SysPath.value_or(L"");
    rec.VolumeLabel = entry.VolumeLabel.value_or(L"");
    rec.FileSystemType = entry.FileSystemType.value_or(L"");
}

}  // namespace

// Makes sure each folder root in the document has a counterpart here and records in pathMap which
// local ID its path stands for. ImportAssetsFromXML takes such a map to resolve asset folders, so
// the roots have to be imported first.
int CDBFolderRootTable::ImportRootsFromXml(IProgress* progress, const CXMLVykDatabase& xml, int /*flags*/,
                                           std::map<std::wstring, int64_t>& pathMap, CDBFolderTable* folders) {
    if (!folders) return CDBS_TABLE_NOT_OPEN;
    for (const CXMLFolderRoot& entry : xml.FolderRootList) {
        if (!Continue(progress)) return CDBS_CANCELLED;
        const std::wstring path = entry.DBRootPath.value_or(L"");
        // Paths already in the map keep their ID, so a caller can fix a mapping in advance, and a
        // path repeated in the document is handled once.
        if (pathMap.count(path)) continue;
        int found = 0, clash = 0;
        int64_t id = 0;
        int result = FindRoot(path.c_str(), entry.Name.value_or(L"").c_str(), entry.DiscID.value_or(L"").c_str(),
                              entry.RootType.value_or(L"").c_str(), found, clash, id);
        if (result != CDBS_SUCCESS) return result;
        // A known root is only mapped; its stored record is not updated from the document.
        if (found) {
            pathMap[path] = id;
            continue;
        }
        CDBFolderRootRec rec;
        FillRoot(rec, entry);
        // The name is in use by a different root, so the first free numbered name is taken:
        // "Photos" becomes "Photos (1)", or "Photos (2)" if that one exists too. Only
        // CDBS_NOT_FOUND counts as free, so another error code moves on to the next number.
        if (clash) {
            for (int n = 1; n <= 999; ++n) {
                wchar_t suffix[16];
                std::swprintf(suffix, 16, L" (%d)", n);
                int64_t taken = 0;
                const std::wstring candidate = rec.Name + suffix;
                if (FindByName(candidate.c_str(), taken) == CDBS_NOT_FOUND) {
                    rec.Name = candidate;
                    break;
                }
            }
        }
        int64_t rootFolder = 0;
        result = AddRootWithFolder(folders, &rec, &rootFolder);
        if (result != CDBS_SUCCESS) return result;
        // The display path is read from the record after adding, because the name may have been
        // changed above.
        pathMap[rec.GetDisplayPath()] = rec.ID;
        // The document's own key leads to the new root too (it may differ in case or form).
        pathMap.emplace(path, rec.ID);
    }
    return CDBS_SUCCESS;
}

// Turns the document's local roots into an in-memory list without touching the database. The IDs
// are running numbers from 1 that count only the entries kept, so they are no catalog IDs.
int CDBFolderRootTable::BuildLocalRootsFromXml(const CXMLVykDatabase& xml, CDBFolderRootList* list) {
    if (!list) return CDBS_INVALID_ARGUMENT;
    int64_t n = 0;
    for (const CXMLFolderRoot& entry : xml.FolderRootList) {
        if (!win::EqualsNoCase(entry.RootType.value_or(L""), L"Local")) continue;
        auto rec = std::make_unique<CDBFolderRootRec>();
        FillRoot(*rec, entry);
        rec->ID = ++n;
        // The list owns the record only if Add accepts it. Otherwise the unique_ptr keeps it and
        // deletes it at the end of the pass.
        if (list->Add(rec->ID, rec.get())) rec.release();
    }
    return CDBS_SUCCESS;
}

// ---- assets ----

namespace {

// The tables the asset export and import read and write besides the Asset table.
struct XMLTables {
    // A null manager leaves all the pointers null, so the callers need only the one test through
    // operator bool, which demands all five tables.
    explicit XMLTables(CDBTableManager* m)
        : folders(m ? m->GetFolderTable() : nullptr), roots(m ? m->GetFolderRootTable() : nullptr),
          fileTypes(m ? m->GetFileTypeTable() : nullptr), categories(m ? m->GetCategoryTable() : nullptr),
          joins(m ? m->GetJoinCategoryAssetTable() : nullptr) {}
    explicit operator bool() const { return folders && roots && fileTypes && categories && joins; }

    // The order of these members matters: the export and import unpack the structure by position,
    // so a new or moved member must be matched there.
    CDBFolderTable* folders;
    CDBFolderRootTable* roots;
    CDBFileTypeTable* fileTypes;
    CDBCategoryTable* categories;
    CDBJoinCategoryAssetTable* joins;
};

}  // namespace

// Writes the chosen assets and then the folder roots they use. The kind says what ids holds: 1
// asset IDs, 2 folder IDs, 3 folder root IDs; with other values no filter applies. For kind 2 only
// assets directly in a listed folder match, as the asset's own FOLDER_ID is compared.
int CDBAssetTable::ExportAssetsToXML(int kind, const CDBIDVector& ids, CXMLVykDatabase& xml,
                                     const wchar_t* myDocuments, const wchar_t* desktop) {
    const XMLTables tables(Manager());
    if (!tables || !GetData() || !m_schema.items || !m_schema.lookupValues) return CDBS_TABLE_NOT_OPEN;
    const auto [folders, rootTable, fileTypes, categories, joins] = tables;
    const std::wstring docs = Lower(myDocuments ? myDocuments : L""), desk = Lower(desktop ? desktop : L"");

    std::set<int64_t> selection;
    if (kind == 1) {
        CDBIDVector expanded;
        int r = ExpandAssetIDs(ids, expanded);
        if (r != CDBS_SUCCESS) return r;
        for (int i = 0; i < expanded.GetCount(); ++i) selection.insert(expanded.GetAt(i));
    } else {
        for (int i = 0; i < ids.GetCount(); ++i) selection.insert(ids.GetAt(i));
    }
    CDBFolderRootList roots;
    // The list owns the root records, and usedRoots only points into it, so it has to live until
    // the roots are written at the end.
    int result = rootTable->GetRootList(&roots, 0);
    if (result != CDBS_SUCCESS) return result;
    std::vector<CDBFolderRootRec*> usedRoots;
    // A value of 0 means there is no keywords field, and the keywords are then left out.
    const int64_t keywordsField = KeywordsFieldID();

    // The folders met so far: their root and root-qualified path.
    struct FolderInfo {
        int64_t rootId = 0;
        std::wstring text;
    };
    std::map<int64_t, FolderInfo> folderInfo;
    // Gives a folder's root and its text in the form the import parses: root X and path Trips\Rome
    // become <X>\Trips\Rome. Results are cached, since many assets can share a folder; failures
    // are not.
    auto folderOf = [&](int64_t folderId, FolderInfo& info) {
        if (auto it = folderInfo.find(folderId); it != folderInfo.end()) return (info = it->second), int(CDBS_SUCCESS);
        CDBFolderRec folder;
        folder.ID = folderId;
        // Goes through tables because a lambda cannot capture a structured binding before C++20.
        int r = tables.folders->GetRecord(folder);
        std::wstring path;
        if (r == CDBS_SUCCESS) r = tables.folders->GetFolderPath(folderId, path);
        if (r != CDBS_SUCCESS) return r;
        CDBFolderRootRec* root = roots.Find(folder.RootID);
        info.rootId = folder.RootID;
        info.text = L"<" + (root ? root->GetDisplayPath() : std::wstring()) + L">\\" + path;
        folderInfo[folderId] = info;
        return int(CDBS_SUCCESS);
    };

    // The selected live assets in ID_ND_TAG order, collected before any other table moves.
    std::vector<int64_t> assetIds;
    DATA4* data = GetData();
    d4tagSelect(data, GetTag("ID_ND_TAG"));
    for (int r = d4top(data); r == 0; r = d4skip(data, 1)) {
        if (d4deleted(data)) continue;
        const int64_t id = GetInt64Field("ASSET_ID");
        // Kinds 1 and 2 can be decided from the asset row itself. Kind 3 needs the folder's root
        // and is checked in the second loop.
        if (kind == 1 && !selection.count(id)) continue;
        if (kind == 2 && !selection.count(GetInt64Field("FOLDER_ID"))) continue;
        assetIds.push_back(id);
    }
    // The loop stops at the end of the table and on errors alike, so the error code tells a
    // complete list from a broken one.
    if (int err = error4code(GetCodeBase()); err < 0) return MapCodeBaseResult(err);

    for (int64_t id : assetIds) {
        CDBAssetRec rec;
        // Also puts the table on the asset: ReadAssetFields takes no ID and reads the current row.
        result = AssetExists(id);
        if (result == CDBS_SUCCESS) result = ReadAssetFields(&rec, kExportMask1, kExportMask2);
        FolderInfo folder;
        if (result == CDBS_SUCCESS && folderOf(rec.FolderID, folder) != CDBS_SUCCESS) continue;  // no folder: skipped
        if (result != CDBS_SUCCESS) return result;
        if (kind == 3 && !selection.count(folder.rootId)) continue;
        // Each root is noted once, in the order of first use, so roots without exported assets do
        // not reach the document.
        if (CDBFolderRootRec* root = roots.Find(folder.rootId);
            root && std::find(usedRoots.begin(), usedRoots.end(), root) == usedRoots.end())
            usedRoots.push_back(root);

        CXMLAsset& entry = xml.AddAsset();
        entry.SetName(rec.Name);
        // The comparison uses lowered text, but the rest is cut from the original so that its case
        // survives. With documents at <X>\Docs, the folder <X>\Docs\Trips becomes
        // %MyDocuments%\Trips, which the import can place elsewhere.
        const std::wstring lowered = Lower(folder.text);
        if (!docs.empty() && lowered.compare(0, docs.size(), docs) == 0)
            entry.SetFolder(L"%MyDocuments%" + folder.text.substr(docs.size()));
        else if (!desk.empty() && lowered.compare(0, desk.size(), desk) == 0)
            entry.SetFolder(L"%Desktop%" + folder.text.substr(desk.size()));
        else
            entry.SetFolder(folder.text);
        CDBFileTypeRec type;
        // Moves the file type table to the row by ID and then reads it; an unknown type is written
        // as empty text.
        if (recordops::GoToID(*fileTypes, rec.FileTypeID) == CDBS_SUCCESS && fileTypes->ReadRecord(type) == CDBS_SUCCESS)
            entry.SetFileType(type.Name);
        else
            entry.SetFileType(L"");
        CDBLookupListItemRec item;
        entry.SetImageType(rec.ImageType != 0 && m_schema.items->GetItem(rec.ImageType, item) == CDBS_SUCCESS
                               ? win::Utf8ToWide(item.Key)
                               : std::wstring());
        entry.SortOrder = rec.SortOrder;
        entry.CRC = rec.CRC;
        // Date, caption, author and notes are written only when filled. The import leaves a field
        // alone when its element is absent, so an empty value here does not erase one there.
        if (!rec.CatalogDate.IsEmpty()) entry.SetDBDate(DateText(rec.CatalogDate));
        if (!rec.Caption.empty()) entry.SetCaption(rec.Caption);
        if (!rec.Author.empty()) entry.SetAuthor(rec.Author);
        if (!rec.Notes.empty()) entry.SetNotes(rec.Notes);
        entry.Rating = rec.Rating;

        CollectionClass<CDBJoinCategoryAssetRec> assetJoins;
        if (joins->GetJoinsOfAsset(id, assetJoins) == CDBS_SUCCESS)
            for (CDBJoinCategoryAssetRec* j = assetJoins.GetFirst(); j; j = assetJoins.GetNext()) {
                std::wstring path;
                if (categories->GetCategoryPath(j->CategoryID, path) != CDBS_SUCCESS) break;
                entry.AddAssetCategory(path);
            }
        if (keywordsField) {
            CDBIDVector items;
            // Unlike a missing folder, a failure while reading keywords ends the export with its
            // code.
            result = m_schema.lookupValues->GetItemIDs(id, keywordsField, items);
            for (int i = 0; result == CDBS_SUCCESS && i < items.GetCount(); ++i) {
                CDBLookupListItemRec keyword;
                result = m_schema.items->GetItem(items.GetAt(i), keyword);
                if (result == CDBS_SUCCESS) entry.AddAssetKeyword(keyword.Value);
            }
            if (result != CDBS_SUCCESS) return result;
        }
    }
    for (CDBFolderRootRec* root : usedRoots) {
        CXMLFolderRoot& entry = xml.AddFolderRoot();
        entry.Name = root->Name;
        entry.DiscID = root->DiscID;
        entry.RootType = root->RootType;
        // The same display path stands between the angle brackets of the asset folders, which is
        // how the import connects an asset with its root.
        entry.DBRootPath = root->GetDisplayPath();
        entry.SysPath = root->SysPath;
        entry.VolumeLabel = root->VolumeLabel;
        entry.FileSystemType = root->FileSystemType;
    }
    return CDBS_SUCCESS;
}

// Adds or updates one asset per entry, matched by folder and file name. Folders, keywords and
// categories that do not exist yet are created on the way. The first failure or a cancel ends the
// run, and nothing here takes back the assets already written.
int CDBAssetTable::ImportAssetsFromXML(IProgress* progress, const CXMLVykDatabase& xml, int categoryRootOption,
                                       const wchar_t* myDocuments, const wchar_t* desktop,
                                       const std::map<std::wstring, int64_t>& rootMap) {
    const XMLTables tables(Manager());
    if (!tables || !GetData() || !m_schema.items || !m_schema.lookupValues) return CDBS_TABLE_NOT_OPEN;
    const auto [folders, rootTable, fileTypes, categories, joins] = tables;
    const std::wstring docs = myDocuments ? myDocuments : L"", desk = desktop ? desktop : L"";
    // Both replacement texts must be root-qualified like <X>\Docs, because the folder text built
    // from them is split at the same ">\" below.
    if (docs.find(L">\\") == std::wstring::npos || desk.find(L">\\") == std::wstring::npos)
        return CDBS_INVALID_ARGUMENT;
    const int64_t keywordsField = KeywordsFieldID();
    CDBTimestamp scanned;
    // Taken once, so all assets of this import carry the same scan time.
    scanned.SetToNow();
    CDBFolderRootList roots;
    int result = rootTable->GetRootList(&roots, 0);
    if (result != CDBS_SUCCESS) return result;

    std::map<std::pair<int64_t, std::wstring>, int64_t> folderIds;  // root and path -> folder (0: excluded)
    for (const CXMLAsset& entry : xml.AssetList) {
        if (!Continue(progress)) return CDBS_CANCELLED;
        // A name that is no file name never becomes a record.
        const std::wstring name = entry.Name.value_or(L"");
        if (!CDBFolderTable::IsValidName(name)) return CDBS_BAD_FOLDER_PATH;
        std::wstring folderText = entry.Folder.value_or(L"");
        // The numbers cut off the placeholder itself: "%MyDocuments%" has 13 characters and
        // "%Desktop%" has 9.
        if (folderText.rfind(L"%MyDocuments%", 0) == 0)
            folderText = docs + folderText.substr(13);
        else if (folderText.rfind(L"%Desktop%", 0) == 0)
            folderText = desk + folderText.substr(9);
        // Splits <X>\Trips\Rome at the bracket: close is 2, so the root path is the one character
        // from 1, "X", and the part below starts at 4 with "Trips\Rome".
        const size_t close = folderText.find(L">\\");
        if (folderText.empty() || close == std::wstring::npos) return CDBS_XML_CATALOG_UNUSABLE;
        const std::wstring rootPath = folderText.substr(1, close - 1);
        int64_t rootId = 0;
        // The map from the root import comes first, as the document's path may belong to a root
        // with another name here. Only then are the catalog's own roots searched by display path.
        if (auto it = rootMap.find(rootPath); it != rootMap.end())
            rootId = it->second;
        else if (CDBFolderRootRec* root = roots.FindByDisplayPath(rootPath))
            rootId = root->ID;
        if (!rootId) return CDBS_XML_CATALOG_UNUSABLE;

        // The assets of one folder follow each other: each folder is looked up once.
        const std::wstring below = folderText.substr(close + 2);
        auto known = folderIds.find({rootId, below});
        if (known == folderIds.end()) {
            int created = 0;
            int64_t id = 0;
            result = folders->GetOrCreateFolderPath(rootId, below.c_str(), 1, 0, created, id, this);
            if (result != CDBS_SUCCESS) return result;
            // An excluded folder is remembered as 0, so its other assets are skipped without
            // asking again.
            known = folderIds.emplace(std::make_pair(rootId, below), folders->IsFolderExcluded(id) ? 0 : id).first;
        }
        const int64_t folderId = known->second;
        if (!folderId) continue;  // an excluded folder

        CDBAssetRec rec;
        CDBIDVector wanted;
        // Asks for the stored keywords along with an existing asset, so that the value list can be
        // replaced in place further down.
        if (keywordsField) wanted.Add(keywordsField);
        int64_t assetId = 0;
        result = FindAssetByName(folderId, name.c_str(), &assetId);
        // "Not found" is the normal case for a new asset; any other failure ends the import after
        // this block.
        const bool adding = result == CDBS_NOT_FOUND;
        if (result == CDBS_SUCCESS) {
            result = GetAssetWithFieldValues(assetId, kExportMask1, kExportMask2, wanted, rec, 1);
        } else if (adding) {
            result = CDBS_SUCCESS;
            rec.Name = name;
            rec.FolderID = folderId;
            // ChangedMask records which fields have been set. The assignments below go together
            // with their bits, so a field added here needs its bit as well.
            rec.ChangedMask[0] |= AssetMask1::Name | AssetMask1::FolderID | AssetMask1::FileTypeID;
            CDBFileTypeRec type;
            // The text after the last dot: "a.b.jpg" gives "jpg". A name without a dot, or one
            // ending in it, gives an empty extension.
            const std::wstring extension =
                name.find(L'.') == std::wstring::npos ? std::wstring() : name.substr(name.rfind(L'.') + 1);
            // The file type is chosen by the document's type name, then by the first type whose
            // extension list matches, and finally falls back to ID 2.
            if (fileTypes->GetRecordByName(entry.FileType.value_or(L"").c_str(), type) == CDBS_SUCCESS) {
                rec.FileTypeID = type.ID;
            } else if (extension.empty()) {
                rec.FileTypeID = 2;
            } else {
                CollectionClass<CDBFileTypeRec> types;
                result = fileTypes->GetRecordList(extension.c_str(), types);
                rec.FileTypeID = types.GetFirst() ? types.GetFirst()->ID : 2;
            }
            CDBFolderRootRec* root = roots.Find(rootId);
            // New assets on a root of this type enter as read-only and with both scans marked as
            // done. The type is compared exactly, including case.
            if (root && root->RootType == L"Norrith") {
                rec.IsReadOnly = rec.HasExifScan = rec.HasDatabaseScan = kDBYes;
                rec.ChangedMask[0] |= AssetMask1::IsReadOnly | AssetMask1::HasExifScan;
                rec.ChangedMask[1] |= AssetMask2::HasDatabaseScan;
            }
            if (result == CDBS_SUCCESS) {
                // Without an ImageType element the type is derived from the file name. A key that
                // is given but unknown here becomes 0 instead of an error.
                if (!entry.ImageType) {
                    result = GetImageTypeForName(name, rec.ImageType);
                } else {
                    result = m_schema.items->FindItemByKey(kImageTypeList, win::WideToUtf8(*entry.ImageType),
                                                           &rec.ImageType);
                    if (result == CDBS_NOT_FOUND) rec.ImageType = 0, result = CDBS_SUCCESS;
                }
                rec.ChangedMask[0] |= AssetMask1::ImageType;
            }
        }
        if (result != CDBS_SUCCESS) return result;

        // Only elements present in the document change these texts, so an existing asset keeps the
        // others. Sort order, CRC and rating are taken over in any case.
        if (entry.Caption) rec.Caption = *entry.Caption, rec.ChangedMask[0] |= AssetMask1::Caption;
        if (entry.Notes) rec.Notes = *entry.Notes, rec.ChangedMask[0] |= AssetMask1::Notes;
        if (entry.Author) rec.Author = *entry.Author, rec.ChangedMask[0] |= AssetMask1::Author;
        rec.SortOrder = entry.SortOrder;
        rec.CRC = entry.CRC;
        rec.Rating = entry.Rating;
        rec.ChangedMask[0] |= AssetMask1::SortOrder | AssetMask1::CRC | AssetMask1::Rating;
        if (entry.DBDate) rec.CatalogDate = DateFromText(*entry.DBDate), rec.ChangedMask[0] |= AssetMask1::CatalogDate;

        // An entry without keywords leaves the asset's stored ones alone; an entry with keywords
        // replaces the whole list.
        if (keywordsField && entry.GetAssetKeywordCount() > 0) {
            CDBIDVector itemIds;
            int r = CDBS_SUCCESS;
            for (const std::wstring& text : entry.AssetKeywordList) {
                if (text.empty()) continue;
                int64_t itemId = 0;
                r = m_schema.items->FindItemByValue(kKeywordList, text, &itemId);
                // A keyword not yet in the list is added, and a later asset with the same text
                // then finds it.
                if (r == CDBS_NOT_FOUND) {
                    CDBLookupListItemRec item;
                    item.ListID = kKeywordList;
                    item.Value = text;
                    r = m_schema.items->AddRecord(1, item);
                    itemId = item.ID;
                }
                if (r != CDBS_SUCCESS) break;
                itemIds.Add(itemId);
            }
            // The separate code r keeps a keyword failure out of result: the asset is still
            // written, with its keyword list as it was.
            if (r == CDBS_SUCCESS) {
                if (!rec.FieldValues) rec.FieldValues = std::make_unique<CDBFieldValueRecMap>();
                // The cast is not checked at run time, so the keywords field must be one whose
                // values are held as a multi-value list.
                auto* list = static_cast<CDBFieldValueMultiListBase*>(rec.FieldValues->Find(keywordsField));
                if (!list) {
                    auto fresh = std::make_unique<CDBFieldValueMultiStringList>(keywordsField);
                    // The plain pointer is taken before the move; the map then owns the object,
                    // and list stays valid for the calls below.
                    list = fresh.get();
                    rec.FieldValues->Add(std::move(fresh));
                }
                list->SetIDs(itemIds);
                list->SetModified();
            }
        }
        rec.LastScanComplete = scanned;
        rec.ChangedMask[0] |= AssetMask1::LastScanComplete;

        // A failed write ends the import with its code: the caller is never told that an
        // import succeeded which left assets out.
        result = adding ? AddRecord(rec) : EditRecord(rec);
        if (result != CDBS_SUCCESS) return result;

        // Runs after the asset is written because the joins need rec.AssetID, which a new asset
        // gets only then. As with keywords, an entry without categories leaves the existing joins
        // alone.
        if (entry.GetAssetCategoryCount() > 0) {
            // All old joins are removed first, so the asset ends up in the listed categories only.
            // Having had none is no error.
            result = joins->DeleteByAsset(rec.AssetID);
            if (result == CDBS_NOT_FOUND) result = CDBS_SUCCESS;
            for (const std::wstring& path : entry.AssetCategoryList) {
                if (result != CDBS_SUCCESS) break;
                int made = 0;
                int64_t categoryId = 0;
                // Resolves the path to a category, creating it if needed; categoryRootOption is
                // passed on unchanged from the caller.
                result = categories->FindOrCreateCategoryByPath(path.c_str(), 1, categoryRootOption, made, categoryId);
                if (result == CDBS_SUCCESS) result = joins->AddAssetsToCategory(categoryId, &rec.AssetID, 1);
            }
            if (result != CDBS_SUCCESS) return result;
        }
    }
    return CDBS_SUCCESS;
}
