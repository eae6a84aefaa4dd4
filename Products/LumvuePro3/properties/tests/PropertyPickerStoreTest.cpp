// What the pickers write reaches the registry under the names older settings use, and loads
// back equal: a column table with order and widths, and a custom pane layout. The hive file is
// read with sqlite3, not through our own registry code.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Data/MetadataHandler.h"
#include "Properties/PropertyPickerModel.h"
#include "Registry/RegistryStore.h"

namespace PropertyPickerStoreTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The last path part, PickerStore, is the key name that Values looks up for the pane layout; the
// column table sits in a subkey named Columns.
const std::wstring kKey = L"Software\\Test\\PickerStore";

// Collects what the command prints to standard output. The exit status is dropped and a pipe that
// cannot be opened gives an empty string, so either failure shows up as missing values in the
// caller's checks.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Gives each test its own temporary registry directory and a freshly loaded handler, so nothing
// stored by one test is seen by the next.
class PickerStore : public testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/lumvue-picker-store-XXXXXX";
        m_root = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", m_root.c_str(), 1);
        // Comes after the variable is set, so that hives opened from here on belong to the new
        // directory.
        registry::CloseHives();
        handler.Load();
    }
    void TearDown() override {
        // The hives are closed before their files are deleted.
        registry::CloseHives();
        fs::remove_all(m_root);
    }
    // "name=HEX" for each value of the key below the test key (its last path part).
    std::string Values(const std::string& keyName) {
        // The hive is closed first because a separate sqlite3 process reads the file next.
        registry::CloseHives();
        return Output("sqlite3 '" + (m_root / "user.db").string() +
                      "' \"SELECT v.name || '=' || hex(v.data) FROM keys k JOIN vals v ON v.key = k.id WHERE k.name = '" + keyName + "' ORDER BY v.name\"");
    }

    fs::path m_root;
    CMetadataHandler handler;
};

// "name=value" as the hive stores a DWORD: four bytes, least significant first, in hex.
std::string Dword(const char* name, int32_t value) {
    // Eight hex digits and the terminating zero.
    char hex[9];
    // Unsigned, so the shifts are well defined for negative values too: 60 gives 3C000000 and -1
    // gives FFFFFFFF.
    const auto v = uint32_t(value);
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    return std::string(name) + "=" + hex;
}

}  // namespace

TEST_F(PickerStore, ColumnTableLoadsBackWithItsValueNames) {
    CColumnPickerModel picker(handler, {{19, 2, -1}, {4, 1, -1}, {55, 7, -1}}, {0, 1, 2});
    // The name, field 4, moves to the front: the table becomes 4, 19, 55 and the display order 1,
    // 0, 2. Width 60 of old column 0 stays with the first stored column and also follows field 19,
    // so the widths are 60, 60, 90 and 150 is not kept.
    const auto result = picker.BuildColumns({{19, 2, -1}, {4, 1, -1}, {55, 7, -1}}, {60, 150, 90});
    {
        CFileListOptions options(kKey);
        CColumnPickerModel::Apply(options, result);
        options.Save();
    }
    const std::string stored = Values("Columns");
    // sqlite3 ends each row with a newline, so including it in the search pins the end of the
    // value.
    for (const std::string& expected :
         {Dword("ColCount", 3), Dword("Column00Tag", 4), Dword("Column00Group", 1), Dword("Column01Tag", 19),
          Dword("Column02Tag", 55), Dword("Column00Width", 60), Dword("Column01Width", 60),
          Dword("Column02Width", 90), Dword("Sort00", 1), Dword("Sort01", 0), Dword("Sort02", 2)})
        EXPECT_NE(stored.find(expected + "\n"), std::string::npos) << expected << "\n" << stored;

    // A second options object, so the values compared below come from the store and not from the
    // object that wrote them.
    CFileListOptions loaded(kKey);
    loaded.Load();
    std::vector<ColumnInfo> columns;
    std::vector<int> order, widths;
    CColumnPickerModel::Read(loaded, columns, order, widths);
    ASSERT_EQ(columns.size(), result.columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].tag, result.columns[i].tag);
        EXPECT_EQ(columns[i].group, result.columns[i].group);
    }
    EXPECT_EQ(order, result.order);
    EXPECT_EQ(widths, result.widths);
}

TEST_F(PickerStore, CustomLayoutLoadsBackWithItsValueNames) {
    CPropertyPaneInfoTable start;
    start.m_owner = 1;
    start.Add(new CCustomPropertyData(-1, -1, 1, L"Camera", 1));
    start.Add(new CCustomPropertyData(19, 2, 0, L"", 0));
    CCustomLayoutModel model(handler, start);
    // With no row selected the new title goes to the end, here row 2; with one row selected it
    // would go right after that row.
    model.SelectOnly(-1);
    model.AddTitle(L"Z");
    CPropertyPaneInfoTable built;
    model.BuildLayout(built);
    {
        CGenericOptions options(kKey);
        options.SetPropertyPaneInfo(built);
        options.Save();
    }
    const std::string stored = Values("PickerStore");
    // A title has no field, so its tag is stored as -1.
    for (const std::string& expected :
         {Dword("PropertyPaneInfoCount", 3), Dword("Property00IsTitle", 1), Dword("Property00IsCollapsed", 1),
          Dword("Property01Tag", 19), Dword("Property01Group", 2), Dword("Property02IsTitle", 1),
          Dword("Property02Tag", -1)})
        EXPECT_NE(stored.find(expected + "\n"), std::string::npos) << expected << "\n" << stored;

    CGenericOptions loaded(kKey);
    loaded.Load();
    CPropertyPaneInfoTable back;
    loaded.GetPropertyPaneInfo(back);
    ASSERT_EQ(back.GetCount(), 3);
    // The null entry marks the field row, whose text is not compared.
    const wchar_t* titles[] = {L"Camera", nullptr, L"Z"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.GetAt(i)->isTitle, i != 1);
        if (titles[i]) {
            EXPECT_EQ(back.GetAt(i)->title, titles[i]);
        }
    }
    EXPECT_EQ(back.GetAt(0)->isCollapsed, 1);
    EXPECT_EQ(back.GetAt(1)->fieldId, 19);
    EXPECT_EQ(back.GetAt(1)->group, 2);
}

}  // namespace
}  // namespace PropertyPickerStoreTest_cpp
