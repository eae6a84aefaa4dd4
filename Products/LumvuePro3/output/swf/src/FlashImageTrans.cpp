#include "Swf/FlashImageTrans.h"

#include <cmath>

#include "Swf/FlashMovie.h"
#include "Swf/FlashShapes.h"

namespace {

int32_t Twips(double pixels) { return FlashTrunc(pixels * 20.0); }

SwfMatrix Fit(FlashMovie& movie, uint16_t id, int dx = 0, int dy = 0) {
    return FlashFitMatrix(movie, movie.GetImageInfo(id), dx, dy);
}

SwfMatrix Translate(double x, double y) { return SwfMatrix::Translate(Twips(x), Twips(y)); }

void Place(FlashMovie& movie, uint16_t depth, uint16_t id) { movie.AddObject(FlashPlace(depth, id)); }

void Move(FlashMovie& movie, uint16_t depth, const SwfMatrix& matrix) { movie.AddObject(FlashMove(depth, matrix)); }

void Remove(FlashMovie& movie, uint16_t depth) { movie.AddObject(std::make_unique<SwfRemoveObject2>(depth)); }

// A movie past SWF's counts is not written; its frames need not be made.
bool Room(const FlashMovie& movie) { return !movie.Overflowed(); }

void Show(FlashMovie& movie, int count) {
    for (int i = 0; i < count && Room(movie); ++i) movie.ShowFrame();
}

// Steps of a transition of `length` frames; a sub-second transition has 0 frames and no step.
double Step(double distance, int length) { return length > 0 ? distance / length : 0.0; }

}  // namespace

bool FlashImageTrans::SetDurations(int transitionMs, int displayMs) {
    if (transitionMs < 1 || displayMs < 1) return false;
    transitionSeconds_ = transitionMs / 1000;
    displaySeconds_ = displayMs / 1000;
    return true;
}

int FlashImageTrans::Hold(const FlashMovie& movie) const {
    return FlashTrunc(std::ceil(movie.GetFrameRate() * displaySeconds_));
}

int FlashImageTrans::Length(const FlashMovie& movie) const {
    return FlashTrunc(std::ceil(movie.GetFrameRate() * transitionSeconds_));
}

void FlashImageTrans::AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) {
    if (!movie) return;
    Place(*movie, 8, a);
    Move(*movie, 8, Fit(*movie, a));
    Show(*movie, 1 + Hold(*movie));
    Remove(*movie, 8);
    // Placed and removed within the frame: the next slide's own transition shows b.
    Place(*movie, 10, b);
    Move(*movie, 10, Fit(*movie, b));
    Remove(*movie, 10);
}

void FlashImageAlphaTrans::AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) {
    if (!movie) return;
    auto incoming = FlashPlace(2, b);
    incoming->colorTransform = FlashAlpha(0);
    movie->AddObject(std::move(incoming));
    Place(*movie, 10, a);
    Move(*movie, 2, Fit(*movie, b));
    Move(*movie, 10, Fit(*movie, a));
    Show(*movie, 1 + Hold(*movie));
    const int m = FlashTrunc(std::floor(movie->GetFrameRate() * TransitionSeconds()));
    for (int i = 0; i < m && Room(*movie); ++i) {
        const int k = FlashTrunc(std::floor(static_cast<double>(i) / m * 255));
        auto in = FlashMove(2, Fit(*movie, b));
        in->colorTransform = FlashAlpha(k);
        movie->AddObject(std::move(in));
        auto out = FlashMove(10, Fit(*movie, a));
        out->colorTransform = FlashAlpha(255 - k);
        movie->AddObject(std::move(out));
        movie->ShowFrame();
    }
    Remove(*movie, 2);
    Remove(*movie, 10);
}

void FlashImageSlideTrans::AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) {
    if (!movie) return;
    auto outgoing = FlashPlace(15, a);
    outgoing->matrix = Fit(*movie, a);
    movie->AddObject(std::move(outgoing));
    Show(*movie, Hold(*movie));
    Place(*movie, 5, b);
    Move(*movie, 5, Fit(*movie, b));
    if (!made_) {
        backdrop_ = AddBackgroundRect(movie, movie->GetWidth(), movie->GetHeight());
        made_ = true;
    }
    Place(*movie, 10, backdrop_);
    const int len = Length(*movie);
    const double step = std::ceil(Step(movie->GetWidth(), len));
    for (int i = 0; i < len && Room(*movie); ++i) {
        Move(*movie, 15, Fit(*movie, a, FlashTrunc(-i * step), 0));
        Move(*movie, 10, Translate(i * -step, 0));
        movie->ShowFrame();
    }
    Remove(*movie, 5);
    Remove(*movie, 15);
    Remove(*movie, 10);
}

void FlashImageIrisTrans::AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) {
    if (!movie) return;
    const int W = movie->GetWidth(), H = movie->GetHeight();
    if (!made_) {
        backdrop_ = AddBackgroundRect(movie, FlashTrunc(W / 2.0), FlashTrunc(H / 2.0));
        made_ = true;
    }
    const FlashImageInfo info = movie->GetImageInfo(a);
    const int cw = FlashTrunc(std::ceil(info.width / 2.0)), ch = FlashTrunc(std::ceil(info.height / 2.0));
    const uint16_t quarters[4] = {AddImagePartShape(movie, info, 0, 0, cw, ch), AddImagePartShape(movie, info, cw, 0, cw, ch),
                                  AddImagePartShape(movie, info, 0, ch, cw, ch), AddImagePartShape(movie, info, cw, ch, cw, ch)};
    for (uint16_t depth = 10; depth <= 13; ++depth) Place(*movie, depth, backdrop_);
    for (int q = 0; q < 4; ++q) Place(*movie, static_cast<uint16_t>(14 + q), quarters[q]);
    for (uint16_t depth = 14; depth <= 17; ++depth) Move(*movie, depth, FlashFitMatrix(*movie, info));
    Show(*movie, Hold(*movie));
    Place(*movie, 5, b);
    Move(*movie, 5, Fit(*movie, b));
    const int len = Length(*movie);
    const double sx = Step(W * 0.5, len), sy = Step(H * 0.5, len);
    const int W2 = FlashTrunc(W * 0.5), H2 = FlashTrunc(H * 0.5);
    for (int i = 0; i <= len && Room(*movie); ++i) {
        // The backdrops move by whole twips of the real offsets, the image quarters by whole pixels.
        Move(*movie, 10, Translate(-i * sx, -i * sy));
        Move(*movie, 11, Translate(i * sx + W2, -i * sy));
        Move(*movie, 12, Translate(-i * sx, i * sy + H2));
        Move(*movie, 13, Translate(i * sx + W2, i * sy + H2));
        Move(*movie, 14, FlashFitMatrix(*movie, info, FlashTrunc(-i * sx), FlashTrunc(-i * sy)));
        Move(*movie, 15, FlashFitMatrix(*movie, info, FlashTrunc(i * sx), FlashTrunc(-i * sy)));
        Move(*movie, 16, FlashFitMatrix(*movie, info, FlashTrunc(-i * sx), FlashTrunc(i * sy)));
        Move(*movie, 17, FlashFitMatrix(*movie, info, FlashTrunc(i * sx), FlashTrunc(i * sy)));
        movie->ShowFrame();
    }
    Remove(*movie, 5);
    for (uint16_t depth = 10; depth <= 17; ++depth) Remove(*movie, depth);
}

void FlashImageStretchTrans::AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) {
    if (!movie) return;
    auto outgoing = FlashPlace(5, a);
    outgoing->matrix = FlashFlipMatrix(*movie, movie->GetImageInfo(a), 1.0);
    movie->AddObject(std::move(outgoing));
    Show(*movie, Hold(*movie));
    const int half = FlashTrunc(std::ceil(movie->GetFrameRate() * TransitionSeconds() * 0.5));
    // With no flip frames (a sub-second transition) b is shown whole at once.
    const auto fraction = [half](int i) { return half > 0 ? static_cast<double>(i) / half : 1.0; };
    for (int i = 0; i < half && Room(*movie); ++i) {
        Move(*movie, 5, FlashFlipMatrix(*movie, movie->GetImageInfo(a), 1.0 - fraction(i)));
        movie->ShowFrame();
    }
    Remove(*movie, 5);
    Place(*movie, 10, b);
    for (int i = 0; i <= half && Room(*movie); ++i) {
        Move(*movie, 10, FlashFlipMatrix(*movie, movie->GetImageInfo(b), fraction(i)));
        movie->ShowFrame();
    }
    Remove(*movie, 10);
}

void FlashImageTransDoors::AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) {
    if (!movie) return;
    const int W = movie->GetWidth(), H = movie->GetHeight();
    const int halfW = FlashTrunc(std::ceil(W * 0.5));
    const uint16_t left = AddBackgroundRect(movie, halfW, H), right = AddBackgroundRect(movie, W, H);
    const FlashImageInfo info = movie->GetImageInfo(a);
    const int cw = FlashTrunc(std::ceil(info.width * 0.5));
    const uint16_t leftHalf = AddImagePartShape(movie, info, 0, 0, cw, info.height);
    const uint16_t rightHalf = AddImagePartShape(movie, info, cw, 0, cw, info.height);
    Place(*movie, 2, b);
    Place(*movie, 5, left);
    Place(*movie, 10, right);
    Place(*movie, 15, leftHalf);
    Place(*movie, 20, rightHalf);
    Move(*movie, 2, Fit(*movie, b));
    const int hold = Hold(*movie);
    for (int i = 0; i < hold && Room(*movie); ++i) {
        Move(*movie, 15, FlashFitMatrix(*movie, info));
        Move(*movie, 20, FlashFitMatrix(*movie, info));
        movie->ShowFrame();
    }
    const int len = Length(*movie);
    const int v = FlashTrunc(std::ceil(Step(W * 0.5, len)));
    for (int k = 0; k < len && Room(*movie); ++k) {
        const double offset = static_cast<double>(k) * v;
        Move(*movie, 5, Translate(-offset, 0));
        Move(*movie, 10, Translate(halfW + offset, 0));
        Move(*movie, 15, FlashFitMatrix(*movie, info, FlashTrunc(-offset), 0));
        Move(*movie, 20, FlashFitMatrix(*movie, info, FlashTrunc(offset), 0));
        movie->ShowFrame();
    }
    for (const uint16_t depth : {2, 5, 10, 15, 20}) Remove(*movie, depth);
}

void FlashSingleImageTrans::AddToMovie(uint16_t a, uint16_t b, FlashMovie* movie) {
    if (!movie || a != b) return;
    Place(*movie, 10, a);
    Move(*movie, 10, Fit(*movie, a));
    movie->ShowFrame();
}

void FlashClipFrame::AddToMovie(uint16_t, uint16_t, FlashMovie* movie) {
    if (!movie) return;
    auto clip = FlashPlace(1, AddBackgroundRect(movie, movie->GetWidth(), movie->GetHeight()));
    clip->clipDepth = 500;
    movie->AddObject(std::move(clip));
}
