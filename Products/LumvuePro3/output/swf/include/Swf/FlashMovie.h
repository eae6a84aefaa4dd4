// The SWF movie under construction: its image registry, size, rate and background, the tag list
// the builder, the transitions and the buttons append to, and the movie's own character ids.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Swf/FlashImageInfo.h"
#include "Swf/FlashTagList.h"
#include "SwfKit/SwfTags.h"

// SWF's character ids and frame count are 16-bit.
inline constexpr uint32_t kFlashMaxCharacters = 0xFFFF;
inline constexpr uint32_t kFlashMaxFrames = 0xFFFF;

class FlashMovie {
public:
    explicit FlashMovie(FlashTagList* tags) : tags_(tags) {}

    // Stores the colour and appends its SetBackgroundColor tag at once.
    void SetBackgroundColor(int red, int green, int blue);
    int GetBackgroundColor() const { return background_; }  // 0x00RRGGBB
    SwfRgba BackgroundRgba() const;
    bool IsStretched() const { return stretch_; }
    void SetStretch(bool stretch) { stretch_ = stretch; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    double GetFrameRate() const { return frameRate_; }
    void SetFrameRate(double rate) { frameRate_ = rate; }

    // A null tag is ignored, and so is every tag once the movie is past what SWF can count:
    // it will not be written, and it need not grow without end.
    void AddObject(std::unique_ptr<SwfTag> tag);
    void ShowFrame();

    // Appends the image's bitmap and the shape that shows it, and returns the shape's id; 0 for
    // a record that IsValid refuses, which adds nothing.
    uint16_t AddImage(FlashImageInfo& info);
    // The registered record; an id never registered gains an empty one (sizes 0).
    FlashImageInfo& GetImageInfo(uint16_t shapeId) { return images_[shapeId]; }
    size_t ImageCount() const { return images_.size(); }
    // Sets the variables prev and next to the neighbours' labels and labels this frame.
    void MarkSlide(int previous, int next, int current);
    // "SLIDE" + k; k outside 1 .. registered images becomes their number.
    std::string SlideLabel(int k) const;

    // The next character id, numbered from 1 in the order of creation.
    uint16_t NewCharacterId();
    uint32_t CharacterCount() const { return characters_; }
    bool Overflowed() const { return characters_ > kFlashMaxCharacters || tags_->FrameCount() > kFlashMaxFrames; }

private:
    std::map<uint16_t, FlashImageInfo> images_;
    int width_ = 400, height_ = 400;
    bool stretch_ = false;
    double frameRate_ = 30.0;
    int background_ = 0;
    FlashTagList* tags_;
    uint32_t characters_ = 0;
};

// The bitmap of one prepared JPEG file, read from the file while the movie is written.
class FDTDefineBitsJPEG4 : public SwfDefineBitsJpeg2File {
public:
    FDTDefineBitsJPEG4(FlashMovie& movie, const std::string& fileName, int32_t byteLength);
};
