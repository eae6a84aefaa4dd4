/*
 * Answers small questions for the frame from the arguments alone: how colour settings fill a
 * record, whether a change of them calls for a refresh, which command stands for a rating and
 * whether an address may be opened. No state is kept between calls, so the order of calls does not
 * matter.
 */
#include "Browser/FrameMessages.h"

#include <algorithm>
#include <cwctype>

namespace {
bool SameNoCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(wint_t(x)) == std::towlower(wint_t(y));
           });
}
bool ManagedPreview(const ColorMgtSettings& s) { return s.enabled && s.enabledPreview && s.useEmbedded; }
}  // namespace

void FillColorMgtRecord(const ColorMgtSettings& s, ColorMgtRecord& record) {
    record.enabled = s.enabled;
    record.inputProfile = s.inputProfile;
    record.monitorProfile = s.monitorProfile;
    record.proofProfile = s.proofProfile;
    record.printerProfile = s.printerProfile;
    record.proof = s.proof;
    // The record has one field for both intents; the proof intent counts only while proofing is
    // on.
    record.intent = s.proof ? s.proofIntent : s.basicIntent;
    record.useEmbedded = s.useEmbedded;
}

bool ColorMgtNeedsRefresh(const ColorMgtSettings& before, const ColorMgtSettings& after, bool listShowsThumbnails) {
    if (!listShowsThumbnails) return false;
    const bool was = ManagedPreview(before), is = ManagedPreview(after);
    // Turning managed preview on or off is a visible change by itself. When it is off on both
    // sides, differing profiles or intents have no effect; proof settings are not compared at all.
    if (was != is) return true;
    if (!is) return false;
    return before.basicIntent != after.basicIntent || !SameNoCase(before.inputProfile, after.inputProfile) ||
           !SameNoCase(before.monitorProfile, after.monitorProfile);
}

// Values outside the range go to the nearest end: -1 gives kFirstRatingCommand, 7 gives
// kFirstRatingCommand + 5.
int RatingCommandOf(int value) { return kFirstRatingCommand + std::clamp(value, 0, 5); }

bool IsAllowedNewsAddress(const std::wstring& address) {
    std::wstring scheme = address.substr(0, std::min<size_t>(address.find(L':'), 8));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](wchar_t c) { return wchar_t(std::towlower(wint_t(c))); });
    if (scheme != L"http" && scheme != L"https") return false;
    // A host must follow: "http:" alone or "http:/x" is no page address.
    const size_t rest = scheme.size() + 1;
    return address.compare(rest, 2, L"//") == 0 && address.size() > rest + 2;
}
