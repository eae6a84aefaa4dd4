// How the in-place label editor fits its text: a one-line editor grows to the right as the text
// gets longer, a multi-line one by a line height per line gained; neither ever leaves its parent.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "Win/WinTypes.h"

// Room the one-line editor keeps right of its text, in pixels.
inline constexpr LONG kLabelEditSlack = 15;
// Characters the editor accepts at most.
inline constexpr size_t kLabelEditMaxChars = 260;

// The one-line editor at `current` (parent client coordinates) for a text `textWidth` pixels
// wide; none when that rectangle would not lie wholly inside `parent`, and the editor keeps its size.
std::optional<RECT> FitSingleLineEdit(const RECT& current, LONG textWidth, const RECT& parent);

// The multi-line editor at `current`, showing `storedLines` lines, now that its text takes
// `lines`; none when the count is unchanged or the rectangle would leave `parent`.
std::optional<RECT> FitMultiLineEdit(const RECT& current, int storedLines, int lines, LONG lineHeight,
                                     const RECT& parent);

// Whether the editor may hold `text`: at most `maxChars` characters and, when `maxBytes` is not
// 0, at most that many bytes of UTF-8 (a file name's limit on this system).
bool LabelTextFits(std::wstring_view text, size_t maxChars, size_t maxBytes);

// Whether an edit may turn `before` into `after`: when `after` fits, or when it grows neither in
// characters nor in bytes (a text that came in longer than the limits can still be shortened).
bool LabelEditAllowed(std::wstring_view before, std::wstring_view after, size_t maxChars, size_t maxBytes);

// The length of `text` in UTF-8.
size_t Utf8Length(std::wstring_view text);
