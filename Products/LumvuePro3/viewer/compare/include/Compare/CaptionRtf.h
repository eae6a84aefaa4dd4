// A slot caption's text: an RTF document that the comparison window builds, turned into the
// plain ASCII bytes the caption shows (every UTF-16 code unit above 127 as "\uN?" with its
// unsigned value). Names and values inside it are escaped by their producer, so a file name's
// backslash or braces stay text.
#pragma once

#include <string>
#include <string_view>

std::string CaptionRtfBytes(std::wstring_view rtf);
// A caption of plain text: "{\rtf1 " + the escaped text + "}" (the caption wraps it).
std::wstring CaptionDocument(std::wstring_view text);
