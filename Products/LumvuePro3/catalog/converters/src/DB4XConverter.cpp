/*
 * Converts an image database into the new catalog by walking its volumes, their folder trees and
 * the item lists, and adding folder roots, folders, assets, file types and keywords to the target.
 * Run takes the local and remote volumes, ConvertDisc a single removable one. Both first need
 * CheckServices, OpenSource and InitFieldMaps, whose interfaces, engine and field maps the steps
 * below them use unchecked. When there is a queue, a counting pass goes before the conversion to
 * give the total for the percentages. Both passes mark item lists in m_visited, so it is emptied
 * between them.
 */
#include "Converters/DB4XConverter.h"

#include <cwctype>
#include <unordered_set>

#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBFieldSetInterface.h"
#include "Catalog/connection/DBFileTypeInterface.h"
#include "Catalog/connection/DBFolderInterface.h"
#include "Catalog/connection/DBLookupListInterface.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/Queues.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/tables/DBLookupTables.h"
#include "Converters/DB70Converter.h"
#include "Converters/DBTempPathAssetIDTable.h"
#include "Converters/KeywordParser.h"
#include "Foundation/ResourceModule.h"
#include "Win/WinTime.h"

using namespace ImageDB;

namespace {

// A name the old program could not have stored in a folder: a colon after its first
// character (a drive-qualified "C:x.jpg").
bool SkippedName(const std::wstring& name) { return name.empty() || name.find(L':', 1) != std::wstring::npos; }

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = wchar_t(std::towupper(wint_t(c)));
    return text;
}

std::wstring Hex8(uint32_t value) {
    // Eight digits and the closing zero; small values are padded, so 0x1A2B gives "00001A2B".
    wchar_t text[9];
    swprintf(text, 9, L"%08X", value);
    return text;
}

// The disc name in the old database's single-byte code page, to compare with its volume
// ids: each character's byte found by decoding the page's upper half ('?' when none).
std::string LegacyBytes(CLegacyText& text, const std::wstring& name) {
    std::string out;
    for (wchar_t c : name) {
        // '?' doubles as the mark for "not found yet": the search runs only while it stands, and
        // it stays when no byte of the upper half decodes to the character. ASCII characters skip
        // the search.
        char byte = '?';
        if (c > 0 && c < 0x80) byte = char(c);
        for (int b = 0x80; b <= 0xFF && byte == '?' && c >= 0x80; ++b)
            if (text.ToWide(std::string(1, char(b))) == std::wstring(1, c)) byte = char(b);
        out += byte;
    }
    return out;
}

CDBTimestamp Timestamp(const FILETIME& time) {
    CDBTimestamp stamp;
    // A zero time means that the old record had no date, so the stamp stays unset instead of
    // becoming the first day of the FILETIME range.
    if (time.dwLowDateTime || time.dwHighDateTime) stamp.Set(time);
    return stamp;
}

}  // namespace

CDB4XConverter::CDB4XConverter(CDBConnectionCore* target, const std::string& sourcePath, CDBConverterIDs* ids,
                               int embedded, std::vector<std::wstring>* listFiles, CQueryResultQueue* queue,
                               const std::string& codePage)
    : CDB4XConverter(target, sourcePath, ids, embedded, nullptr, listFiles, queue, codePage) {}

CDB4XConverter::CDB4XConverter(CDBConnectionCore* target, const std::string& sourcePath, CDBConverterIDs* ids,
                               int embedded, CDBTempPathAssetIDTable* pathTable, std::vector<std::wstring>* listFiles,
                               CQueryResultQueue* queue, const std::string& codePage)
    : CDBConverterBase(target, sourcePath, ids, listFiles, queue, codePage),
      m_embedded(embedded),
      m_pathTable(pathTable) {
    // From here on m_listFiles points to a list, the caller's or our own, so the code that adds to
    // it needs no test.
    if (!m_listFiles) m_listFiles = &m_ownListFiles;
}

CDB4XConverter::~CDB4XConverter() { m_engine.Close(); }

// Without an id table every slot reads as 0.
int64_t CDB4XConverter::ID(int slot) const { return m_ids ? m_ids->IDs[slot] : 0; }

int CDB4XConverter::OpenSource() {
    if (m_engine.Open(m_sourcePath) == 0) return CDBS_SUCCESS;
    // A file that is there but not of our block layout (a genuine file of the earliest
    // editions may be one) is told apart from a missing one.
    return m_engine.StoreResult() == CBlockFileStore::kBadLayout || m_engine.StoreResult() == CBlockFileStore::kBadSignature
               ? int(CDBS_TABLE_UNAVAILABLE)
               : int(CDBS_PATH_NOT_FOUND);
}

int CDB4XConverter::CloseSource() {
    m_engine.Close();
    return CDBS_SUCCESS;
}

// Fetches the interfaces of the target for the whole run. One missing interface fails the run
// here, before the source is opened or anything is added.
int CDB4XConverter::CheckServices() {
    if (!m_target) return CDBS_TABLE_NOT_OPEN;
    m_asset = m_target->GetAssetInterface();
    m_folder = m_target->GetFolderInterface();
    m_fileType = m_target->GetFileTypeInterface();
    m_fieldSet = m_target->GetFieldSetInterface();
    m_lookupList = m_target->GetLookupListInterface();
    return m_asset && m_folder && m_fileType && m_fieldSet && m_lookupList && m_target->GetTableManager()
               ? int(CDBS_SUCCESS)
               : int(CDBS_TABLE_NOT_OPEN);
}

// ---- progress ----

int32_t CDB4XConverter::Percent() const {
    if (m_total == 0) return 0;
    // The product is made in 64 bits, as a 32-bit one could overflow with a large count. An
    // embedded run covers only the first half of the scale: 30 of 120 done gives 30 * 50 / 120 =
    // 12.
    return int32_t(uint64_t(m_done) * (m_embedded ? 50 : 100) / m_total);
}

void CDB4XConverter::Post(int code) {
    if (m_queue) m_queue->PostResult(code, Percent());
}

// A percentage is posted only when it changed, so that 100,000 items do not flood the queue.
void CDB4XConverter::Advance() {
    ++m_done;
    if (!m_queue) return;
    // The cap keeps 100 for the final report, and holds even if more steps are done than were
    // counted.
    const int32_t percent = std::min(Percent(), m_embedded ? 50 : 99);
    if (percent == m_lastPercent) return;
    m_lastPercent = percent;
    m_queue->PostResult(0, percent);
}

// Records and items below a record and its following siblings, each item list once.
void CDB4XConverter::Count(BlockIndexRecord* record, int depth) {
    // Too deep a tree only ends the counting; ConvertTree is the one that reports it as damage.
    if (depth > kMaxDepth) return;
    m_engine.ForEachSibling(record, [&](const BlockIndexRecord& at) {
        // A list met before ends the rest of this sibling chain, the same rule as in ConvertTree,
        // so that the total matches what is converted.
        if (!m_visited.insert(at.itemsBlob).second) return false;
        ++m_total;
        if (ImageDBFolder* folder = m_engine.OpenFolder(&at)) m_total += uint32_t(folder->ItemCount());
        // This call runs inside the engine's lock, which is recursive and so may be taken again. A
        // null child makes ForEachSibling do nothing.
        Count(m_engine.GetRecord(at.firstChild), depth + 1);
        return true;
    });
}

// ---- the run ----

int CDB4XConverter::InitFieldMaps() {
    // Items and folders have a map each, made once with the keyword field and then lent to one
    // asset after another, which saves setting up the fields for every asset.
    const int64_t keywordField = ID(kKeywordField);
    m_itemFields = std::make_unique<CDBFieldValueRecMap>();
    m_folderFields = std::make_unique<CDBFieldValueRecMap>();
    int result = m_asset->InitFields(m_itemFields.get(), &keywordField, 1);
    if (result == CDBS_SUCCESS) result = m_asset->InitFields(m_folderFields.get(), &keywordField, 1);
    return result;
}

int CDB4XConverter::Run() {
    int result = CheckServices();
    // Kept apart from `result`, so that a later failure still closes a source that was opened.
    bool opened = false;
    if (result == CDBS_SUCCESS) {
        result = OpenSource();
        opened = result == CDBS_SUCCESS;
    }
    if (result == CDBS_SUCCESS) {
        m_visited.clear();
        // Counting loads every item list it reaches, so it is done only when someone receives the
        // progress.
        if (m_queue) {
            for (int32_t kind : {kLocalGroup, kRemoteGroup})
                if (const BlockIndexRecord* group = m_engine.GetRoot(kind))
                    Count(m_engine.GetRecord(group->firstChild), 0);
            m_queue->PostResult(CQueryPayload::Make<std::wstring>(
                                    LoadResourceString(GetDefaultResourceModule(), CDB70Converter::IDS_CONVERTING)),
                                0, 0);
            // 0 percent has just been posted; Advance stays silent until the value differs from
            // it.
            m_lastPercent = 0;
        }
        // Counting has marked the lists it met. Without this ConvertTree would take the first
        // folder for one already converted and leave it out with its siblings.
        m_visited.clear();
        result = InitFieldMaps();
    }
    // Catalogued discs (the removable group) are converted one at a time by ConvertDisc.
    if (result == CDBS_SUCCESS) result = ConvertGroup(kLocalGroup);
    if (result == CDBS_SUCCESS) result = ConvertGroup(kRemoteGroup);
    if (opened) CloseSource();
    if (m_queue) {
        // A failure is posted with the percentage reached so far. An embedded run that succeeds
        // posts nothing at its end, because the conversion around it goes on.
        if (result != CDBS_SUCCESS) Post(result);
        else if (!m_embedded)
            m_queue->PostResult(CQueryPayload::Make<std::vector<std::wstring>>(*m_listFiles), 513, 100);
    }
    return result;
}

int CDB4XConverter::ConvertGroup(int32_t kind) {
    const BlockIndexRecord* group = m_engine.GetRoot(kind);
    // A missing group has no volumes to convert and is no error.
    if (!group) return CDBS_SUCCESS;
    int result = CDBS_SUCCESS;
    m_engine.ForEachSibling(m_engine.GetRecord(group->firstChild), [&](const BlockIndexRecord& volume) {
        // Both bits must be set: a record with only kInUse is a plain folder and is passed over,
        // while the walk goes on with its next sibling.
        if ((volume.flags & (kInUse | kRootOrVolume)) != (kInUse | kRootOrVolume)) return true;
        int64_t rootId = 0, topFolder = 0;
        std::wstring path;
        result = AddVolumeRoot(volume, &rootId, &topFolder, &path);
        if (result == CDBS_SUCCESS && volume.firstChild != -1)
            result = ConvertTree(m_engine.GetRecord(volume.firstChild), rootId, topFolder, path, 1);
        // The volume's own items come after its subfolders: a folder also has an entry in its
        // parent's list, and ConvertItem passes over that entry only once the folder's asset
        // exists.
        if (result == CDBS_SUCCESS) result = ConvertItems(volume, topFolder, path, rootId);
        return result == CDBS_SUCCESS;
    });
    return result;
}

// Adds the volume as a folder root and hands out its id, its top folder and the path that the
// paths of its folders and files begin with.
int CDB4XConverter::AddVolumeRoot(const BlockIndexRecord& volume, int64_t* rootId, int64_t* topFolder,
                                  std::wstring* path) {
    CDBFolderRootRec root;
    root.DiscID = Hex8(volume.serial);
    root.RootType = volume.kind == kRemoteVolume ? L"Remote" : volume.kind == kRemovableVolume ? L"Removable" : L"Local";
    if (volume.kind == kRemoteVolume) {
        // The literal is two backslashes, so the name "server\share" becomes "\\server\share".
        root.SysPath = L"\\\\" + Wide(RecordName(volume));
    } else {
        root.SysPath = Wide(RecordRootPath(volume));
        // The path is cut at its last backslash: "C:\" becomes "C:". Folders are joined with a
        // backslash of their own, which then gives "C:\Pictures" with just one.
        if (size_t cut = root.SysPath.rfind(L'\\'); cut != std::wstring::npos) root.SysPath.erase(cut);
    }
    root.Name = root.SysPath;
    int result = m_folder->AddFolderRoot(&root, topFolder);
    if (result == CDBS_ALREADY_EXISTS) {
        // A root the catalog has already takes this volume's folders, like a new one.
        result = m_folder->GetFolderRootByPath(root.SysPath.c_str(), &root);
        // AddFolderRoot handed out no top folder for an existing root, so the folder "\" of that
        // root is looked up instead.
        if (result == CDBS_SUCCESS && root.ID > 0)
            result = m_folder->GetFolderID(root.ID, int64_t(0), L"\\", 0, 0, nullptr, topFolder);
        else if (result == CDBS_SUCCESS)
            result = CDBS_NOT_FOUND;
    }
    if (result != CDBS_SUCCESS) return result;
    *rootId = root.ID;
    *path = root.SysPath;
    // Stands for the volume record itself, which Count added to the total.
    Advance();
    return CDBS_SUCCESS;
}

// Each folder of the sibling list is added first, then the subtrees and items are converted
// from the last sibling back to the first: the order in which the old program walked them.
int CDB4XConverter::ConvertTree(BlockIndexRecord* first, int64_t rootId, int64_t parentId,
                                const std::wstring& parentPath, int depth) {
    // Limits the recursion, so that a chain of child links in a damaged index cannot use up the
    // stack.
    if (depth > kMaxDepth) return CDBS_TABLE_DAMAGED;
    struct Added {
        const BlockIndexRecord* record;
        int64_t id;
    };
    // Holds the folders that were really added, with their new ids; those left out are missing
    // here, and so their subtrees are not visited in the second pass.
    std::vector<Added> added;
    int result = CDBS_SUCCESS;
    m_engine.ForEachSibling(first, [&](const BlockIndexRecord& folder) {
        // An item list met before: this folder and the rest of its list are left out.
        if (!m_visited.insert(folder.itemsBlob).second) return false;
        // A folder whose list does not read is left out with its subfolders and items.
        if (!m_engine.OpenFolder(&folder)) return true;
        int64_t id = 0;
        result = AddFolder(folder, rootId, parentId, &id);
        // 1016 and 1030: the folder's subfolders and items are left out, its siblings not.
        if (result == CDBS_ALREADY_EXISTS || result == CDBS_INVALID_ARGUMENT) result = CDBS_SUCCESS;
        else if (result == CDBS_SUCCESS) added.push_back({&folder, id});
        // False ends the walk over the siblings at the first real error, which is then returned
        // below.
        return result == CDBS_SUCCESS;
    });
    if (result != CDBS_SUCCESS) return result;
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
        const std::wstring path = parentPath + L"\\" + Wide(RecordName(*it->record));
        // Subfolders go before items here as well, so that their assets exist when this folder's
        // list is converted.
        if (BlockIndexRecord* child = m_engine.GetRecord(it->record->firstChild))
            result = ConvertTree(child, rootId, it->id, path, depth + 1);
        if (result == CDBS_SUCCESS) result = ConvertItems(*it->record, it->id, path, rootId);
        if (result != CDBS_SUCCESS) return result;
    }
    return CDBS_SUCCESS;
}

int CDB4XConverter::AddFolder(const BlockIndexRecord& record, int64_t rootId, int64_t parentId, int64_t* folderId) {
    // The parent's item list is needed for the folder's texts. If it cannot be read, or the record
    // is not in use, the answer is 1016 or 1030, which ConvertTree takes as leaving out this one
    // folder.
    ImageDBFolder* parent = m_engine.OpenFolder(m_engine.GetRecord(record.parent));
    if (!parent || !(record.flags & kInUse)) return CDBS_INVALID_ARGUMENT;
    // The name is kept as old bytes beside its wide form, since the parent's list is searched by
    // bytes.
    const std::string name = RecordName(record);
    CDBFolderRec folder;
    folder.Name = Wide(name);
    folder.RootID = rootId;
    // A folder that the catalog has already returns here, before an asset for it would be added a
    // second time.
    if (int r = m_folder->AddFolder(parentId, &folder); r != CDBS_SUCCESS) return r;
    *folderId = folder.ID;
    // The folder's own entry in its parent's list holds its texts and date.
    const IDBItem& entry = parent->GetItemInfo(name);
    // A parent without an entry of this name gives an empty one, so the folder still gets its
    // asset, just without texts or date.
    return AddFolderAsset(parentId, folder.Name, &entry);
}

// Adds the asset that stands for a folder inside its parent. `entry` is null for folders made from
// the relative path of a disc's file, for which the old database kept no texts.
int CDB4XConverter::AddFolderAsset(int64_t parentId, const std::wstring& name, const IDBItem* entry) {
    if (SkippedName(name)) return CDBS_SUCCESS;
    CDBAssetRec asset;
    asset.FileTypeID = kFolderFileType;
    asset.FolderID = parentId;
    asset.Name = name;
    if (entry) {
        asset.Caption = Wide(entry->strings[kCaption]);
        asset.Notes = Wide(entry->strings[kNotes]);
        asset.Author = Wide(entry->strings[kAuthor]);
        const FILETIME& date = entry->info.date;
        if (date.dwLowDateTime && date.dwHighDateTime) asset.CatalogDate = Timestamp(date);
    }
    // Called even without an entry, with an empty text: the map is shared by all folders and still
    // holds the keywords of the one before.
    int result = SetKeywords(m_folderFields.get(), entry ? Wide(entry->strings[kKeywords]) : std::wstring());
    asset.FieldValues = std::move(m_folderFields);
    if (result == CDBS_SUCCESS) result = m_asset->AddAsset(&asset);
    // The map is taken back before the result is looked at. If it stayed in the record after an
    // error, it would be destroyed with it.
    m_folderFields = std::move(asset.FieldValues);
    // On a disc the folders come from the paths of the items, which Count did not count as
    // folders, so they do not move the progress.
    if (result == CDBS_SUCCESS && !m_discMode) Advance();
    return result;
}

int CDB4XConverter::ConvertItems(const BlockIndexRecord& record, int64_t folderId, const std::wstring& folderPath,
                                 int64_t rootId) {
    // A list that does not read is treated like an empty one, and the conversion goes on with the
    // next folder.
    ImageDBFolder* folder = m_engine.OpenFolder(&record);
    if (!folder) return CDBS_SUCCESS;
    // The folder node outlives the walk (the engine keeps it until Close), but items added
    // by look-ups in it would change the buckets: copy the list first.
    std::vector<const IDBItem*> items;
    items.reserve(folder->ItemCount());
    folder->ForEachItem([&](const IDBItem& item) { items.push_back(&item); });
    for (const IDBItem* item : items)
        if (int r = ConvertItem(*item, folderId, folderPath, rootId); r != CDBS_SUCCESS) return r;
    return CDBS_SUCCESS;
}

// Adds one file as an asset. Names it cannot use and names the folder already has are passed over
// as successes, so that only real errors stop the walk.
int CDB4XConverter::ConvertItem(const IDBItem& item, int64_t folderId, const std::wstring& folderPath, int64_t rootId) {
    const std::wstring stored = Wide(item.strings[kName]);
    if (SkippedName(stored)) return CDBS_SUCCESS;
    // A catalogued disc lists its files in the volume's own folder under relative paths.
    std::wstring name = stored, relative;
    // Each turn takes one folder off the front: "A\B\c.jpg" opens "\A", then "\A\B", and leaves
    // "c.jpg" as the name.
    for (size_t cut; (cut = name.find(L'\\')) != std::wstring::npos;) {
        const std::wstring part = name.substr(0, cut);
        name.erase(0, cut + 1);
        // A leading or doubled backslash gives an empty part, which names no folder.
        if (part.empty()) continue;
        relative += L"\\" + part;
        int created = 0;
        int64_t id = 0;
        if (int r = m_folder->GetFolderID(rootId, relative.c_str(), 1, 0, &created, &id); r != CDBS_SUCCESS) return r;
        if (created)
            if (int r = AddFolderAsset(folderId, part, nullptr); r != CDBS_SUCCESS) return r;
        // Moves down only now, because the asset added above belongs in the folder that contains
        // the new one.
        folderId = id;
    }
    // Tested again, as a path that ends in a backslash leaves an empty name. The test for an
    // existing name also passes over the entries of subfolders, whose assets AddFolder has already
    // added.
    if (SkippedName(name) || m_asset->AssetNameExists(folderId, name.c_str())) return CDBS_SUCCESS;

    CDBAssetRec asset;
    asset.FolderID = folderId;
    asset.Name = name;
    asset.SortOrder = item.info.sortOrder;
    // Image types 0 to 2 are stored as 0; higher ones are looked up in the target's list.
    asset.ImageType = item.info.imageType <= 2 ? 0 : ImageTypeOf(item.info.imageType);
    std::wstring extension;
    // The extension keeps its dot and starts at the last one: "a.tar.gz" gives ".GZ". Upper case
    // lets ".jpg" and ".JPG" share one file type and one cache entry.
    if (size_t dot = name.rfind(L'.'); dot != std::wstring::npos) extension = Upper(name.substr(dot));
    asset.FileTypeID = extension.empty() ? kNoExtensionFileType : FileTypeOf(extension);
    // These paths go to the receiver of the final report, in addition to the normal conversion of
    // the file.
    if (extension == L".DUZ") m_listFiles->push_back(folderPath + L"\\" + name);
    asset.FileSize = double(item.info.size);
    asset.Width = item.info.width;
    asset.Height = item.info.height;
    asset.BitsPerPixel = item.info.bitsPerPixel;
    asset.PageCount = item.info.pages;
    asset.Caption = Wide(item.strings[kCaption]);
    asset.Notes = Wide(item.strings[kNotes]);
    asset.Author = Wide(item.strings[kAuthor]);
    asset.Attributes = int32_t(item.info.attributes);
    // Works on a copy, because the item belongs to the engine's loaded folder and is only read
    // here.
    FILETIME date = item.info.date;
    // The 5.x catalog around an embedded run keeps local times; the old database kept UTC.
    if (m_embedded && (date.dwLowDateTime || date.dwHighDateTime)) FileTimeToLocalFileTime(&item.info.date, &date);
    asset.CatalogDate = Timestamp(date);
    int result = SetKeywords(m_itemFields.get(), Wide(item.strings[kKeywords]));
    // The shared map is lent to the record for the call and taken back whatever the result, as the
    // next item fills the same map again.
    asset.FieldValues = std::move(m_itemFields);
    if (result == CDBS_SUCCESS) result = m_asset->AddAsset(&asset);
    m_itemFields = std::move(asset.FieldValues);
    if (result != CDBS_SUCCESS) return result;
    Advance();
    // The key is made from the stored name with its relative path: the disc "Trip" and "A\c.jpg"
    // give "Trip\A\c.jpg". With only the last part, files of the same name in different folders
    // would share a key.
    if (m_discMode && m_pathMap) (*m_pathMap)[folderPath + L"\\" + stored] = asset.AssetID;
    if (m_pathTable) m_pathTable->AddPathAssetID(asset.AssetID, CDBTempPathAssetIDTable::Key(folderPath + L"\\" + name));
    return CDBS_SUCCESS;
}

// Gives the target's file type for an extension and adds one if there is none. With ".ABC"
// unknown, a type named ".ABC Files" is made and joined to two field sets.
int64_t CDB4XConverter::FileTypeOf(const std::wstring& extension) {
    if (auto it = m_fileTypeCache.find(extension); it != m_fileTypeCache.end()) return it->second;
    CollectionClass<CDBFileTypeRec> types;
    // A failed query is not put in the cache, so the next file with this extension asks again.
    if (m_fileType->GetFileTypeList(&types, extension.c_str()) != CDBS_SUCCESS) return 0;
    int64_t id = 0;
    if (CDBFileTypeRec* found = types.GetFirst()) {
        id = found->ID;
    } else {
        CDBFileTypeRec type;
        type.ExtensionList = extension;
        type.Name = extension + L" Files";
        if (m_fileType->AddFileType(&type) == CDBS_SUCCESS) {
            id = type.ID;
            int64_t join = 0;
            if (m_fieldSet->AddFieldSetDefnToFileType(ID(kFieldSetA), id, &join) == CDBS_SUCCESS)
                m_fieldSet->AddFieldSetDefnToFileType(ID(kFieldSetB), id, &join);
        }
    }
    // Here an id of 0 is kept too: a type that could not be added is not tried again for every
    // further file.
    m_fileTypeCache.emplace(extension, id);
    return id;
}

int64_t CDB4XConverter::ImageTypeOf(uint32_t key) {
    if (auto it = m_imageTypeCache.find(key); it != m_imageTypeCache.end()) return it->second;
    int64_t id = 0;
    // The list is searched by the number written as decimal text, so type 7 is looked up as "7".
    if (m_lookupList->GetLookupListItemIDByKey(ID(kImageTypeList), std::to_wstring(key).c_str(), &id) != CDBS_SUCCESS)
        id = 0;
    // Only hits are cached; an unknown type gives 0 and is looked up again the next time.
    if (id) m_imageTypeCache.emplace(key, id);
    return id;
}

// Turns the keyword text into ids of the keyword list, adding words that the list lacks, and puts
// them in the given map. A map without a keyword field of a list kind is left as it is, and that
// counts as success.
int CDB4XConverter::SetKeywords(CDBFieldValueRecMap* fields, const std::wstring& text) {
    CDBFieldValueBase* value = fields ? fields->Find(ID(kKeywordField)) : nullptr;
    // An id list of lookup items: the keywords field of our catalog is of the string-list kind.
    if (!value || (value->GetType() != kDBFieldMultiLookupList && value->GetType() != kDBFieldMultiStringList))
        return CDBS_SUCCESS;
    CDBLookupListItemTable* items = m_target->GetTableManager()->GetLookupListItemTable();
    const int64_t list = ID(kKeywordList);
    CDBIDVector ids;
    // A word that occurs twice in the text, or becomes equal to another after the replacement
    // below, is entered once.
    std::unordered_set<int64_t> taken;
    CKeywordParser parser(text.c_str());
    parser.Parse();
    for (const wchar_t* word = parser.GetFirst(); word && items; word = parser.GetNext()) {
        // Semicolons and commas inside a word become underscores, and underscores at the end are
        // cut: "Sea;Sky," gives "Sea_Sky". A word of nothing but such characters ends up empty and
        // is dropped.
        std::wstring keyword = word;
        for (wchar_t& c : keyword)
            if (c == L';' || c == L',') c = L'_';
        while (!keyword.empty() && keyword.back() == L'_') keyword.pop_back();
        if (keyword.empty()) continue;
        int64_t id = 0;
        int r = items->FindItemByValue(list, keyword, &id);
        if (r == CDBS_NOT_FOUND) {
            CDBLookupListItemRec item;
            item.ListID = list;
            item.Value = keyword;
            r = m_lookupList->AddLookupListItem(&item);
            id = item.ID;
        }
        // A failure ends the keywords but not the conversion: the ids gathered so far are still
        // set and the asset is added with them.
        if (r != CDBS_SUCCESS) break;
        if (taken.insert(id).second) ids.Add(id);
    }
    // Done for an empty list as well, since the map still carries the ids of the asset before. The
    // cast relies on the check of the field's type above.
    static_cast<CDBFieldValueMultiListBase*>(value)->SetIDs(ids);
    return CDBS_SUCCESS;
}

// ---- the local roots and catalogued discs ----

int CDB4XConverter::GetLocalRoots(std::vector<CDBFolderRootRec*>* roots) {
    // Fills the list with new records that the caller has to delete. It is emptied before the
    // source is opened, so after a failure it holds no old entries.
    if (!roots) return CDBS_INVALID_ARGUMENT;
    roots->clear();
    if (int r = OpenSource(); r != CDBS_SUCCESS) return r;
    if (const BlockIndexRecord* group = m_engine.GetRoot(kLocalGroup)) {
        m_engine.ForEachSibling(m_engine.GetRecord(group->firstChild), [&](const BlockIndexRecord& volume) {
            if ((volume.flags & (kInUse | kRootOrVolume)) != (kInUse | kRootOrVolume)) return true;
            auto* root = new CDBFolderRootRec;
            root->DiscID = Hex8(volume.serial);
            root->RootType = L"Local";
            // The root path is kept as stored here, with its closing backslash, unlike the path
            // that AddVolumeRoot makes.
            root->Name = root->SysPath = Wide(RecordRootPath(volume));
            roots->push_back(root);
            return true;
        });
    }
    CloseSource();
    return CDBS_SUCCESS;
}

int CDB4XConverter::GetFolderRoots(CDBFolderRootList* out) {
    if (!out) return CDBS_INVALID_ARGUMENT;
    std::vector<CDBFolderRootRec*> roots;
    const int result = GetLocalRoots(&roots);
    // The volumes have no ids of their own: the list is keyed by their order.
    int64_t key = 0;
    // The keys run 1, 2, 3 in the order of the volumes. A record that the list does not take is
    // still ours and is deleted here.
    for (CDBFolderRootRec* root : roots)
        if (!out->Add(++key, root)) delete root;
    return result;
}

// Converts one catalogued disc, found by its name among the removable volumes. `pathMap` may be
// null; otherwise it receives the new asset id for each converted file's path.
int CDB4XConverter::ConvertDisc(const std::wstring& discID, const std::wstring& discName,
                                std::map<std::wstring, int64_t>* pathMap) {
    m_discMode = true;
    m_pathMap = pathMap;
    int result = CheckServices();
    bool opened = false;
    BlockIndexRecord* volume = nullptr;
    if (result == CDBS_SUCCESS) {
        result = OpenSource();
        opened = result == CDBS_SUCCESS;
    }
    if (result == CDBS_SUCCESS) {
        // A volume id begins with the disc name cut to seven characters: "HOLIDAYS" is looked for
        // as "HOLIDAY 0000-0000".
        const std::string id = LegacyBytes(Text(), discName.substr(0, 7)) + " 0000-0000";
        volume = m_engine.FindRemovableVolume(id);
        if (!volume) result = CDBS_ENGINE_ERROR;
    }
    if (result == CDBS_SUCCESS) {
        m_visited.clear();
        if (m_queue) {
            m_total = 0;
            Count(volume, 0);
            m_queue->PostResult(0, 0);
            m_lastPercent = 0;
        }
        m_visited.clear();
        CDBFolderRootRec root;
        root.DiscID = discID;
        root.Name = discName;
        root.RootType = L"Norrith";
        // A disc has no fixed drive, so its name takes the place of the path, and the keys of
        // pathMap begin with it.
        root.SysPath = discName;
        int64_t topFolder = 0;
        result = m_folder->AddFolderRoot(&root, &topFolder);
        // Counts the volume record itself, without posting a percentage for it.
        ++m_done;
        if (result == CDBS_SUCCESS) result = InitFieldMaps();
        // Only the volume's own list is converted: its items carry relative paths, from which
        // ConvertItem makes the folders.
        if (result == CDBS_SUCCESS) result = ConvertItems(*volume, topFolder, discName, root.ID);
    }
    if (m_queue) {
        if (result == CDBS_SUCCESS)
            m_queue->PostResult(CQueryPayload::Make<std::map<std::wstring, int64_t>>(pathMap ? *pathMap
                                                                                          : std::map<std::wstring, int64_t>()),
                                513, 100);
        else
            Post(result);
    }
    if (opened) CloseSource();
    // Success and failure both come through here, so a later Run on this object does not work in
    // disc mode or write through a pointer to the caller's map.
    m_discMode = false;
    m_pathMap = nullptr;
    return result;
}

int CDB4XConverter::ConvertNorrith(const std::wstring& discName, const std::wstring& volume,
                                   const std::map<std::wstring, int64_t>* folderMap) {
    // The request layer hands no map of its own to fill: the converted paths go with the
    // final report.
    std::map<std::wstring, int64_t> paths;
    // Starts from a copy, so the caller's map stays unchanged while the entries of this disc are
    // added to it.
    if (folderMap) paths = *folderMap;
    // The volume text becomes the disc id of the new root, while the name serves to find the disc
    // in the old database.
    return ConvertDisc(volume, discName, &paths);
}
