// libFuzzer target for the develop settings clipboard block. The input is the block as another
// program may offer it: any size, odd or without its terminator. A read that fails must leave
// the caller's record and selection exactly as they were; one that succeeds must read back the
// same from its own written text.
#include "Edit/DevelopSettingsStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

CDevelopParams Marked() {
    CDevelopParams p;
    p.exposure = -1.25;
    p.saturation = 17;
    p.straightenAngle = 3.5;
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text;
    const bool present = DecodeDevelopSettingsBlock(data, size, text);
    Check(present == (size != 0), "a block is present when it has bytes");
    Check(text.size() <= size / 2, "text longer than the block");
    Check(text.find(L'\0') == std::wstring::npos, "text past its first zero");

    CDevelopParams record = Marked();
    DevelopGroupSelection groups;
    groups.SetAll(false);
    groups.chosen[kDevelopGroupCrop] = true;
    const DevelopGroupSelection before = groups;
    if (!ReadDevelopSettingsBlock(data, size, &record, &groups)) {
        Check(record.IsSame(Marked()) && groups == before, "a failed read changed the record");
        return 0;
    }
    std::wstring written, again;
    WriteDevelopSettingsXml(record, groups, written);
    const std::vector<uint8_t> block = EncodeDevelopSettingsBlock(written);
    CDevelopParams back;
    DevelopGroupSelection found;
    Check(ReadDevelopSettingsBlock(block.data(), block.size(), &back, &found) == 1, "our own block does not read");
    WriteDevelopSettingsXml(back, groups, again);
    Check(written == again, "our own block reads back differently");
    return 0;
}
