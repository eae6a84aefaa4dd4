// The develop page as its groups see it, for the groups' window tests: every settings call it
// hears, in order, the answers the tests set (greyscale, preview idle, at default), the view tools
// made on an edit view of the test's, and the detail renders asked for.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/ViewToolId.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTools.h"

// The page as a group sees it: every call it hears, in order.
struct RecordingPage : IDevelopCallback {
    std::vector<std::wstring> calls;
    bool atDefault = true;
    CDevelopParams original;
    DevelopGroupSelection lastSelection;
    bool greyscale = false, idle = true;
    // The edit view the view tools go on (none: no tool is made), and the tool there.
    CEditDIBView* editView = nullptr;
    CEditViewToolSlot tools;
    int toolActivations = 0, renders = 0;
    std::function<void()> onRender;  // what a render does besides counting

    void Note(const std::wstring& call) { calls.push_back(call); }
    size_t Count(const std::wstring& prefix) const {
        return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::wstring& c) { return c.rfind(prefix, 0) == 0; }));
    }
    void GetParams(CDevelopParams&) override {}
    void SetParams(const CDevelopParams&, const DevelopGroupSelection* selection) override {
        if (selection) lastSelection = *selection;
        Note(selection ? L"SetParams(selection)" : L"SetParams(all)");
    }
    void Apply(int mode) override { Note(L"Apply(" + std::to_wstring(mode) + L")"); }
    void ApplyWithSnapshot(const std::wstring& label, int mode) override {
        Note(L"ApplyWithSnapshot(" + label + L"," + std::to_wstring(mode) + L")");
    }
    bool IsRAW() override { return false; }
    bool IsGreyscale() override { return greyscale; }
    void ActivateViewTool(const uint32_t classId[4], void*) override {
        tools.Create(editView, UnpackToolGuid(classId), nullptr);
        ++toolActivations;
    }
    void NotifyViewToolChanged() override {}
    void* GetViewTool() override { return tools.Get(); }
    void DeactivateViewTool() override { tools.Delete(); }
    void RefreshCurrentTab() override {}
    const RAWDecodeData* GetRAWDecodeData() override { return nullptr; }
    const DevelopCurve* GetCameraToneData() override { return nullptr; }
    void SetRunStateFlag(int) override {}
    int GetAsShotWhiteBalance(void*) override { return 0; }
    bool GetAsShotMultipliers(double[4]) override { return false; }
    void GetSourceImage(CDIBPtr&) override {}
    int RenderDetailPreview(int*) override {
        ++renders;
        if (onRender) onRender();
        return 0;
    }
    bool GetProcessedSize(int&, int&) override { return false; }
    bool SampleLevels(double, double, int&, int&) override { return false; }
    void GetOriginalParams(CDevelopParams& out) override { out = original; }
    void ShowStatusMessage(const std::wstring& text, double) override { Note(L"Status(" + text + L")"); }
    void HideStatusMessage() override {}
    void Undo() override {}
    void Redo() override {}
    void Snapshot(int kind, const std::wstring& label) override {
        Note(L"Snapshot(" + std::to_wstring(kind) + L"," + label + L")");
    }
    int MapSourceOutline(const CDevelopParams&, std::vector<POINT>&) override { return 0; }
    void GetDevelopedSize(int out[2]) override { out[0] = out[1] = 0; }
    int GetAutoCollapse() override { return 1; }
    void SetAutoCollapse(int, int) override {}
    void GetViewImage(CDIBPtr& out) override { out = editView ? editView->GetImage() : CDIBPtr(); }
    void SelectTab(int) override {}
    bool IsPreviewIdle() override { return idle; }
    int ConvertRawSample(const uint16_t[4], uint8_t[3]) override { return 0; }
    bool IsAtDefault(const DevelopGroupSelection*, int) override { return atDefault; }
};

