// The curves page without its window: the four tone curves (composite, red, green, blue) as node
// lists in the curve control's client pixels, the control size they were drawn for, the page's
// other settings, and the "Curves" settings text. The editor's CCurvesDlg shows it in a curve control;
// the render is the curves operation's (CurvesOperation/CurvesRender.h).
//
// Settings texts come from the preset store and from other pages, so they are outside input: a
// text whose counts or node entries do not hold together is refused whole and the curves stay as
// they were; nodes read are ordered by x and kept inside the control's client area.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"

// A node (x, y) in control pixels: x grows with the input level, y downwards (0 the highest output).
using CurveNode = std::array<int, 2>;

// Channel codes, also the page's index of each curve.
enum CurveChannel : int { kCurveRed = 0, kCurveBlue = 1, kCurveGreen = 2, kCurveComposite = 3 };

class CurveSet {
public:
    static constexpr int kMaxNodes = 256;
    // The curve control's client size: the identity runs from its bottom-left to its top-right.
    static constexpr int kControlWidth = 191, kControlHeight = 197;
    static constexpr int kChannels = 4;

    // Every curve the identity of a control of the standard size.
    CurveSet();

    const std::vector<CurveNode>& Nodes(int channel) const { return m_nodes[Index(channel)]; }
    int Count(int channel) const { return int(Nodes(channel).size()); }
    // The first kMaxNodes nodes; fewer than two make the curve the identity (as the control does).
    void SetNodes(int channel, std::vector<CurveNode> nodes);

    // The control size the nodes are in (0: unknown).
    int ControlWidth() const { return m_width; }
    int ControlHeight() const { return m_height; }
    void SetControlSize(int width, int height) { m_width = width, m_height = height; }
    // Brings the nodes to another control size, each axis on its own and only when neither its
    // stored size nor the new one is 0: v becomes trunc(v × new ÷ stored + 0.5), and the stored
    // size becomes the new one.
    void Rescale(int newWidth, int newHeight);

    // The two nodes (0, height) and (width, 0) of the control size (the standard size when unknown).
    std::vector<CurveNode> Identity() const;
    bool IsIdentity(int channel) const { return Nodes(channel) == Identity(); }
    // Whether any curve differs from the identity.
    bool HasEffect() const;
    void Reset();

    // `count` entries of one curve through the curve control's spline, 0 at the bottom of the
    // control to `count` at its top.
    std::vector<int> Sample(int channel, int count) const;

    // The page's other settings the text carries.
    int channel = kCurveComposite;
    int selection = 0;  // combo entry: 0 composite, 1 red, 2 green, 3 blue
    int showHistogram = 1;
    int warning = 0;

private:
    static int Index(int channel) { return channel >= 0 && channel < kChannels ? channel : kCurveComposite; }

    std::array<std::vector<CurveNode>, kChannels> m_nodes;
    int m_width = kControlWidth, m_height = kControlHeight;
};

// The lookup-table size for a source of that pixel format: 65,536 for 48-bit RGB, else 256.
int CurveTableSize(int pixelFormat);

// The four curves sampled for a render, indexed by channel code; every table has `size` entries.
struct CurveTables {
    int size = 0;
    std::array<std::vector<int32_t>, CurveSet::kChannels> tables;
};
CurveTables SampleCurveTables(const CurveSet& curves, int size);
// The curves applied to a 24-bit or 48-bit source (composite offset added to each channel, clamped;
// with `overlay` the pixels pushed to the top red, those pushed to 0 green). Tables of another size
// than the source's depth needs are sampled again first, so that a 48-bit source is never looked up
// in 256 entries. Empty on failure or cancellation.
CDIBPtr RenderCurves(const CDIBPtr& source, const CurveSet& curves, CurveTables& tables, PixelProgressFunc progress,
                     void* context, int overlay);

// The "Curves" command in its parameter order: counts (blue, red, green, composite), channel,
// selection, histogram switch, control size, the nodes of blue, red, green and composite, warning.
std::wstring WriteCurvesSettings(const CurveSet& curves);
// Reads a "Curves" text into `curves` and brings it to the control size `controlWidth` ×
// `controlHeight`. False, `curves` untouched, for a text that is not a "Curves" command, a count
// outside 2..256 or a node entry missing.
bool ReadCurvesSettings(const std::wstring& text, int controlWidth, int controlHeight, CurveSet& curves);
// The built-in preset: every curve (30, 10), (60, 80), no control size (used as it stands).
std::wstring DefaultCurvesPreset();
