#include "OptionsDialog/FileListPageValues.h"

#include "OptionsDialog/OptionsPageTable.h"
#include "Options/Options.h"
#include "GroupValue.h"

namespace {

template <int CFileListOptions::*Member>
constexpr OptionValueAccess FileList(const char* name) {
    return {name, &ReadValue<CFileListOptions, &COptions::GetFileListOptions, Member>,
            &WriteValue<CFileListOptions, &COptions::GetFileListOptions, Member>};
}

const std::array<FilterValueRow, kFilterValueCount> kFilterRows = {{
    {FileList<&CFileListOptions::m_showImageFiles>("ShowImageFiles"), 3095},
    {FileList<&CFileListOptions::m_showMediaFiles>("ShowMediaFiles"), 3122},
    {FileList<&CFileListOptions::m_showArchiveFiles>("ShowArchiveFiles"), 3124},
    {FileList<&CFileListOptions::m_showFolders>("ShowFolders"), 3123},
    {FileList<&CFileListOptions::m_showHiddenFiles>("ShowHiddenFiles"), 3125},
    {FileList<&CFileListOptions::m_showThmFiles>("ShowThmFiles"), 10540},
    {FileList<&CFileListOptions::m_showXmpFiles>("ShowXmpFiles"), 10541},
    {FileList<&CFileListOptions::m_showAllFiles>("ShowAllFiles"), 3120},
}};

const std::array<FileListPageRow, kFileListPageValueCount> kPageRows = {{
    {FileList<&CFileListOptions::m_groupArchives>("GroupArchives"), 3260, 0},
    {FileList<&CFileListOptions::m_highlightStyle>("HighlightStyle"), 3307, 2},
    {FileList<&CFileListOptions::m_autoSelectNewFiles>("AutoSelectNewFiles"), 3259, 1},
    {{"ShowThumbOnFolder",
      &ReadValue<CThumbnailOptions, &COptions::GetThumbnailOptions, &CThumbnailOptions::m_showThumbOnFolder>,
      &WriteValue<CThumbnailOptions, &COptions::GetThumbnailOptions, &CThumbnailOptions::m_showThumbOnFolder>},
     3244,
     1},
    {FileList<&CFileListOptions::m_rememberFolderSort>("RememberFolderSort"), 3245, 1},
    {FileList<&CFileListOptions::m_useEmbeddedThumbnails>("UseEmbeddedThumbnails"), 3243, 1},
    {FileList<&CFileListOptions::m_generateHighQualityThumb>("GenerateHighQualityThumb"), 3246, 1},
    {{"ShowShellContextAsDefault",
      &ReadValue<CGenericOptions, &COptions::GetGenericOptions, &CGenericOptions::m_showShellContextAsDefault>,
      &WriteValue<CGenericOptions, &COptions::GetGenericOptions, &CGenericOptions::m_showShellContextAsDefault>},
     3252,
     0},
    {FileList<&CFileListOptions::m_showInfoTips>("ShowInfoTips"), 3250, 1},
    {FileList<&CFileListOptions::m_showPopupsWithShift>("ShowPopupsWithShift"), 3256, 0},
    {{"HotTracking", &ReadValue<CBrowserOptions, &COptions::GetBrowserOptions, &CBrowserOptions::m_hotTracking>,
      &WriteValue<CBrowserOptions, &COptions::GetBrowserOptions, &CBrowserOptions::m_hotTracking>},
     3595,
     1},
    {FileList<&CFileListOptions::m_useAnimations>("UseAnimations"), 3596, 1},
    {FileList<&CFileListOptions::m_autoHideInfoTips>("AutoHideInfoTips"), 3251, 0},
    {FileList<&CFileListOptions::m_showTextInfoTips>("ShowTextInfoTips"), 3253, 0},
    {FileList<&CFileListOptions::m_showTipThumbs>("ShowTipThumbs"), 3254, 1},
}};

}  // namespace

const std::array<FilterValueRow, kFilterValueCount>& FilterValueRows() { return kFilterRows; }
const std::array<FileListPageRow, kFileListPageValueCount>& FileListPageRows() { return kPageRows; }

FilterStates ReadFilterStates(COptions& options) {
    FilterStates states{};
    for (int i = 0; i < kFilterValueCount; ++i) states[i] = kFilterRows[i].access.read(options);
    return states;
}

int WriteChangedFilters(COptions& options, const FilterStates& loaded, const FilterStates& shown) {
    int written = 0;
    for (int i = 0; i < kFilterValueCount; ++i) {
        if (shown[i] == loaded[i]) continue;
        kFilterRows[i].access.write(options, shown[i]);
        ++written;
    }
    return written;
}

void CFileListPageValues::Load(COptions& options) {
    for (int i = 0; i < kFileListPageValueCount; ++i) m_current[i] = m_loaded[i] = kPageRows[i].access.read(options);
}

bool CFileListPageValues::Save(COptions& options, const std::function<void(bool)>& highQuality) {
    bool written = false;
    for (int i = 0; i < kFileListPageValueCount; ++i) {
        if (m_current[i] == m_loaded[i]) continue;
        kPageRows[i].access.write(options, m_current[i]);  // the lock is released on return
        written = true;
        if (i == kUseEmbeddedThumbnails) m_embeddedWritten = true;
        if (i == kGenerateHighQualityThumb && highQuality) highQuality(m_current[i] != 0);
    }
    return written;
}

void CFileListPageValues::RestoreDefaults() {
    for (int i = 0; i < kFileListPageValueCount; ++i) m_current[i] = kPageRows[i].restoreValue;
}

uint32_t CFileListPageValues::ChangeBits() const {
    return m_embeddedWritten ? kChangeFileList | kChangeFileListConditional : kChangeFileList;
}
