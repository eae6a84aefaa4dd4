/*
 * Groups the files of an import list by day or by file type into rows, and reads or sets the marks
 * of a whole row. FillByDay and FillByType both begin with StartRows, which makes row 0 for all
 * files, then collect file indices per key in a map and append one row for each sorted key.
 * CheckStates and MarkRow work on the rows of the last fill, so the indices in them are right only
 * while the list keeps its order.
 */
#include "Import/ImportFileGroups.h"

#include <algorithm>
#include <cwctype>

#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "Import/ImportFileListModel.h"
#include "Win/WinTime.h"

// Sorts larger keys first: keys 5 and 3 give -1, so 5 comes before 3.
int CFileDates::Compare(const CFileDate& a, const CFileDate& b) {
    const uint32_t left = a.GetKey(), right = b.GetKey();
    return left == right ? 0 : left < right ? 1 : -1;
}

void CFileDates::Sort() {
    std::sort(begin(), end(), [](const CFileDate& a, const CFileDate& b) { return Compare(a, b) < 0; });
}

CFileType CFileType::OfFileName(const std::wstring& name) {
    // The dot stays in the text and the case is levelled: "a.b.Jpg" gives ".JPG", and a name
    // without a dot gives the default type.
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return CFileType();
    std::wstring text = name.substr(dot);
    for (wchar_t& c : text) c = wchar_t(std::towupper(c));
    return CFileType(std::move(text));
}

int CFileTypes::Compare(const CFileType& a, const CFileType& b) {
    const int order = a.GetText().compare(b.GetText());
    return order == 0 ? 0 : order < 0 ? -1 : 1;
}

void CFileTypes::Sort() {
    std::sort(begin(), end(), [](const CFileType& a, const CFileType& b) { return Compare(a, b) < 0; });
}

int GroupCheckState(size_t marked, size_t total) {
    // Tested first so that an empty group, 0 of 0, counts as unmarked and not as fully marked.
    if (marked == 0) return kGroupNoneMarked;
    return marked == total ? kGroupAllMarked : kGroupSomeMarked;
}

namespace {

// The groups' keys in the order of their sort.
template <typename Keys, typename Map>
Keys SortedKeys(const Map& map) {
    Keys keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    keys.Sort();
    return keys;
}

}  // namespace

void CImportFileGroups::StartRows(int grouping, IImportGroupFiles& files) {
    m_grouping = grouping;
    m_days.clear();
    m_types.clear();
    const int count = files.GetFileCount();
    const unsigned text = grouping == kGroupByDay ? kAllDaysText : kAllTypesText;
    m_rows.assign(1, {LoadResourceStringOr(nullptr, text, grouping == kGroupByDay ? L"All days" : L"All file types"), 0,
                      count});
    // Row 0 has no index list of its own; this null is why CheckStates and MarkRow handle row 0
    // apart.
    m_rowFiles.assign(1, nullptr);
}

void CImportFileGroups::AppendRow(std::wstring text, uint32_t param, const std::vector<int>& indices) {
    m_rows.push_back({std::move(text), param, int(indices.size())});
    // Points into m_days or m_types without copying, so the map entry must live as long as the
    // row; StartRows replaces rows and maps together.
    m_rowFiles.push_back(&indices);
}

void CImportFileGroups::FillByDay(IImportGroupFiles& files, const DayFormatter& format) {
    StartRows(kGroupByDay, files);
    const int count = m_rows.front().count;
    for (int i = 0; i < count; ++i) m_days[CFileDate(files.GetFileDate(i))].push_back(i);
    for (const CFileDate& day : SortedKeys<CFileDates>(m_days))
        AppendRow(format ? format(day.GetTime()) : std::wstring(), day.GetKey(), m_days.at(day));
}

void CImportFileGroups::FillByType(IImportGroupFiles& files) {
    StartRows(kGroupByType, files);
    const int count = m_rows.front().count;
    for (int i = 0; i < count; ++i) m_types[CFileType::OfFileName(files.GetFileName(i))].push_back(i);
    // The parameter is the new row's own number, as the size is taken before the row is added: 1
    // for the first type.
    for (const CFileType& type : SortedKeys<CFileTypes>(m_types))
        AppendRow(type.GetText(), uint32_t(m_rows.size()), m_types.at(type));
}

const std::vector<int>* CImportFileGroups::FilesOfRow(int row) const {
    return row >= 0 && size_t(row) < m_rowFiles.size() ? m_rowFiles[size_t(row)] : nullptr;
}

std::vector<int> CImportFileGroups::CheckStates(IImportGroupFiles& files) const {
    std::vector<int> states(m_rows.size(), kGroupNoneMarked);
    if (states.empty()) return states;
    const FullListIndices fullList(files);
    // A list with row 0 alone starts as not full. With groups at 3 of 3 and 0 of 2 marked, allFull
    // ends false and anyMarked true, so row 0 shows some.
    bool allFull = states.size() > 1, anyMarked = false;
    for (size_t row = 1; row < states.size(); ++row) {
        const std::vector<int>& indices = *m_rowFiles[row];
        const size_t marked = size_t(std::count_if(indices.begin(), indices.end(),
                                                   [&](int index) { return files.IsFileMarked(index); }));
        states[row] = GroupCheckState(marked, indices.size());
        allFull = allFull && states[row] == kGroupAllMarked;
        anyMarked = anyMarked || marked != 0;
    }
    // Without files the all-files row shows none.
    states[0] = allFull ? kGroupAllMarked : anyMarked ? kGroupSomeMarked : kGroupNoneMarked;
    return states;
}

bool CImportFileGroups::MarkRow(IImportGroupFiles& files, int row, int mark) const {
    if (row < 0 || size_t(row) >= m_rows.size()) return false;
    const FullListIndices fullList(files);
    if (row == 0) files.MarkAllFiles(mark);
    else files.MarkFiles(*m_rowFiles[size_t(row)], mark);
    return true;
}

int ImportFileGroupFiles::GetFileCount() { return m_model.GetItemCount(1); }

SYSTEMTIME ImportFileGroupFiles::GetFileDate(int index) {
    SYSTEMTIME day{};
    const DirEntryRefCountPtr item = m_model.GetItem(index);
    if (item.IsNull()) return day;
    const FILETIME utc = win::FileTimeFromUnixSeconds(item->GetFindData().created);
    FILETIME local{};
    // Days are split at local midnight, not at UTC midnight. A failed conversion leaves the day
    // all zero, as a missing item does.
    if (FileTimeToLocalFileTime(&utc, &local)) FileTimeToSystemTime(&local, &day);
    return day;
}

std::wstring ImportFileGroupFiles::GetFileName(int index) { return m_model.GetItemFileName(index); }

bool ImportFileGroupFiles::IsFileMarked(int index) { return m_model.IsItemChecked(index) != 0; }

void ImportFileGroupFiles::MarkFiles(const std::vector<int>& indices, int mark) { m_model.SetItemsChecked(indices, mark); }

void ImportFileGroupFiles::MarkAllFiles(int mark) { m_model.SetAllChecked(mark); }

void ImportFileGroupFiles::SetIndexFromFullList(int flag) { m_model.SetIndexFromFullList(flag); }
