#include "Effects/EdgeEffects.h"

#include "Effects/PointEffects.h"
#include "ImageLib/BasicFilters.h"
#include "ImageLib/BitDepth.h"

#include "KernelRecord.h"

#include <algorithm>
#include <cstdlib>

bool COutline::Pass(const RawImage& out, const RawImage& in, const COutlineParams& p) {
    const int radius = HeldBlurRadius(p.value1), threshold = std::clamp(p.value2, 0, 255);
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

bool CColoredEdges::Pass(const RawImage& out, const RawImage& in, const CColoredEdgesParams& p) {
    CDIBPtr edges = ConvolveWithKernel(m_currentSource, p.value3, p);
    if (!edges.IsNull() && p.value5)
        edges = ConvolveWithKernel(edges, p.value4, p);
    if (edges.IsNull() || edges->GetBitCount() != 24 || edges->GetWidth() != in.width ||
        edges->GetHeight() != in.height)
        return false;
    const double strength = std::clamp(p.value1, 1, 100) / 3.0;
    const int colour[3] = {GetBValue(p.value2), GetGValue(p.value2), GetRValue(p.value2)};
    for (int y = 0; y < in.height; ++y) {
        const uint8_t* s = in.Row(y);
        const uint8_t* e = edges->GetScanLine(y);
        uint8_t* o = out.Row(y);
        for (int x = 0; x < 3 * in.width; x += 3) {
            const double pull = std::min(1.0, strength * ((e[x] + e[x + 1] + e[x + 2]) / 3.0 / 256.0));
            for (int c = 0; c < 3; ++c)
                o[x + c] = uint8_t(std::min(255, s[x + c] + int(pull * (colour[c] - s[x + c]))));
        }
        if (!ReportRow(p, y, in.height))
            return false;
    }
    return true;
}

CDIBPtr CContours::Build(const CDIBPtr& source, const CContoursParams& p) {
    RawImage in;
    if (!in.Set(&source->GetBitmapInfo()->bmiHeader, source->GetBits()))
        return {};
    const CDIBPtr blurred = GetGaussianBlur(HeldBlurRadius(p.value1), p.progressFunc, p.progressData);
    if (blurred.IsNull())
        return {};
    const CDIBPtr flat = PosterizedCopy(blurred, p.value2, p.progressFunc, p.progressData);
    if (flat.IsNull())
        return {};
    if (p.value3) {
        CEdgeDetect edges;
        CEdgeDetectParams plain;
        plain.progressFunc = p.progressFunc;
        plain.progressData = p.progressData;
        return edges.Run(flat, plain);
    }
    CColoredEdges lines;
    CColoredEdgesParams drawn;
    drawn.value1 = p.value4;
    drawn.value2 = COLORREF(p.value5);
    GetConvolutionPreset(&drawn.value3, 3);
    drawn.value4 = drawn.value3;
    drawn.value5 = 0;
    drawn.progressFunc = p.progressFunc;
    drawn.progressData = p.progressData;
    return lines.Run(flat, drawn);
}
