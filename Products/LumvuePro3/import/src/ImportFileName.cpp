#include "Import/ImportFileName.h"

#include <string_view>

#include "Data/DirEntry.h"
#include "ImportPathNames.h"
#include "NameTemplate.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Win/TextCodec.h"

int BuildImportFileName(const DirEntryRefCountPtr& item, COptions* options, const wchar_t* nameTemplate, int counter,
                        std::wstring* out) {
    if (item.IsNull() || !out) return 0;
    const std::wstring& expanded =
        nametemplate::ExpandTokens(item, options ? options->GetBrowserOptions() : OptionsPtr<CBrowserOptions>(),
                                   nameTemplate);
    // The last part of the item's path; the copy keeps its extension.
    const std::wstring fileName = item->GetName();
    const std::wstring_view sourceName = fileName;
    const size_t dot = importpath::ExtensionAt(sourceName);
    const std::wstring_view source = sourceName.substr(0, dot);
    const size_t extensionBytes = dot == std::wstring::npos ? 0 : win::WideToUtf8(sourceName.substr(dot)).size();
    nametemplate::FillName(expanded, &source, counter, extensionBytes, *out);
    return 1;
}
