// The SWF tags of the slide-show movies, one class a tag. A tag writes its header (the short
// form for bodies under 63 bytes, the long form otherwise) and its body; the header's length
// counts the file pieces of the body.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "SwfKit/SwfActions.h"
#include "SwfKit/SwfRecords.h"
#include "SwfKit/SwfStream.h"

enum class SwfTagCode : uint16_t {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    SetBackgroundColor = 9,
    DoAction = 12,
    DefineBitsJPEG2 = 21,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineButton2 = 34,
    FrameLabel = 43,
};

class SwfTag {
public:
    virtual ~SwfTag() = default;
    virtual SwfTagCode Code() const = 0;
    void Write(SwfStream& out) const;

protected:
    virtual void WriteBody(SwfStream& body) const = 0;
};

class SwfEnd : public SwfTag {
public:
    SwfTagCode Code() const override { return SwfTagCode::End; }

protected:
    void WriteBody(SwfStream&) const override {}
};

class SwfShowFrame : public SwfTag {
public:
    SwfTagCode Code() const override { return SwfTagCode::ShowFrame; }

protected:
    void WriteBody(SwfStream&) const override {}
};

class SwfSetBackgroundColor : public SwfTag {
public:
    explicit SwfSetBackgroundColor(SwfRgba color) : color_(color) {}
    SwfTagCode Code() const override { return SwfTagCode::SetBackgroundColor; }

protected:
    void WriteBody(SwfStream& body) const override { color_.Write(body, false); }

private:
    SwfRgba color_;
};

// Each optional part is written, with its flag, only when set.
class SwfPlaceObject2 : public SwfTag {
public:
    uint16_t depth = 0;
    bool move = false;
    std::optional<uint16_t> character;
    std::optional<SwfMatrix> matrix;
    std::optional<SwfColorTransform> colorTransform;
    std::optional<uint16_t> ratio;
    std::optional<uint16_t> clipDepth;

    SwfTagCode Code() const override { return SwfTagCode::PlaceObject2; }

protected:
    void WriteBody(SwfStream& body) const override;
};

class SwfRemoveObject2 : public SwfTag {
public:
    explicit SwfRemoveObject2(uint16_t depth) : depth_(depth) {}
    SwfTagCode Code() const override { return SwfTagCode::RemoveObject2; }

protected:
    void WriteBody(SwfStream& body) const override { body.WriteU16(depth_); }

private:
    uint16_t depth_;
};

class SwfFrameLabel : public SwfTag {
public:
    explicit SwfFrameLabel(std::string name) : name_(std::move(name)) {}
    SwfTagCode Code() const override { return SwfTagCode::FrameLabel; }

protected:
    void WriteBody(SwfStream& body) const override { body.WriteString(name_); }

private:
    std::string name_;
};

class SwfDoAction : public SwfTag {
public:
    explicit SwfDoAction(SwfActionList actions) : actions_(std::move(actions)) {}
    SwfTagCode Code() const override { return SwfTagCode::DoAction; }

protected:
    void WriteBody(SwfStream& body) const override { WriteSwfActions(body, actions_); }

private:
    SwfActionList actions_;
};

// DefineShape (RGB colours) and DefineShape3 (RGBA).
class SwfDefineShape : public SwfTag {
public:
    SwfDefineShape(uint16_t id, SwfRect bounds, bool withAlpha = false)
        : id_(id), bounds_(bounds), withAlpha_(withAlpha) {}
    SwfTagCode Code() const override { return withAlpha_ ? SwfTagCode::DefineShape3 : SwfTagCode::DefineShape; }
    uint16_t Id() const { return id_; }
    SwfShape shape;

protected:
    void WriteBody(SwfStream& body) const override;

private:
    uint16_t id_;
    SwfRect bounds_;
    bool withAlpha_;
};

struct SwfButtonRecord {
    static constexpr uint8_t kUp = 0x01, kOver = 0x02, kDown = 0x04, kHitTest = 0x08;
    uint8_t states = 0;
    uint16_t character = 0;
    uint16_t depth = 1;
    SwfMatrix matrix;
    SwfColorTransform colorTransform;
};

// A button with its records and one condition's actions.
class SwfDefineButton2 : public SwfTag {
public:
    // The condition word's bits, as SWF stores them (the first byte's high bit first).
    static constexpr uint16_t kOverDownToOverUp = 0x0008;

    explicit SwfDefineButton2(uint16_t id) : id_(id) {}
    SwfTagCode Code() const override { return SwfTagCode::DefineButton2; }
    uint16_t Id() const { return id_; }

    bool trackAsMenu = false;
    std::vector<SwfButtonRecord> records;
    uint16_t condition = kOverDownToOverUp;
    SwfActionList actions;

protected:
    void WriteBody(SwfStream& body) const override;

private:
    uint16_t id_;
};

// DefineBitsJPEG2 of a JPEG file: the character id, an end-of-image and a start-of-image marker,
// the file's bytes (a piece, read while the movie is written), and an end-of-image marker.
class SwfDefineBitsJpeg2File : public SwfTag {
public:
    SwfDefineBitsJpeg2File(uint16_t id, std::filesystem::path file, uint64_t length)
        : id_(id), file_(std::move(file)), length_(length) {}
    SwfTagCode Code() const override { return SwfTagCode::DefineBitsJPEG2; }
    uint16_t Id() const { return id_; }
    const std::filesystem::path& File() const { return file_; }
    uint64_t Length() const { return length_; }

protected:
    void WriteBody(SwfStream& body) const override;

private:
    uint16_t id_;
    std::filesystem::path file_;
    uint64_t length_;
};

// The 29 bytes of an uncompressed version-4 header: "FWS", the version, the file length, the
// frame RECT with 31-bit fields, the rate in 8.8 (a whole number here) and the frame count.
inline constexpr size_t kSwfHeaderSize = 29;
void WriteSwfHeader(uint8_t* header, uint32_t fileLength, int32_t xMaxTwips, int32_t yMaxTwips, uint8_t rate,
                    uint16_t frameCount);
