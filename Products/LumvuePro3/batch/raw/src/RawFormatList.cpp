/*
 * Collects the formats of all loaded encoder plug-ins into rows, one for each format id, and looks
 * up rows by id or picks the one to start with.
 */
#include "BatchRaw/RawFormatList.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "Foundation/Table.h"
#include "PlugIns/PlugInManager.h"

namespace {

// The plug-ins' narrow texts are bytes of the system code page, which is Latin-1 here.
std::wstring NarrowText(const char* text, size_t size) { return std::wstring(text, text + strnlen(text, size)); }

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

}  // namespace

// A row keeps a plain pointer to its encoder and the index of the format there, so the rows must
// not outlive the plug-ins. Without a manager the list is empty.
std::vector<RawFormatRow> ListRawFormats(const CPlugInManager* plugIns) {
    std::vector<RawFormatRow> rows;
    if (!plugIns) return rows;
    Table<IE_PlugIn, IE_PlugIn*> encoders;
    plugIns->GetEncoderPlugIns(encoders, 0);
    for (int i = 0; i < encoders.GetCount(); ++i) {
        IE_PlugIn* encoder = encoders.GetAt(i);
        if (!encoder || !encoder->IsLoaded()) continue;
        const std::vector<IEP_FormatInfo>& formats = encoder->GetFormats();
        for (size_t f = 0; f < formats.size(); ++f) {
            const IEP_FormatInfo& format = formats[f];
            // When two encoders offer the same format id, the first in the plug-in table gets the
            // row.
            if (FindFormatRow(rows, format.formatId) >= 0) continue;
            rows.push_back({format.formatId, NarrowText(format.shortName, sizeof format.shortName),
                            NarrowText(format.description, sizeof format.description),
                            Lower(NarrowText(format.extension, sizeof format.extension)), format.flags,
                            int32_t(format.iconIndex), encoder, int(f)});
        }
    }
    return rows;
}

// The first "jpg" row wins in any letter case, otherwise row 0; -1 means that there are no rows.
int DefaultFormatRow(const std::vector<RawFormatRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (Lower(rows[i].shortName) == L"jpg") return int(i);
    return rows.empty() ? -1 : 0;
}

// The -1 for a missing id is what ListRawFormats uses to spot a new format.
int FindFormatRow(const std::vector<RawFormatRow>& rows, uint32_t formatId) {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const RawFormatRow& r) { return r.formatId == formatId; });
    return it == rows.end() ? -1 : int(it - rows.begin());
}
