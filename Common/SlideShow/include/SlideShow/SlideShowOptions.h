// Every setting of a slide show, kept in the application key under HKEY_CURRENT_USER as values
// named by a prefix ("SlideShow" for the programs' shows, "Tindle" for the screen saver) and the
// value's name. Loaded at construction, saved at destruction; in between a plain value holder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/IniSettings.h"
#include "Registry/Registry.h"
#include "Win/WinTypes.h"

inline constexpr const wchar_t* kSlideShowValuePrefix = L"SlideShow";
inline constexpr const wchar_t* kScreenSaverValuePrefix = L"Tindle";

// String ids of the defaults and of the layout and effect texts.
inline constexpr UINT kDefaultTransitionNameText = 32032;
inline constexpr UINT kDefaultSlideLayoutText = 32049;
inline constexpr UINT kPanAndZoomLayoutText = 21537, kTwoImagesLayoutText = 21538, kFourImagesLayoutText = 21545,
                      kCollageLayoutText = 21539;
inline constexpr UINT kBlackAndWhiteEffectText = 21540, kSepiaEffectText = 21541, kVividEffectText = 21542,
                      kSoftEffectText = 21543;

// The number of a stored "Theme" text for the show's display kind, and of an "Effect" text for its
// colour theme; any other text is 0. Compared exactly with the bundle's texts.
int DisplayKindFromThemeText(const std::wstring& text);
int ColorThemeFromEffectText(const std::wstring& text);

class CSlideShowOptions {
public:
    // The screen saver's copy has no "MusicFolder", "ShowSlideshowWarning" or
    // "SetAsDefaultScreenSaver": it neither reads nor writes them.
    static constexpr int ScreenSaverCopy = 1;

    CSlideShowOptions(const wchar_t* keyPath, const wchar_t* valuePrefix, int flags = 0);
    virtual ~CSlideShowOptions();
    CSlideShowOptions(const CSlideShowOptions&) = delete;
    CSlideShowOptions& operator=(const CSlideShowOptions&) = delete;

    // Read failures give the defaults; write results are not reported (a key that cannot be
    // written keeps its values). Save writes everything in one transaction.
    virtual void Load();
    virtual void Save();

    void GetTransitions(std::vector<std::wstring>& names) const { names = transitions_; }
    void SetTransitions(const std::vector<std::wstring>& names) { transitions_ = names; }
    COLORREF GetBGColor() const { return bgColor_; }
    void SetBGColor(COLORREF value) { bgColor_ = value; }
    // As stored; GetDelayMs is the time a show uses: 1 to 30 seconds.
    int GetDelay() const { return delay_; }
    void SetDelay(int seconds) { delay_ = seconds; }
    int GetDelayMs() const;
    std::wstring GetTheme() const { return theme_; }
    void SetTheme(const std::wstring& value) { theme_ = value; }
    std::wstring GetEffect() const { return effect_; }
    void SetEffect(const std::wstring& value) { effect_ = value; }
    int GetPlayExif() const { return playExif_; }
    void SetPlayExif(int value) { playExif_ = value; }
    int GetStretchImages() const { return stretchImages_; }
    void SetStretchImages(int value) { stretchImages_ = value; }
    int GetStretchVideo() const { return stretchVideo_; }
    void SetStretchVideo(int value) { stretchVideo_ = value; }
    // As stored; GetCacheCount is the number of frames a show renders ahead: 3 to 50.
    int GetCacheSize() const { return cacheSize_; }
    void SetCacheSize(int value) { cacheSize_ = value; }
    int GetCacheCount() const;
    int GetAutoHide() const { return autoHide_; }
    void SetAutoHide(int value) { autoHide_ = value; }
    int GetDirection() const { return direction_; }
    void SetDirection(int value) { direction_ = value; }
    int GetRepeat() const { return repeat_; }
    void SetRepeat(int value) { repeat_ = value; }
    std::wstring GetMonitor() const { return monitor_; }
    void SetMonitor(const std::wstring& value) { monitor_ = value; }
    std::wstring GetMusicFolder() const { return musicFolder_; }
    void SetMusicFolder(const std::wstring& value) { musicFolder_ = value; }

    int GetUseHeader() const { return useHeader_; }
    void SetUseHeader(int value) { useHeader_ = value; }
    int GetHeaderAlign() const { return headerAlign_; }
    void SetHeaderAlign(int value) { headerAlign_ = value; }
    std::wstring GetHeaderText() const { return headerText_; }
    void SetHeaderText(const std::wstring& value) { headerText_ = value; }
    int GetUseHeaderBG() const { return useHeaderBG_; }
    void SetUseHeaderBG(int value) { useHeaderBG_ = value; }
    COLORREF GetHeaderBGColor() const { return headerBGColor_; }
    void SetHeaderBGColor(COLORREF value) { headerBGColor_ = value; }
    COLORREF GetHeaderFontColor() const { return headerFontColor_; }
    void SetHeaderFontColor(COLORREF value) { headerFontColor_ = value; }
    void GetHeaderFont(LOGFONTW* out) const { *out = headerFont_; }
    void SetHeaderFont(const LOGFONTW* font) { headerFont_ = *font; }

    int GetUseFooter() const { return useFooter_; }
    void SetUseFooter(int value) { useFooter_ = value; }
    int GetFooterAlign() const { return footerAlign_; }
    void SetFooterAlign(int value) { footerAlign_ = value; }
    std::wstring GetFooterText() const { return footerText_; }
    void SetFooterText(const std::wstring& value) { footerText_ = value; }
    int GetUseFooterBG() const { return useFooterBG_; }
    void SetUseFooterBG(int value) { useFooterBG_ = value; }
    COLORREF GetFooterBGColor() const { return footerBGColor_; }
    void SetFooterBGColor(COLORREF value) { footerBGColor_ = value; }
    COLORREF GetFooterFontColor() const { return footerFontColor_; }
    void SetFooterFontColor(COLORREF value) { footerFontColor_ = value; }
    void GetFooterFont(LOGFONTW* out) const { *out = footerFont_; }
    void SetFooterFont(const LOGFONTW* font) { footerFont_ = *font; }

    int GetNoSel() const { return noSel_; }
    void SetNoSel(int value) { noSel_ = value; }
    int GetNoSelDontAsk() const { return noSelDontAsk_; }
    void SetNoSelDontAsk(int value) { noSelDontAsk_ = value; }
    int GetMedia() const { return media_; }
    void SetMedia(int value) { media_ = value; }
    int GetMediaDontAsk() const { return mediaDontAsk_; }
    void SetMediaDontAsk(int value) { mediaDontAsk_ = value; }
    int GetFolder() const { return folder_; }
    void SetFolder(int value) { folder_ = value; }
    int GetFolderDontAsk() const { return folderDontAsk_; }
    void SetFolderDontAsk(int value) { folderDontAsk_ = value; }
    int GetMediaFolder() const { return mediaFolder_; }
    void SetMediaFolder(int value) { mediaFolder_ = value; }
    int GetMediaFolderDontAsk() const { return mediaFolderDontAsk_; }
    void SetMediaFolderDontAsk(int value) { mediaFolderDontAsk_ = value; }

    int GetShowSlideshowWarning() const { return showSlideshowWarning_; }
    void SetShowSlideshowWarning(int value) { showSlideshowWarning_ = value; }
    int GetSetAsDefaultScreenSaver() const { return setAsDefaultScreenSaver_; }
    void SetSetAsDefaultScreenSaver(int value) { setAsDefaultScreenSaver_ = value; }

    const std::wstring& GetValuePrefix() const { return valuePrefix_; }
    const std::wstring& GetKeyPath() const { return keyPath_; }

private:
    template <class O, class V>
    friend void VisitSlideShowValues(O& options, const V& visit);

    std::vector<std::wstring> transitions_;
    COLORREF bgColor_ = 0;
    int32_t delay_ = 9;
    std::wstring theme_;
    std::wstring effect_;
    int32_t playExif_ = 0;
    int32_t stretchImages_ = 0;
    int32_t stretchVideo_ = 0;
    int32_t cacheSize_ = 40;
    int32_t autoHide_ = 1;
    int32_t direction_ = 0;
    int32_t repeat_ = 1;
    std::wstring monitor_;
    std::wstring musicFolder_;
    int32_t useHeader_ = 0;
    int32_t headerAlign_ = 1;
    std::wstring headerText_;
    int32_t useHeaderBG_ = 1;
    COLORREF headerBGColor_ = 0;
    COLORREF headerFontColor_ = 0xFFFFFF;
    LOGFONTW headerFont_;
    int32_t useFooter_ = 0;
    int32_t footerAlign_ = 1;
    std::wstring footerText_;
    int32_t useFooterBG_ = 1;
    COLORREF footerBGColor_ = 0;
    COLORREF footerFontColor_ = 0xFFFFFF;
    LOGFONTW footerFont_;
    int32_t noSel_ = 0, noSelDontAsk_ = 1;
    int32_t media_ = 2, mediaDontAsk_ = 1;
    int32_t folder_ = 3, folderDontAsk_ = 1;
    int32_t mediaFolder_ = 5, mediaFolderDontAsk_ = 1;
    std::wstring valuePrefix_;
    int32_t showSlideshowWarning_ = 1;
    int32_t setAsDefaultScreenSaver_ = 1;
    HKEY rootKey_ = HKEY_CURRENT_USER;
    std::wstring keyPath_;
    bool screenSaverCopy_ = false;
};
