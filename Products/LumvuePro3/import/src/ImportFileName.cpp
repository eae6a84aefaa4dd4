#include "Import/ImportFileName.h"

#include <string_view>

#include "Data/DirEntry.h"
#include "ImportPathNames.h"
#include "NameTemplate.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"

int BuildImportFileName(const DirEntryRefCountPtr& item, COptions* options, const wchar_t* nameTemplate, int counter,
                        std::wstring* out) {
    if (item.IsNull() || !out) return 0;
    const std::wstring& expanded =
        nametemplate::ExpandTokens(item, options ? options->GetBrowserOptions() : OptionsPtr<CBrowserOptions>(),
                                   nameTemplate);
    // The last part of the item's path (a device item's own, which its file name is not); the
    // copy keeps its extension.
    const std::wstring fileName = importpath::NameOf(item->GetPath(false));
    const std::wstring_view sourceName = fileName;
    const size_t dot = importpath::ExtensionAt(sourceName);
    const std::wstring_view source = sourceName.substr(0, dot);
    const std::wstring_view extension = dot == std::wstring::npos ? std::wstring_view() : sourceName.substr(dot);
    nametemplate::FillName(expanded, &source, counter, extension, *out);
    return 1;
}
