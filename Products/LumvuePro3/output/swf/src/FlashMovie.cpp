#include "Swf/FlashMovie.h"

#include "Swf/FlashData.h"
#include "Swf/FlashShapes.h"

void FlashImage::AddToMovie(FlashMovie* movie) {
    if (!movie) return;
    FlashImageInfo info = info_;
    SetId(movie->AddImage(info));
}

FDTDefineBitsJPEG4::FDTDefineBitsJPEG4(FlashMovie& movie, const std::string& fileName, int32_t byteLength)
    : SwfDefineBitsJpeg2File(movie.NewCharacterId(), fileName, static_cast<uint64_t>(byteLength > 0 ? byteLength : 0)) {}

void FlashMovie::SetBackgroundColor(int red, int green, int blue) {
    background_ = ((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF);
    const SwfRgba color = BackgroundRgba();
    AddObject(std::make_unique<SwfSetBackgroundColor>(color));
}

SwfRgba FlashMovie::BackgroundRgba() const {
    return {static_cast<uint8_t>(background_ >> 16), static_cast<uint8_t>(background_ >> 8),
            static_cast<uint8_t>(background_), 255};
}

void FlashMovie::AddObject(std::unique_ptr<SwfTag> tag) {
    if (!tag || Overflowed()) return;
    tags_->Add(std::move(tag));
}

void FlashMovie::ShowFrame() { AddObject(std::make_unique<SwfShowFrame>()); }

uint16_t FlashMovie::AddImage(FlashImageInfo& info) {
    // A zero-size record would reach the fit matrix's divisions.
    if (!info.IsValid()) return 0;
    auto bitmap = std::make_unique<FDTDefineBitsJPEG4>(*this, info.fileName, info.byteLength);
    info.bitmapId = bitmap->Id();
    AddObject(std::move(bitmap));
    const uint16_t shape = AddImagePartShape(this, info, 0, 0, info.width, info.height);
    if (Overflowed()) return 0;
    images_[shape] = info;
    return shape;
}

std::string FlashMovie::SlideLabel(int k) const {
    const int count = static_cast<int>(images_.size());
    if (k < 1 || k > count) k = count;
    return "SLIDE" + std::to_string(k);
}

void FlashMovie::MarkSlide(int previous, int next, int current) {
    AddObject(std::make_unique<SwfDoAction>(SwfActionList{
        SwfAction::PushString("prev"), SwfAction::PushString(SlideLabel(previous)), SwfAction::SetVariable(),
        SwfAction::PushString("next"), SwfAction::PushString(SlideLabel(next)), SwfAction::SetVariable()}));
    AddObject(std::make_unique<SwfFrameLabel>(SlideLabel(current)));
}

uint16_t FlashMovie::NewCharacterId() {
    if (characters_ <= kFlashMaxCharacters) ++characters_;
    // Past the last id the movie is not written; the id only has to be some 16-bit value.
    return static_cast<uint16_t>(characters_);
}
