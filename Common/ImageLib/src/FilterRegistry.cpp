/*
 * Creates image filters from a numeric type id or a class name. Both lookups use one process-wide
 * registry that fills itself with built-in filters on first use and accepts further factories
 * later. Creation takes the lock shared and registration takes it exclusively.
 */
#include "ImageLib/FilterRegistry.h"

#include "ImageLib/BasicFilters.h"
#include "ImageLib/Convolve.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace {

struct Registry {
    std::shared_mutex lock;
    std::map<int, FilterFactory> byId;
    std::map<std::string, FilterFactory> byName;
};

template <class T>
std::unique_ptr<CImageFilter> Make() {
    return std::make_unique<T>();
}

// An id of 0 or below, or an empty name, skips that map, so the entries added with 0 below can be
// created by name only. Adding an existing key replaces its factory.
void Add(Registry& r, int typeId, const char* name, FilterFactory factory) {
    if (typeId > 0)
        r.byId[typeId] = factory;
    if (name && *name)
        r.byName[name] = factory;
}

Registry& registry() {
    static Registry r;
    static std::once_flag builtIn;
    std::call_once(builtIn, [] {
        std::unique_lock guard(r.lock);
        Add(r, 1, "CHSL", &Make<CHSL>);
        Add(r, 2, "CSobel", &Make<CSobel>);
        Add(r, 0, "CCrayonDrawing", &Make<CCrayonDrawing>);
        Add(r, 0, "CNegative", &Make<CNegative>);
        Add(r, 0, "CEdgeDetect", &Make<CEdgeDetect>);
        Add(r, 0, "CPencil", &Make<CPencil>);
        Add(r, 4, "CConvolve", &Make<CConvolve>);
        Add(r, 12, "CCrosshatch", &Make<CCrosshatch>);
        Add(r, 18, "CColorize", &Make<CColorize>);
    });
    return r;
}

}  // namespace

bool IsBandWorkerTypeId(int typeId) {
    switch (typeId) {
    case 1: case 2: case 4: case 6: case 7: case 9: case 10: case 11: case 12: case 13: case 14:
    case 17: case 18: case 19: case 20: case 21: case 22: case 23: case 24: case 26: case 29:
    case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37:
        return true;
    default:
        return false;
    }
}

// Calling registry() first ensures the built-ins are already in place, so a factory registered
// here replaces a built-in and is not overwritten by it.
void RegisterFilterFactory(int typeId, const char* className, FilterFactory factory) {
    Registry& r = registry();
    std::unique_lock guard(r.lock);
    Add(r, typeId, className, factory);
}

std::unique_ptr<CImageFilter> CreateFilterByTypeId(int typeId) {
    // The id must be in the fixed list as well as registered: a factory stored under 5 is never
    // reached through this function.
    if (!IsBandWorkerTypeId(typeId))
        return nullptr;
    Registry& r = registry();
    std::shared_lock guard(r.lock);
    auto it = r.byId.find(typeId);
    // The factory runs while the shared lock is held, so it must not register filters itself,
    // which would need the exclusive lock.
    return it == r.byId.end() ? nullptr : it->second();
}

std::unique_ptr<CImageFilter> CreateFilterByName(const char* className) {
    if (!className)
        return nullptr;
    Registry& r = registry();
    std::shared_lock guard(r.lock);
    auto it = r.byName.find(className);
    return it == r.byName.end() ? nullptr : it->second();
}
