// The colour-profile files of a set of folders, shared by every list of installed profiles (the
// colour management options and develop mode's output profile): their order and their names.
#pragma once

#include <string>
#include <vector>

// A string array with an ascending sort that ignores case (letters compared as lower case, as the
// runtime's case-insensitive compare does): passes of neighbour swaps until a pass swaps nothing.
// Names equal but for case keep their order.
class CSortStringArray : public std::vector<std::wstring> {
public:
    void Sort();
    // Swaps entries i and i + 1 when entry i compares greater; true when it swapped.
    bool CompareAndSwap(size_t i);
};

// The "*.icc" files, then the "*.icm" files (the extension in any case) of each folder, top level
// only, sorted. False when there is none.
bool FindProfiles(const std::vector<std::wstring>& folders, CSortStringArray& list);
// The part of a path after its last separator.
std::wstring ProfileFileName(const std::wstring& path);
