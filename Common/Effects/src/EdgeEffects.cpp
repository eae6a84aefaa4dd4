#include "Effects/EdgeEffects.h"

#include "ImageLib/BitDepth.h"

#include <algorithm>
#include <cstdlib>

bool COutline::Pass(const RawImage& out, const RawImage& in, const COutlineParams& p) {
    const int radius = HeldBlurRadius(p.value1, in), threshold = std::clamp(p.value2, 0, 255);
    // The grey copy is remade for another source; the base dropped the blur of the old one then.
    if (m_grey.IsNull() || !HasGaussianBlur(radius, m_grey) || m_keepState == 0)
        m_grey = ConvertDIBFormat(m_currentSource, PF_GRAY8);
    CDIBPtr blurred = m_grey.IsNull() ? CDIBPtr{} : GetGaussianBlur(radius, p.progressFunc, p.progressData, m_grey);
    if (!m_keepState)
        m_grey.Release();
    if (blurred.IsNull() || blurred->GetWidth() != in.width || blurred->GetHeight() != in.height)
        return false;
    const uint8_t edge[3] = {GetBValue(p.value4), GetGValue(p.value4), GetRValue(p.value4)};
    const uint8_t other[3] = {GetBValue(p.value6), GetGValue(p.value6), GetRValue(p.value6)};
    for (int y = 0; y < in.height; ++y) {
        const uint8_t* s = in.Row(y);
        const uint8_t* g = blurred->GetScanLine(y);
        uint8_t* o = out.Row(y);
        for (int x = 0; x < in.width; ++x, s += 3, o += 3) {
            const bool isEdge = std::abs(int(g[x]) - (s[0] + s[1] + s[2]) / 3) > threshold;
            const uint8_t* colour = isEdge ? (p.value3 ? s : edge) : (p.value5 ? s : other);
            o[0] = colour[0], o[1] = colour[1], o[2] = colour[2];
        }
        if (!ReportRow(p, y, in.height))
            return false;
    }
    return true;
}
