// What the develop groups' and page's window tests share: the page as a control group sees it
// (every call it hears, in order, answered from its fields), a shown frame over a registry of the
// test's own in the light scheme, and a screenshot taken once the painting has settled.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "Chrome/UiColorScheme.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/ViewToolId.h"
#include "Edit/Subject.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/EditViewTools.h"
#include "EditWindowTesting.h"
#include "ProgramTesting/ScreenArea.h"
#include "Registry/RegistryStore.h"

// The page as a group sees it: every call it hears, in order.
struct RecordingPage : IDevelopCallback {
    std::vector<std::wstring> calls;
    bool atDefault = true;
    CDevelopParams original;
    DevelopGroupSelection lastSelection;
    CSubject* viewTool = nullptr;  // a tool the test gives when no edit view makes one
    bool processed = false;
    std::function<bool(double, double, int&, int&)> levels;
    bool greyscale = false, idle = true;
    // The edit view the view tools go on (none: no tool is made), and the tool there.
    CEditDIBView* editView = nullptr;
    CEditViewToolSlot tools;
    int activations = 0, deactivations = 0, renders = 0;  // of the view tool; renders asked
    std::function<void()> onRender;  // what a render does besides counting
    CDIBPtr viewImage;  // the picture the view shows, when it is not the edit view's own (a render)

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
        if (editView) tools.Create(editView, UnpackToolGuid(classId), nullptr);
        ++activations;
    }
    void NotifyViewToolChanged() override {}
    void* GetViewTool() override { return editView ? static_cast<void*>(tools.Get()) : viewTool; }
    void DeactivateViewTool() override {
        tools.Delete();
        ++deactivations;
    }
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
    bool GetProcessedSize(int& width, int& height) override {
        width = height = processed ? 100 : 0;
        return processed;
    }
    bool SampleLevels(double x, double y, int& first, int& second) override {
        return levels && levels(x, y, first, second);
    }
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
    void GetViewImage(CDIBPtr& out) override { out = !viewImage.IsNull() ? viewImage : editView ? editView->GetImage() : CDIBPtr(); }
    void SelectTab(int) override {}
    bool IsPreviewIdle() override { return idle; }
    int ConvertRawSample(const uint16_t[4], uint8_t[3]) override { return 0; }
    bool IsAtDefault(const DevelopGroupSelection*, int) override { return atDefault; }
};

// A frame of `size` shown on the screen, the registry in a folder named after `name`, the
// light scheme; all undone afterwards.
class DevelopWindowFixture : public testing::Test {
protected:
    DevelopWindowFixture(std::string name, wxSize size) : m_name(std::move(name)), m_size(size) {}
    void SetUp() override {
        settings.emplace(m_name);
        frame = new wxFrame(nullptr, wxID_ANY, m_name, wxPoint(0, 0), m_size);
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        ASSERT_TRUE(Pump([&] { return frame->IsShownOnScreen(); }));
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        settings.reset();
    }

    std::optional<ScratchSettings> settings;  // the test's own registry, in the light scheme
    wxFrame* frame = nullptr;

private:
    std::string m_name;
    wxSize m_size;
};

// The window as the screen shows it once two captures in a row agree (an empty image when they
// never do).
inline wxImage SettledShot(wxWindow* window) {
    wxImage shot;
    const bool settled = Pump([&] {
        window->Refresh();
        window->wxWindow::Update();
        const wxImage next = CaptureScreenArea(window->GetScreenRect());
        const bool same = next.IsOk() && shot.IsOk() && next.GetSize() == shot.GetSize() &&
                          std::equal(next.GetData(), next.GetData() + next.GetWidth() * next.GetHeight() * 3, shot.GetData());
        shot = next;
        return same;
    });
    return settled ? shot : wxImage();
}
