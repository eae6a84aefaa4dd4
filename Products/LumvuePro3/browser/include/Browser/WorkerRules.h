// The decisions behind what the browser frame's workers report back to it, that need no window:
// what a folder's listing gained and lost against its folder on the disk, whether the new items
// are selected, the scan settings of a refresh, what the busy animation shows, which watcher
// reports are refreshed when, which drive events act, and what the start-up step does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Data/BrowseParams.h"
#include "Data/DirRefTable.h"

class COptions;

// -- Folder synchronisation ---------------------------------------------------------------------

// Merges the known items of a listing with a fresh listing of `folder`, both in any order.
// Paths compare exactly (letter case counts: "IMG.JPG" beside "img.jpg" are two files).
// `mixed`: the known listing holds several folders' items; only those right in `folder` count,
// and nothing is reported new (the fresh listing does not cover the other folders).
void CompareListings(const std::wstring& folder, const CDirRefTable& known, const CDirRefTable& fresh, bool mixed,
                     CDirRefTable& added, CDirRefTable& vanished);
// Lists `folder` from the disk now and compares the listing with `known`. False, with both
// tables empty, when the folder cannot be read (an unreadable folder is not an empty one).
bool CompareWithDisk(const DirEntryRefCountPtr& folder, const CDirRefTable& known, CDirRefTable& added,
                     CDirRefTable& vanished, bool mixed);
// Whether the items that appeared in a folder are selected: not when one of them is an XMP
// sidecar or the originals or developed folder; otherwise when the caller asks for it and the
// file list's "AutoSelectNewFiles" is on.
bool ShouldSelectNewItems(const CDirRefTable& items, bool wanted, bool autoSelectNewFiles);

// The scan settings of a refresh of the frame: the thumbnail settings and the file list's
// "UseEmbeddedThumbnails", "ImportExifMetadata" and "DBDateMode" (with "SpecificDateTime" in
// mode 3), and the fields of its columns, thumbnail and tile lines as the display info's tags.
// `thumbnailsShown`: the list shows one of its thumbnail modes.
CScanParam BuildScanParam(COptions& options, int thumbWidth, int thumbHeight, bool thumbnailsShown);
// The thumbnail cell of the thumbnail options and their "MaxDisplayThumbSize", into `param`.
void SetScanThumbnailSizes(COptions& options, CScanParam& param);

// -- The busy animation -------------------------------------------------------------------------

struct BusyAnimationState {
    bool running = false;
    std::wstring text;
    int percent = -1;  // -1: no count to show

    bool operator==(const BusyAnimationState&) const = default;
};
// A progress report of `done` out of `total`: at the end (done equal to total, 0 of 0 too) the
// animation stops with no text; 0 of n starts it; in between it shows the percentage (and does
// not start a stopped animation).
BusyAnimationState BusyAfterProgress(BusyAnimationState state, int64_t done, int64_t total);
// A long step's status: with a total the text `busyText` and 0 of the total; 0 stops it.
BusyAnimationState BusyAfterStatus(BusyAnimationState state, int64_t total, const std::wstring& busyText);

// -- Watcher reports ----------------------------------------------------------------------------

// The folders that watchers reported changed and that wait for the refresh timer. A path
// reported again waits once; a non-zero mode waits for a second of quiet, mode 0 not at all.
class ChangedFolderQueue {
public:
    static constexpr int kQuietMs = 1000;
    // Queues `path`; answers the delay to (re)start the timer with.
    int Report(const std::wstring& path, int mode);
    // The queued paths with the last mode; the queue is empty and the mode 0 afterwards.
    std::vector<std::wstring> Take(int& mode);
    const std::vector<std::wstring>& Paths() const { return m_paths; }
    int Mode() const { return m_mode; }

private:
    std::vector<std::wstring> m_paths;
    int m_mode = 0;
};

// -- Drive events -------------------------------------------------------------------------------

// The drive events of the frame (medium inserted 32, removed 64, drive added 256, removed 128).
enum DriveEvent : int32_t {
    kDriveMediaInserted = 32,
    kDriveMediaRemoved = 64,
    kDriveRemoved = 128,
    kDriveAdded = 256,
};
// The event a mount that appeared or went stands for: a removable or optical medium gives the
// medium's events, any other mount the drive's.
DriveEvent DriveEventOfMount(bool added, bool removable);
// The last drive event one frame acted on: the same path with the same event again does nothing
// (each frame keeps its own, so a second frame acts on what the first one did).
class DriveEventFilter {
public:
    // Whether the event acts; it becomes the last one when it does.
    bool Accept(const std::wstring& path, int32_t event);

private:
    std::wstring m_path;
    int32_t m_event = 0;
};

// -- The start-up step --------------------------------------------------------------------------

// The older keys whose "BatchSetMetadata" a first run takes over, the newest first.
const std::vector<std::wstring>& OlderBatchMetadataKeys();
// The plug-ins a first run disables, each where its replacement is installed.
const wchar_t* const* ReplacedPlugInPairs();

// Copies "BatchSetMetadata" of the first older key that has one into the application key
// `keyPath`; false when none has.
bool CopyOlderBatchMetadata(const std::wstring& keyPath);

struct StartupFacts {
    bool noBarState = false;         // the frame runs without its bars' state
    bool firstRun = false;           // "UserRun" was not "1"
    bool showBackupReminder = false;  // the display option
    bool backupDue = false;          // the maintenance record says so
    bool updatesDisabled = true;     // "DisableSoftwareUpdates" is not 0
    bool showStartupWizard = false;  // the global option
    bool signupDue = false;          // the newsletter sign-up's rule holds (Browser/JoinSignup.h)
};
struct StartupPlan {
    bool firstRunWork = false;      // older catalogs, replaced plug-ins, the metadata key
    bool backupReminder = false;
    bool updateCheck = false;       // only when no dialog was shown before it
    bool startupWizard = false;
    bool timers = false;            // timers 9 and 15
    bool signup = false;            // the newsletter sign-up, after the start-up wizard
};
StartupPlan PlanStartup(const StartupFacts& facts);
