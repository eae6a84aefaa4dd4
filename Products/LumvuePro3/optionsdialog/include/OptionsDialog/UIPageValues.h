// What the user interface page of the options dialog decides without a window: the manage mode's
// preview (mode, delay in tens of milliseconds on a slider, media playback, placeholder, where the
// picture information shows) and the media decoder plug-in's auto-play switch, which lives in
// that plug-in's own key.
#pragma once

#include <array>
#include <cstddef>

class COptions;

enum UIPageValue : int {
    kUiPreviewMode,     // 3247, the list's index
    kUiPreviewDelay,    // 3245, the slider's position (the delay / 10)
    kUiPreviewMCI,      // 3248
    kUiPlaceHolder,     // 3371
    kUiAutoPlay,        // 3254, the plug-in's key
    kUiShowInfoImage,   // 21989 to 21991, written at each click
    kUiPageValueCount
};

inline constexpr const wchar_t* kPlendorKey = L"Software\\Vyk Systems\\Lumvue Pro\\PlugIns\\ID_Plendor";
inline constexpr int kPreviewDelaySteps = 99;  // the slider's range is 0 to 99, a tick every 10

class CUIPageValues {
public:
    using Values = std::array<int, kUiPageValueCount>;

    // Reads every value; the delay is kept as stored and shown as its position (delay / 10).
    void Load(COptions& options);
    // Writes in the page's order what differs: the media switch, the delay (position × 10 against
    // the stored delay), the mode, the placeholder, the plug-in's switch (creating its key). A
    // changed picture-information choice only counts: its click wrote it. Whether anything
    // changed.
    bool Save(COptions& options);
    // Mode 4, position 1, media on, placeholder and auto-play off; the picture-information choice
    // stays. Writes nothing.
    void RestoreDefaults();
    // A click of a picture-information button: the member and the group at once.
    void ChooseShowInfoImage(COptions& options, int value);

    int& operator[](int value) { return m_current[size_t(value)]; }
    const Values& Current() const { return m_current; }

private:
    Values m_current{}, m_loaded{};  // m_loaded[kUiPreviewDelay] is the stored delay
};
