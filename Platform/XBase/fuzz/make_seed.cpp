// Writes seed inputs for XBaseFilesFuzzer into <out folder>, from tables made by the engine:
// a small table, a deep one (interior pages, long leaf chains), one whose index holds a
// killed writer's pending journal, one with a free page list, and one whose pages shared writes
// split, merged and freed.
#include "XBase/XBase.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
uint32_t Get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return v;
}
void Put32(std::string& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

void MakeTable(const std::string& base, int records, unsigned short nameLen) {
    CODE4* c = code4init();
    code4safety(c, 0);
    FIELD4INFO f[] = {{"NAME", 'C', nameLen, 0, 0}, {"N", 'I', 4, 0, 0}, {"WHEN", 'T', 8, 0, 0}, {"NOTE", 'M', 4, 0, 0},
                      {"ID", 'B', 8, 0, r4autoIncrement}, {nullptr, 0, 0, 0, 0}};
    TAG4INFO t[] = {{"NAME_TAG", "UPPER(NAME)", nullptr, 0, 0}, {"ID_TAG", "ID", ".NOT. DELETED()", r4unique, 0},
                    {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d = d4create(c, base.c_str(), f, t);
    for (int i = 0; i < records; ++i) {
        d4appendStart(d, 0);
        f4assign(d4field(d, "NAME"), (std::string(static_cast<size_t>(i % 7) * 4, 'k') + "n" + std::to_string(i * 7 % records)).c_str());
        f4assignLong(d4field(d, "N"), i);
        f4memoAssign(d4field(d, "NOTE"), std::string(static_cast<size_t>(i % 13 * 9), 'm').c_str());
        d4append(d);
        if (i % 5 == 0) d4delete(d);
    }
    d4close(d);
    code4initUndo(c);
}

void WriteSeed(const std::string& out, const std::string& dbf, const std::string& cdx, const std::string& fpt) {
    std::ofstream o(out, std::ios::binary);
    for (const std::string* part : {&dbf, &cdx}) {
        uint32_t n = static_cast<uint32_t>(part->size());
        o.write(reinterpret_cast<const char*>(&n), 4);
        o << *part;
    }
    o << fpt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string base = argv[1], dir = argv[2];
    MakeTable(base, 12, 8);
    WriteSeed(dir + "/seed1", ReadAll(base + ".dbf"), ReadAll(base + ".cdx"), ReadAll(base + ".fpt"));
    MakeTable(base, 160, 40);
    const std::string dbf = ReadAll(base + ".dbf"), cdx = ReadAll(base + ".cdx"), fpt = ReadAll(base + ".fpt");
    WriteSeed(dir + "/deep", dbf, cdx, fpt);
    // The directory (header and one page) comes first; the first tag's header follows it.
    const size_t firstTag = 1536, root = Get32(cdx, firstTag);
    {
        // A pending journal: one page (the first tag's root, unchanged) and record 1 renamed.
        std::string j = cdx;
        const size_t at = (j.size() + 511) / 512 * 512;
        j.resize(at + 1024, '\0');
        std::memcpy(j.data() + at, "JRN1", 4);
        Put32(j, at + 4, 1);
        Put32(j, at + 8, 1);
        Put32(j, at + 12, static_cast<uint32_t>(root));
        const uint32_t recLen = Get32(dbf, 8) >> 16, headerLen = Get32(dbf, 8) & 0xFFFF;
        Put32(j, at + 16, headerLen);
        Put32(j, at + 20, 0);
        Put32(j, at + 24, recLen);
        std::memcpy(j.data() + at + 512, cdx.data() + root, 512);
        std::string rec = dbf.substr(headerLen, recLen);
        rec[1] = 'Z';
        j += rec;
        Put32(j, 16, static_cast<uint32_t>(at));
        WriteSeed(dir + "/journal", dbf, j, fpt);
    }
    {
        // A free page list of the spare pages at the end of the file.
        std::string f = cdx;
        uint32_t next = 0xFFFFFFFFu;
        for (size_t page = f.size() / 512 - 1, taken = 0; page > 3 && taken < 3; --page) {
            if (f.find_first_not_of('\0', page * 512) < (page + 1) * 512) break;
            Put32(f, page * 512, next);
            next = static_cast<uint32_t>(page * 512);
            ++taken;
        }
        Put32(f, 4, next);
        WriteSeed(dir + "/freelist", dbf, f, fpt);
    }
    {
        // Shared writes move names to the end of the name tag in place: the leaves they leave
        // merge and pages go on the free list.
        CODE4* c = code4init();
        DATA4* d = d4open(c, base.c_str());
        for (long r = 20; d && r <= 120; ++r) {
            d4go(d, r);
            f4assign(d4field(d, "NAME"), ("zz" + std::to_string(r)).c_str());
            d4write(d, -1);
        }
        d4close(d);
        code4initUndo(c);
        WriteSeed(dir + "/merged", ReadAll(base + ".dbf"), ReadAll(base + ".cdx"), ReadAll(base + ".fpt"));
    }
    return 0;
}
