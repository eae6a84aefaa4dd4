// The settings dialog's advanced page: audio annotations, stretching, the cache size, the
// control's auto-hide, the order of play, repeat and the music folder. The values live in the
// page without its window, so that a show can run from them without the dialog.
#pragma once

#include <string>

#include "Win/WinTypes.h"

class CSlideShowOptions;
class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxSlider;
class wxWindow;

class CSlideShowAdvancedPage {
public:
    static constexpr int kTemplate = 116;
    static constexpr int kPlayExifBox = 3085, kStretchImagesBox = 3087, kStretchVideoBox = 3086, kCacheSlider = 3084,
                         kForwardButton = 3014, kReverseButton = 3289, kRandomButton = 3290, kAutoHideBox = 3088,
                         kRepeatBox = 3096, kMusicFolderBox = 10430, kBrowseButton = 21654, kCacheLabel = 21617,
                         kFewerLabel = 21621, kMoreLabel = 21619;
    // The folder text's limit, as the box reads it.
    static constexpr size_t kMaxFolderText = 260;

    void LoadOptions(CSlideShowOptions* options);
    void StoreOptions();
    void SetUseDirect3D(int use) { m_useDirect3D = use; }
    void SetMaxCacheSize(int size) { m_maxCacheSize = size; }
    void SetScreenSaverMode(int on) { m_screenSaverMode = on; }

    // Each takes the controls' values first while the window exists.
    int GetPlayExif();
    int GetStretchImages();
    int GetStretchVideo();
    int GetCacheSize();
    int GetAutoHide();
    int GetDirection();
    int GetRepeat();
    std::wstring GetMusicFolder();

    wxWindow* CreatePage(wxWindow* book);
    void TakeControls();
    void ForgetWindow();

private:
    void OnFolderBoxChanged();
    void OnBrowse();
    void SelectFolder(const std::wstring& folder);

    wxWindow* m_page = nullptr;
    wxCheckBox *m_playExifBox = nullptr, *m_stretchImagesBox = nullptr, *m_stretchVideoBox = nullptr;
    wxSlider* m_cacheSlider = nullptr;
    wxRadioButton *m_forwardButton = nullptr, *m_reverseButton = nullptr, *m_randomButton = nullptr;
    wxCheckBox* m_autoHideCheck = nullptr;
    wxCheckBox* m_repeatBox = nullptr;
    wxComboBox* m_musicFolderBox = nullptr;
    int m_playExif = 0, m_stretchImages = 0, m_stretchVideo = 0;
    std::wstring m_musicFolder;
    int m_cacheSize = 40;
    int m_maxCacheSize = 50;
    int m_autoHide = 1, m_direction = 0, m_repeat = 1;
    int m_useDirect3D = 1;
    CSlideShowOptions* m_options = nullptr;
    int m_screenSaverMode = 0;
};
