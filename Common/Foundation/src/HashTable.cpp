#include "Foundation/HashTable.h"

#include "Foundation/TextHelpers.h"

uint32_t HashTableStringHash(const wchar_t* key) {
    uint32_t h = 0;
    if (!key) return h;
    for (; *key; ++key) ForEachUtf16Unit(*key, [&](char16_t unit) { h = h * 256u + uint32_t(unit) * 33u; });
    return h;
}
