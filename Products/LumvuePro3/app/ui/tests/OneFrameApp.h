// The program as a frame driven in process sees it: one frame, under the caller's settings key.
// The window tests and the benchmarks share it, so it uses no test framework.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AppInterface/ILumvueApp.h"

struct OneFrameApp : ILumvueApp {
    explicit OneFrameApp(std::wstring key) : key(std::move(key)) {}
    std::wstring GetKeyPath() const override { return key; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}

    std::wstring key;
};
