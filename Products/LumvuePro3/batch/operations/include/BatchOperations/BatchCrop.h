// The crop operation's settings: every image of a run is cut to the largest centred rectangle of
// a proportion (a row of the fixed list, or a custom one), laid out in landscape, in portrait, or
// turned to match each image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BatchProfiles/BatchProOperation.h"
#include "BatchProfiles/BatchReader.h"
#include "Win/WinTypes.h"

class CBatchCrop : public CBatchProOperation {
public:
    // Proportions 1 to 12 are rows of the list, 13 the custom parts.
    enum : int32_t { kFirstProportion = 1, kCustom = 13 };
    enum Orientation : int32_t { kUndefined = 0, kAutomatic = 14, kLandscape = 15, kPortrait = 16 };

    // One row of the proportion list; the list ends with the custom row, whose parts are 0.
    struct Proportion {
        int32_t id;
        const wchar_t* name;
        int32_t width;
        int32_t height;
    };
    static const Proportion kProportions[13];

    CBatchCrop();
    // Copies take what CopyFrom takes; the page flag of a copy starts at 0.
    CBatchCrop(const CBatchCrop& source) = default;
    CBatchCrop& operator=(const CBatchCrop& source);
    ~CBatchCrop() override = default;

    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override;
    void CopyFrom(const CBatchCrop* source);
    std::unique_ptr<CBatchCrop> Clone() const;

    // The proportion's width and height parts and the orientation; 0 with the parts untouched for
    // a proportion that is neither a row of the list nor custom.
    int32_t GetProportion(int32_t& width, int32_t& height) const;
    // The crop rectangle of a width × height image (right and bottom exclusive); false when no
    // rectangle can be made: an orientation outside the three, a proportion outside the list, a
    // custom part of 0 or less, an image below 1 × 1, or a rectangle that rounds to nothing.
    bool GetCropRect(int32_t width, int32_t height, RECT& rect) const;

    // A name of the table ignoring case is stored (true); otherwise "1x1" or "automatic" (false).
    bool SetProportionByName(std::wstring_view text);
    bool SetOrientationByName(std::wstring_view text);

    int32_t GetProportionId() const { return m_nProportion; }
    void SetProportionId(int32_t value) { m_nProportion = value; }
    int32_t GetOrientation() const { return m_nOrientation; }
    void SetOrientation(int32_t value) { m_nOrientation = value; }
    int32_t GetCustomWidth() const { return m_nCustomWidth; }
    void SetCustomWidth(int32_t value) { m_nCustomWidth = value; }
    int32_t GetCustomHeight() const { return m_nCustomHeight; }
    void SetCustomHeight(int32_t value) { m_nCustomHeight = value; }

private:
    int32_t m_nProportion = kFirstProportion;
    int32_t m_nOrientation = kAutomatic;
    int32_t m_nCustomWidth = 1;
    int32_t m_nCustomHeight = 1;
};

// The reader of the "Crop" element.
class BatchCropImpl : public CBatchOperationReader {
public:
    BatchCropImpl();
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchCropImpl>(); }

protected:
    void ReadSettings() override;
};

bool RegisterBatchCropReader();
