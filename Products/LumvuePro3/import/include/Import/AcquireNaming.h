// What the acquire flows (the scanner session and its pages, the card's naming options) name the
// files they bring in with: the naming template's evaluator. A template holds metadata tokens
// ("<Group:Field>") and runs of "#" for the counter; everything else is literal.
#pragma once

#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "Options/OptionsPtr.h"

class CBrowserOptions;

// String 692: what an example shows without a sample file.
inline constexpr unsigned kAcquireNoExampleText = 692;

// The name of `item` by the template for the counter: tokens expanded (dates in the browser's
// custom formats when they are switched on, the three options read under their lock), characters a
// long file name refuses as "-", the text cut to 259 characters, then each run of "#" the counter in
// as many digits (more when it has more), a "#" of the metadata as well. The name stays within 259
// characters and NAME_MAX bytes of UTF-8, and is never "." or "..". Without an item `out` is the
// explanation 692 and the answer false.
bool RenderAcquireName(const std::wstring& nameTemplate, std::wstring& out, const DirEntryRefCountPtr& item,
                       int counter, const OptionsPtr<CBrowserOptions>& options);
