// The import dialog's file groups without a window: the files of the source by calendar day or by
// file type, the rows of the group list with their counts, and each row's three-state check
// (none, all or some of its files marked). The dialog's group panel shows the rows and hands a
// clicked row back here to mark its files through the file list.
//
// File indices are positions in the file list's full table (all files of the source, not only
// the shown ones): every question and mark goes with the list's full-list switch on, set back
// to 0 afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Win/WinTypes.h"

class CImportFileListModel;

// The calendar day of a file's date (local time), keyed year × 65536 + month × 4096 + day.
class CFileDate {
public:
    CFileDate() = default;
    explicit CFileDate(const SYSTEMTIME& time) : m_time(time) {}
    const SYSTEMTIME& GetTime() const { return m_time; }
    uint32_t GetKey() const { return (uint32_t(m_time.wYear) << 16) + (uint32_t(m_time.wMonth) << 12) + m_time.wDay; }
    friend bool operator==(const CFileDate& a, const CFileDate& b) { return a.GetKey() == b.GetKey(); }

private:
    SYSTEMTIME m_time;
};

struct CFileDateHash {
    size_t operator()(const CFileDate& date) const { return date.GetKey(); }
};

class CFileDates : public std::vector<CFileDate> {
public:
    // 0 for one day, 1 when `a` is the earlier, -1 when the later: newest first.
    static int Compare(const CFileDate& a, const CFileDate& b);
    void Sort();
};

// A file's type: the extension of its name with the dot, upper-cased; empty without one.
class CFileType {
public:
    CFileType() = default;
    explicit CFileType(std::wstring text) : m_text(std::move(text)) {}
    static CFileType OfFileName(const std::wstring& name);
    const std::wstring& GetText() const { return m_text; }
    friend bool operator==(const CFileType& a, const CFileType& b) { return a.m_text == b.m_text; }

private:
    std::wstring m_text;
};

struct CFileTypeHash {
    size_t operator()(const CFileType& type) const { return std::hash<std::wstring>()(type.GetText()); }
};

class CFileTypes : public std::vector<CFileType> {
public:
    // Exact comparison of the texts: -1, 0 or 1.
    static int Compare(const CFileType& a, const CFileType& b);
    void Sort();
};

using FileDayMap = std::unordered_map<CFileDate, std::vector<int>, CFileDateHash>;
using FileTypeMap = std::unordered_map<CFileType, std::vector<int>, CFileTypeHash>;

// The state images of a group row.
inline constexpr int kGroupNoneMarked = 1, kGroupAllMarked = 2, kGroupSomeMarked = 3;
// Groupings of the panel's box.
inline constexpr int kGroupByDay = 0, kGroupByType = 1;

// What the groups ask of the file list; the import's list answers it (ImportFileGroupFiles).
class IImportGroupFiles {
public:
    virtual ~IImportGroupFiles() = default;
    // All files of the source.
    virtual int GetFileCount() = 0;
    // The file's date in local calendar time.
    virtual SYSTEMTIME GetFileDate(int index) = 0;
    virtual std::wstring GetFileName(int index) = 0;
    // The index is a full-list position while the switch is on.
    virtual bool IsFileMarked(int index) = 0;
    virtual void MarkFiles(const std::vector<int>& indices, int mark) = 0;
    virtual void MarkAllFiles(int mark) = 0;
    virtual void SetIndexFromFullList(int flag) = 0;
};

// The list's full-list switch on while it lives, and back to 0 at every way out.
class FullListIndices {
public:
    explicit FullListIndices(IImportGroupFiles& files) : m_files(files) { m_files.SetIndexFromFullList(1); }
    ~FullListIndices() { m_files.SetIndexFromFullList(0); }
    FullListIndices(const FullListIndices&) = delete;
    FullListIndices& operator=(const FullListIndices&) = delete;

private:
    IImportGroupFiles& m_files;
};

// The state of a group from its marked and total counts.
int GroupCheckState(size_t marked, size_t total);

class CImportFileGroups {
public:
    static constexpr unsigned kAllDaysText = 21432, kAllTypesText = 21627;

    // One row of the list. Row 0 stands for all files (parameter 0); a day's parameter is its key,
    // a type's its row.
    struct Row {
        std::wstring text;
        uint32_t param = 0;
        int count = 0;
    };
    // A day's text; the panel gives the browser options' picture or the locale's short date.
    using DayFormatter = std::function<std::wstring(const SYSTEMTIME& day)>;

    CImportFileGroups() = default;
    // The rows point into the maps.
    CImportFileGroups(const CImportFileGroups&) = delete;
    CImportFileGroups& operator=(const CImportFileGroups&) = delete;

    int GetGrouping() const { return m_grouping; }
    // The maps and rows again over every file, newest day first.
    void FillByDay(IImportGroupFiles& files, const DayFormatter& format);
    // The same by type, in ascending order of the types.
    void FillByType(IImportGroupFiles& files);
    const std::vector<Row>& GetRows() const { return m_rows; }
    const FileDayMap& GetDays() const { return m_days; }
    const FileTypeMap& GetTypes() const { return m_types; }
    // The files of a row (row 0: none here, it stands for all); null outside the rows.
    const std::vector<int>* FilesOfRow(int row) const;
    // The check state of every row, row 0 first: all when every group is fully marked, some
    // when any group has a mark, else none.
    std::vector<int> CheckStates(IImportGroupFiles& files) const;
    // Marks or unmarks a row's files (row 0: all files). False for a row outside the list.
    bool MarkRow(IImportGroupFiles& files, int row, int mark) const;

private:
    // Empty maps and the all-files row alone.
    void StartRows(int grouping, IImportGroupFiles& files);
    void AppendRow(std::wstring text, uint32_t param, const std::vector<int>& indices);

    int m_grouping = kGroupByDay;
    FileDayMap m_days;
    FileTypeMap m_types;
    std::vector<Row> m_rows;
    // Per row, the group's files.
    std::vector<const std::vector<int>*> m_rowFiles;
};

// The import's file list as the groups ask it: a file's date is its creation time (the birth
// time where the file system keeps one, else the write time) in local time.
class ImportFileGroupFiles : public IImportGroupFiles {
public:
    explicit ImportFileGroupFiles(CImportFileListModel& model) : m_model(model) {}
    int GetFileCount() override;
    SYSTEMTIME GetFileDate(int index) override;
    std::wstring GetFileName(int index) override;
    bool IsFileMarked(int index) override;
    void MarkFiles(const std::vector<int>& indices, int mark) override;
    void MarkAllFiles(int mark) override;
    void SetIndexFromFullList(int flag) override;

private:
    CImportFileListModel& m_model;
};
