#include "Swf/FlashSlideShow.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "Swf/FlashButton.h"
#include "Win/CrtRandom.h"
#include "Win/WidePath.h"

namespace {

// Uniform in 0 .. bound - 1 for bound up to CRT_RAND_MAX + 1, drawing again past the last whole
// run of `bound` values so that no slide is favoured.
int UniformBelow(int bound) {
    const int range = win::CRT_RAND_MAX + 1;
    const int limit = range - range % bound;
    int value;
    do {
        value = win::CrtRand();
    } while (value >= limit);
    return value % bound;
}

}  // namespace

FlashSlideShow::FlashSlideShow(int height, int width) {
    if (height > 0 && width > 0) {
        height_ = height;
        width_ = width;
    }
    movie_.SetSize(width_, height_);
}

void FlashSlideShow::SetOrder(unsigned order) {
    if (order <= 2) order_ = order;
}

void FlashSlideShow::SetBackgroundColor(int rgb) {
    movie_.SetBackgroundColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool FlashSlideShow::ComputeDisplaySize(int width, int height, int* outWidth, int* outHeight) const {
    if (!outWidth || !outHeight || width < 1 || height < 1) return false;
    double s = 1.0;
    if (!movie_.IsStretched() && (width > width_ || height > height_)) {
        // The larger overflow in pixels decides; a tie takes the height ratio.
        s = (double(height) - height_) < (double(width) - width_) ? double(width) / width_ : double(height) / height_;
    }
    *outWidth = static_cast<int>(std::ceil(width / s));
    *outHeight = static_cast<int>(std::ceil(height / s));
    return true;
}

void FlashSlideShow::AddSlide(FlashImage& image, FlashImageTrans* transition) {
    std::unique_ptr<FlashImageTrans> owned(transition);
    image.AddToMovie(&movie_);
    if (image.GetId() == 0) return;
    if (!owned) owned = std::make_unique<FlashImageTrans>();
    slides_.emplace_back(image.GetId(), std::move(owned));
}

void FlashSlideShow::AddNavigation() {
    if (manual) {
        movie_.AddObject(std::make_unique<SwfDoAction>(SwfActionList{SwfAction::Stop()}));
        FlashPrevButton().AddToMovie(&movie_);
        FlashNextButton().AddToMovie(&movie_);
    } else if (playControls) {
        FlashPrevButton().AddToMovie(&movie_);
        FlashNextButton().AddToMovie(&movie_);
        FlashStopButton().AddToMovie(&movie_);
        FlashPlayButton().AddToMovie(&movie_);
        FlashPauseButton().AddToMovie(&movie_);
    }
}

void FlashSlideShow::AddFinalStop() {
    if (!repeat) movie_.AddObject(std::make_unique<SwfDoAction>(SwfActionList{SwfAction::Stop()}));
}

bool FlashSlideShow::Build(const wchar_t* outputPath) {
    const auto fail = [this](FlashBuildError error) {
        lastError_ = error;
        return false;
    };
    if (!outputPath) return fail(FlashBuildError::NoPath);
    if (slides_.empty()) return fail(FlashBuildError::NoSlides);
    movie_.SetFrameRate(frameRate_);

    if (order_ == 1) {
        std::reverse(slides_.begin(), slides_.end());
    } else if (order_ == 2) {
        for (size_t i = slides_.size() - 1; i > 0; --i)
            std::swap(slides_[i], slides_[static_cast<size_t>(UniformBelow(static_cast<int>(i + 1)))]);
    }

    const int count = static_cast<int>(slides_.size());
    if (count == 1) {
        FlashClipFrame().AddToMovie(0, 0, &movie_);
        const uint16_t id = slides_[0].first;
        FlashSingleImageTrans().AddToMovie(id, id, &movie_);
    } else {
        AddNavigation();
        FlashClipFrame().AddToMovie(0, 0, &movie_);
        for (int i = 1; i <= count; ++i) {
            const uint16_t a = slides_[i - 1].first, b = slides_[i % count].first;
            movie_.MarkSlide(i == 1 ? count : i - 1, i == count ? 1 : i + 1, i);
            slides_[i - 1].second->AddToMovie(a, b, &movie_);
        }
        AddFinalStop();
    }

    const std::wstring path(outputPath);
    if (path.size() <= 1) return fail(FlashBuildError::NoPath);
    if (movie_.CharacterCount() > kFlashMaxCharacters) return fail(FlashBuildError::TooManyCharacters);
    // Sizes too large for the header's fields are refused by WriteMovie.
    const auto twips = [](int pixels) { return static_cast<int32_t>(std::min<int64_t>(int64_t{pixels} * 20, INT32_MAX)); };
    const FlashBuildError written = tags_.WriteMovie(win::PathOfWide(path), twips(width_), twips(height_), frameRate_);
    if (written != FlashBuildError::None) return fail(written);
    lastError_ = FlashBuildError::None;
    return true;
}
