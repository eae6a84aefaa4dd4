// libFuzzer target: a table trio from untrusted bytes. The input is
// [u32 dbf length][dbf][u32 cdx length][cdx][fpt]; the target opens the table (a pending
// index journal included), seeks in every tag through its pages, walks every tag both ways, reads every field and memo, seeks,
// checks the index page by page (free list and leaf chains included), writes and appends
// through the exclusive handle (changes collected, then put into the pages), then
// appends and edits through a shared handle, which changes the pages in place. Nothing may crash, hang or
// leak; damage must come back as an error code.
#include "XBase/XBase.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void Put(const std::string& path, const uint8_t* p, size_t n) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (n) std::fwrite(p, 1, n, f);
    std::fclose(f);
}

size_t Take(const uint8_t*& p, size_t& n) {
    if (n < 4) return 0;
    uint32_t len;
    std::memcpy(&len, p, 4);
    p += 4;
    n -= 4;
    return len > n ? n : len;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string base = "/tmp/xbase-fuzz-" + std::to_string(::getpid());
    const uint8_t* p = data;
    size_t n = size;
    size_t dbf = Take(p, n);
    Put(base + ".dbf", p, dbf);
    p += dbf, n -= dbf;
    size_t cdx = Take(p, n);
    Put(base + ".cdx", p, cdx);
    p += cdx, n -= cdx;
    Put(base + ".fpt", p, n);

    CODE4* c = code4init();
    code4accessMode(c, OPEN4DENY_RW);
    DATA4* d = d4open(c, base.c_str());
    if (d) {
        // Seeks first, while no tag is read whole: they walk the pages from each root.
        for (TAG4* t = d4tagNext(d, nullptr); t; t = d4tagNext(d, t)) {
            d4tagSelect(d, t);
            d4seek(d, "A");
            d4seekDouble(d, 1);
        }
        for (TAG4* t = nullptr;;) {
            d4tagSelect(d, t);
            int steps = 0;
            for (int rc = d4top(d); rc == 0 && steps < 2000; rc = d4skip(d, 1), ++steps)
                for (int j = 1; j <= d4numFields(d); ++j) {
                    f4str(d4fieldJ(d, j));
                    f4memoLen(d4fieldJ(d, j));
                    f4double(d4fieldJ(d, j));
                }
            for (int rc = d4bottom(d); rc == 0 && steps < 4000; rc = d4skip(d, -1), ++steps) {
            }
            d4seek(d, "A");
            d4seekDouble(d, 1);
            t = d4tagNext(d, t);
            if (!t) break;
        }
        i4check(d4index(d, nullptr));
        if (d4top(d) == 0 && d4numFields(d) > 0) {
            f4assign(d4fieldJ(d, 1), "1");
            d4write(d, -1);
            // Deferred changes go into the pages at the next seek and are written at close.
            d4appendStart(d, 0);
            d4blank(d);
            f4assign(d4fieldJ(d, 1), "D");
            d4append(d);
            d4seek(d, "D");
            d4skip(d, -1);
        }
        d4close(d);
    }
    // A shared handle changes the pages in place: leaves, splits, the free page list.
    code4accessMode(c, OPEN4DENY_NONE);
    if (DATA4* s = d4open(c, base.c_str())) {
        if (d4numFields(s) > 0) {
            d4appendStart(s, 0);
            d4blank(s);
            f4assign(d4fieldJ(s, 1), "B");
            d4append(s);
            if (d4go(s, 1) == 0) {
                f4assign(d4fieldJ(s, 1), "C");
                d4write(s, -1);
            }
        }
        i4check(d4index(s, nullptr));
        d4close(s);
    }
    code4initUndo(c);
    return 0;
}
