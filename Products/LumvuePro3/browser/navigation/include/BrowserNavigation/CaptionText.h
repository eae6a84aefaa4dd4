// The pieces of the caption bar's text: one formatting routine over the fixed patterns of the
// captions, and the written form of one date range. Words come from string resources and are
// always arguments, never patterns, so a text holding "%s" shows as it is.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "Win/WinTypes.h"

// An argument of a caption pattern: a number for "%d", a text for "%s".
using CaptionArg = std::variant<int64_t, std::wstring_view>;

// `pattern` with each "%d" and "%s" replaced by the next argument in turn; an argument of the
// other kind is written as it is, a missing one as nothing.
std::wstring FormatCaption(std::wstring_view pattern, std::initializer_list<CaptionArg> args);

// The resource text `id` (empty when the bundle lacks it).
std::wstring CaptionString(uint32_t id);

// A list caption: the count part, then for three or fewer items ": " and the items joined by
// ", " with the last preceded by " <joining word> "; then "]".
std::wstring ListCaption(const std::wstring& countPart, const std::wstring* items, size_t count,
                         const std::wstring& joiningWord);

// One range from `start` to `end` (calendar times as stored): whole years, months or days, or
// hours in the 24-hour clock or with the morning and afternoon texts.
std::wstring DateRangeText(const SYSTEMTIME& start, const SYSTEMTIME& end, bool twentyFourHours);
