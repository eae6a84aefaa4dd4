/*
 * Turns the report of the options dialog into an ordered list of steps for the caller to carry
 * out; nothing is executed here. The steps for the changes come first, and a frame refresh is
 * added at the end only if one is needed and no earlier step already lists the folders again.
 */
#include "Browser/OptionsHandOver.h"

#include <algorithm>

namespace {

using S = OptionsStep;

bool Has(uint32_t flags, uint32_t bits) { return (flags & bits) != 0; }

}  // namespace

bool IsPictureStyle(int flStyle) { return flStyle == 0 || flStyle == 4 || flStyle == 5; }

std::vector<OptionsStep> OptionsDialogSteps(const OptionsDialogReport& report, bool listingStopped, bool pictureStyle) {
    const uint32_t f = report.flags;
    std::vector<S> steps;
    // A dialog that was not confirmed can still have changed the columns or asked for new
    // thumbnails, so the other branch handles those two and saves nothing.
    if (report.ok) {
        steps = {S::kRecalcLayout};
        if (Has(f, kOptionsChangedTray)) steps.push_back(S::kRefreshTray);
        if (Has(f, kOptionsChangedViewSettings)) steps.push_back(S::kViewSettingsRefresh);
        // Remembered because the view branch below needs the new size in the cache as well; the
        // test there keeps that step from appearing twice.
        const bool sizeChanged = Has(f, kOptionsChangedThumbnailSize);
        if (sizeChanged) {
            steps.push_back(S::kThumbnailSizeToCache);
            if (pictureStyle) steps.push_back(S::kRefetchThumbnails);
        }
        if (Has(f, kOptionsChangedView | kOptionsChangedThumbnailSettings)) {
            steps.push_back(S::kRefreshCommand);
            if (!sizeChanged) steps.push_back(S::kThumbnailSizeToCache);
        } else if (Has(f, kOptionsChangedViewSettings)) {
            steps.push_back(S::kResetDrawing);
        }
        if (report.columnsChanged) steps.insert(steps.end(), {S::kRebuildColumns, S::kNotifyColumns});
        // Both reasons lead to one new listing, even when they come together.
        if (report.rebuildThumbnails || Has(f, kOptionsChangedListing)) steps.push_back(S::kNewListing);
        if (Has(f, kOptionsChangedTray)) steps.push_back(S::kRedoColours);
        steps.insert(steps.end(), {S::kRecalcLayout, S::kSaveAll});
    } else {
        if (report.columnsChanged) steps.insert(steps.end(), {S::kRebuildColumns, S::kNotifyColumns, S::kRefreshView});
        if (report.rebuildThumbnails) steps.push_back(S::kNewListing);
    }
    // With only the thumbnail size changed, no picture style and the listing stopped, the steps
    // are kRecalcLayout, kThumbnailSizeToCache, kRecalcLayout, kSaveAll and then kFrameRefresh. In
    // a picture style kRefetchThumbnails is among them and the last step falls away.
    if (!listingStopped && !Has(f, kOptionsRefreshingFlags)) return steps;
    // A refresh that already ran lists the folders again; the frame's own would list them twice.
    const bool refreshed = std::any_of(steps.begin(), steps.end(), [](S s) {
        return s == S::kRefreshCommand || s == S::kRefreshView || s == S::kRefetchThumbnails || s == S::kNewListing;
    });
    if (!refreshed) steps.push_back(S::kFrameRefresh);
    return steps;
}
