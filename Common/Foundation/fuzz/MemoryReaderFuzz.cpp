// libFuzzer target for the byte-buffer reader. The first byte says how many of the
// following bytes are a script of reads; the rest is the buffer read. Every read
// either moves the position by what it returned or refuses and moves nothing.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "Foundation/ByteBuffer.h"
#include "FuzzCheck.h"

namespace {

// Units of a string, or of a multi-string with its final empty string, terminators included.
template <class C>
size_t Units(const C* s, bool multi) {
    if (!multi) return std::char_traits<C>::length(s) + 1;
    size_t n = 0;
    while (s[n]) n += std::char_traits<C>::length(s + n) + 1;
    return n + 1;
}

template <class C>
void CheckString(CMemoryReader& reader, C* (CMemoryReader::*read)(), bool multi) {
    const uint32_t before = reader.GetRemaining();
    std::unique_ptr<C[]> s((reader.*read)());
    const uint32_t after = reader.GetRemaining();
    if (!s) {
        FuzzCheck(after == before, "a refused string read moved");
        return;
    }
    FuzzCheck(before - after == Units(s.get(), multi) * sizeof(C), "a string read moved by other than its length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t scriptSize = data[0] % 16 < size - 1 ? data[0] % 16 : size - 1;
    const uint8_t* script = data + 1;
    // The buffer ends where libFuzzer's copy of the input ends, so reading past it is caught.
    CMemoryReader reader(script + scriptSize, uint32_t(size - 1 - scriptSize));
    for (size_t i = 0; i < scriptSize; ++i) {
        const uint32_t before = reader.GetRemaining();
        const size_t count = script[i] >> 3;
        switch (script[i] & 7) {
            case 0:
            case 1: {
                uint8_t buffer[32];
                const int ok = reader.Read(buffer, count);
                FuzzCheck(ok ? before - reader.GetRemaining() == count : reader.GetRemaining() == before,
                          "Read moved by other than its count");
                FuzzCheck(ok == (count <= before), "Read refused data it had, or read past the end");
                break;
            }
            case 2: {
                const int ok = reader.Skip(count);
                FuzzCheck(ok ? before - reader.GetRemaining() == count : reader.GetRemaining() == before,
                          "Skip moved by other than its count");
                break;
            }
            case 3: CheckString(reader, &CMemoryReader::ReadStringA, false); break;
            case 4: CheckString(reader, &CMemoryReader::ReadStringW, false); break;
            case 5: CheckString(reader, &CMemoryReader::ReadMultiStringA, true); break;
            default: CheckString(reader, &CMemoryReader::ReadMultiStringW, true); break;
        }
    }
    return 0;
}
