// Pictures of a stored size without a file, as the benchmarks place them: each holds a small
// stand-in of its pixels.
#pragma once

#include <string>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "Print/PrintDlgCore.h"

inline void AddStandInPictures(CPrintDlgCore& dlg, int count, SIZE stored, SIZE standIn) {
    InitDIBManager();
    const CDIBPtr tiny = GetDIBManager()->CreateDIB(standIn.cx, standIn.cy, 24);
    const int size[2] = {stored.cx, stored.cy};
    dlg.m_images.m_owner = 1;
    for (int i = 0; i < count; ++i) {
        auto* image = new Image();
        image->SetFromDIB(tiny, size);
        dlg.AddPrintImage(L"/photos/2026/holiday_" + std::to_wstring(i) + L".jpg", image, 1);
    }
}
