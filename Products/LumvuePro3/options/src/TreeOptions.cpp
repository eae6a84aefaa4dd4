#include "Options/TreeOptions.h"

#include "OptionsKey.h"
#include "Registry/RegistryStore.h"
#include "Shell/Folders.h"

namespace {

// The burn-image folder: application data followed by the maker's folder.
std::wstring DefaultBurnImageLocation() { return shell::DataHome() + L"/Vyk Systems/Lumvue"; }

}  // namespace

CFolderTreeOptions::CFolderTreeOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

CFolderTreeOptions::~CFolderTreeOptions() { SaveOnClose(); }

void CFolderTreeOptions::Load() {
    OptionsKey key(m_keyPath);
    key.Read(L"ShowFolderTreeEasySelect", m_showEasySelect, 1);
    key.Read(L"EnableFolderTreeEasySelectTooltip", m_easySelectTooltip, 1);
    key.Read(L"FolderTreeMode", m_treeMode, 0);
    key.Read(L"FolderTreeConfirmMove", m_confirmMove, 0);
    key.Read(L"FolderTreeShowExcludedOverlay", m_showExcludedOverlay, 1);
}

void CFolderTreeOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"ShowFolderTreeEasySelect", m_showEasySelect);
    key.Put(L"EnableFolderTreeEasySelectTooltip", m_easySelectTooltip);
    key.Put(L"FolderTreeMode", m_treeMode);
    key.Put(L"FolderTreeConfirmMove", m_confirmMove);
    key.Put(L"FolderTreeShowExcludedOverlay", m_showExcludedOverlay);
}

void CFolderTreeOptions::SetDefaults() {
    m_showEasySelect = m_easySelectTooltip = 1;
    m_treeMode = 0;
    m_confirmMove = 1;  // Load's default is 0: deliberate
    m_showExcludedOverlay = 1;
}

CCategoryTreeOptions::CCategoryTreeOptions(std::wstring keyPath)
    : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

CCategoryTreeOptions::~CCategoryTreeOptions() { SaveOnClose(); }

void CCategoryTreeOptions::Load() {
    OptionsKey key(m_keyPath);
    key.Read(L"ShowCategoryTreeEasySelect", m_showEasySelect, 1);
    key.Read(L"EnableCategoryTreeEasySelectTooltip", m_easySelectTooltip, 1);
    key.Read(L"CategoryTreeMatchAll", m_matchAll, 0);
    key.Read(L"CategoryTreeSavedSearchesMatchAll", m_savedSearchesMatchAll, 0);
    key.Read(L"CategoryTreeIncludeSubCategories", m_includeSubCategories, 0);
    key.Read(L"CategoryConfirmDelWithAssigned", m_confirmDelWithAssigned, 1);
    key.Read(L"CategoryConfirmDelWithSubDirs", m_confirmDelWithSubDirs, 1);
    key.Read(L"CategoryConfirmFileRemoval", m_confirmFileRemoval, 1);
    key.Read(L"CategoryExpandedStates", m_expandedStates, 31);
    m_burnImageLocation = key.String(L"CategoryBurnImageLocation");
    if (m_burnImageLocation.empty()) m_burnImageLocation = DefaultBurnImageLocation();
    key.Read(L"ShowImageWellDlg", m_showImageWellDlg, 1);
    key.Read(L"ShowUncategorizedDlg", m_showUncategorizedDlg, 1);
    key.Read(L"ShowUnratedDlg", m_showUnratedDlg, 1);
    key.Read(L"CommonlyUsedSize", m_commonlyUsedSize, 0);
    m_commonlyUsed.clear();
    if (m_commonlyUsedSize != 0) {
        key.Bytes(L"CommonlyUsedSizeBytes", m_commonlyUsed);
        m_commonlyUsedSize = int(m_commonlyUsed.size());  // the value's own length decides
    }
}

void CCategoryTreeOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"ShowCategoryTreeEasySelect", m_showEasySelect);
    key.Put(L"EnableCategoryTreeEasySelectTooltip", m_easySelectTooltip);
    key.Put(L"CategoryTreeMatchAll", m_matchAll);
    key.Put(L"CategoryTreeSavedSearchesMatchAll", m_savedSearchesMatchAll);
    key.Put(L"CategoryTreeIncludeSubCategories", m_includeSubCategories);
    key.Put(L"CategoryConfirmDelWithAssigned", m_confirmDelWithAssigned);
    key.Put(L"CategoryConfirmDelWithSubDirs", m_confirmDelWithSubDirs);
    key.Put(L"CategoryConfirmFileRemoval", m_confirmFileRemoval);
    key.Put(L"CategoryBurnImageLocation", m_burnImageLocation);
    key.Put(L"CategoryExpandedStates", m_expandedStates);
    key.Put(L"ShowImageWellDlg", m_showImageWellDlg);
    key.Put(L"ShowUncategorizedDlg", m_showUncategorizedDlg);
    key.Put(L"ShowUnratedDlg", m_showUnratedDlg);
    key.Put(L"CommonlyUsedSize", m_commonlyUsedSize);
    if (m_commonlyUsedSize != 0 && !m_commonlyUsed.empty())
        key.PutBytes(L"CommonlyUsedSizeBytes", m_commonlyUsed.data(), m_commonlyUsed.size());
}

void CCategoryTreeOptions::SetDefaults() {
    m_showEasySelect = m_easySelectTooltip = 1;
    m_confirmDelWithAssigned = m_confirmDelWithSubDirs = m_confirmFileRemoval = 1;
    m_burnImageLocation = DefaultBurnImageLocation();
    m_expandedStates = 31;
    m_showImageWellDlg = m_showUncategorizedDlg = m_showUnratedDlg = 1;
}

void CCategoryTreeOptions::SetCommonlyUsed(const uint8_t* bytes, int length) {
    if (!bytes || length < 0) length = 0;
    m_commonlyUsed.assign(bytes, bytes + length);
    m_commonlyUsedSize = length;
}

CCalendarViewOptions::CCalendarViewOptions(std::wstring keyPath)
    : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

CCalendarViewOptions::~CCalendarViewOptions() { SaveOnClose(); }

void CCalendarViewOptions::Load() {
    OptionsKey key(m_keyPath);
    key.Read(L"CalendarViewMode", m_viewMode, 0);
    key.Read(L"CalendarUse24HourClock", m_use24HourClock, 0);
    key.Read(L"CalendarStartOfWeek", m_startOfWeek, 0);
    key.Read(L"CalendarUseFileListFilters", m_useFileListFilters, 0);
    key.Read(L"CalendarGroupName", m_group, 8);
    key.Read(L"CalendarTagName", m_field, 76);
    m_yearTime = key.String(L"CalendarYearTime");
    m_monthTime = key.String(L"CalendarMonthTime");
    m_monthExpandedTime = key.String(L"CalendarMonthExpandedTime");
    m_dayTime = key.String(L"CalendarDayTime");
}

void CCalendarViewOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"CalendarViewMode", m_viewMode);
    key.Put(L"CalendarUse24HourClock", m_use24HourClock);
    key.Put(L"CalendarStartOfWeek", m_startOfWeek);
    key.Put(L"CalendarUseFileListFilters", m_useFileListFilters);
    key.Put(L"CalendarGroupName", m_group);
    key.Put(L"CalendarTagName", m_field);
    key.Put(L"CalendarYearTime", m_yearTime);
    key.Put(L"CalendarMonthTime", m_monthTime);
    key.Put(L"CalendarMonthExpandedTime", m_monthExpandedTime);
    key.Put(L"CalendarDayTime", m_dayTime);
}

void CCalendarViewOptions::SetDefaults() {
    m_group = 8;
    m_field = 76;
    m_use24HourClock = m_startOfWeek = m_useFileListFilters = 0;
}

CMoveCopyOptions::CMoveCopyOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

CMoveCopyOptions::~CMoveCopyOptions() { SaveOnClose(); }

void CMoveCopyOptions::Load() {
    OptionsKey key(m_keyPath);
    key.Read(L"MoveCopyShowImages", m_showImages, 1);
    key.Read(L"MoveCopyScrollUnison", m_scrollUnison, 1);
    key.Read(L"MoveCopyCollideAction", m_collideAction, 0);
    key.Read(L"MoveCopyTab", m_tab, 0);
}

void CMoveCopyOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"MoveCopyCollideAction", m_collideAction);
    key.Put(L"MoveCopyTab", m_tab);
    key.Put(L"MoveCopyShowImages", m_showImages);
    key.Put(L"MoveCopyScrollUnison", m_scrollUnison);
}

CFileOperationOptions::CFileOperationOptions(std::wstring keyPath)
    : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

CFileOperationOptions::~CFileOperationOptions() { SaveOnClose(); }

namespace {

struct OpValue {
    const wchar_t* name;
    int CFileOperationOptions::*member;
    int load;
};
using O = CFileOperationOptions;
const OpValue kOperationValues[] = {
    {L"ShowOpenPreview", &O::m_showOpenPreview, 1},
    {L"OpenDefFilter", &O::m_openDefFilter, 0},
    {L"ConfirmDelete", &O::m_confirmDelete, 1},
    {L"UseRecycleBin", &O::m_useRecycleBin, 1},
    {L"ConfirmDirectoryDelete", &O::m_confirmDirectoryDelete, 1},
    {L"ConfirmReadOnly", &O::m_confirmReadOnly, 1},
    {L"SaveClipFormatID", &O::m_saveClipFormatID, 0},
    {L"SASEmbedColorProfile", &O::m_sasEmbedColorProfile, 1},
    {L"ShowMoveToPrivateFolderWarning", &O::m_showMoveToPrivateFolderWarning, 1},
    {L"SaveAsPreserveDBInfo", &O::m_saveAsPreserveDBInfo, 1},
    {L"CopyPreserveDBInfo", &O::m_copyPreserveDBInfo, 1},
    {L"SaveAsPreserveMetadata", &O::m_saveAsPreserveMetadata, 1},
    {L"SaveOriginals", &O::m_saveOriginals, 1},
};

}  // namespace

void CFileOperationOptions::Load() {
    OptionsKey key(m_keyPath);
    for (const OpValue& v : kOperationValues) key.Read(v.name, this->*v.member, v.load);
    m_renameSeparator = wchar_t(uint16_t(key.Int(L"RenameSeparator", L'_')));
    m_openFolder = key.String(L"OpenFolder");
}

void CFileOperationOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    for (const OpValue& v : kOperationValues) key.Put(v.name, this->*v.member);
    key.Put(L"RenameSeparator", int(uint16_t(m_renameSeparator)));
    key.Put(L"OpenFolder", m_openFolder);
}

void CFileOperationOptions::SetDefaults() {
    for (const OpValue& v : kOperationValues) this->*v.member = v.load;
    m_openFolder.clear();
    m_renameSeparator = L'_';
}
