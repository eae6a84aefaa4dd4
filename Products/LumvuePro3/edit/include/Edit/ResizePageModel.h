// What the resize page computes without a window: the six size edits (pixels, percent, print size)
// kept in step as the user types in one of them, the target size they give, the largest size the
// memory allows, the aspect entries, and the "Resize" settings text with its presets.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"
#include "Win/WinTypes.h"

enum class ResizeField : int { PixelWidth, PixelHeight, PercentWidth, PercentHeight, PrintWidth, PrintHeight };
enum ResizeMode { kResizePixels = 0, kResizePercent = 1, kResizePrint = 2 };

// Inches per unit of the unit list's entries (inches, centimetres, millimetres).
double ResizeUnitFactor(int unitIndex);

// The largest target: 0.8 x sqrt(available ÷ the source's bitmap bytes) times each side, at least
// 5000 pixels a side.
SIZE ResizeMaximum(int sourceWidth, int sourceHeight, int bitsPerPixel, double availableBytes);
// The physical memory free now, in bytes.
double AvailablePhysicalMemory();

// The aspect list's fixed entries (1 to 5) as height ÷ width; 0 for the others.
double ResizeAspectOfEntry(int index);
// The custom entry's text after the dialog: its caption followed by "(%dx%d)".
std::wstring CustomAspectEntryText(const std::wstring& caption, int width, int height);

// The page's render: `source` resampled to `target` with method 0..7 (sharpness for 7); a print
// resolution above 0 goes into the result's header. False when the resampling gave nothing.
bool RenderResize(const CDIBPtr& source, SIZE target, int method, float sharpness, int printResolution,
                  PixelProgressFunc progress, void* context, CDIBPtr& result);

struct ResizeSettings {
    int unit = 0, resolution = 0, aspectSelection = 0, filter = 0;
    double sharpness = 0.5;
    double aspectRatio = 0;
    int keepAspect = 0;
    int radioPixels = 0, radioPercent = 0, radioActual = 0;
    int pixelWidth = 0, pixelHeight = 0, percentWidth = 0, percentHeight = 0;
    // The print size in hundredths: the text carries its whole part as the ids always did, and
    // the hundredths beside it, which a reader takes when present.
    int printWidthX100 = 0, printHeightX100 = 0;
};
std::wstring WriteResizeSettings(const ResizeSettings& settings);
// False when the text is no command list; a missing value is its default (sharpness 0.5, else 0).
bool ReadResizeSettings(const std::wstring& text, ResizeSettings& settings);
// The five built-in presets with their name string ids: half, double, 640 x 480, 800 x 600,
// 1024 x 768.
std::vector<std::pair<UINT, ResizeSettings>> ResizePresets();

// The state of the six size edits. Every edit shows Text(field); a user's change goes through
// Edit, which answers what that edit must show (the typed text, or the limit it was held to)
// and rewrites the others, never the one being typed.
class ResizeModel {
public:
    // The dialog's start: the source size (a missing image counts as 100 x 100), the maximum,
    // pixel mode at 300 ppi in inches, keep aspect with the image's own ratio.
    void Start(int sourceWidth, int sourceHeight, SIZE maximum);

    const std::wstring& Text(ResizeField field) const { return m_text[size_t(field)]; }
    std::wstring Edit(ResizeField field, const std::wstring& text);
    // The print edits when they lose focus: held to 0.01 .. 32767.
    void LeavePrintEdit(ResizeField field);
    // A print spin's step of `delta` hundredths, held to the limit.
    void StepPrintEdit(ResizeField field, int delta);

    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    bool KeepAspect() const { return m_keepAspect; }
    void SetKeepAspect(bool keep);
    // Height ÷ width; 0 is the image's own.
    double AspectRatio() const { return m_aspect; }
    void SetAspectRatio(double heightPerWidth);
    int Unit() const { return m_unit; }
    void SetUnit(int unitIndex);
    int Resolution() const { return m_resolution; }
    // Held to 1 .. 1000; answers the value taken.
    int SetResolution(int ppi);

    SIZE SourceSize() const { return {m_sourceWidth, m_sourceHeight}; }
    SIZE Maximum() const { return m_max; }
    SIZE TargetSize() const;
    double Megapixels() const;
    bool IsUnchanged() const;

    // The settings text's values of the edits (the aspect, method and sharpness are the page's).
    void WriteEdits(ResizeSettings& settings) const;
    // Loads what the text gives: unit, resolution, aspect, keep aspect, the mode and its edits.
    void Load(const ResizeSettings& settings);

private:
    double Aspect();
    std::pair<double, double> Scale() const;
    double Value(ResizeField field) const;
    void Set(ResizeField field, std::wstring text) { m_text[size_t(field)] = std::move(text); }
    void UpdateFromPixelWidth();
    void Recompute(int typing);
    double PrintLimit(ResizeField field) const;

    int m_sourceWidth = 100, m_sourceHeight = 100;
    SIZE m_max{5000, 5000};
    SIZE m_maxPercent{5000, 5000};
    int m_mode = kResizePixels;
    bool m_keepAspect = true;
    double m_aspect = 0;
    int m_unit = 0;
    double m_unitFactor = 1.0;
    int m_resolution = 300;
    std::array<std::wstring, 6> m_text;
};
