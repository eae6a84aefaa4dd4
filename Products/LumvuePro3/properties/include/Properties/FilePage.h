// The file page of the properties pane without its window: the texts and check-box states it
// shows for the pane's items, and the folder-size walk and worker that refine the total size.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Catalog/records/DBTime.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Foundation/ThreadStore.h"

class ResourceModule;

namespace props {

// What the page reads of one item.
struct FileItemFacts {
    std::wstring name;
    std::wstring path;        // in the file system
    bool exists = false;
    bool hasParent = false;
    bool parentOnOptical = false;  // its folder lies on a disc (drive type 5)
    std::wstring parentPath;  // the parent's display path
    int64_t folderID = 0;     // the catalog's id of its folder; 0 when unknown
    std::wstring typeName;
    bool isFolder = false;
    bool isArchive = false;   // a folder kept in a file: counted by its own size
    bool hidden = false, readOnly = false;
    uint64_t knownSize = 0;   // as the item knows it, without reading the disk
    // Zero when the time could not be read.
    CDBTimestamp created, modified, accessed;
};

// The item's read-only and hidden flags: from the file itself (read-only is no write bit, hidden
// a name starting with a dot), else as the item keeps them when the file cannot be reached.
void GetFileAttributeFlags(const DirEntryRefCountPtr& item, bool& readOnly, bool& hidden);

// Reads the facts of a pane item.
FileItemFacts FileFactsOf(const DirEntryRefCountPtr& item);

enum class BoxState { Unchecked, Checked, Indeterminate };
struct AttributeBox {
    bool enabled = false;
    bool threeState = false;
    BoxState state = BoxState::Unchecked;
};

struct FilePageTexts {
    std::wstring name, location, type, size;
    std::wstring created, modified, accessed;  // empty: the date control's no-date marker
    AttributeBox readOnly, hidden;
};

// The texts for the items (none: every text empty and both boxes disabled). Dates show for one
// item only. Hidden follows the dot-name and is never set by the page, so its box is disabled.
FilePageTexts BuildFilePageTexts(const std::vector<FileItemFacts>& items, const ResourceModule* module);

// A time as the page shows it; empty for a zero time.
std::wstring DateText(const CDBTimestamp& time);

// Adds the sizes of everything below `folder` to `total`: files and symbolic links by their own
// size, without following links or crossing into other file systems; a folder that cannot be read
// adds nothing. `report` is called with the running total at most once per `interval`. False when
// `stop` answered true (checked after every entry).
struct SizeWalk {
    std::function<bool()> stop;
    std::function<void(uint64_t total)> report;
    std::chrono::milliseconds interval{1000};
};
bool AddFolderSize(const std::string& folder, uint64_t& total, const SizeWalk& walk);

// One size worker's job: the items' paths and kinds, and where its results go.
struct SizeJob {
    struct Item {
        std::string path;
        bool walk = false;  // a folder to add up; otherwise its known size counts
        uint64_t knownSize = 0;
    };
    std::vector<Item> items;
    // Called on the worker's thread with the record of the worker that reports; `final` for the
    // total after the walk (not sent when the worker was stopped).
    std::function<void(const CThreadStore::QuitPtr& record, uint64_t total, bool final)> post;
    std::chrono::milliseconds interval{1000};
};
SizeJob::Item SizeItemOf(const FileItemFacts& facts);

// Starts a worker for `job` through the thread layer, registered in `store` with a new quit
// record, which it answers. A null record when no thread could be made.
CThreadStore::QuitPtr StartSizeWorker(CThreadStore& store, SizeJob job);

}  // namespace props
