// What the exposure group's pages share without windows: the exposure-warning overlay (the box's
// state kept per user, and the one rule that decides whether a render paints clipped pixels), and
// the channel a combo entry's text names.
#pragma once

#include <string>

// HKEY_CURRENT_USER key and value of the warning box's state.
inline constexpr const wchar_t* kExposureWarningKey =
    L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Exposure warning state";
inline constexpr const wchar_t* kExposureWarningValue = L"ExposureWarningState";

// The box's stored state: 0 when missing or unreadable, else 1 for any nonzero value.
int ReadExposureWarningState();
// Creates the key when missing; false when it cannot be written.
bool StoreExposureWarningState(int checked);

// The two words of the render options a page's render reads for the overlay. The host's
// `options` value is the render quality (0 and 1 previews, 2 the final image); a preview allows
// the warning, and the host adds kRenderEKeyDown while the E key is held.
inline constexpr int kRenderFinalImage = 2;
inline constexpr int kRenderEKeyDown = 0x100;
struct ExposureRenderWords {
    int warningsAllowed = 0;  // the first word: nonzero in previews
    int eKeyDown = 0;         // the second word: the E key inverts the box
};
ExposureRenderWords ReadExposureRenderWords(int options);

// The overlay flag an image operation gets: on in a preview when exactly one of the box and the
// E key is on.
bool ExposureOverlayOn(int options, int boxChecked);

// The channel (0 red, 1 blue, 2 green, 3 composite or luminance) a channel combo entry names by
// its text: the red, green and blue texts give 0, 2 and 1, any other text 3.
int ToneChannelOfText(const std::wstring& text, const std::wstring& red, const std::wstring& green,
                      const std::wstring& blue);
