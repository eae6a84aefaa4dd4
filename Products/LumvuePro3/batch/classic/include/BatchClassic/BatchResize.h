// The batch resize: every selected image gets a new pixel size — a percentage of its own, a box
// in pixels or a print size at a resolution — and is written again in its own format, in place,
// beside the source under a suffixed name, or into an output folder. Each output goes through the
// image-operation routine, whose temporary beside the target takes the name only when complete,
// so an original that is resized in place is whole until its replacement is. Names that are taken
// are asked about, skipped, replaced or numbered; when every number is taken the file is skipped.
//
// Questions go through IBatchQuestions, so the core runs without windows.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "BatchClassic/BatchOperation.h"
#include "Win/WinTypes.h"

class Image;

// Texts of the resize.
constexpr uint32_t kTextResizeSaveFailed = 4046;
constexpr uint32_t kTextResizeAskOverwrite = 4094;
constexpr uint32_t kTextResizeAskOverwriteCaption = 4095;
// The language bundle gives 4147 to 4153 to the batch rename: the suffix and the enlarge-only
// refusal have texts of their own.
constexpr uint32_t kTextResizeSuffix = 4181;
constexpr uint32_t kTextResizeNotEnlarged = 4182;
constexpr uint32_t kTextResizeNotReduced = 4154;
constexpr uint32_t kTextResizeCaption = 4155;
constexpr uint32_t kTextResizeUnreadable = kTextUnreadablePicture;
constexpr uint32_t kTextResizeSameSize = 4170;
constexpr uint32_t kTextResizeSkipped = 4176;

class CBatchResize : public CBatchOperation {
public:
    enum Mode : int32_t { kPercentage = 0, kPixels = 1, kPrintSize = 2 };
    enum Output : int32_t { kReplaceOriginal = 0, kBesideOriginal = 1, kIntoFolder = 2 };
    enum Fit : int32_t { kFitWidth = 0, kFitHeight = 1, kFitInside = 2, kCover = 3 };
    enum ApplyTo : int32_t { kWidthOnly = 0, kHeightOnly = 1, kBoth = 2 };
    enum Rule : int32_t { kEnlargeOnly = 0, kReduceOnly = 1, kAlways = 2 };
    enum Unit : int32_t { kInches = 0, kCentimetres = 1, kMillimetres = 2 };

    CBatchResize(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems, CDirRefTable* removedItems,
                 const std::wstring& helpFileName);
    ~CBatchResize() override;

    // Reads the settings under `registryKey` (HKEY_CURRENT_USER) with their defaults; an empty
    // output folder becomes `defaultFolder`, a unit never chosen the locale's. Resets the answers
    // of an earlier run and takes the first item's folder for relative output folders.
    void LoadSettings(const std::wstring& registryKey, const std::wstring& defaultFolder, CDirRefTable* items);
    bool SaveSettings() const;

    // Pixels per inch of a resolution index (0 for one outside the table), and inches per unit.
    static int ResolutionOf(int32_t index);
    static double InchesPerUnit(int32_t unit);
    // `value` in `from` units as `to` units, rounded to two decimals.
    static double ConvertUnit(double value, int32_t from, int32_t to);

    // `old` fitted into `box` by `rule` (round = +0.5 and cut); 0 × 0 for an unknown rule.
    static SIZE FitSize(SIZE old, SIZE box, int32_t rule);
    // The new size of a picture of `old` size by the mode. False when it is not to be resized
    // (the reason is a log line of `source`).
    bool ComputeNewSize(SIZE old, SIZE& newSize, const std::wstring& source);

    // The output of `source` by the output place.
    std::wstring MakeOutputName(const std::wstring& source) const;
    // For an output of `source`: true to write (possibly under the new name in `target`).
    bool CheckExistingOutput(const std::wstring& source, std::wstring& target, void* owner);

    // Resizes item `index`; true when it was written. Failures are log lines.
    bool ResizeFile(int index, const BatchPageProgress& progress, void* owner);

    // The print resolution's tags in the EXIF of a written file; false (with a log line of
    // `source`) when the file did not take them, and then its bytes are as they were.
    bool WriteResolution(const std::wstring& path, const std::wstring& source);

    // The JPEG encoder's options (null before LoadSettings), and their storing when the encoder's
    // dialog asked for them to be the default.
    void* GetEncoderParams() const { return m_encoderParams.get(); }
    bool StoreEncoderParamsIfDefault() const;

    // The settings, in the order of the settings table.
    int32_t bAspectRatio = 1;
    int32_t bAspectRatioForActual = 1;
    int32_t ActualResolution = 3;
    int32_t ActualUnit = kInches;
    int32_t AspectRatio = kFitInside;
    int32_t AspectRatioForActual = kFitInside;
    int32_t PercentageApplyTo = kBoth;
    int32_t Resize = kAlways;
    double ActualHeight = 4.0;
    double ActualWidth = 6.0;
    int32_t Percent = 50;
    int32_t PixelHeight = 600;
    int32_t PixelWidth = 800;
    int32_t Operation = kPixels;
    int32_t FileOutput = kBesideOriginal;
    int32_t Overwrite = kOverwriteAsk;
    int32_t SaveLastModified = 0;
    int32_t SaveAsDefault = 1;
    int32_t AutoClose = 0;
    std::wstring OutputFolder;
    std::wstring RegistryKeyPath;
    int32_t SaveDBInfo = 1;
    int32_t SaveMetadata = 1;

private:
    struct PageContext;
    static CDIBPtr ResizePage(void* context, int page);

    std::unique_ptr<void, void (*)(void*)> m_encoderParams{nullptr, std::free};
};
