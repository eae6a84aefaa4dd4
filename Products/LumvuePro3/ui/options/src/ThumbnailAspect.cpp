/*
 * Turns a thumbnail aspect into a short width:height label by narrowing a lower and an upper
 * fraction around its fractional part.
 */
#include "OptionsDialog/ThumbnailAspect.h"

#include <cwchar>

void ApproximateAspectFraction(float x, int* p, int* q) {
    const int n = int(x);
    const float fr = float(x - float(n));
    // Lower bound d/e, upper bound f/g; the answer is the upper bound unless the lower one is
    // already within the tolerance.
    long d = 0, e = 1, f = 1, g = 1;
    for (int i = 0; i < 100; ++i) {
        // Both tests come before the divisions below, so neither divisor can be zero there.
        if (f - g * fr < 0.005f * g) break;
        if (e * fr - d < 0.005f * e) {
            f = d;
            g = e;
            break;
        }
        if (i % 2 == 0) {
            // For 0.75 k is 3: the bounds 0/1 and 1/1 become 3/4 and 4/5, and the next pass
            // accepts 3/4.
            const long k = long((e * fr - d) / (f - g * fr));
            const long nf = d + (k + 1) * f, ng = e + (k + 1) * g;
            if (nf > 65536 || ng > 65536) break;
            d += k * f;
            e += k * g;
            f = nf;
            g = ng;
        } else {
            const long k = long((f - g * fr) / (e * fr - d));
            const long nd = f + (k + 1) * d, ne = g + (k + 1) * e;
            if (nd > 32768 || ne > 65536) break;
            f += k * d;
            g += k * e;
            d = nd;
            e = ne;
        }
    }
    *p = int(f + n * g);
    *q = int(g);
}

std::wstring AspectRatioLabel(float aspect) {
    int p = 0, q = 1;
    const bool portrait = aspect > 1.0f;
    // Portrait is mirrored around 1: 1.25 searches 0.75, gets 3/4 and prints 3:4, where landscape
    // 0.75 prints 4:3.
    ApproximateAspectFraction(portrait ? 2.0f - aspect : aspect, &p, &q);
    wchar_t text[32];
    std::swprintf(text, 32, L"%d:%d", portrait ? p : q, portrait ? q : p);
    return text;
}
