// The batch filter's tests' filter: its settings text is one amount ("20"), and it lifts every
// channel of a 24-bit picture by it.
#pragma once

#include <algorithm>
#include <string>

#include "Edit/FilterBase.h"
#include "Edit/PagePresets.h"
#include "ImageLib/DIBManager.h"

class AmountFilter : public IFilterBase {
public:
    int LoadSettings(CPresetItem* item, int) override {
        if (item && !item->data.empty()) amount = std::stoi(std::wstring(item->data.data()));
        ++loads;
        return 1;
    }
    int StoreSettings(CPresetItem* item, int) override {
        const std::wstring text = std::to_wstring(amount);
        item->data.assign(text.begin(), text.end());
        item->data.push_back(0);
        return 1;
    }
    // `source` lifted by the amount.
    CDIBPtr Lifted(const CDIBPtr& source) const {
        CDIBPtr lifted = GetDIBManager()->CopyDIB(source);
        for (int y = 0; y < lifted->GetHeight(); ++y) {
            uint8_t* row = lifted->GetScanLine(y);
            for (int x = 0; x < 3 * lifted->GetWidth(); ++x) row[x] = uint8_t(std::min(255, row[x] + amount));
        }
        return lifted;
    }
    int amount = 0;
    int loads = 0;
};
