#include "ZipTestSupport.h"

#include <cstdlib>
#include <fstream>

namespace ZipLoadingTest_cpp {
namespace {

using namespace zipt;

namespace {

bool Mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(library) != std::string::npos) return true;
    return false;
}

class ZipLoading : public ScratchTest {};

// libzip comes with the first archive, not with the plug-in: a process that loads every plug-in
// and never opens an archive does not pay for it. A fresh process (the test program run again
// for this test alone) shows it.
TEST_F(ZipLoading, LibzipComesWithTheFirstArchive) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path path = dir_ / "a.zip";
    WriteText(path, RawZip({{"a.txt", "hello"}}));
    EXPECT_EXIT(
        {
            const bool before = Mapped("libzip.so");
            const bool loaded = Plugin().module != nullptr && !Mapped("libzip.so");
            Handle handle;
            const bool opened = Open(path, handle) == AMP_OK;
            const bool ok = !before && loaded && opened && Mapped("libzip.so");
            std::error_code ignored;
            fs::remove_all(dir_, ignored);  // the child ends without its fixture's tear-down
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace
}  // namespace ZipLoadingTest_cpp
