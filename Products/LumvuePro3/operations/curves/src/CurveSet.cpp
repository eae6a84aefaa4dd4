/*
 * Holds the four curves as node lists in control pixels and turns them into lookup tables and
 * settings text. A list handed in goes through SetNodes, which leaves it with 2 to 256 nodes.
 * Rendering runs from RenderCurves through SampleCurveTables to RenderCurveTables, and the caller
 * keeps the sampled tables between renders. Node coordinates have meaning only together with the
 * stored control size, so Rescale changes both and Identity is derived from that size.
 */
#include "CurvesOperation/CurveSet.h"

#include <algorithm>
#include <cmath>

#include "Controls/tone/CurveState.h"
#include "CurvesOperation/CurvesRender.h"
#include "Develop/CommandListDocument.h"

namespace {

constexpr const wchar_t* kCommand = L"Curves";

// The text's names of the curves, in the order the text lists their nodes.
struct CurveName {
    int channel;
    const wchar_t* count;
    const wchar_t* prefix;
};
// Row order fixes the order of counts and nodes in the text; `channel` ties each row to its enum
// code.
constexpr CurveName kCurveNames[] = {{kCurveBlue, L"NumBlueNodes", L"BlueNodes"},
                                     {kCurveRed, L"NumRedNodes", L"RedNodes"},
                                     {kCurveGreen, L"NumGreenNodes", L"GreenNodes"},
                                     {kCurveComposite, L"NumRGBNodes", L"RGBNodes"}};

// The first blue node is stored under "BlueNodesX0" and "BlueNodesY0".
std::wstring NodeKey(const wchar_t* prefix, wchar_t axis, int index) {
    return std::wstring(prefix) + axis + std::to_wstring(index);
}

// `from` must not be 0. A node at x 95 taken from width 191 to 100 gives 49.74 + 0.5, truncated to
// 50.
int ScaleHalfUp(int value, int to, int from) {
    // Held inside int before the cast: a text may name any size.
    const double scaled = std::trunc(double(value) * to / from + 0.5);
    return int(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

}  // namespace

CurveSet::CurveSet() { Reset(); }

// Truncation keeps the head of the list, and an unknown channel code lands in the composite curve
// through Index. Order and range of the coordinates are not checked here; ReadCurvesSettings does
// that for a text.
void CurveSet::SetNodes(int channel, std::vector<CurveNode> nodes) {
    if (nodes.size() < 2) nodes = Identity();
    if (nodes.size() > size_t(kMaxNodes)) nodes.resize(size_t(kMaxNodes));
    m_nodes[Index(channel)] = std::move(nodes);
}

void CurveSet::Rescale(int newWidth, int newHeight) {
    const bool xs = m_width != newWidth && m_width != 0 && newWidth != 0;
    const bool ys = m_height != newHeight && m_height != 0 && newHeight != 0;
    for (auto& curve : m_nodes)
        for (CurveNode& node : curve) {
            if (xs) node[0] = ScaleHalfUp(node[0], newWidth, m_width);
            if (ys) node[1] = ScaleHalfUp(node[1], newHeight, m_height);
        }
    // Stored only after the loop, because each node is divided by the old size.
    if (xs) m_width = newWidth;
    if (ys) m_height = newHeight;
}

std::vector<CurveNode> CurveSet::Identity() const {
    const int width = m_width ? m_width : kControlWidth, height = m_height ? m_height : kControlHeight;
    return {{0, height}, {width, 0}};
}

// Compares node lists, not shapes: a third node lying on the diagonal already counts as an effect.
bool CurveSet::HasEffect() const {
    for (int c = 0; c < kChannels; ++c)
        if (!IsIdentity(c)) return true;
    return false;
}

// Uses the current control size, which stays as it is, like the page's other settings.
void CurveSet::Reset() {
    for (auto& curve : m_nodes) curve = Identity();
}

std::vector<int> CurveSet::Sample(int channel, int count) const {
    // Identity also supplies a usable control size: width from its second node, height from its
    // first, with the standard size standing in for a 0.
    const std::vector<CurveNode> identity = Identity();
    CCurveState state(identity[1][0], identity[0][1]);
    state.SetPoints(Nodes(channel));
    return state.Sample(count);
}

int CurveTableSize(int pixelFormat) { return pixelFormat == PF_RGB48 ? 65536 : 256; }

CurveTables SampleCurveTables(const CurveSet& curves, int size) {
    CurveTables out;
    out.size = size;
    for (int c = 0; c < CurveSet::kChannels; ++c) {
        const std::vector<int> values = curves.Sample(c, size);
        out.tables[size_t(c)].assign(values.begin(), values.end());
    }
    return out;
}

CDIBPtr RenderCurves(const CDIBPtr& source, const CurveSet& curves, CurveTables& tables, PixelProgressFunc progress,
                     void* context, int overlay) {
    if (source.IsNull() || !kCurvesRow.formats.Takes(source->GetPixelFormat())) return CDIBPtr();
    const int size = CurveTableSize(source->GetPixelFormat());
    // Only the size is compared. After the curves change, the caller must pass tables of another
    // size, such as a fresh CurveTables with size 0, or the old samples are rendered again.
    if (tables.size != size) tables = SampleCurveTables(curves, size);
    const CurveTablePointers pointers{tables.tables[kCurveComposite].data(), tables.tables[kCurveRed].data(),
                                      tables.tables[kCurveGreen].data(), tables.tables[kCurveBlue].data()};
    const RECT whole{0, 0, source->GetWidth(), source->GetHeight()};
    return RenderCurveTables(pointers, source, whole, {}, {progress, context}, overlay);
}

std::wstring WriteCurvesSettings(const CurveSet& curves) {
    CEITCCXMLParser doc;
    doc.CreateCommand(kCommand);
    doc.SetAppendOnly(true);
    for (const CurveName& name : kCurveNames) doc.SetInt(name.count, curves.Count(name.channel));
    doc.SetInt(L"CurrentChannel", curves.channel);
    doc.SetInt(L"CurrentSelection", curves.selection);
    doc.SetInt(L"ShowHistogram", curves.showHistogram);
    doc.SetInt(L"CurveControlWidth", curves.ControlWidth());
    doc.SetInt(L"CurveControlHeight", curves.ControlHeight());
    for (const CurveName& name : kCurveNames) {
        const std::vector<CurveNode>& nodes = curves.Nodes(name.channel);
        for (size_t i = 0; i < nodes.size(); ++i) {
            doc.SetInt(NodeKey(name.prefix, L'X', int(i)).c_str(), nodes[i][0]);
            doc.SetInt(NodeKey(name.prefix, L'Y', int(i)).c_str(), nodes[i][1]);
        }
    }
    doc.SetInt(L"Warning", curves.warning);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

bool ReadCurvesSettings(const std::wstring& text, int controlWidth, int controlHeight, CurveSet& curves) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand()) return false;
    auto read = [&doc](const wchar_t* id) {
        int value = 0;  // a missing value reads as 0
        doc.GetInt(id, value);
        return value;
    };
    // Reading fills a copy, so an early return leaves `curves` as it was.
    CurveSet next = curves;
    int counts[CurveSet::kChannels]{};
    for (const CurveName& name : kCurveNames) {
        // A missing count reads as 0 and fails here; the upper bound also limits the allocation
        // further down.
        counts[name.channel] = read(name.count);
        if (counts[name.channel] < 2 || counts[name.channel] > CurveSet::kMaxNodes) return false;
    }
    const int channel = read(L"CurrentChannel"), selection = read(L"CurrentSelection");
    next.channel = channel >= 0 && channel < CurveSet::kChannels ? channel : kCurveComposite;
    next.selection = selection >= 0 && selection < CurveSet::kChannels ? selection : 0;
    next.showHistogram = read(L"ShowHistogram") == 1 ? 1 : 0;
    // Negative sizes become 0, for which Rescale leaves that axis alone.
    next.SetControlSize(std::max(read(L"CurveControlWidth"), 0), std::max(read(L"CurveControlHeight"), 0));
    for (const CurveName& name : kCurveNames) {
        std::vector<CurveNode> nodes(static_cast<size_t>(counts[name.channel]));
        for (size_t i = 0; i < nodes.size(); ++i)
            if (!doc.GetInt(NodeKey(name.prefix, L'X', int(i)).c_str(), nodes[i][0]) ||
                !doc.GetInt(NodeKey(name.prefix, L'Y', int(i)).c_str(), nodes[i][1]))
                return false;
        next.SetNodes(name.channel, std::move(nodes));
    }
    next.Rescale(controlWidth, controlHeight);
    // Nodes far outside the control or out of order would make the spline meaningless.
    const int width = controlWidth > 0 ? controlWidth : CurveSet::kControlWidth;
    const int height = controlHeight > 0 ? controlHeight : CurveSet::kControlHeight;
    for (int c = 0; c < CurveSet::kChannels; ++c) {
        std::vector<CurveNode> nodes = next.Nodes(c);
        // Has to follow Rescale, since the bounds are in the new control's pixels. Clamping can
        // give several nodes the same x, and the stable sort keeps those in text order. On width
        // 191, x values 200 and 60 end as 60 and 191.
        for (CurveNode& node : nodes) node = {std::clamp(node[0], 0, width), std::clamp(node[1], 0, height)};
        std::stable_sort(nodes.begin(), nodes.end(), [](const CurveNode& a, const CurveNode& b) { return a[0] < b[0]; });
        next.SetNodes(c, std::move(nodes));
    }
    next.warning = read(L"Warning") ? 1 : 0;
    curves = std::move(next);
    return true;
}

std::wstring DefaultCurvesPreset() {
    CurveSet preset;
    // With size 0 Rescale skips both axes: x = 30 stays 30 on a control 382 wide, where a stored
    // width of 191 would make it 60.
    preset.SetControlSize(0, 0);
    for (int c = 0; c < CurveSet::kChannels; ++c) preset.SetNodes(c, {{30, 10}, {60, 80}});
    preset.channel = kCurveComposite;
    preset.selection = 0;
    preset.showHistogram = 1;
    preset.warning = 0;
    return WriteCurvesSettings(preset);
}
