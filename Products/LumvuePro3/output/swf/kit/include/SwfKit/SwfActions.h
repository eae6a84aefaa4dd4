// The SWF 4 actions of the slide shows' frame scripts and buttons. An action is its code and, for
// codes of 0x80 and above, its payload.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "SwfKit/SwfStream.h"

class SwfAction {
public:
    static constexpr uint8_t kPlay = 0x06, kStop = 0x07, kGetVariable = 0x1C, kSetVariable = 0x1D,
                             kGotoFrame = 0x81, kPush = 0x96, kGotoFrame2 = 0x9F;

    static SwfAction Stop() { return SwfAction(kStop); }
    static SwfAction Play() { return SwfAction(kPlay); }
    static SwfAction GetVariable() { return SwfAction(kGetVariable); }
    static SwfAction SetVariable() { return SwfAction(kSetVariable); }
    // Frame indices count from 0.
    static SwfAction GotoFrame(uint16_t frame);
    // Goes to the frame the stack's top names (a label or a number); plays on when `play`.
    static SwfAction GotoFrame2(bool play);
    static SwfAction PushString(std::string_view text);

    uint8_t Code() const { return code_; }
    void Write(SwfStream& out) const;

private:
    explicit SwfAction(uint8_t code) : code_(code) {}

    uint8_t code_;
    std::vector<uint8_t> payload_;
};

using SwfActionList = std::vector<SwfAction>;

// The records, then the end code 0.
void WriteSwfActions(SwfStream& out, const SwfActionList& actions);
