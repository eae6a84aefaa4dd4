// libFuzzer target for the header repair: the input is a data file. The repair answers
// one of its codes; a header it does not trust stays byte for byte, and a repaired file
// only loses a partial last record and counts no more records than it holds. The engine
// then opens what is left.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/tables/DBTableBase.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

// Aborting turns a broken promise into a crash, which libFuzzer reports together with the input
// that caused it.
void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "TableHeader_fuzz: %s\n", what);
    std::abort();
}

class FuzzTable : public CDBTableBase {
public:
    using CDBTableBase::CDBTableBase;
    int Create() override { return CDBS_NOT_SUPPORTED; }
    // The fixed name matches the T.dbf that each run writes into the folder set on the core.
    int Open(int flag) override { return OpenByName("T", flag); }
    int CreateTable(const char*, int) override { return CDBS_NOT_SUPPORTED; }
    int GetIndexInfo(TAG4INFOS*, std::string*, int*, const char*) override { return CDBS_NOT_SUPPORTED; }
};

// A file that cannot be opened reads as an empty string, so a vanished table compares as zero
// bytes.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Built once per process and shared by every input; the context is closed before the folder under
// it is removed.
struct Setting {
    fs::path dir;
    CDBConnectionCore core;
    Setting() {
        std::string t = (fs::temp_directory_path() / "table-header-fuzz-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "registry").c_str(), 1);
        core.SetPath(dir.wstring().c_str(), 0);
        core.CreateContext(CDBConnectionCore::kExclusive);
    }
    ~Setting() {
        core.CloseContext();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Reads n bytes, lowest first: 41 01 (hex) gives 1, then 0x141 = 321. Without the uint8_t cast a
// negative char would set the upper bits.
uint32_t Le(const std::string& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | uint8_t(b[at + i]);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting setting;
    const fs::path file = setting.dir / "T.dbf";
    // Cleared for each input, because the check of a refused repair takes this folder as a sign
    // from the present run.
    fs::remove_all(setting.dir / "Damaged");
    {
        // The inner block closes the stream, so the bytes are flushed before the repair opens the
        // file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const std::string before(reinterpret_cast<const char*>(data), size);
    FuzzTable table(&setting.core);
    int result = table.FixDBFHeader(file.c_str());
    Check(result == CDBS_SUCCESS || result == CDBS_TABLE_DAMAGED || result == CDBS_ENGINE_ERROR ||
              result == CDBS_SYSTEM_ERROR,
          "an answer of the repair");
    const std::string after = Read(file);
    if (result != CDBS_SUCCESS) {
        Check(after == before || fs::exists(setting.dir / "Damaged"), "a refused repair writes nothing");
    } else if (after != before) {
        // Must come before the substr calls, which throw when the text is shorter than 12 bytes.
        Check(after.size() <= before.size() && after.size() >= 12, "a repair only cuts");
        Check(after.substr(12) == before.substr(12, after.size() - 12), "a repair changes only the count");
        const uint32_t headerLen = Le(after, 8, 2), recordLen = Le(after, 10, 2);
        // The zero test guards the division. With a header of 65, records of 10 and 98 bytes, 33 /
        // 10 allows a count of at most 3.
        Check(recordLen > 0 && Le(after, 4, 4) <= (after.size() - headerLen) / recordLen, "the count fits the file");
    }
    // The result is ignored since a refusal is acceptable here.
    table.Open(0);
    table.Close();
    return 0;
}
