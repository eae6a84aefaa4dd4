// Replacing a table's files by complete new ones so that a crash at any point leaves the old
// table or the new one. The new files are written and made durable beside the live ones under
// scratch names; then an intent record naming every rename and removal is made durable, and
// from that moment the replacement is decided: it is carried out at once, and the next open of
// the table finishes it when a crash came between (TidyBeforeOpen, Engine.h). Its steps (the
// new files synced, the intent record begun and written, each rename and removal, the folder
// synced, the record removed) are named to the test hook of Steps.h.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace xbase {

struct FileSwap {
    std::string folder;                                         // of the table (CommitSwap sets it)
    std::vector<std::pair<std::string, std::string>> renames;  // (scratch name, live name), in order
    std::vector<std::string> removals;                          // live names the new table lacks
};

// `.<stem>_xb<pid>_<64 random bits>`: the folder's scratch names for a table (without the
// extension), unique, and known to the next open by the table's stem and the writer's pid.
std::string ScratchName(const std::string& dbfPath);

// Makes a finished file durable (the folder is synced with the intent record).
// 0 or errno.
int SyncFile(const std::string& path);

// Records `swap` (whose new files the caller has synced) durably and carries it out. Before the record is durable nothing is changed
// (returns errno, `decided` false); afterwards a failure leaves the rest to the next open
// (`decided` true).
int CommitSwap(const std::string& dbfPath, FileSwap swap, bool& decided);

}  // namespace xbase
