// The type-ahead search over 10,000 items when nothing matches (every name is read), beside a
// bare loop that lower-cases and compares the same names. It runs in the idle turn.
#include <benchmark/benchmark.h>

#include <cwctype>
#include <string>
#include <vector>

#include "FileList/FileListInput.h"

namespace {

constexpr int kItems = 10000;

struct Listing {
    Listing() {
        rows.resize(kItems);
        names.reserve(kItems);
        // The names run from IMG_10000.jpg to IMG_19999.jpg, all of one length, and none begins
        // with the typed "zz".
        for (int i = 0; i < kItems; ++i) names.push_back(L"IMG_" + std::to_wstring(10000 + i) + L".jpg");
    }
    std::vector<Item_Tag> rows;
    std::vector<std::wstring> names;
};

Listing& TheListing() {
    static Listing listing;
    return listing;
}

void BM_TypeAheadNoMatch(benchmark::State& state) {
    Listing& l = TheListing();
    const std::wstring typed = L"zz";
    for (auto _ : state) {
        // The callback copies the name into the buffer it is handed; the bare loop below makes the
        // same copy, so both sides pay for it.
        const int found = AdvancedFileList::FindTypeAheadRow(l.rows, 0, typed, [&](int row, std::wstring& name) {
            name = l.names[size_t(row)];
            return true;
        });
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_TypeAheadNoMatch)->Unit(benchmark::kMicrosecond);

void BM_BareLowerCompareLoop(benchmark::State& state) {
    Listing& l = TheListing();
    const std::wstring typed = L"zz";
    std::wstring name;
    for (auto _ : state) {
        int found = -1;
        for (int i = 0; i < kItems && found < 0; ++i) {
            name = l.names[size_t(i)];
            // A name shorter than the typed text cannot match, and this test also keeps name[c]
            // within the string.
            bool match = name.size() >= typed.size();
            // Only the name is lower-cased, so the typed text must already be in lower case. Here
            // 'I' becomes 'i', differs from 'z' and ends the comparison after one character.
            for (size_t c = 0; match && c < typed.size(); ++c)
                match = wchar_t(std::towlower(wint_t(name[c]))) == typed[c];
            if (match) found = i;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BareLowerCompareLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
