// The file list's size in the status bar: the file sizes of the listed items added up on a
// worker thread of the frame's store, which the frame stops and waits for before it goes.
#pragma once

#include <cstdint>
#include <functional>

#include "Data/DirRefTable.h"
#include "Foundation/ThreadStore.h"

// Stops (and waits for) every worker of `store`, then starts one that adds up the file sizes of
// `items` (folders count nothing) and, unless it is asked to quit first, hands the total to
// `done` on its own thread; it lets go of the items before it leaves the store. False when no
// thread could be made.
bool StartListSizeWorker(CThreadStore& store, CDirRefTable items, std::function<void(uint64_t total)> done);
