// What the red-eye page keeps and computes without a window: its four choices with their
// registry place and defaults, its settings text, the correction of the marked rectangle, and the
// operations it asks of the view's red-eye tool.
#pragma once

#include <string>

#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"
#include "Win/WinTypes.h"

struct RedEyeChoices {
    int amount = 50;           // 0..100
    int colorIndex = 0;        // 0..4 fixed eye colours, 5 the custom colour
    COLORREF customColor = 0;  // black until chosen
    int showOutline = 1;
    bool operator==(const RedEyeChoices&) const = default;
};

inline constexpr const wchar_t* kRedEyeKey = L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Red Eye";
inline constexpr int kCustomEyeColour = 5;

// The stored choices; each missing value (or a missing key) takes its default.
RedEyeChoices ReadRedEyeChoices();
// Writes all four; a failed write is ignored (the choices stay in force for this session).
void StoreRedEyeChoices(const RedEyeChoices& choices);

// The "Redeye" command list: "Amount", "Color", "ShowOutline", "CustomColor".
std::wstring WriteRedEyeSettings(const RedEyeChoices& choices);
// Each missing value reads as 0; false when the text is no command list.
bool ReadRedEyeSettings(const std::wstring& text, RedEyeChoices& choices);

// The image work of the page: a copy of `source` whose `mark` area (image pixels, top-down,
// right and bottom exclusive) is corrected; false (the result untouched) for an empty mark, a
// depth the correction refuses or a cancel through `progress`.
bool CorrectMarkedEye(const CDIBPtr& source, const RECT& mark, const RedEyeChoices& choices, CDIBPtr& result,
                      PixelProgressFunc progress, void* context);

// The red-eye tool as the page drives it: the tool marks the eye the user clicks; the page
// passes its choices on and corrects inside the mark.
class IRedEyeMarkTool {
public:
    virtual ~IRedEyeMarkTool() = default;
    // Starts again on the tool's view: the view's selection as the mark, else no mark.
    virtual void InitMark() = 0;
    // Image pixels; empty when nothing is marked.
    virtual RECT GetMarkRect() const = 0;
    virtual void SetAmount(int amount) = 0;
    virtual void SetShowOutline(int show) = 0;
    virtual void SetColorIndex(int index) = 0;
    virtual void SetCustomColor(COLORREF colour) = 0;
    virtual void SetReady(int ready) = 0;
};
