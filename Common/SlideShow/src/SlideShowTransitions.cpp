/*
 * Lists the transitions a slide show can offer, with their display names, and locates the folder
 * that holds their files. The names come from the resources, with English as the fallback. A
 * folder set by the program takes precedence over the one worked out from the program folder.
 */
#include "SlideShow/SlideShowTransitions.h"

#include <mutex>

#include "Foundation/ResourceModule.h"

namespace fs = std::filesystem;

namespace {

std::mutex g_folderLock;
fs::path g_folder;

struct Named {
    SlideTransitionType type;
    UINT id;
    const wchar_t* english;
};
constexpr Named kNames[] = {
    {SlideTransitionType::Fade, 32032, L"Fade"},
    {SlideTransitionType::VenetianBlinds, 32031, L"Venetian Blinds"},
    {SlideTransitionType::Pixelate, 32033, L"Pixelate"},
    {SlideTransitionType::Slide, 32034, L"Slide"},
    {SlideTransitionType::Stretch, 32035, L"Stretch"},
    {SlideTransitionType::FlipUpDown, 32038, L"Flip up-down"},
    {SlideTransitionType::FlipSideToSide, 32039, L"Flip side-to-side"},
    {SlideTransitionType::Spin, 32037, L"Spin"},
    {SlideTransitionType::Cube, 32040, L"Cube"},
};

// A type without an entry is named like the first one, so Fade has to stay at the top of the
// table.
const Named& NameOf(SlideTransitionType type) {
    for (const Named& n : kNames)
        if (n.type == type) return n;
    return kNames[0];
}

}  // namespace

UINT SlideTransitionNameId(SlideTransitionType type) { return NameOf(type).id; }

fs::path SlideShowSuiteFolder(const fs::path& programFolder) {
    {
        std::lock_guard hold(g_folderLock);
        if (!g_folder.empty()) return g_folder;
    }
    std::error_code error;
    // Checked on every call and not stored in g_folder, so a folder set later still takes effect.
    const fs::path beside = programFolder / "SlideShow";
    return fs::is_directory(beside, error) ? beside : programFolder / ".." / ".." / "share" / "lumvue" / "SlideShow";
}

void SetSlideShowSuiteFolder(const fs::path& folder) {
    std::lock_guard hold(g_folderLock);
    g_folder = folder;
}

std::vector<SlideTransitionEntry> BuildTransitionList(const fs::path& suiteFolder) {
    using T = SlideTransitionType;
    // In the order of the English names; Venetian Blinds comes last and is offered only if its
    // mask file exists.
    std::vector<T> types{T::Cube, T::Fade, T::FlipSideToSide, T::FlipUpDown, T::Pixelate, T::Slide, T::Spin, T::Stretch};
    std::error_code error;
    if (fs::is_regular_file(suiteFolder / kVenetianBlindsMaskFile, error)) types.push_back(T::VenetianBlinds);
    std::vector<SlideTransitionEntry> list;
    for (T type : types) {
        const Named& n = NameOf(type);
        list.push_back({LoadResourceStringOr(nullptr, n.id, n.english), type});
    }
    return list;
}
