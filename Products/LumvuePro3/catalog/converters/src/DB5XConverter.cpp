/*
 * Converts a 5.x catalog into the open target catalog in two stages. The image database is
 * converted first, by a CDB4XConverter that is given the temporary path table. Six tables in the
 * source folder then supply categories, file-to-category links and dates. The old file numbers are
 * unknown to the target, so a file is matched to its new asset by rebuilding its path and looking
 * that up in the path table. Categories must be added before links, because the links are resolved
 * through the number map that adding them fills. Run drives these steps and closes the source
 * tables whatever their result.
 */
#include "Converters/DB5XConverter.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBCategoryInterface.h"
#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/Queues.h"
#include "Converters/DB4XConverter.h"
#include "Converters/DBTempPathAssetIDTable.h"
#include "Foundation/ResourceModule.h"
#include "XBase/XBase.h"

namespace {

using Kind = CDBConverterBase::ColumnKind;

// Strips blanks and NULs from both ends. The result is a view into the caller's text, so it must
// not outlive it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    return text;
}

// "000000012" becomes "12", and a text of zeros alone becomes empty, which AllDigits then refuses.
std::string_view DropLeadingZeros(std::string_view text) {
    while (!text.empty() && text.front() == '0') text.remove_prefix(1);
    return text;
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of at most nine digits (a category number).
bool ParseNumber(std::string_view text, int32_t* out) {
    text = Trim(text);
    // Nine digits reach at most 999999999, which fits an int32_t, so the conversion below cannot
    // overflow and its result needs no check.
    if (!AllDigits(text) || text.size() > 9) return false;
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    *out = value;
    return true;
}

// The digits at 1-based position `at`, `count` of them.
bool Digits(std::string_view text, size_t at, size_t count, int* out) {
    // Checked before substr, which throws when it starts beyond the end. Position 15 with two
    // digits needs at least 16 characters.
    if (text.size() < at - 1 + count) return false;
    const std::string_view part = text.substr(at - 1, count);
    if (!AllDigits(part)) return false;
    std::from_chars(part.data(), part.data() + part.size(), *out);
    return true;
}

}  // namespace

CDB5XConverter::CDB5XConverter(CDBConnectionCore* target, const std::string& imageDBPath, const std::string& sourcePath,
                               CDBConverterIDs* ids, std::vector<std::wstring>* listFiles, CQueryResultQueue* queue,
                               const std::string& codePage)
    : CDBConverterBase(target, sourcePath, ids, listFiles, queue, codePage),
      m_imageDBPath(imageDBPath),
      m_pathTable(std::make_unique<CDBTempPathAssetIDTable>(target)) {
    m_sourceFolder = sourcePath;
    // Table file names are appended directly to the folder, so it has to end in a slash.
    if (m_sourceFolder.empty() || m_sourceFolder.back() != '/') m_sourceFolder += '/';
}

CDB5XConverter::~CDB5XConverter() { CloseSource(); }

// Fetched on first use and then kept; null without a target. Run tests it before any conversion
// step, so the later steps use it unchecked.
CDBCategoryInterface* CDB5XConverter::Category() {
    if (!m_category && m_target) m_category = m_target->GetCategoryInterface();
    return m_category;
}

void CDB5XConverter::Post(int code, int32_t percent) {
    if (m_queue) m_queue->PostResult(code, percent);
}

// Each stage runs only while the result is still CDBS_SUCCESS. Whatever the outcome, one closing
// message is posted: the list of files on success, otherwise the failing code.
int CDB5XConverter::Run() {
    int result = m_target && Category() && m_target->GetAssetInterface() ? int(CDBS_SUCCESS) : int(CDBS_TABLE_NOT_OPEN);
    // The table has to exist before the image conversion, which receives a pointer to it.
    if (result == CDBS_SUCCESS) result = m_pathTable->Create();
    if (result == CDBS_SUCCESS) {
        CDB4XConverter images(m_target, m_imageDBPath, m_ids, 1, m_pathTable.get(), m_listFiles, m_queue, Text().CodePage());
        result = images.Run();
    }
    if (result == CDBS_SUCCESS) {
        result = OpenSource();
        if (result == CDBS_SUCCESS) {
            if (m_queue)
                m_queue->PostResult(CQueryPayload::Make<std::wstring>(
                                        LoadResourceString(GetDefaultResourceModule(), IDS_CONVERTING_EXTENSIONS)),
                                    0, m_progress);
            result = ConvertCategories();
            // No category at all: neither file categories nor dates are taken over.
            if (result == CDBS_NOT_FOUND)
                result = CDBS_SUCCESS;
            else if (result == CDBS_SUCCESS)
                result = ConvertFileLinks();
        }
        // Also reached when OpenSource failed part way, since some of the tables may be open by
        // then.
        CloseSource();
    }
    if (m_queue) {
        if (result == CDBS_SUCCESS)
            m_queue->PostResult(
                CQueryPayload::Make<std::vector<std::wstring>>(m_listFiles ? *m_listFiles : std::vector<std::wstring>()),
                513, 100);
        else
            Post(result, 100);
    }
    return result;
}

// Handles and tables that are already open are kept, so a second call only opens what is missing.
// On failure the tables opened so far stay open until CloseSource.
int CDB5XConverter::OpenSource() {
    if (!m_private) {
        m_private = code4init();
        if (!m_private) return CDBS_ENGINE_ERROR;
        // Outside data, read-only and shared, with the read optimisation of the catalog's
        // read-only connections.
        code4readOnly(m_private, 1);
        code4accessMode(m_private, OPEN4DENY_NONE);
        code4openError(m_private, 0);
        code4errDefaultUnique(m_private, 0);
        code4optimize(m_private, 1);
    }
    struct stat st {};
    if (::stat(m_sourceFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return CDBS_PATH_NOT_FOUND;
    struct Binding {
        Table* table;
        std::initializer_list<SourceColumn> columns;
    };
    // The columns are bound and checked by name and kind, so that a table of another layout
    // answers 1015 rather than being read as this one.
    for (const Binding& b : {
             Binding{&m_paths, {{"PPATHNAME", Kind::Text, &m_pathName}, {"PPATHID", Kind::Text, &m_pathId}}},
             Binding{&m_files,
                     {{"FPATHID", Kind::Text, &m_filePath}, {"FFILENAME", Kind::Text, &m_fileName},
                      {"FFILEID", Kind::Text, &m_fileId}}},
             Binding{&m_categoryNames, {{"CCATNAME", Kind::Text, &m_categoryName}, {"CCATID", Kind::Text, &m_categoryId}}},
             Binding{&m_categoryPaths,
                     {{"CCATCOMP", Kind::Text, &m_categoryComponents}, {"CCATPID", Kind::Text, &m_categoryPathId}}},
             Binding{&m_categoryFiles, {{"C1T", Kind::Text, &m_fileCategory}, {"C2T", Kind::Text, &m_fileCategoryFile}}},
             Binding{&m_timeline,
                     {{"DDATE", Kind::Text, &m_date}, {"DSFLD", Kind::Text, &m_dateFlag}, {"DFILEID", Kind::Text, &m_dateFile}}},
         }) {
        // A set data pointer means open and bound, which is why CloseSource has to reset all six.
        if (b.table->data) continue;
        const std::string path = m_sourceFolder + b.table->fileName;
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return CDBS_ENGINE_ERROR;
        // An error code left in the handle makes later engine calls return at once, so it is
        // cleared before the open and again after it.
        error4set(m_private, 0);
        b.table->data = d4open(m_private, path.c_str());
        error4set(m_private, 0);
        if (!b.table->data) return CDBS_ENGINE_ERROR;
        // No tag selected means record order. The category walk depends on this to meet parents
        // before their children.
        d4tagSelect(b.table->data, nullptr);
        if (BindColumns(b.table->data, b.columns) != CDBS_SUCCESS) return CDBS_ENGINE_ERROR;
    }
    // Started once all the tables are open, so that the optimisation requested above covers them.
    if (code4optStart(m_private) < 0) return CDBS_ENGINE_ERROR;
    return CDBS_SUCCESS;
}

int CDB5XConverter::CloseSource() {
    if (m_private) {
        // The tables are closed through the handle, so this comes before the handle itself is
        // released.
        code4close(m_private);
        code4initUndo(m_private);
    }
    m_private = nullptr;
    for (Table* t : {&m_paths, &m_files, &m_categoryNames, &m_categoryPaths, &m_categoryFiles, &m_timeline})
        t->data = nullptr;
    return CDBS_SUCCESS;
}

// Puts every converted category under a new "Lumvue 5.x" category below the target's root.
// CDBS_NOT_FOUND is returned before that category is added if the path table holds no live row, so
// no empty one is left behind.
int CDB5XConverter::ConvertCategories() {
    const int64_t root = m_ids ? m_ids->IDs[kCategoryRoot] : 0;
    int64_t rootCategory = 0;
    if (int r = Category()->GetCategoryIDByRootID(root, &rootCategory); r != CDBS_SUCCESS) return r;
    CDBCategoryRec rootRec;
    if (int r = Category()->GetCategoryInfo(rootCategory, &rootRec); r != CDBS_SUCCESS) return r;

    DATA4* data = m_categoryPaths.data;
    // d4top and d4skip give 0 on a record, a positive value at the end of the table and a negative
    // one on error. After this search the table stands on its first live row, where the adding
    // loop starts.
    int r = d4top(data);
    while (r == 0 && d4deleted(data)) r = d4skip(data, 1);
    if (r < 0) return CDBS_ENGINE_ERROR;
    if (r != 0) return CDBS_NOT_FOUND;

    CDBCategoryRec top;
    top.Name = L"Lumvue 5.x";
    top.RootID = root;
    top.ParentID = rootCategory;
    if (int added = Category()->AddCategory(rootCategory, 0, &top); added != CDBS_SUCCESS) return added;
    for (; r == 0; r = d4skip(data, 1)) {
        if (d4deleted(data)) continue;
        const int added = AddCategoryFromPath(std::string(Trim(RawText(m_categoryPathId))), top.ID,
                                              std::string(Trim(RawText(m_categoryComponents))));
        if (added != CDBS_SUCCESS) return added;
    }
    return r < 0 ? int(CDBS_ENGINE_ERROR) : int(CDBS_SUCCESS);
}

// With nine-digit components, "000000003000000012000000000" has depth 2: its own path is the first
// 18 characters, the name is that of category 12, and the parent is the entry stored under
// "000000003". The number argument identifies the path row and is not the category number that
// selects the name.
int CDB5XConverter::AddCategoryFromPath(const std::string& number, int64_t topParent, const std::string& path) {
    // The components up to the first "000000000"; a path of none, of a component that is not
    // nine digits, or of more than 23 is not a path this edition wrote.
    int depth = 0;
    for (size_t at = 0; at + kComponentDigits <= path.size(); at += kComponentDigits, ++depth) {
        const std::string_view component = std::string_view(path).substr(at, kComponentDigits);
        if (component == "000000000") break;
        if (!AllDigits(component)) return CDBS_ENGINE_ERROR;
    }
    if (depth == 0 || depth > kMaxComponents) return CDBS_ENGINE_ERROR;
    const std::string own = path.substr(0, size_t(depth) * kComponentDigits);
    int32_t categoryNumber = 0, pathNumber = 0;
    if (!ParseNumber(own.substr(own.size() - kComponentDigits), &categoryNumber) || !ParseNumber(number, &pathNumber))
        return CDBS_ENGINE_ERROR;
    CDBCategoryRec rec;
    if (int r = GetCategoryName(categoryNumber, &rec.Name); r != CDBS_SUCCESS) return r;
    int64_t parent = topParent;
    if (depth > 1) {
        // Records come in record order: a parent must have been added before its children.
        auto found = m_categoryPathMap.find(own.substr(0, own.size() - kComponentDigits));
        // Deleted rows are never added, so a live child of a deleted parent ends the conversion
        // here too.
        if (found == m_categoryPathMap.end()) return CDBS_ENGINE_ERROR;
        parent = found->second;
    }
    rec.RootID = m_ids ? m_ids->IDs[kCategoryRoot] : 0;
    rec.ParentID = parent;
    if (int r = Category()->AddCategory(parent, 0, &rec); r != CDBS_SUCCESS) return r;
    // The key is the path cut before the zero filler, so that it equals the prefix a child looks
    // up.
    m_categoryPathMap[own] = rec.ID;
    // Keyed by the path row's number, because the link table's C1T values are looked up in this
    // map.
    m_categoryNumberMap[pathNumber] = rec.ID;
    return CDBS_SUCCESS;
}

// The first call reads the whole name table into a map and later calls only search it. The first
// live row of a number wins. After a read error the flag stays unset, so a later call reads again.
int CDB5XConverter::GetCategoryName(int32_t number, std::wstring* name) {
    if (!m_namesRead) {
        DATA4* data = m_categoryNames.data;
        int r = d4top(data);
        for (; r == 0; r = d4skip(data, 1)) {
            int32_t id = 0;
            // Zeros go first because ParseNumber refuses more than nine characters: a field of
            // "0000000000012" would otherwise be skipped. A number of zeros alone becomes empty
            // and is skipped.
            if (!d4deleted(data) && ParseNumber(DropLeadingZeros(RawText(m_categoryId)), &id))
                m_names.emplace(id, ReadText(m_categoryName));
        }
        if (r < 0) return CDBS_ENGINE_ERROR;
        m_namesRead = true;
    }
    auto found = m_names.find(number);
    if (found == m_names.end()) return CDBS_ENGINE_ERROR;
    *name = found->second;
    return CDBS_SUCCESS;
}

// Gives each matched file its timeline date and its categories. Files without a known folder or
// asset are passed over, but still count towards progress.
int CDB5XConverter::ConvertFileLinks() {
    // The folders by number, and each file's categories, read once in record order.
    std::unordered_map<std::string, std::wstring> folders;
    std::unordered_map<std::string, std::vector<int32_t>> categoriesOfFile;
    int r = d4top(m_paths.data);
    // Folder numbers lose their leading zeros here and at the look-up below, so "000000012" and
    // "12" mean the same folder. File numbers are only trimmed and must match character for
    // character.
    for (; r == 0; r = d4skip(m_paths.data, 1))
        if (!d4deleted(m_paths.data))
            folders.emplace(std::string(DropLeadingZeros(Trim(RawText(m_pathId)))), ReadText(m_pathName));
    if (r < 0) return CDBS_ENGINE_ERROR;
    for (r = d4top(m_categoryFiles.data); r == 0; r = d4skip(m_categoryFiles.data, 1)) {
        int32_t category = 0;
        if (!d4deleted(m_categoryFiles.data) && ParseNumber(RawText(m_fileCategory), &category))
            categoriesOfFile[std::string(Trim(RawText(m_fileCategoryFile)))].push_back(category);
    }
    if (r < 0) return CDBS_ENGINE_ERROR;

    DATA4* files = m_files.data;
    const long count = d4recCount(files);
    if (count < 0) return CDBS_ENGINE_ERROR;
    // Nothing to link, and the progress division below needs a count above zero.
    if (count == 0) return CDBS_SUCCESS;
    int result = CDBS_SUCCESS;
    int64_t accumulated = 0;
    for (r = d4top(files); r == 0; r = d4skip(files, 1)) {
        if (!d4deleted(files)) {
            const std::string_view fileId = Trim(RawText(m_fileId));
            auto folder = folders.find(std::string(DropLeadingZeros(Trim(RawText(m_filePath)))));
            int64_t assetId = 0;
            int found = CDBS_NOT_FOUND;
            if (folder != folders.end()) {
                // Both sides of the look-up come from the old catalog, upper-cased alike. A
                // network folder is its own mount path here: there is no universal name to ask for.
                std::wstring path = folder->second;
                if (!path.empty() && path.back() != L'\\') path += L'\\';
                found = m_pathTable->FindAssetIDByPath(CDBTempPathAssetIDTable::Key(path + ReadText(m_fileName)), &assetId);
            }
            if (found != CDBS_SUCCESS && found != CDBS_NOT_FOUND) return found;
            // A file number that is not decimal digits is not one this edition wrote.
            if (found == CDBS_SUCCESS && !AllDigits(fileId)) {
                ++m_skippedFiles;
                found = CDBS_NOT_FOUND;
            }
            if (found == CDBS_SUCCESS) {
                if (int dated = SetAssetDateFromTimeline(assetId, std::string(fileId)); dated != CDBS_SUCCESS)
                    return dated;
                if (auto categories = categoriesOfFile.find(std::string(fileId)); categories != categoriesOfFile.end())
                    for (int32_t number : categories->second) {
                        // A category that was not converted has no new id: the link is passed over.
                        auto category = m_categoryNumberMap.find(number);
                        if (category == m_categoryNumberMap.end()) continue;
                        if (int added = Category()->AddAssetsToCategory(category->second, &assetId, 1);
                            added != CDBS_SUCCESS) {
                            // A failed link drops only this file's remaining categories. The code
                            // is kept and returned after the last file, whereas a failed date step
                            // returns at once.
                            result = added;
                            break;
                        }
                    }
            }
        }
        accumulated += 50;
        if (m_queue) {
            // Each row adds 50, so this stage spans 50 points: after row 100 of 200, 5000 / 200
            // gives 25 on top of the starting value.
            m_progress = int32_t(accumulated / count) + kProgressAfterImageDB;
            m_queue->PostResult(CQueryPayload::Make<std::wstring>(std::wstring()), 0, m_progress);
        }
    }
    // A read error takes precedence over a remembered link failure.
    return r < 0 ? int(CDBS_ENGINE_ERROR) : result;
}

// A file without a timeline row, or with an unreadable date, counts as success and leaves the
// asset as it is.
int CDB5XConverter::SetAssetDateFromTimeline(int64_t assetId, const std::string& fileNumber) {
    // Compared as values, never put into an engine expression: the number comes from the file.
    if (!AllDigits(fileNumber)) return CDBS_INVALID_ARGUMENT;
    DATA4* data = m_timeline.data;
    // Only record numbers are kept; the date itself is read when a file asks for it. emplace
    // ignores later rows of the same file.
    if (!m_timelineRead) {
        // The first live row of each file with DSFLD "1", in record order.
        int r = d4top(data);
        for (; r == 0; r = d4skip(data, 1))
            if (!d4deleted(data) && Trim(RawText(m_dateFlag)) == "1")
                m_timelineRows.emplace(std::string(Trim(RawText(m_dateFile))), d4recNo(data));
        if (r < 0) return CDBS_ENGINE_ERROR;
        m_timelineRead = true;
    }
    auto row = m_timelineRows.find(fileNumber);
    if (row == m_timelineRows.end()) return CDBS_SUCCESS;
    // Moves the timeline table only, so the caller's walk through the file table keeps its place.
    if (d4go(data, row->second) != 0) return CDBS_ENGINE_ERROR;
    // "YYYYMMDDhh:mm:ss"; a date that does not read changes nothing.
    const std::string_view text = Trim(RawText(m_date));
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // "2004031714:05:09" gives 2004, 3, 17, 14, 5 and 9. Positions 11 and 14 hold the colons and
    // are not examined.
    if (!Digits(text, 1, 4, &year) || !Digits(text, 5, 2, &month) || !Digits(text, 7, 2, &day) ||
        !Digits(text, 9, 2, &hour) || !Digits(text, 12, 2, &minute) || !Digits(text, 15, 2, &second))
        return CDBS_SUCCESS;
    // The third member of SYSTEMTIME is the day of the week, left at 0; the day of the month
    // follows it.
    const SYSTEMTIME st{WORD(year), WORD(month), 0, WORD(day), WORD(hour), WORD(minute), WORD(second), 0};
    CDBAssetRec rec;
    rec.ExifDate.SetSystemTime(st);
    if (rec.ExifDate.IsEmpty()) return CDBS_SUCCESS;
    rec.AssetID = assetId;
    // Marks the date as the one changed field, since the rest of the record holds only defaults.
    rec.ChangedMask[0] = AssetMask1::ExifDate;
    int notFound = 0;
    if (int r = m_target->GetAssetInterface()->UpdateAssets(&rec, 1, &notFound, 0, 0); r != CDBS_SUCCESS) return r;
    // An update that succeeds without finding the asset is reported as CDBS_NOT_FOUND, which
    // ConvertFileLinks treats as a failure.
    return notFound ? int(CDBS_NOT_FOUND) : int(CDBS_SUCCESS);
}
