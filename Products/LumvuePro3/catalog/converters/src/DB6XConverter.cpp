/*
 * Carries a 6.x catalog into the target catalog table by table, with its own steps where the old
 * layout needs them and steps of CDB70Converter for the rest. Convert runs the steps in a fixed
 * order, and what one step leaves out reaches later ones through member sets: skipped roots drop
 * their folders, and skipped folders drop their assets. Folder and category rows hold nested walk
 * numbers instead of parent ids, so FindNestedParents works out the tree before either is written.
 * Keywords whose texts become equal are merged into the first one, and the names of refused assets
 * are gathered for the final message.
 */
#include "Converters/DB6XConverter.h"

#include "SourceWalk.h"

#include <strings.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBCategoryInterface.h"
#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBFolderInterface.h"
#include "Catalog/connection/DBInterfaceBase.h"
#include "Catalog/connection/DBLookupListInterface.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/records/Queues.h"
#include "Catalog/records/TypeRecords.h"
#include "Foundation/ResourceModule.h"
#include "XBase/XBase.h"

namespace {

// These numbers go to CSuppliedIDs and have to stay equal to those in DB70Converter.cpp. 5 and 7
// are absent because file types and asset types are written by the inherited steps.
enum : int { kAssetTable = 0, kCategoryTable = 1, kCategoryRootTable = 2, kFolderTable = 3, kFolderRootTable = 4,
             kLookupListItemTable = 6 };

using Kind = CDBConverterBase::ColumnKind;

// Four fixed characters rather than a locale's idea of white space, so the result doesn't change
// with the locale and a no-break space stays.
bool IsTrailingWhite(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Cuts the end only: "  A \r\n" becomes "  A", and a text of nothing but white becomes empty.
std::wstring TrimTrailing(std::wstring text) {
    while (!text.empty() && IsTrailingWhite(text.back())) text.pop_back();
    return text;
}

// The raw text with the blanks at both ends cut, against a name in any letter case.
bool IsType(std::string_view text, const char* name) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // The sizes have to be equal before the letters are compared. The view has no terminator, so
    // this keeps strncasecmp inside it, and it also stops a longer text such as "Removable disk"
    // from passing as "Removable".
    const size_t length = std::char_traits<char>::length(name);
    return text.size() == length && strncasecmp(text.data(), name, length) == 0;
}

}  // namespace

CDB6XConverter::~CDB6XConverter() = default;

// Turns a missing table into an error of its own. CountTable goes through OpenSourceTable instead,
// where CDBS_NOT_FOUND still means that the table may be absent.
int CDB6XConverter::OpenTable(const char* fileName, DATA4** table) {
    const int r = OpenSourceTable(fileName, table);
    return r == CDBS_NOT_FOUND ? int(CDBS_TABLE_UNAVAILABLE) : r;
}

// Returns the result of the step table. On success with a queue, the closing message is the same
// 513 at 100 that PostFinal would post, with m_skippedItems attached. Without a queue the other
// branch runs even on success, and PostFinal then does nothing.
int CDB6XConverter::Convert() {
    using Step = int (CDB6XConverter::*)();
    // The order matters. Roots fill m_skippedRoots for the folders, folders fill m_skippedFolders
    // for the assets, and the lookup items fill m_keywordMerges before the lookup values have
    // their turn. ConvertCategoryRoots empties the category table too, so it has to come before
    // ConvertCategories6X.
    static constexpr Step steps[] = {
        &CDB6XConverter::CheckVersion,              &CDB6XConverter::CountRecords,
        &CDB6XConverter::ConvertFolderRoots6X,      &CDB6XConverter::ConvertFolders6X,
        &CDB6XConverter::ConvertFileTypes,          &CDB6XConverter::ConvertAssetTypes,
        &CDB6XConverter::ConvertLookupListItems6X,  &CDB6XConverter::ConvertAssets6X,
        &CDB6XConverter::ConvertFieldSetFileTypes,  &CDB6XConverter::ConvertAssetTypeFileTypes,
        &CDB6XConverter::ConvertLookupValueItems6X, &CDB6XConverter::ConvertCategoryRoots,
        &CDB6XConverter::ConvertCategories6X,       &CDB6XConverter::ConvertCategoryAssets6X,
    };
    // The lambda returns nothing, so the outcome of the thumbnail step can't change result.
    const int result = RunStepTable(steps, [this] { ConvertThumbnails6X(); });
    // The finish page lists what the new catalog refused.
    if (m_queue && result == CDBS_SUCCESS)
        m_queue->PostResult(CQueryPayload::Make<std::vector<std::wstring>>(m_skippedItems), 513, 100);
    else
        PostFinal(result);
    return result;
}

// Compares MAJOR_VER of the first Config.dbf record with 0. Nothing is written to the target, so a
// catalog of another version is refused before it can leave traces.
int CDB6XConverter::CheckVersion() {
    CSourceTable config;
    if (int r = OpenTable("Config.dbf", config.Out()); r != CDBS_SUCCESS) return r;
    FIELD4* major = nullptr;
    if (int r = BindColumns(config.Get(), {{"MAJOR_VER", Kind::Number, &major}}); r != CDBS_SUCCESS) return r;
    // The count is zero for an empty table and negative on failure. Either way there is no version
    // to compare, which is an engine error and not an older catalog.
    if (d4recCount(config.Get()) <= 0 || d4top(config.Get()) != 0) return CDBS_ENGINE_ERROR;
    int64_t stored = 0;
    if (!ReadNumber(major, &stored)) return CDBS_ENGINE_ERROR;
    // A 6.x catalog carries table version 0.
    if (stored < 0) return CDBS_CATALOG_OLDER;
    // A catalog with MAJOR_VER 1, the one CDB70Converter accepts, ends here as newer.
    if (stored > 0) return CDBS_CATALOG_NEWER;
    return CDBS_SUCCESS;
}

// Adds up the rows of the source tables, which ReportProgress uses as its 100 percent. It also
// proves that the tables in the list can be opened before any step starts writing.
int CDB6XConverter::CountRecords() {
    m_progressTotal = 0;
    // A catalog without thumbnails converts all the same.
    CountTable("Thumb.dbf");
    // This has to stand between the thumbnail table and the others, while the total holds
    // thumbnail rows alone. With 500 thumbnails and 2000 other rows, m_thumbnailRows is 500 and
    // the total ends at 2500.
    m_thumbnailRows = m_progressTotal;
    for (const char* name : {"FolderRoot.dbf", "Folder.dbf", "FileType.dbf", "AssetType.dbf", "Asset.dbf",
                             "JoinFieldSetFileType.dbf", "JoinAssetTypeFileType.dbf", "LookupListItem.dbf",
                             "LookupValueItem.dbf", "CategoryRoot.dbf", "Category.dbf", "JoinCategoryAsset.dbf"}) {
        CSourceTable table;
        if (int r = OpenTable(name, table.Out()); r != CDBS_SUCCESS) return r;
        const long count = d4recCount(table.Get());
        // Tested before the cast below, which would turn -1 into a huge unsigned count.
        if (count < 0) return CDBS_TABLE_UNAVAILABLE;
        m_progressTotal += uint64_t(count);
    }
    return CDBS_SUCCESS;
}

// Writes the folder roots under their old ids and sorts out those on removable media. Texts are
// trimmed at the end before they are stored.
int CDB6XConverter::ConvertFolderRoots6X() {
    // Folder rows refer to roots by the old id, so the ids must be kept. The guard has to live
    // until the walk is over, because its destructor turns the target's own numbering on again.
    CSuppliedIDs supplied(Folder(), kFolderRootTable);
    FIELD4 *id, *name, *disc, *type, *sysPath;
    return WalkSource("FolderRoot.dbf",
                      {{"FOLD_RT_ID", Kind::Number, &id}, {"NAME", Kind::Text, &name}, {"DISC_ID", Kind::Text, &disc},
                       {"ROOT_TYPE", Kind::Text, &type}, {"SYS_PATH", Kind::Text, &sysPath}},
                      [&] {
                          CDBFolderRootRec rec;
                          // A row without a readable id is passed over and the walk goes on. The
                          // casts to int give all returns of the lambda one type, which its
                          // deduced result type requires.
                          if (!ReadNumber(id, &rec.ID)) return int(CDBS_SUCCESS);
                          rec.Name = TrimTrailing(ReadText(name));
                          rec.DiscID = TrimTrailing(ReadText(disc));
                          rec.RootType = TrimTrailing(ReadText(type));
                          rec.SysPath = TrimTrailing(ReadText(sysPath));
                          // The comparison is exact, so it depends on the trimming above. The ids
                          // gathered here tell ConvertThumbnails whose folders to visit.
                          if (rec.RootType == L"Norrith") m_norrithRoots.push_back(rec.ID);
                          // Removable media are not where the files are any more.
                          if (IsType(RawText(type), "CD/DVD") || IsType(RawText(type), "Removable")) {
                              // ConvertFolders6X looks the root of each folder up in this set.
                              m_skippedRoots.Insert(rec.ID);
                              return int(CDBS_SUCCESS);
                          }
                          return Folder()->AddFolderRootDirect(&rec);
                      });
}

// Fills parents with the parent id of each row, worked out from nested intervals: a row lies below
// another of its group if its LEFT_WALK is larger and its RIGHT_WALK smaller. The value is 0 for a
// top row and -1 if no row encloses it. With A(1,10), B(2,5) and C(3,4), C gets B, B gets A, and A
// gets 0.
int CDB6XConverter::FindNestedParents(const char* fileName, const char* idColumn, const char* groupColumn,
                                      std::map<int64_t, int64_t>* parents) {
    struct Node {
        int64_t id, left, right;
    };
    // Each group's rows by RIGHT_WALK, record order among equals: the first that encloses a
    // row is its innermost enclosing one.
    std::unordered_map<int64_t, std::vector<Node>> groups;
    // The rows once more in file order. The groups get sorted, and the order kept here decides
    // which row counts when an id occurs twice.
    std::vector<std::pair<int64_t, Node>> rows;
    {
        CSourceTable table;
        if (int r = OpenTable(fileName, table.Out()); r != CDBS_SUCCESS) return r;
        FIELD4 *id, *group, *left, *right;
        if (int r = BindColumns(table.Get(), {{idColumn, Kind::Number, &id}, {groupColumn, Kind::Number, &group},
                                              {"LEFT_WALK", Kind::Number, &left}, {"RIGHT_WALK", Kind::Number, &right}});
            r != CDBS_SUCCESS)
            return r;
        int r = d4top(table.Get());
        for (; r == 0; r = d4skip(table.Get(), 1)) {
            int64_t groupId = 0;
            Node node{};
            // A row lacking one of the four numbers gets no entry in parents. ConvertFolders6X
            // leaves such a folder out, while ConvertCategories6X puts such a category at the top.
            if (d4deleted(table.Get()) || !ReadNumber(id, &node.id) || !ReadNumber(group, &groupId) ||
                !ReadNumber(left, &node.left) || !ReadNumber(right, &node.right))
                continue;
            groups[groupId].push_back(node);
            rows.emplace_back(groupId, node);
        }
        // Running off the end gives a positive code, so only a negative one is a failure.
        if (r < 0) return CDBS_ENGINE_ERROR;
    }
    for (auto& [group, nodes] : groups)
        std::stable_sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) { return a.right < b.right; });
    for (const auto& [group, node] : rows) {
        // A left number of 1 or less opens the tree, so nothing can enclose the row. Other rows
        // start at -1 until an enclosing one is found.
        int64_t parent = node.left <= 1 ? 0 : -1;
        if (parent != 0) {
            const std::vector<Node>& nodes = groups[group];
            // The binary search relies on the sort by right above. It lands on the first row whose
            // right is strictly larger, which passes over the row itself and those that share its
            // right.
            auto it = std::upper_bound(nodes.begin(), nodes.end(), node.right,
                                       [](int64_t right, const Node& n) { return right < n.right; });
            // A larger right alone isn't enough, as later siblings have one too. For B(2,5) beside
            // E(6,9) under A(1,10), E comes first but its left 6 isn't below 2, so the search goes
            // on to A.
            for (; it != nodes.end(); ++it)
                if (it->left < node.left) {
                    parent = it->id;
                    break;
                }
        }
        // If an id occurs twice, emplace keeps the parent of the first row.
        parents->emplace(node.id, parent);
    }
    return CDBS_SUCCESS;
}

// Reads Folder.dbf twice, first for the tree and then for the rows, because a parent may stand
// after its children in the file.
int CDB6XConverter::ConvertFolders6X() {
    std::map<int64_t, int64_t> parents;
    if (int r = FindNestedParents("Folder.dbf", "FOLDER_ID", "FOLD_RT_ID", &parents); r != CDBS_SUCCESS) return r;
    CSuppliedIDs supplied(Folder(), kFolderTable);
    FIELD4 *id, *name, *root, *type, *exclude;
    return WalkSource("Folder.dbf",
                      {{"FOLDER_ID", Kind::Number, &id}, {"NAME", Kind::Text, &name}, {"FOLD_RT_ID", Kind::Number, &root},
                       {"FOLDR_TYPE", Kind::Number, &type}, {"IS_EXCLUDE", Kind::Any, &exclude}},
                      [&] {
                          CDBFolderRec rec;
                          if (!ReadNumber(id, &rec.ID) || !ReadNumber(root, &rec.RootID) ||
                              !ReadInt32(type, &rec.FolderType))
                              return int(CDBS_SUCCESS);
                          // No entry means unreadable walk numbers, and a negative one means that
                          // no row encloses the folder.
                          auto parent = parents.find(rec.ID);
                          // A folder without its parent would hang nowhere: it is left out like
                          // those of a skipped root, with its assets.
                          if (m_skippedRoots.Contains(rec.RootID) || parent == parents.end() || parent->second < 0) {
                              m_skippedFolders.Insert(rec.ID);
                              return int(CDBS_SUCCESS);
                          }
                          rec.ParentID = parent->second;
                          rec.Name = ReadText(name);
                          // Only a readable true excludes a folder. False and an empty field both
                          // become kDBNo, so kDBUnset doesn't occur here.
                          rec.Excluded = ReadLogicalField(exclude) == 1 ? kDBYes : kDBNo;
                          return Folder()->AddFolderDirect(&rec);
                      });
}

// Gives a keyword the form in which duplicates are found. Trimming has to come first, or trailing
// blanks would turn into underscores: "Red car;old  " becomes "Red_car_old". Tabs and line breaks
// inside the text stay.
std::wstring CDB6XConverter::NormaliseKeyword(std::wstring text) {
    text = TrimTrailing(std::move(text));
    std::replace_if(text.begin(), text.end(), [](wchar_t c) { return c == L';' || c == L',' || c == L' '; }, L'_');
    return text;
}

// Collects the items in memory, orders them by list and only then writes them. Image types move to
// the list number of the target, and keywords are normalised and merged.
int CDB6XConverter::ConvertLookupListItems6X() {
    struct Item {
        int64_t id, list;
        std::string key;
        std::wstring value;
    };
    // The items in the order of their list, as the old index on LUL_ID gave them.
    std::vector<Item> items;
    FIELD4 *id, *list, *key, *value;
    int r = WalkSource("LookupListItem.dbf",
                       {{"LLITEM_ID", Kind::Number, &id}, {"LUL_ID", Kind::Number, &list}, {"KEY", Kind::Text, &key},
                        {"VALUE", Kind::Text, &value}},
                       [&] {
                           Item item;
                           if (!ReadNumber(id, &item.id) || !ReadNumber(list, &item.list)) return int(CDBS_SUCCESS);
                           // Lists below the image types are the old program's own.
                           if (item.list < kOldImageTypeList) return int(CDBS_SUCCESS);
                           std::string k = ReadTextUtf8(key);
                           while (!k.empty() && k.back() == ' ') k.pop_back();
                           item.key = std::move(k);
                           item.value = ReadText(value);
                           items.push_back(std::move(item));
                           return int(CDBS_SUCCESS);
                       });
    // The target's items are deleted only after this test, so a source that can't be read leaves
    // them in place.
    if (r != CDBS_SUCCESS) return r;
    // The sort is stable so that items of one list stay in file order. That order decides which of
    // several equal keywords is kept.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.list < b.list; });

    LookupList()->DeleteAllLookupListItemsItems();
    CSuppliedIDs supplied(LookupList(), kLookupListItemTable);
    const int64_t keywordList = m_ids ? m_ids->IDs[kKeywordList] : 0;
    const int64_t imageTypeList = m_ids ? m_ids->IDs[kImageTypeList] : 0;
    for (Item& item : items) {
        CDBLookupListItemRec rec;
        rec.ID = item.id;
        rec.Key = std::move(item.key);
        // Only the image type list gets a new number. It is 0 if the converter was given no ids.
        rec.ListID = item.list == kOldImageTypeList ? imageTypeList : item.list;
        rec.Value = std::move(item.value);
        // item.list is an old number and keywordList one of the target. The first test keeps image
        // types from being taken for keywords should the two numbers be the same.
        if (item.list != kOldImageTypeList && item.list == keywordList) {
            rec.Value = NormaliseKeyword(std::move(rec.Value));
            // The first item with a text keeps its row. If "Red car" has id 12 and "Red;car" id
            // 40, both read "Red_car", so 40 is mapped to 12 and not written.
            auto [kept, added] = m_keywordTexts.emplace(rec.Value, rec.ID);
            if (!added) {
                m_keywordMerges[rec.ID] = kept->second;
                continue;
            }
        }
        LookupList()->AddLookupListItemRec(&rec);
    }
    return CDBS_SUCCESS;
}

// ConvertAssets6X takes any code but success from here as a refused asset.
int CDB6XConverter::AddConvertedAsset(CDBAssetRec* rec) { return Asset()->AddAsset(rec); }

// Writes the assets whose folder was carried over. Assets left out or refused go into
// m_skippedAssets, so that rows pointing at them can be left out too.
int CDB6XConverter::ConvertAssets6X() {
    std::unordered_map<int64_t, int64_t> imageTypes;
    if (int r = ReadImageTypes(&imageTypes); r != CDBS_SUCCESS) return r;

    CSourceTable table;
    if (int r = OpenTable("Asset.dbf", table.Out()); r != CDBS_SUCCESS) return r;
    // size starts as null because its column is bound as optional, and the test after the binding
    // asks whether it was found.
    FIELD4 *id, *folder, *fileType, *crc, *sortOrder, *name, *size = nullptr;
    if (int r = BindColumns(table.Get(), {{"ASSET_ID", Kind::Number, &id}, {"FOLDER_ID", Kind::Number, &folder},
                                          {"FILE_TP_ID", Kind::Number, &fileType}, {"CRC", Kind::Number, &crc},
                                          {"SORT_ORDER", Kind::Number, &sortOrder}, {"DISPNAME", Kind::Text, &name},
                                          {"COL0000001", Kind::Number, &size, true}});
        r != CDBS_SUCCESS)
        return r;
    // The numbered columns are the layout of a 6.x catalog; without them it is another one.
    if (!size) return CDBS_ENGINE_ERROR;
    FIELD4 *modified, *created, *accessed, *readOnly, *hidden, *width, *height, *bpp, *pages, *catalogDate;
    FIELD4 *caption, *notes, *author, *rating, *exifDate;
    if (int r = BindColumns(table.Get(), {{"COL0000002", Kind::DateTime, &modified},
                                          {"COL0000003", Kind::DateTime, &created},
                                          {"COL0000004", Kind::DateTime, &accessed},
                                          {"COL0000005", Kind::Any, &readOnly}, {"COL0000006", Kind::Any, &hidden},
                                          {"COL0000008", Kind::Number, &width}, {"COL0000009", Kind::Number, &height},
                                          {"COL0000010", Kind::Number, &bpp}, {"COL0000011", Kind::Number, &pages},
                                          {"COL0000015", Kind::DateTime, &catalogDate},
                                          {"COL0000016", Kind::Text, &caption}, {"COL0000017", Kind::Text, &notes},
                                          {"COL0000018", Kind::Text, &author}, {"COL0000019", Kind::Number, &rating},
                                          {"COL0000047", Kind::DateTime, &exifDate}});
        r != CDBS_SUCCESS)
        return r;

    CSuppliedIDs supplied(Asset(), kAssetTable);
    CDBTimestamp now;
    // Taken once before the loop, so assets without a modification date share one time.
    now.SetToNow();
    DATA4* data = table.Get();
    int r = d4top(data);
    for (; r == 0; r = d4skip(data, 1)) {
        // Counted before any row is passed over, since CountRecords took deleted rows into the
        // total as well.
        ReportProgress(1);
        CDBAssetRec rec;
        if (d4deleted(data) || !ReadNumber(id, &rec.AssetID) || !ReadNumber(folder, &rec.FolderID)) continue;
        if (m_skippedFolders.Contains(rec.FolderID)) {
            m_skippedAssets.Insert(rec.AssetID);
            continue;
        }
        if (!ReadNumber(fileType, &rec.FileTypeID) || !ReadInt32(crc, &rec.CRC) ||
            !ReadInt32(sortOrder, &rec.SortOrder) || !ReadDouble(size, &rec.FileSize) ||
            !ReadInt32(width, &rec.Width) || !ReadInt32(height, &rec.Height) || !ReadInt32(bpp, &rec.BitsPerPixel) ||
            !ReadInt32(pages, &rec.PageCount) || !ReadInt32(rating, &rec.Rating)) {
            // Values and joins of an asset that is not there would point at nothing.
            m_skippedAssets.Insert(rec.AssetID);
            continue;
        }
        rec.Name = TrimTrailing(ReadText(name));
        // The zeroed structure makes a field without a date show as year 0. The current time then
        // stands in for it, in LastScanComplete as well.
        SYSTEMTIME st{};
        ReadDateTimeField(modified, &st);
        rec.FileModified = st.wYear == 0 ? now : ReadTimestamp(modified);
        rec.LastScanComplete = rec.FileModified;
        rec.FileCreated = ReadTimestamp(created);
        rec.FileAccessed = ReadTimestamp(accessed);
        rec.CatalogDate = ReadTimestamp(catalogDate);
        rec.ExifDate = ReadTimestamp(exifDate);
        rec.IsReadOnly = TriState(ReadLogicalField(readOnly));
        rec.IsHidden = TriState(ReadLogicalField(hidden));
        rec.Caption = ReadText(caption);
        rec.Notes = ReadText(notes);
        rec.Author = ReadText(author);
        if (auto it = imageTypes.find(rec.AssetID); it != imageTypes.end()) rec.ImageType = it->second;
        // Has to run before HasCatalogOnlyInfo, which reads Tagged. The texts, dates and rating
        // must be filled in by then too.
        SetStatesNotStored(&rec);
        rec.DatabaseUpdateOff = TriState(HasCatalogOnlyInfo(rec));
        rec.ChangedMask[0] = 0x87FFFFFF;
        rec.ChangedMask[1] = 0x1EF;
        // A refused asset is noted twice: its id for the rows that refer to it, its name for the
        // list that Convert posts.
        if (int added = AddConvertedAsset(&rec); added != CDBS_SUCCESS) {
            m_skippedAssets.Insert(rec.AssetID);
            m_skippedItems.push_back(rec.Name);
        }
    }
    return r < 0 ? int(CDBS_ENGINE_ERROR) : int(CDBS_SUCCESS);
}

// A root takes its icon from the category rows, where emplace keeps the first icon per root. They
// are read before anything in the target is deleted.
int CDB6XConverter::ConvertCategoryRoots() {
    // Each root's icon is the one of its first category.
    std::unordered_map<int64_t, int32_t> icons;
    {
        CSourceTable categories;
        if (int r = OpenTable("Category.dbf", categories.Out()); r != CDBS_SUCCESS) return r;
        FIELD4 *root, *icon;
        if (int r = BindColumns(categories.Get(),
                                {{"CAT_ROOTID", Kind::Number, &root}, {"ICON_ID", Kind::Number, &icon}});
            r != CDBS_SUCCESS)
            return r;
        int r = d4top(categories.Get());
        for (; r == 0; r = d4skip(categories.Get(), 1)) {
            int64_t rootId = 0;
            int32_t iconId = 0;
            if (!d4deleted(categories.Get()) && ReadNumber(root, &rootId) && ReadInt32(icon, &iconId))
                icons.emplace(rootId, iconId);
        }
        if (r < 0) return CDBS_ENGINE_ERROR;
    }
    Category()->DeleteAllCatRoots();
    Category()->DeleteAllCategories();
    CSuppliedIDs supplied(Category(), kCategoryRootTable);
    const std::wstring skipped = LoadResourceString(GetDefaultResourceModule(), IDS_SKIPPED_ROOT_PREFIX);
    // Outlives the single row: a root without categories gets the icon of the root before it. If
    // root 1 has icon 5 and root 2 has no category, both get 5, and a first root without one gets
    // 0.
    int32_t lastIcon = 0;
    FIELD4 *id, *name;
    return WalkSource("CategoryRoot.dbf", {{"CAT_ROOTID", Kind::Number, &id}, {"NAME", Kind::Text, &name}}, [&] {
        CDBCategoryRootRec rec;
        if (!ReadNumber(id, &rec.ID)) return int(CDBS_SUCCESS);
        if (auto icon = icons.find(rec.ID); icon != icons.end()) lastIcon = icon->second;
        rec.IconID = lastIcon;
        rec.Name = ReadText(name);
        // An empty text would match every root: only a real prefix skips one.
        if (!skipped.empty() && rec.Name.compare(0, skipped.size(), skipped) == 0) {
            m_skippedCategoryRoot = rec.ID;
            return int(CDBS_SUCCESS);
        }
        Category()->AddCategoryRootDirect(&rec);
        return int(CDBS_SUCCESS);
    });
}

// Takes the parents from the walk numbers, as for folders, but keeps a category whose parent can't
// be found and hangs it at the top.
int CDB6XConverter::ConvertCategories6X() {
    std::map<int64_t, int64_t> parents;
    if (int r = FindNestedParents("Category.dbf", "CAT_ID", "CAT_ROOTID", &parents); r != CDBS_SUCCESS) return r;
    CSuppliedIDs supplied(Category(), kCategoryTable);
    FIELD4 *id, *name, *root, *attributes;
    return WalkSource("Category.dbf",
                      {{"CAT_ID", Kind::Number, &id}, {"NAME", Kind::Text, &name}, {"CAT_ROOTID", Kind::Number, &root},
                       {"ATTRIBS", Kind::Number, &attributes}},
                      [&] {
                          CDBCategoryRec rec;
                          if (!ReadNumber(id, &rec.ID) || !ReadNumber(root, &rec.RootID) ||
                              !ReadInt32(attributes, &rec.Attributes))
                              return int(CDBS_SUCCESS);
                          // The test against 0 keeps the comparison from matching while no root
                          // has been skipped.
                          if (rec.RootID == m_skippedCategoryRoot && m_skippedCategoryRoot != 0) return int(CDBS_SUCCESS);
                          auto parent = parents.find(rec.ID);
                          // Both no entry and -1 become 0, the same value a top category has.
                          rec.ParentID = parent == parents.end() || parent->second < 0 ? 0 : parent->second;
                          rec.Name = ReadText(name);
                          Category()->AddCategory(rec.ParentID, 0, &rec);
                          return int(CDBS_SUCCESS);
                      });
}
