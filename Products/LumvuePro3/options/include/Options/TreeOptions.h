// Small groups of the trees, the calendar, the move/copy dialog and file operations.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Options/OptionsTemplate.h"

// Declares five separate settings groups that share only their base and the Load, Save and
// SetDefaults pattern. Most values are public members which callers read and write directly, so
// nothing checks a range on the way in. The exceptions are the calendar's four dates, which have
// accessors, and the category tree's byte block, which has a setter. No group refers to another,
// so each can be loaded, reset or saved by itself.
class CFolderTreeOptions : public COptionsTemplate {
public:
    explicit CFolderTreeOptions(std::wstring keyPath);
    ~CFolderTreeOptions() override;
    void Load() override;
    void Save() override;
    void SetDefaults() override;

    int m_showEasySelect = 1;
    int m_easySelectTooltip = 1;
    int m_treeMode = 0;
    int m_confirmMove = 0;
    int m_showExcludedOverlay = 1;
};

class CCategoryTreeOptions : public COptionsTemplate {
public:
    explicit CCategoryTreeOptions(std::wstring keyPath);
    ~CCategoryTreeOptions() override;
    void Load() override;
    void Save() override;
    void SetDefaults() override;

    // Keeps a copy of the category tree's block of commonly used categories.
    void SetCommonlyUsed(const uint8_t* bytes, int length);

    int m_showEasySelect = 1;
    int m_easySelectTooltip = 1;
    int m_matchAll = 0;
    int m_savedSearchesMatchAll = 0;
    int m_includeSubCategories = 0;
    int m_confirmDelWithAssigned = 1;
    int m_confirmDelWithSubDirs = 1;
    int m_confirmFileRemoval = 1;
    std::wstring m_burnImageLocation;
    int m_expandedStates = 31;
    int m_showImageWellDlg = 1;
    int m_showUncategorizedDlg = 1;
    int m_showUnratedDlg = 1;
    // This size and the vector below describe the same block, so code that changes one must change
    // the other too. SetCommonlyUsed takes both the bytes and their length for that purpose.
    int m_commonlyUsedSize = 0;
    std::vector<uint8_t> m_commonlyUsed;
};

class CCalendarViewOptions : public COptionsTemplate {
public:
    explicit CCalendarViewOptions(std::wstring keyPath);
    ~CCalendarViewOptions() override;
    void Load() override;
    void Save() override;
    void SetDefaults() override;

    // The first visible dates of the year, month, expanded-month and day controls; callers hold
    // the group's lock.
    std::wstring GetYearTime() const { return m_yearTime; }
    // Returned by value, so the caller's string stays good after the lock is released, even if a
    // setter then replaces the member.
    std::wstring GetMonthTime() const { return m_monthTime; }
    std::wstring GetMonthExpandedTime() const { return m_monthExpandedTime; }
    std::wstring GetDayTime() const { return m_dayTime; }
    // The setters take their text by value and move it in, so a temporary passed by the caller is
    // not copied again.
    void SetYearTime(std::wstring value) { m_yearTime = std::move(value); }
    void SetMonthTime(std::wstring value) { m_monthTime = std::move(value); }
    void SetMonthExpandedTime(std::wstring value) { m_monthExpandedTime = std::move(value); }
    void SetDayTime(std::wstring value) { m_dayTime = std::move(value); }

    int m_viewMode = 0;
    int m_group = 8;
    int m_field = 76;
    int m_use24HourClock = 0;
    int m_startOfWeek = 0;
    int m_useFileListFilters = 0;
    // The four dates start as empty strings, so a reader must cope with an empty one until a value
    // is loaded or set.
    std::wstring m_yearTime;
    std::wstring m_monthTime;
    std::wstring m_monthExpandedTime;
    std::wstring m_dayTime;
};

// SetDefaults is empty here, unlike in the other groups of this header, so a reset leaves these
// four values as they are.
class CMoveCopyOptions : public COptionsTemplate {
public:
    explicit CMoveCopyOptions(std::wstring keyPath);
    ~CMoveCopyOptions() override;
    void Load() override;
    void Save() override;
    void SetDefaults() override {}

    int m_collideAction = 0;
    int m_tab = 0;
    int m_showImages = 1;
    int m_scrollUnison = 1;
};

class CFileOperationOptions : public COptionsTemplate {
public:
    explicit CFileOperationOptions(std::wstring keyPath);
    ~CFileOperationOptions() override;
    void Load() override;
    void Save() override;
    void SetDefaults() override;

    int m_showOpenPreview = 1;
    int m_openDefFilter = 0;
    std::wstring m_openFolder;
    int m_confirmDelete = 1;
    int m_useRecycleBin = 1;
    int m_confirmDirectoryDelete = 1;
    int m_confirmReadOnly = 1;
    // A single wchar_t, not a string: the separator is exactly one code unit and cannot be made
    // empty or longer.
    wchar_t m_renameSeparator = L'_';
    int m_saveClipFormatID = 0;
    int m_sasEmbedColorProfile = 1;
    int m_showMoveToPrivateFolderWarning = 1;
    int m_saveAsPreserveDBInfo = 1;
    int m_copyPreserveDBInfo = 1;
    int m_saveAsPreserveMetadata = 1;
    int m_saveOriginals = 1;
};
