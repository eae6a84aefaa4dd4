/*
 * Keeps a map from page class names to the functions that make the pages, and creates pages
 * through it. One mutex guards the map, which comes into being on first use.
 */
#include "Edit/FilterPageFactory.h"

#include <map>
#include <mutex>

#include "Edit/FilterPageBase.h"

namespace {

struct Registrations {
    std::mutex lock;
    std::map<std::string, FilterPageMaker> makers;
};

Registrations& All() {
    static Registrations registrations;
    return registrations;
}

}  // namespace

// A second registration under the same name replaces the first, and an empty maker removes the
// name.
void RegisterFilterPage(const std::string& className, FilterPageMaker maker) {
    Registrations& all = All();
    std::lock_guard guard(all.lock);
    if (maker)
        all.makers[className] = std::move(maker);
    else
        all.makers.erase(className);
}

void ClearFilterPageRegistrations() {
    Registrations& all = All();
    std::lock_guard guard(all.lock);
    all.makers.clear();
}

bool IsFilterPageRegistered(const std::string& className) {
    Registrations& all = All();
    std::lock_guard guard(all.lock);
    return all.makers.count(className) != 0;
}

std::unique_ptr<CFilterPageBase> CreateFilterPage(const std::string& className, const FilterPageArgs& args) {
    FilterPageMaker maker;
    {
        Registrations& all = All();
        std::lock_guard guard(all.lock);
        const auto found = all.makers.find(className);
        if (found == all.makers.end())
            return nullptr;
        // Copied, so that the maker stays callable after the lock is released even if another
        // thread removes the registration.
        maker = found->second;
    }
    // Made outside the lock: a page's constructor may ask whether another page is registered.
    return maker(args);
}
