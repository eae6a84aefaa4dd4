// The core of the naming templates of the import and of the acquire flows: the tokens expanded in
// the browser's date formats, then one pass that puts in the source's name for "*" (where the
// flow has one), the counter for each run of "#" and "-" for what a long name refuses, and the
// limits of one name component.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Data/DirEntryRefCountPtr.h"
#include "Options/OptionsPtr.h"

class CBrowserOptions;

namespace nametemplate {

// Names are at most 259 characters, as the flows' buffers were.
inline constexpr size_t kMaxNameLength = 259;

// Expands the template's tokens for the item (a copy of the template when the item's data manager
// has no metadata handler); the three browser options are read under their lock. The text lives
// in a buffer of the calling thread until its next call: the flows name one file after another,
// and the work around the expansion should stay small beside it.
const std::wstring& ExpandTokens(const DirEntryRefCountPtr& item, const OptionsPtr<CBrowserOptions>& browser,
                                 const wchar_t* nameTemplate);

// The name of the expanded text: with `source`, each "*" is that text, kept as it is (never a
// counter); without, "*" is a character like the others. Each run of "#" is the counter ("%0*d"
// of the run's width), each refused character "-"; the text before the counters is cut to 259
// characters, and so is the name. Then the name is cut on a character boundary to the NAME_MAX
// bytes of UTF-8 that `extension` (what the caller puts behind it) leaves, and "." or ".." become "-".
void FillName(std::wstring_view expanded, const std::wstring_view* source, int counter, std::wstring_view extension,
              std::wstring& name);

}  // namespace nametemplate
