// The rotate operation's settings: every image of a run is turned by a half or quarter turn or by
// a custom angle, the corners a free rotation uncovers filled with a background colour, and the
// result cropped to the rotated picture if asked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BatchProfiles/BatchProOperation.h"
#include "BatchProfiles/BatchReader.h"
#include "Win/WinTypes.h"

class CBatchProRotate : public CBatchProOperation {
public:
    enum Option : int32_t { kNoRotation = 1, kHalfTurn = 2, kLeft90 = 3, kRight90 = 4, kCustomAngle = 5 };

    CBatchProRotate();
    // Copies take what CopyFrom takes; the page flag of a copy starts at 0.
    CBatchProRotate(const CBatchProRotate& source) = default;
    CBatchProRotate& operator=(const CBatchProRotate& source);
    ~CBatchProRotate() override = default;

    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override;
    // Every member, the reserved value included.
    void CopyFrom(const CBatchProRotate* source);
    std::unique_ptr<CBatchProRotate> Clone() const;

    // A name of the table ignoring case is stored (true); otherwise "No rotation" (false).
    bool SetOptionByName(std::wstring_view text);

    // The angle as stored, for the page and the profile.
    double GetAngle() const { return m_dAngle; }
    void SetAngle(double value) { m_dAngle = value; }
    // The angle the rotation uses: a profile may hold any angle, and a filter is never asked for
    // more than one turn, so the stored one is reduced modulo 360, keeping its sign (725 turns by
    // 5, -725 by -5). An angle that is not finite turns by 0.
    double GetAngleInTurn() const;
    int32_t GetOption() const { return m_nOption; }
    void SetOption(int32_t value) { m_nOption = value; }
    int32_t GetAutomaticCropping() const { return m_bAutomaticCropping; }
    void SetAutomaticCropping(int32_t value) { m_bAutomaticCropping = value; }
    // Nothing reads the reserved value; copies carry it, profiles leave it out.
    int32_t GetReserved() const { return m_nReserved; }
    void SetReserved(int32_t value) { m_nReserved = value; }

    // The background components are held to 0 to 255 (300 is 255, -4 is 0).
    int32_t GetBackgroundRed() const { return m_nBackgroundRed; }
    void SetBackgroundRed(int32_t value);
    int32_t GetBackgroundGreen() const { return m_nBackgroundGreen; }
    void SetBackgroundGreen(int32_t value);
    int32_t GetBackgroundBlue() const { return m_nBackgroundBlue; }
    void SetBackgroundBlue(int32_t value);
    // red + green × 256 + blue × 65536, as the rotation filter takes it.
    COLORREF GetBackgroundColor() const;

private:
    int32_t m_nBackgroundRed;
    int32_t m_nBackgroundGreen;
    int32_t m_nBackgroundBlue;
    double m_dAngle;
    int32_t m_nOption;
    int32_t m_nReserved;
    int32_t m_bAutomaticCropping;
};

// The reader of the "Rotate" element.
class BatchProRotateImpl : public CBatchOperationReader {
public:
    BatchProRotateImpl();
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchProRotateImpl>(); }

protected:
    void ReadSettings() override;
};

bool RegisterBatchProRotateReader();
