// The interface through which every develop tab and control group reads and changes the develop
// settings of the page; its operations in the order of its table.
#pragma once

#include <string>
#include <vector>

#include "Develop/DevelopSettingsDocument.h"
#include "ImageLib/DIB.h"
#include "ImageLib/DevelopParams.h"
#include "Win/WinTypes.h"

struct RAWDecodeData;
struct AsShotWhiteBalance;
class CSubject;

// What a control's change does to the preview: -1 none, 0 a normal refresh, 1 a forced one.
enum DevelopApplyMode : int { kApplyWithoutPreview = -1, kApplyPreview = 0, kApplyForcedPreview = 1 };

class IDevelopCallback {
public:
    virtual ~IDevelopCallback() = default;
    /*  0 */ virtual void GetParams(CDevelopParams& out) = 0;
    /*  1 */ virtual void SetParams(const CDevelopParams& in, const DevelopGroupSelection* selection) = 0;
    /*  2 */ virtual void Apply(int mode) = 0;
    /*  3 */ virtual void ApplyWithSnapshot(const std::wstring& label, int mode) = 0;
    /*  4 */ virtual bool IsRAW() = 0;
    /*  5 */ virtual bool IsGreyscale() = 0;
    /*  6 */ virtual void ActivateViewTool(const uint32_t classId[4], void* argument) = 0;
    /*  7 */ virtual void NotifyViewToolChanged() = 0;
    /*  8 */ virtual void* GetViewTool() = 0;
    /*  9 */ virtual void DeactivateViewTool() = 0;
    /* 10 */ virtual void RefreshCurrentTab() = 0;
    /* 11 */ virtual const RAWDecodeData* GetRAWDecodeData() = 0;
    /* 12 */ virtual const DevelopCurve* GetCameraToneData() = 0;
    /* 13 */ virtual void SetRunStateFlag(int value) = 0;
    /* 14 */ virtual int GetAsShotWhiteBalance(void* record) = 0;
    /* 15 */ virtual bool GetAsShotMultipliers(double out[4]) = 0;
    /* 16 */ virtual void GetSourceImage(CDIBPtr& out) = 0;
    /* 17 */ virtual int RenderDetailPreview(int* status) = 0;
    /* 18 */ virtual bool GetProcessedSize(int& width, int& height) = 0;
    /* 19 */ virtual bool SampleLevels(double x, double y, int& first, int& second) = 0;
    /* 20 */ virtual void GetOriginalParams(CDevelopParams& out) = 0;
    /* 21 */ virtual void ShowStatusMessage(const std::wstring& text, double seconds) = 0;
    /* 22 */ virtual void HideStatusMessage() = 0;
    /* 23 */ virtual void Undo() = 0;
    /* 24 */ virtual void Redo() = 0;
    /* 25 */ virtual void Snapshot(int kind, const std::wstring& label) = 0;
    /* 26 */ virtual int MapSourceOutline(const CDevelopParams& params, std::vector<POINT>& outline) = 0;
    /* 27 */ virtual void GetDevelopedSize(int out[2]) = 0;
    /* 28 */ virtual int GetAutoCollapse() = 0;
    /* 29 */ virtual void SetAutoCollapse(int value, int apply) = 0;
    /* 30 */ virtual void GetViewImage(CDIBPtr& out) = 0;
    /* 31 */ virtual void SelectTab(int index) = 0;
    /* 32 */ virtual bool IsPreviewIdle() = 0;
    /* 33 */ virtual int ConvertRawSample(const uint16_t sample[4], uint8_t out[3]) = 0;
    /* 34 */ virtual bool IsAtDefault(const DevelopGroupSelection* selection, int ignoreEnables) = 0;
    // The local-contrast analysis of the last preview (256 x 256 counts each: [min level][value]
    // and [max level][value]), from which the lighting group fills its bands automatically;
    // false before there is one.
    virtual bool GetLightingHistograms(const int32_t** /*black*/, const int32_t** /*white*/) { return false; }
};
