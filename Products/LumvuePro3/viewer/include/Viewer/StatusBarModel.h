// What the viewer's eleven-pane status bar and its title say about the current item, the pane
// widths with their shrinking on a narrow window, and the steps of the load-progress pane; no
// window involved. Widths come from a measurer of the bar's font.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class ResourceModule;

// The language texts (their ids in the comments).
struct ViewerStatusStrings {
    std::wstring emptyList = L"No pictures";    // 957
    std::wstring loadTime = L"%d.%02d s";       // 956: whole seconds, hundredths
    std::wstring loadTimeMeasure = L"000.00 s"; // 962: pane 6 is this wide whatever it shows
    std::wstring loaderBusy = L"Loading...";    // 21210
    std::wstring extraStatus = L" (offline)";   // 1580
    std::wstring appTitle = L"Lumvue Pro";      // 1034
};
inline constexpr unsigned kViewerStatusStringIds[] = {957, 956, 962, 21210, 1580, 1034};
// The texts of `module` (null: the program's), the built-in ones where it has none.
ViewerStatusStrings LoadViewerStatusStrings(const ResourceModule* module);

// The facts the bar and the title are made of.
struct ViewerStatusFacts {
    int count = 0;
    int current = -1;
    bool hasItem = false;
    std::wstring name;  // the item's name
    std::wstring path;  // its full path
    bool showFullPath = false;  // "ViewerShowFullPath"
    bool pHeld = false;         // the P key is held
    bool developSession = false;
    bool assetModified = false;  // the asset store's per-item state: "*"
    bool pageFlag7 = false;      // flag bit 7 of the image's current page: "^"
    bool extraMarker = false;    // the item's marker query: string 1580
    // The item's size at a load level (3, then 5 when 3 answers 0).
    std::function<int64_t(int level)> sizeAt;
    bool hasImage = false;
    int loadStatus = 0;
    std::wstring description;  // the image's (or the item's stored) description
    std::wstring errorText;    // the image's error text for a non-zero status
    bool developMode = false;
    std::wstring dateText;      // the date routine's text
    bool plugInViewShowsItem = false;
    double zoom = 1.0;          // the view's factor
    bool zoomLocked = false;    // fit mode 4 or pan lock
    uint32_t decodeTimeMs = 0;  // reported once decoding has ended
    bool displayable = true;    // a picture (not a file of the media plug-in)
    bool loaderBusy = false;    // the background loader works
    std::wstring caption;
    int iconWidth = 0;  // the type icon's width, 0 without icon
};

inline constexpr int kViewerStatusPanes = 11;
inline constexpr int kViewerStatusIndicatorIds[kViewerStatusPanes] = {2341, 2342, 2343, 2344, 2345, 2346,
                                                                      2347, 2348, 0,    0,    0};
enum ViewerStatusPane : int {
    kPanePosition = 0,
    kPaneName = 1,
    kPaneSize = 2,
    kPaneDescription = 3,
    kPaneDate = 4,
    kPaneZoom = 5,
    kPaneLoadTime = 6,
    kPaneCaption = 7,
    kPaneImportActivity = 8,
    kPaneActivity = 9,
    kPaneStretch = 10,
};

struct ViewerStatusLayout {
    std::array<std::wstring, kViewerStatusPanes> texts;
    std::array<int, kViewerStatusPanes> widths{};
    std::array<bool, kViewerStatusPanes> borderless{};
    std::wstring captionTip;
    bool progressOff = false;     // the item is not a picture: no progress bar
    bool activityInCaption = false;  // the background activity shows in pane 7 (empty caption)
};

// The item's name as pane 1 shows it: the full path with "ViewerShowFullPath" or P held, else the
// name; then "*" or "^" outside a develop session, then string 1580.
std::wstring ViewerStatusName(const ViewerStatusFacts& facts, const ViewerStatusStrings& strings);
// The frame title: name or path, the markers, " - ", string 1034; string 1034 alone without item.
std::wstring ViewerTitle(const ViewerStatusFacts& facts, const ViewerStatusStrings& strings);

// `barWidth` is the bar's window width, `reserved` the width it keeps for its last pane.
ViewerStatusLayout BuildViewerStatus(const ViewerStatusFacts& facts, const ViewerStatusStrings& strings,
                                     const std::function<int(const std::wstring&)>& measure, int barWidth,
                                     int reserved, const ResourceModule* module = nullptr);

// Shrinks panes 0 to 7 so that they and 40 pixels fit `available`: from pane 7 (pane 6 when the
// caption is empty) towards pane 0, each taking what it can and handing on the rest.
void ShrinkStatusWidths(std::array<int, kViewerStatusPanes>& widths, int available, bool captionEmpty);

// "%d" and "%02d" (and "%%") replaced by the numbers in order; anything else stays as written.
std::wstring FormatStatusNumbers(const std::wstring& format, std::initializer_list<int> numbers);

// The load-progress pane during a decode (range 0 to 10000).
struct LoadProgressStep {
    bool enable = false;  // the bar is enabled first at 0
    std::optional<int> position;  // the new position, none to leave it
};
// `shown`: the bar's position now. A height still 0 (header not read) gives no progress.
LoadProgressStep NextLoadProgress(int rowsDecoded, int height, int shown);
inline constexpr int kLoadProgressRange = 10000;
