#include "Data/PictureSizeClass.h"

bool GetPictureSizeClass(int32_t width, int32_t height, PictureSizeClass& out) {
    const int64_t pixels = int64_t(width) * int64_t(height);
    if (pixels < 0) return false;
    if (pixels == 0) {
        out = {0, 0};
        return true;
    }
    struct Limit {
        int64_t upTo;
        int32_t textID;
    };
    static constexpr Limit kLimits[] = {{500000, 17243},  {1000000, 17244}, {2000000, 17218},
                                        {4000000, 17219}, {7000000, 17220}, {12000000, 17245}};
    int32_t key = 0;
    for (const Limit& limit : kLimits) {
        if (pixels <= limit.upTo) {
            out = {limit.textID, key};
            return true;
        }
        ++key;
    }
    out = {17221, key};
    return true;
}
