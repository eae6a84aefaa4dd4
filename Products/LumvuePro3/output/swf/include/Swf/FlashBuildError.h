// Why a slide-show build wrote no movie, and the wizard's exception for a picture it cannot
// prepare.
#pragma once

#include <exception>
#include <string>

enum class FlashBuildError {
    None,
    NoPath,             // null, or a path of one character or none
    NoSlides,
    TooManyFrames,      // more than the header's 16-bit count
    TooManyCharacters,  // more than 65,535 character ids
    BadFrameRate,       // outside the header's rate byte
    TooLarge,           // a file of 4 GiB or more, or a value too large for its field
    ImageMissing,       // a slide's JPEG cannot be opened or read
    ImageChanged,       // a slide's JPEG no longer has the length it was registered with
    CannotWrite,        // the output file cannot be created or written
};

// An English text for logs and messages.
const wchar_t* FlashBuildErrorText(FlashBuildError error);

class FlashBuildErrorException : public std::exception {
public:
    explicit FlashBuildErrorException(std::wstring text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return "Flash slide-show build error"; }
    const std::wstring& Text() const { return text_; }

private:
    std::wstring text_;
};
