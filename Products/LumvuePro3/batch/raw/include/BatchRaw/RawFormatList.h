// The formats the RAW export can write: every format of every loaded image encoder that the
// plug-in manager hands out for saving (the RAW decoder's and the DNG writer's modules are not
// among them), each format id once, in plug-in and format order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPlugInManager;
class IE_PlugIn;

struct RawFormatRow {
    uint32_t formatId = 0;
    std::wstring shortName, description;
    std::wstring extension;  // lower case, without the dot
    uint32_t flags = 0;      // bit 0: the format has a settings dialog
    int32_t iconIndex = 0;
    IE_PlugIn* encoder = nullptr;
    int formatIndex = 0;     // in the encoder's format list
};

std::vector<RawFormatRow> ListRawFormats(const CPlugInManager* plugIns);
// The row whose short name is "jpg" without regard to case, else row 0 (-1 without rows).
int DefaultFormatRow(const std::vector<RawFormatRow>& rows);
// The row of that format id, or -1.
int FindFormatRow(const std::vector<RawFormatRow>& rows, uint32_t formatId);
