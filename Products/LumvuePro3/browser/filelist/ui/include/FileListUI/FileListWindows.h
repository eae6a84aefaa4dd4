// The windows of the manage-mode file-list area, which the file list controller creates and a
// later controller of the same frame takes over. The wrapper is their parent: destroying it
// destroys them all.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>

#include <wx/bitmap.h>

class CWrapperWnd;
class CAdvancedFileListCtrl;
class CFileListToolBar;
class CLumvueToolBar;
class CViewPane2;
class CSelectiveBrowsingPane;
class CAFLTOCPane;
class CThumbSizeCtrl;
class CFilterCaptionBar;
class CFileListController;

struct FileListWindows {
    // The bars' control ids of the docking kit (0xE802, 0xE807) lie above the toolkit's range of
    // window ids: the bars are known by these names instead.
    static constexpr int kTopBarResource = 475, kTopBarBitmap = 10708, kTitleString = 1082;
    static constexpr int kBottomBarResource = 21810;
    static constexpr const char* kTopBarName = "FileListToolBar";
    static constexpr const char* kBottomBarName = "FileListBottomBar";
    static constexpr int kCustomizeCommand = 2016, kCustomizeLabel = 1043;
    static constexpr int kCaptionBarId = 115;
    static constexpr std::array<unsigned, 17> kOverlayIcons = {2115, 2116, 2117,  2118,  2119,  2134,  2133, 2132, 2192,
                                                               4,    2427, 10658, 10657, 11025, 11014, 22021, 22022};

    CWrapperWnd* wrapper = nullptr;
    CAdvancedFileListCtrl* list = nullptr;
    CFileListToolBar* topBar = nullptr;
    CLumvueToolBar* bottomBar = nullptr;
    CViewPane2* viewPane = nullptr;
    CSelectiveBrowsingPane* selectiveBrowsing = nullptr;
    CAFLTOCPane* toc = nullptr;
    CThumbSizeCtrl* thumbSize = nullptr;
    CFilterCaptionBar* captionBar = nullptr;
    std::array<wxBitmap, 17> overlays;
    bool labelled = false;  // the top bar's customise button has its label (outside the online mode)
    // The images of the bars' commands, for a bar rebuilt from a saved state.
    std::map<int, wxBitmap> images;
    // The controller the windows serve now (a new one takes them over).
    CFileListController* owner = nullptr;
    std::wstring keyPath;  // the application key: the panes' settings and the bars' saved states
    std::wstring error;    // why the creation failed
};

// The commands and images of tool-bar resource `resource` with its image strip `bitmap` added to
// `bar`; false (and the reason in `error`) when either is missing or broken.
bool LoadFileListToolBar(CLumvueToolBar& bar, int resource, int bitmap, std::map<int, wxBitmap>& images,
                         std::wstring& error);
