#include "Import/AcquireNaming.h"

#include "Foundation/ResourceModule.h"
#include "NameTemplate.h"

bool RenderAcquireName(const std::wstring& nameTemplate, std::wstring& out, const DirEntryRefCountPtr& item,
                       int counter, const OptionsPtr<CBrowserOptions>& options) {
    if (item.IsNull()) {
        out = LoadResourceStringOr(nullptr, kAcquireNoExampleText, L"No example can be shown without a picture.");
        return false;
    }
    const std::wstring& expanded = nametemplate::ExpandTokens(item, options, nameTemplate.c_str());
    nametemplate::FillName(expanded, nullptr, counter, 0, out);
    return true;
}
