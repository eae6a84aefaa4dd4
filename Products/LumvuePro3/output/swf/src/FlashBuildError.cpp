/*
 * Maps build results, success included, to fixed English sentences; the texts are string literals,
 * so callers may keep the pointer and must not free it.
 */
#include "Swf/FlashBuildError.h"

const wchar_t* FlashBuildErrorText(FlashBuildError error) {
    switch (error) {
    case FlashBuildError::None: return L"The movie was written.";
    case FlashBuildError::NoPath: return L"No output file was named.";
    case FlashBuildError::NoSlides: return L"The slide show has no slides.";
    case FlashBuildError::TooManyFrames: return L"The slide show has more than 65,535 frames.";
    case FlashBuildError::TooManyCharacters: return L"The slide show has more than 65,535 shapes and images.";
    case FlashBuildError::BadFrameRate: return L"The frame rate is outside 0 to 255 frames per second.";
    case FlashBuildError::TooLarge: return L"The movie would be too large for the SWF format.";
    case FlashBuildError::ImageMissing: return L"A slide's image file cannot be read.";
    case FlashBuildError::ImageChanged: return L"A slide's image file changed after it was added.";
    case FlashBuildError::CannotWrite: return L"The movie file cannot be written.";
    }
    // Reached for a value with no case above. Without a default label, compilers can warn when a
    // new enumerator lacks a text.
    return L"";
}
