// Items whose catalog record another program changed: their catalog values are read again on a
// worker thread of a store the frame waits for before it goes, never on the frame's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Data/DirRefTable.h"
#include "Foundation/ThreadStore.h"

// The items of `listed` whose catalog ID is `assetID` (as known, the catalog is not asked).
CDirRefTable ItemsOfAsset(const CDirRefTable& listed, int64_t assetID);

// Starts a worker in `store` that reads the items' catalog values again and hands the unique IDs
// of those read to `done` on its own thread; it runs to its end (a stop of the store waits for
// it). Workers already running go on. False when no thread could be made.
bool StartAssetReloadWorker(CThreadStore& store, CDirRefTable items,
                            std::function<void(const std::vector<uint32_t>& uniqueIDs)> done);
