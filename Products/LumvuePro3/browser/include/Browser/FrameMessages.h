// What the browser frame decides for the messages of its bars, the colour-management request of
// the print dialog, the rating popup and the news client; no window involved.
#pragma once

#include <functional>
#include <string>

// The colour-management record the print dialog hands the frame, fields in the dialog's order.
struct ColorMgtRecord {
    int enabled = 0;
    int proof = 0;
    std::wstring inputProfile;
    std::wstring monitorProfile;
    std::wstring proofProfile;
    std::wstring printerProfile;
    int intent = 0;
    int useEmbedded = 0;
};

// The colour-management settings as the frame's colour manager holds them.
struct ColorMgtSettings {
    bool enabled = false, enabledPreview = false, proof = false, useEmbedded = false;
    std::wstring inputProfile, monitorProfile, proofProfile, printerProfile;
    int basicIntent = 0, proofIntent = 0;
    bool operator==(const ColorMgtSettings&) const = default;
};
// Fills the record from the settings: the proof intent when proofing, else the basic intent.
void FillColorMgtRecord(const ColorMgtSettings& settings, ColorMgtRecord& record);
// Whether the thumbnails are redrawn after the dialog: only while the list shows thumbnails; when
// the colour-managed preview was switched on or off, or stayed on and its basic intent, input
// profile or monitor profile (compared without regard to case) changed.
bool ColorMgtNeedsRefresh(const ColorMgtSettings& before, const ColorMgtSettings& after, bool listShowsThumbnails);

// The rating command of the popup's value (0 to 5; others are clamped).
inline constexpr int kFirstRatingCommand = 2114;
int RatingCommandOf(int value);

// Whether the bar context menu keeps its last two items (the main tool bar's own): the tool bar is
// visible and the point lies inside it.
inline bool BarMenuKeepsToolBarItems(bool toolBarVisible, bool pointInToolBar) { return toolBarVisible && pointInToolBar; }

// Whether a page address the news server gave may be shown: http and https only.
bool IsAllowedNewsAddress(const std::wstring& address);

// The help context of the customisation dialog's page.
inline int CustomizeHelpContext(int page) { return page == 2 ? 18500 : 29; }
