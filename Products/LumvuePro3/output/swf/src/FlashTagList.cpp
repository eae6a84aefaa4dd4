#include "Swf/FlashTagList.h"

#include <limits>

#include "Win/AtomicFile.h"

void FlashTagList::Add(std::unique_ptr<SwfTag> tag) {
    if (!tag) return;
    if (tag->Code() == SwfTagCode::ShowFrame) ++frameCount_;
    tags_.push_back(std::move(tag));
}

namespace {

FlashBuildError FromStream(SwfStreamError error) {
    switch (error) {
    case SwfStreamError::None: return FlashBuildError::None;
    case SwfStreamError::FieldOverflow: return FlashBuildError::TooLarge;
    case SwfStreamError::PieceMissing: return FlashBuildError::ImageMissing;
    case SwfStreamError::PieceChanged: return FlashBuildError::ImageChanged;
    case SwfStreamError::WriteFailed: return FlashBuildError::CannotWrite;
    }
    return FlashBuildError::CannotWrite;
}

}  // namespace

FlashBuildError FlashTagList::WriteMovie(const std::filesystem::path& path, int32_t xMaxTwips, int32_t yMaxTwips,
                                         int framesPerSecond) const {
    if (frameCount_ > 0xFFFF) return FlashBuildError::TooManyFrames;
    if (framesPerSecond < 0 || framesPerSecond > 0xFF) return FlashBuildError::BadFrameRate;
    // The header's RECT has 31-bit signed fields.
    constexpr int32_t kMaxTwips = (1 << 30) - 1;
    if (xMaxTwips < 0 || yMaxTwips < 0 || xMaxTwips > kMaxTwips || yMaxTwips > kMaxTwips) return FlashBuildError::TooLarge;

    SwfStream stream;
    stream.Buffer().reserve(kSwfHeaderSize + tags_.size() * 12);  // most tags are frames and moves
    stream.WriteBytes(std::vector<uint8_t>(kSwfHeaderSize, 0));
    for (const auto& tag : tags_) tag->Write(stream);
    SwfEnd().Write(stream);
    if (!stream.ok()) return FromStream(stream.Error());
    if (stream.Length() > std::numeric_limits<uint32_t>::max()) return FlashBuildError::TooLarge;
    WriteSwfHeader(stream.Buffer().data(), static_cast<uint32_t>(stream.Length()), xMaxTwips, yMaxTwips,
                   static_cast<uint8_t>(framesPerSecond), static_cast<uint16_t>(frameCount_));

    AtomicFile file;
    std::error_code error;
    if (!file.Open(path, error)) return FlashBuildError::CannotWrite;
    const SwfStreamError written = stream.Write(file.Descriptor());
    if (written != SwfStreamError::None) return FromStream(written);
    if (!file.Commit(error)) return FlashBuildError::CannotWrite;
    return FlashBuildError::None;
}
