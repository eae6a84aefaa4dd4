// Writes a seed input for XBaseFilesFuzzer from a small table made by the engine.
#include "XBase/XBase.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string base = argv[1];
    CODE4* c = code4init();
    code4safety(c, 0);
    FIELD4INFO f[] = {{"NAME", 'C', 8, 0, 0}, {"N", 'I', 4, 0, 0}, {"WHEN", 'T', 8, 0, 0}, {"NOTE", 'M', 4, 0, 0},
                      {"ID", 'B', 8, 0, r4autoIncrement}, {nullptr, 0, 0, 0, 0}};
    TAG4INFO t[] = {{"NAME_TAG", "UPPER(NAME)", nullptr, 0, 0}, {"ID_TAG", "ID", ".NOT. DELETED()", r4unique, 0},
                    {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d = d4create(c, base.c_str(), f, t);
    for (int i = 0; i < 12; ++i) {
        d4appendStart(d, 0);
        f4assign(d4field(d, "NAME"), ("n" + std::to_string(i * 7 % 12)).c_str());
        f4assignLong(d4field(d, "N"), i);
        f4memoAssign(d4field(d, "NOTE"), std::string(static_cast<size_t>(i * 9), 'm').c_str());
        d4append(d);
    }
    d4close(d);
    code4initUndo(c);
    std::ofstream out(argv[2], std::ios::binary);
    for (const char* ext : {".dbf", ".cdx", ".fpt"}) {
        std::ifstream in(base + ext, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (std::string(ext) != ".fpt") {
            uint32_t n = static_cast<uint32_t>(bytes.size());
            out.write(reinterpret_cast<const char*>(&n), 4);
        }
        out << bytes;
    }
    return 0;
}
