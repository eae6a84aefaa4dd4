/*
 * Remembers in the current user's registry whether the exposure warning is on, and combines that
 * state with a render's options to decide on the overlay. It also maps a channel's text to its
 * number.
 */
#include "Edit/ExposurePages.h"

#include "Foundation/RegistryKey.h"

int ReadExposureWarningState() {
    RegistryKey key;
    DWORD value = 0;
    // A key that cannot be opened and a value that cannot be read both count as off.
    if (key.Open(HKEY_CURRENT_USER, kExposureWarningKey) != 0 || key.QueryDWORDValue(kExposureWarningValue, value) != 0)
        return 0;
    return value ? 1 : 0;
}

bool StoreExposureWarningState(int checked) {
    RegistryKey key;
    return key.Open(HKEY_CURRENT_USER, kExposureWarningKey) == 0 &&
           key.SetDWORD(kExposureWarningValue, checked ? 1 : 0) == 0;
}

ExposureRenderWords ReadExposureRenderWords(int options) {
    ExposureRenderWords words;
    words.warningsAllowed = (options & 0xFF) != kRenderFinalImage ? 1 : 0;
    words.eKeyDown = (options & kRenderEKeyDown) ? 1 : 0;
    return words;
}

bool ExposureOverlayOn(int options, int boxChecked) {
    const ExposureRenderWords words = ReadExposureRenderWords(options);
    // The key inverts the box: ticked with the key down gives no overlay, unticked with it down
    // gives one.
    return words.warningsAllowed && ((boxChecked != 0) != (words.eKeyDown != 0));
}

int ToneChannelOfText(const std::wstring& text, const std::wstring& red, const std::wstring& green,
                      const std::wstring& blue) {
    if (text == red) return 0;
    if (text == green) return 2;
    if (text == blue) return 1;
    return 3;
}
