/*
 * Builds SWF action records, each a one-byte code with an optional payload, and writes lists of
 * them closed by a zero byte. The factories fill the payload low byte first; Write puts its length
 * in front.
 */
#include "SwfKit/SwfActions.h"

SwfAction SwfAction::GotoFrame(uint16_t frame) {
    SwfAction action(kGotoFrame);
    action.payload_ = {static_cast<uint8_t>(frame), static_cast<uint8_t>(frame >> 8)};
    return action;
}

SwfAction SwfAction::GotoFrame2(bool play) {
    SwfAction action(kGotoFrame2);
    action.payload_ = {static_cast<uint8_t>(play ? 1 : 0)};  // no scene bias
    return action;
}

SwfAction SwfAction::PushString(std::string_view text) {
    SwfAction action(kPush);
    action.payload_.reserve(text.size() + 2);
    action.payload_.push_back(0);  // type: string
    for (const char c : text) action.payload_.push_back(static_cast<uint8_t>(c));
    action.payload_.push_back(0);
    return action;
}

void SwfAction::Write(SwfStream& out) const {
    out.WriteU8(code_);
    // Codes below 0x80 have no length field, so a reader takes the next byte as a new action.
    if (code_ < 0x80) return;
    if (payload_.size() > 0xFFFF) out.Fail(SwfStreamError::FieldOverflow);
    out.WriteU16(static_cast<uint16_t>(payload_.size()));
    out.WriteBytes(payload_);
}

void WriteSwfActions(SwfStream& out, const SwfActionList& actions) {
    for (const SwfAction& action : actions) action.Write(out);
    out.WriteU8(0);
}
