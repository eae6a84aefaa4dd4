#include "OptionsDialogUI/OptionsDlg.h"

namespace {

// The program's pages by number. A page that lands puts its factory on its line; a page without
// one is left out of the tree.
struct PageFactoryEntry {
    int pageNumber;
    COptionsDlgTemplate* (*make)(const OptionsPageContext&);
};
const PageFactoryEntry kPageFactories[] = {
    {136, nullptr},   {132, nullptr}, {126, nullptr}, {10543, nullptr}, {135, nullptr},
    {124, nullptr},   {176, nullptr}, {138, nullptr}, {134, nullptr},   {151, nullptr},
    {130, nullptr},   {131, nullptr}, {10532, nullptr}, {10546, nullptr}, {125, nullptr},
    {172, nullptr},   {127, nullptr}, {129, nullptr}, {128, nullptr},   {21908, nullptr},
};

}  // namespace

OptionsPageFactory FindOptionsPageFactory(int pageNumber) {
    for (const PageFactoryEntry& entry : kPageFactories)
        if (entry.pageNumber == pageNumber && entry.make) return entry.make;
    return nullptr;
}
