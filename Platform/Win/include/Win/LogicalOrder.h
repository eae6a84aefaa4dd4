// The shell's logical order of names: runs of digits compare as numbers (IMG_9 before IMG_10),
// other characters without case. Names that are equal that way (a.jpg and A.JPG, x01 and x1) then
// compare by their code units, so two different names never compare equal and sorting is stable
// across runs.
#pragma once

namespace win {

// -1, 0 or 1; 0 only for identical texts. Null counts as empty.
int StrCmpLogicalW(const wchar_t* a, const wchar_t* b);

}  // namespace win

using win::StrCmpLogicalW;
