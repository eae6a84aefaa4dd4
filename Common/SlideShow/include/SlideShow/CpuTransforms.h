// The CPU slide-show engine's transitions: our own transforms over 32-bit surfaces of one size,
// each a picture between input a (progress 0) and input b (progress 1), as docs/cpu-transitions.md
// defines them. Every output pixel is a's or b's, except Fade's blend and Pixelate's block means.
// Also the engine's transition list, whose positions are the indexes items store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

enum class CpuTransformKind {
    BarnDoors,
    Blinds,
    Fade,
    Inset,
    Iris,
    Pixelate,
    RadialWipe,
    Slide,
    Glitter,
    Spiral,
    Stretch,
    Wheel,
    ZigZag,
};

// The cell grid of Glitter, Spiral and ZigZag.
inline constexpr int kCpuTransformCellColumns = 16;
inline constexpr int kCpuTransformCellRows = 12;
inline constexpr int kPixelateLargestBlock = 50;
inline constexpr int kBlindsBands = 10;
inline constexpr uint32_t kGlitterDefaultSeed = 1;

class CCpuTransform {
public:
    explicit CCpuTransform(CpuTransformKind kind) : m_kind(kind) {}
    virtual ~CCpuTransform() = default;
    CCpuTransform(const CCpuTransform&) = delete;
    CCpuTransform& operator=(const CCpuTransform&) = delete;

    CpuTransformKind Kind() const { return m_kind; }
    // A property by name: Slide's "slideStyle" ("HIDE", the default, or "PUSH") and Glitter's
    // "seed" (decimal). False for a name the kind does not have or a value it does not take.
    virtual bool SetProperty(const std::wstring& name, const std::wstring& value);
    // The picture at `progress` (held to 0..1) into `out`. False, with `out` untouched, unless the
    // three are 32-bit surfaces of one size; `out` may not be a or b.
    virtual bool Execute(const CDIB& a, const CDIB& b, float progress, CDIB& out) const;

private:
    CpuTransformKind m_kind;
    bool m_push = false;
    uint32_t m_seed = kGlitterDefaultSeed;
};

std::unique_ptr<CCpuTransform> MakeCpuTransform(CpuTransformKind kind);

// A new 32-bit top-down surface, zeroed; empty when the size is impossible or too large.
CDIBPtr MakeSurface(int width, int height);
// The pixels of one surface onto another of the same geometry; false otherwise.
bool CopySurface(const CDIB& from, CDIB& to);

// One entry of the engine's transition list.
struct CpuTransitionEntry {
    UINT nameId = 0;
    std::wstring name;
    CpuTransformKind kind = CpuTransformKind::Fade;
    std::vector<std::pair<std::wstring, std::wstring>> properties;
};

// Barn Doors, Venetian Blinds, Fade, Inset, Iris, Pixelate, Radial Wipe, Slide, [Glitter], Push
// Slide, Spiral, Stretch, Wheel, ZigZag: names by string id from the default resource module.
std::vector<CpuTransitionEntry> BuildCpuTransitionList(bool withGlitter);
// The entry's transform with its properties set; null for an index outside the list.
std::unique_ptr<CCpuTransform> MakeTransitionTransform(const std::vector<CpuTransitionEntry>& list, int index);
