// Filters built by type id (band workers) or by class name (result caches). The image library
// registers its own filters; every higher filter library registers its own at start-up, so
// that no library links upward.
#pragma once

#include <memory>

class CImageFilter;

using FilterFactory = std::unique_ptr<CImageFilter> (*)();

// typeId 0 registers by name only. A later registration of a name or id replaces the earlier.
void RegisterFilterFactory(int typeId, const char* className, FilterFactory factory);

// The band workers know exactly the ids of threaded filters; others give null.
std::unique_ptr<CImageFilter> CreateFilterByTypeId(int typeId);
std::unique_ptr<CImageFilter> CreateFilterByName(const char* className);
bool IsBandWorkerTypeId(int typeId);
