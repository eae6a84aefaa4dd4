// The edit canvas's 35 zoom levels, 1/17, 1/16 ... 1/2, 2/3, 1/1, 3/2, 2/1 ... 17/1, with index 17
// at 100 %, and the steps between them that the canvas's owners take.
#pragma once

struct ZoomLevel {
    int num = 1;
    int den = 1;
    double Factor() const { return double(num) / double(den); }
    friend bool operator==(const ZoomLevel&, const ZoomLevel&) = default;
};

inline constexpr int kZoomLevelCount = 35;
inline constexpr int kActualSizeZoomLevel = 17;

// Level `index` (clamped to 0 ... 34).
ZoomLevel GetZoomLevel(int index);
// The index of exactly num / den (as given, not reduced), or -1.
int FindZoomLevel(int num, int den);
// The highest level whose factor is not above `factor` (0 for anything below 1/17).
int ZoomLevelNotAbove(double factor);
// One level closer (in) or farther (out) from a zoom that need not be a level: the next level above
// or below its factor; the ends stay.
int ZoomLevelIn(int num, int den);
int ZoomLevelOut(int num, int den);
// The highest level at which the whole image fits the client, not above 1/1 unless `enlarge`.
// Without an image or client: 1/1.
int FitZoomLevel(int imageWidth, int imageHeight, int clientWidth, int clientHeight, bool enlarge = false);
