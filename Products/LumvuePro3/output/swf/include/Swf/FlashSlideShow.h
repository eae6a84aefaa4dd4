// The SWF slide-show document: prepared JPEG slides, each with its transition, built once into
// an uncompressed SWF 4 movie with frame labels, the slide variables prev and next, and
// optionally the navigation buttons. The Flash gallery wizard drives it.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Swf/FlashBuildError.h"
#include "Swf/FlashData.h"
#include "Swf/FlashImageTrans.h"
#include "Swf/FlashMovie.h"
#include "Swf/FlashTagList.h"

class FlashSlideShow {
public:
    // Sizes in pixels; both must be above 0 to replace 400 × 400.
    FlashSlideShow(int height = 0, int width = 0);
    FlashSlideShow(const FlashSlideShow&) = delete;
    FlashSlideShow& operator=(const FlashSlideShow&) = delete;

    void SetFrameRate(int fps) { frameRate_ = fps; }
    int GetFrameRate() const { return frameRate_; }
    void SetStretch(bool stretch) { movie_.SetStretch(stretch); }
    // 0 as added, 1 reversed, 2 shuffled (win::CrtRand of the calling thread); others ignored.
    void SetOrder(unsigned order);
    unsigned GetOrder() const { return order_; }
    void SetBackgroundColor(int rgb);  // 0xRRGGBB
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    // The size a picture is shrunk to before it is saved; false for null outputs or sizes below 1.
    bool ComputeDisplaySize(int width, int height, int* outWidth, int* outHeight) const;

    // Takes the transition (a cut when null). A record the movie refuses (IsValid) adds no slide
    // and the transition is deleted.
    void AddSlide(FlashImage& image, FlashImageTrans* transition);
    size_t SlideCount() const { return slides_.size(); }

    // Emits every frame and writes the movie to `outputPath`; false, leaving no file, on any
    // failure (LastError says which).
    bool Build(const wchar_t* outputPath);
    FlashBuildError LastError() const { return lastError_; }

    FlashMovie& Movie() { return movie_; }
    const FlashTagList& Tags() const { return tags_; }

    bool playControls = false;  // the five navigation buttons
    bool repeat = false;        // no stop after the last slide
    bool manual = false;        // a stop in the first frame, and only previous and next

private:
    void AddNavigation();
    void AddFinalStop();

    FlashTagList tags_;
    FlashMovie movie_{&tags_};
    std::vector<std::pair<uint16_t, std::unique_ptr<FlashImageTrans>>> slides_;
    int frameRate_ = 30;
    unsigned order_ = 0;
    int height_ = 400, width_ = 400;
    FlashBuildError lastError_ = FlashBuildError::None;
};
