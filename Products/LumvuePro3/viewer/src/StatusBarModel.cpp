/*
 * Builds the texts, widths and borders of the viewer's status bar, along with the window title and
 * the load progress steps. BuildViewerStatus fills the texts first, measures them through a
 * function given by the caller, then shrinks the widths to fit the bar, and only then decides
 * which panes lose their border. The strings come from resources, with built-in ones as a
 * fallback.
 */
#include "Viewer/StatusBarModel.h"

#include <cmath>
#include <cstdlib>
#include <numeric>

#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"

namespace {
constexpr int kPanePadding = 10;
constexpr int kActivityPaneWidth = 20;
constexpr int kIconGap = 5;
constexpr int kShrinkSlack = 40;
constexpr size_t kPositionLimit = 30 - 1;     // pane 0 holds at most 30 characters with its end
constexpr size_t kErrorLimit = 80 - 1;        // the error text's buffer of 80
constexpr size_t kMeasureLimit = 60 - 1;      // string 962 read into 60
constexpr size_t kNameLimit = 8320 - 1;
constexpr int kDevelopNoPreview = -11;        // develop mode shows nothing for this status

std::wstring Cut(std::wstring text, size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

std::wstring Markers(const ViewerStatusFacts& f, const ViewerStatusStrings& s) {
    std::wstring text;
    // The modified mark takes precedence over the other one, and a develop session shows neither.
    // The extra marker is added in every case.
    if (!f.developSession) {
        if (f.assetModified)
            text += L'*';
        else if (f.pageFlag7)
            text += L'^';
    }
    if (f.extraMarker) text += s.extraStatus;
    return text;
}
}  // namespace

ViewerStatusStrings LoadViewerStatusStrings(const ResourceModule* module) {
    ViewerStatusStrings s;
    // The order here must match kViewerStatusStringIds, as both are walked with one index. A
    // string that loads empty leaves the field's initial value in place.
    std::wstring* fields[] = {&s.emptyList, &s.loadTime, &s.loadTimeMeasure, &s.loaderBusy, &s.extraStatus, &s.appTitle};
    for (size_t i = 0; i < std::size(fields); ++i)
        if (std::wstring text = LoadResourceString(module, kViewerStatusStringIds[i]); !text.empty())
            *fields[i] = std::move(text);
    return s;
}

// Fills only %d and %02d, so a format from resources is never handed to printf. "%d.%02d" with 3
// and 5 gives "3.05". Once the numbers run out, further conversions stay as written.
std::wstring FormatStatusNumbers(const std::wstring& format, std::initializer_list<int> numbers) {
    std::wstring out;
    auto next = numbers.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') {
            out += format[i];
            continue;
        }
        if (format.compare(i, 2, L"%%") == 0) {
            out += L'%';
            ++i;
            continue;
        }
        const bool padded = format.compare(i, 4, L"%02d") == 0;
        if ((padded || format.compare(i, 2, L"%d") == 0) && next != numbers.end()) {
            // The sign is put on after the padding, so -5 under %02d gives "-05".
            std::wstring digits = std::to_wstring(std::abs(*next));
            if (padded && digits.size() < 2) digits.insert(0, 2 - digits.size(), L'0');
            if (*next < 0) digits.insert(0, 1, L'-');
            out += digits;
            ++next;
            // The loop adds one more, which skips the four characters of %02d or the two of %d.
            i += padded ? 3 : 1;
            continue;
        }
        out += format[i];  // a conversion we do not fill is shown as written
    }
    return out;
}

std::wstring ViewerStatusName(const ViewerStatusFacts& f, const ViewerStatusStrings& s) {
    if (!f.hasItem) return {};
    const std::wstring& base = f.showFullPath || f.pHeld ? f.path : f.name;
    // The name is cut before the markers are added, so a long path cannot push them out.
    return Cut(base, kNameLimit) + Markers(f, s);
}

std::wstring ViewerTitle(const ViewerStatusFacts& f, const ViewerStatusStrings& s) {
    if (!f.hasItem) return s.appTitle;
    return (f.showFullPath ? f.path : f.name) + Markers(f, s) + L" - " + s.appTitle;
}

// Takes missing space from the caption pane first and then from the panes before it. If 130 is
// missing and the caption is 100 wide, the caption goes to 0 and the remaining 30 comes off the
// next pane to the left.
void ShrinkStatusWidths(std::array<int, kViewerStatusPanes>& w, int available, bool captionEmpty) {
    const int needed = std::accumulate(w.begin(), w.begin() + kPaneCaption + 1, 0) + kShrinkSlack;
    if (available >= needed) return;
    int overflow = needed - available;
    // An empty caption makes the shrinking start at the load time pane instead.
    for (int pane = captionEmpty ? kPaneLoadTime : kPaneCaption; pane >= 0 && overflow > 0; --pane) {
        w[size_t(pane)] -= overflow;
        if (w[size_t(pane)] >= 1) return;
        overflow = -w[size_t(pane)];
        w[size_t(pane)] = 0;
    }
}

ViewerStatusLayout BuildViewerStatus(const ViewerStatusFacts& f, const ViewerStatusStrings& s,
                                     const std::function<int(const std::wstring&)>& measure, int barWidth,
                                     int reserved, const ResourceModule* module) {
    ViewerStatusLayout out;
    auto& t = out.texts;
    // Zoom, only for a picture loaded without error in the image view itself.
    if (f.hasImage && f.loadStatus == 0 && !f.plugInViewShowsItem)
        t[kPaneZoom] = (f.zoomLocked ? L"*" : L"") + std::to_wstring(int(f.zoom * 100.0 + 0.5)) + L"%";
    if (f.hasItem) {
        // The second size is asked for only when the first is 0.
        int64_t size = f.sizeAt ? f.sizeAt(3) : 0;
        if (size == 0 && f.sizeAt) size = f.sizeAt(5);
        t[kPaneSize] = FormatByteSize(module, size);
    }
    t[kPaneDate] = f.dateText;
    // The index counts from 0 and the display from 1, so index 0 of 12 reads "1/12".
    t[kPanePosition] = f.count > 0 ? Cut(std::to_wstring(f.current + 1) + L"/" + std::to_wstring(f.count), kPositionLimit)
                                   : Cut(s.emptyList, kPositionLimit);
    t[kPaneName] = ViewerStatusName(f, s);
    if (f.hasImage) {
        if (f.loadStatus == 0)
            t[kPaneDescription] = f.description;
        else if (!(f.developMode && f.loadStatus == kDevelopNoPreview))
            t[kPaneDescription] = Cut(f.errorText, kErrorLimit);
    }
    for (int pane = 0; pane <= kPaneZoom; ++pane) out.widths[size_t(pane)] = measure(t[size_t(pane)]) + kPanePadding;
    if (f.iconWidth > 0) out.widths[kPaneName] += f.iconWidth + kIconGap;
    // The width comes from a fixed sample text, not the current load time, so changing times do
    // not shift the panes.
    out.widths[kPaneLoadTime] = measure(Cut(s.loadTimeMeasure, kMeasureLimit)) + kPanePadding;
    std::wstring loadTime;
    // The time is split into seconds and hundredths: 3456 ms gives 3 and 45.
    if (f.decodeTimeMs != 0)
        loadTime = FormatStatusNumbers(s.loadTime, {int(f.decodeTimeMs / 1000), int((f.decodeTimeMs % 1000) / 10)});
    else if (!f.displayable)
        out.progressOff = true;
    // Without a caption the pane holds the background activity's picture.
    out.widths[kPaneCaption] = f.caption.empty() ? kActivityPaneWidth : measure(f.caption) + kPanePadding;
    out.widths[kPaneImportActivity] = out.widths[kPaneActivity] = kActivityPaneWidth;
    ShrinkStatusWidths(out.widths, barWidth - reserved, f.caption.empty());
    // This must follow the shrinking, which is what brings a pane's width down to 0.
    for (int pane = 0; pane < kPaneStretch; ++pane) out.borderless[size_t(pane)] = out.widths[size_t(pane)] <= 0;
    out.widths[kPaneStretch] = reserved;
    t[kPaneLoadTime] = f.loaderBusy ? s.loaderBusy : loadTime;
    if (!f.caption.empty()) {
        t[kPaneCaption] = out.captionTip = f.caption;
    } else {
        out.activityInCaption = true;
        out.borderless[kPaneCaption] = true;
    }
    out.borderless[kPaneImportActivity] = out.borderless[kPaneActivity] = true;
    return out;
}

// A shown value of 0 means that the bar is not up yet, so the step also enables it and measures
// from 0. The position is set only after an advance of more than 1000, within 1000 of the end, or
// at 0, which spares the bar many tiny updates.
LoadProgressStep NextLoadProgress(int rowsDecoded, int height, int shown) {
    LoadProgressStep step;
    // Without the height the share of rows is unknown: no bar rather than a division by zero.
    if (height <= 0) return step;
    // The product is formed in 64 bits so that a tall picture cannot overflow it, and a negative
    // row count is treated as 0.
    const int progress = int(int64_t(std::max(rowsDecoded, 0)) * kLoadProgressRange / height);
    if (shown == 0) step.enable = true;
    const int from = step.enable ? 0 : shown;
    if (progress - from > 1000 || progress >= kLoadProgressRange - 1000 || progress == 0) step.position = progress;
    return step;
}
