#include "Swf/FlashShapes.h"

#include <cmath>
#include <limits>

namespace {

int32_t Twips(double pixels) { return FlashTrunc(pixels * 20.0); }

struct Scale {
    double x, y;
};

// The factors by which the image is divided: the larger overflow in pixels decides, a tie takes
// the height ratio; stretch fills the movie.
Scale FitScale(const FlashMovie& movie, const FlashImageInfo& info) {
    const double w = info.width, h = info.height, W = movie.GetWidth(), H = movie.GetHeight();
    Scale s{1.0, 1.0};
    if (movie.IsStretched()) {
        s = {w / W, h / H};
    } else if (w > W || h > H) {
        s.x = s.y = (h - H) < (w - W) ? w / W : h / H;
    }
    // An empty record (an id never registered) or an empty movie has no factor: unscaled.
    if (!(s.x > 0.0) || !std::isfinite(s.x)) s.x = 1.0;
    if (!(s.y > 0.0) || !std::isfinite(s.y)) s.y = 1.0;
    return s;
}

SwfMatrix Placed(const FlashMovie& movie, double displayedWidth, double displayedHeight, int32_t scaleX,
                 int32_t scaleY, int dx, int dy) {
    const int32_t tx = FlashTrunc(std::floor(movie.GetWidth() * 0.5) - std::floor(displayedWidth * 0.5) + dx);
    const int32_t ty = FlashTrunc(std::floor(movie.GetHeight() * 0.5) - std::floor(displayedHeight * 0.5) + dy);
    return SwfMatrix::Scaled(scaleX, scaleY, Twips(tx), Twips(ty));
}

void CloseRectangle(SwfShape& shape, int32_t width, int32_t height) {
    shape.Edge(-width, 0);
    shape.Edge(0, -height);
    shape.Edge(width, 0);
    shape.Edge(0, height);
}

}  // namespace

int32_t FlashTrunc(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

SwfMatrix FlashFitMatrix(const FlashMovie& movie, const FlashImageInfo& info, int dx, int dy) {
    const Scale s = FitScale(movie, info);
    return Placed(movie, std::ceil(info.width / s.x), std::ceil(info.height / s.y), FlashTrunc(kSwfFixedOne / s.x),
                  FlashTrunc(kSwfFixedOne / s.y), dx, dy);
}

SwfMatrix FlashFlipMatrix(const FlashMovie& movie, const FlashImageInfo& info, double factor) {
    const Scale s = FitScale(movie, info);
    return Placed(movie, std::ceil(info.width * factor / s.x), std::ceil(info.height / s.y),
                  FlashTrunc(kSwfFixedOne * factor / s.x), FlashTrunc(kSwfFixedOne / s.y), 0, 0);
}

uint16_t AddBackgroundRect(FlashMovie* movie, int width, int height) {
    const int32_t w = Twips(width), h = Twips(height);
    auto tag = std::make_unique<SwfDefineShape>(movie->NewCharacterId(), SwfRect{0, w, 0, h});
    tag->shape.fills.push_back(SwfFillStyle::Solid(movie->BackgroundRgba()));
    tag->shape.Add(SwfStyleChange::MoveTo(w, h, 1, 0));
    CloseRectangle(tag->shape, w, h);
    const uint16_t id = tag->Id();
    movie->AddObject(std::move(tag));
    return id;
}

uint16_t AddImagePartShape(FlashMovie* movie, const FlashImageInfo& info, int x, int y, int width, int height) {
    // The first fill names character 4095 at half the scale; players skip a fill of a character
    // that does not exist, and the image's own bitmap follows as fill style 2.
    constexpr uint16_t kUnusedBitmap = 4095;
    auto tag = std::make_unique<SwfDefineShape>(movie->NewCharacterId(),
                                                SwfRect{0, Twips(info.width), 0, Twips(info.height)});
    const auto scaled = [](int32_t factor) { return SwfMatrix::Scaled(factor * kSwfFixedOne, factor * kSwfFixedOne, 0, 0); };
    tag->shape.fills.push_back(SwfFillStyle::ClippedBitmap(kUnusedBitmap, scaled(10)));
    tag->shape.fills.push_back(SwfFillStyle::ClippedBitmap(info.bitmapId, scaled(20)));
    tag->shape.Add(SwfStyleChange::MoveTo(Twips(double(x) + width), Twips(double(y) + height), 2, 0));
    CloseRectangle(tag->shape, Twips(width), Twips(height));
    const uint16_t id = tag->Id();
    movie->AddObject(std::move(tag));
    return id;
}

std::unique_ptr<SwfPlaceObject2> FlashPlace(uint16_t depth, uint16_t id) {
    auto tag = std::make_unique<SwfPlaceObject2>();
    tag->depth = depth;
    tag->character = id;
    return tag;
}

std::unique_ptr<SwfPlaceObject2> FlashMove(uint16_t depth, const SwfMatrix& matrix) {
    auto tag = std::make_unique<SwfPlaceObject2>();
    tag->depth = depth;
    tag->move = true;
    tag->matrix = matrix;
    return tag;
}

SwfColorTransform FlashAlpha(int alpha) { return SwfColorTransform::Multiply(255, 255, 255, static_cast<int16_t>(alpha)); }
