// The style of one slide text as an item hands it to the engine's animations.
#pragma once

#include <cstdint>

#include "Foundation/IniSettings.h"
#include "Win/WinTypes.h"

class CTextProperties {
public:
    CTextProperties() = default;
    CTextProperties(const CTextProperties&) = default;
    CTextProperties& operator=(const CTextProperties&) = default;
    virtual ~CTextProperties() = default;

    LOGFONTW font;
    COLORREF bgColor = 0;    // the box behind the text
    COLORREF fontColor = 0;  // the text and the box's frame
    int32_t align = 0;       // 0 left, 1 centre, 2 right
    int32_t useBG = 0;       // drawn on a box
};
