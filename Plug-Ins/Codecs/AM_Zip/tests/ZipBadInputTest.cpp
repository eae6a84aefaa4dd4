#include "ZipTestSupport.h"

#include <sys/stat.h>

namespace ZipBadInputTest_cpp {
namespace {

using namespace zipt;

namespace {

class ZipPasswords : public ScratchTest {
protected:
    // small.txt under password "one", other.txt under "two".
    void MakeArchive(uint32_t cipher) {
        const fs::path small = dir_ / "small.txt";
        const fs::path other = dir_ / "other.txt";
        WriteText(small, "small");
        WriteText(other, "the other member, a little longer");
        Handle handle;
        ASSERT_EQ(Create(archive_, handle), AMP_OK);
        AMP_AddParams params = DefaultParams();
        params.encryption = cipher;
        std::snprintf(params.password, sizeof params.password, "one");
        ASSERT_EQ(Add(handle, {{small, "small.txt"}}, params), AMP_OK);
        std::snprintf(params.password, sizeof params.password, "two");
        ASSERT_EQ(Add(handle, {{other, "other.txt"}}, params), AMP_OK);
        ASSERT_EQ(handle.Close(), AMP_OK);
    }
    void SetUp() override {
        ScratchTest::SetUp();
        archive_ = dir_ / "p.zip";
    }
    fs::path archive_;
};

TEST_F(ZipPasswords, OpenAsksForTheArchivePassword) {
    const struct {
        const char* name;
        std::vector<std::string> answers;
        int32_t expected;
    } cases[] = {
        {"right password", {"one"}, AMP_OK},
        {"wrong password", {"nope"}, AMP_E_WRONG_PASSWORD},
        {"none given", {""}, AMP_E_NO_PASSWORD},
    };
    for (uint32_t cipher : {AMP_ENCRYPT_TRADITIONAL, AMP_ENCRYPT_AES256}) {
        MakeArchive(cipher);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " cipher " + std::to_string(cipher));
            PasswordScript script{c.answers, {}};
            Handle handle;
            EXPECT_EQ(Open(archive_, handle, &script), c.expected);
            EXPECT_EQ(script.flags, std::vector<uint32_t>{AMP_PASSWORD_ARCHIVE});
            EXPECT_EQ(handle.id != 0, c.expected == AMP_OK);
        }
    }
}

TEST_F(ZipPasswords, MemberWithAnotherPasswordIsAskedAgain) {
    MakeArchive(AMP_ENCRYPT_AES128);
    PasswordScript script{{"one", "bad", "two"}, {}};
    Handle handle;
    ASSERT_EQ(Open(archive_, handle, &script), AMP_OK);
    const auto members = List(handle);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(DecodeToMemory(handle, *Find(members, "small.txt"), bytes), AMP_OK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "small");
    ASSERT_EQ(DecodeToMemory(handle, *Find(members, "other.txt"), bytes), AMP_OK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "the other member, a little longer");
    const std::vector<uint32_t> expected = {AMP_PASSWORD_ARCHIVE, AMP_PASSWORD_MEMBER,
                                            AMP_PASSWORD_MEMBER | AMP_PASSWORD_RETRY};
    EXPECT_EQ(script.flags, expected);
}

TEST_F(ZipPasswords, WithoutCallbackTheRecordCarriesThePassword) {
    MakeArchive(AMP_ENCRYPT_TRADITIONAL);
    Handle handle;
    ASSERT_EQ(Open(archive_, handle), AMP_OK);  // listing needs no password
    const auto members = List(handle);
    AMP_FileInfo small = *Find(members, "small.txt");
    EXPECT_EQ(small.flags & AMP_FILE_ENCRYPTED, AMP_FILE_ENCRYPTED);
    const struct {
        const char* password;
        int32_t expected;
    } cases[] = {{"", AMP_E_NO_PASSWORD}, {"two", AMP_E_WRONG_PASSWORD}, {"one", AMP_OK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        std::snprintf(small.password, sizeof small.password, "%s", c.password);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(DecodeToMemory(handle, small, bytes), c.expected);
    }
}

// A wrong password that passes the traditional cipher's one-byte check is still refused: the
// member is read through and its CRC compared before the password counts as right.
TEST_F(ZipPasswords, WrongPasswordPassingTheCheckByteIsRefused) {
    WriteText(dir_ / "m.txt", "the member's own text, compressed or not");
    ASSERT_EQ(std::system(("cd " + dir_.string() + " && zip -q -P right p.zip m.txt").c_str()), 0);
    const std::vector<uint8_t> bytes = ReadFile(archive_);
    std::string lucky;
    for (int i = 0; i < 100000 && lucky.empty(); ++i) {
        const std::string candidate = "wrong" + std::to_string(i);
        if (PassesTraditionalCheck(bytes, candidate)) lucky = candidate;
    }
    ASSERT_FALSE(lucky.empty());
    // The finder rejects most (the header is random: any one password passes one time in 256).
    int rejected = 0;
    for (int i = 0; i < 16; ++i) rejected += !PassesTraditionalCheck(bytes, "other" + std::to_string(i));
    ASSERT_GT(rejected, 8);

    const struct {
        const char* name;
        bool callback;  // the host answered "right" when the archive was opened
        int32_t start;  // of a decode with the lucky password in the record
    } cases[] = {
        {"record password alone", false, AMP_E_WRONG_PASSWORD},
        {"record password, then the archive's", true, AMP_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PasswordScript script{{"right"}, {}};
        Handle handle;
        ASSERT_EQ(Open(archive_, handle, c.callback ? &script : nullptr), AMP_OK);
        AMP_FileInfo member = List(handle)[0];
        std::snprintf(member.password, sizeof member.password, "%s", lucky.c_str());
        std::vector<uint8_t> out(member.size);
        AMP_DecodeInfo info{0, nullptr, out.data(), nullptr, nullptr};
        int32_t decode = 0;
        ASSERT_EQ(Plugin().FileDecodeStart(handle.id, &decode, &member, &info), c.start);
        if (c.start != AMP_OK) continue;
        AMP_DecodeProgress progress{};
        while (progress.done < member.size) {
            ASSERT_EQ(Plugin().FileDecodeStep(decode, &progress), AMP_OK);
        }
        EXPECT_EQ(Plugin().FileDecodeStop(decode), AMP_OK);
        EXPECT_EQ(std::string(out.begin(), out.end()), "the member's own text, compressed or not");
        EXPECT_EQ(script.flags, std::vector<uint32_t>{AMP_PASSWORD_ARCHIVE});
    }
}

TEST_F(ZipPasswords, AddAsksForThePasswordToEncryptWith) {
    const fs::path source = dir_ / "s.txt";
    WriteText(source, "secret text");
    AMP_AddParams params = DefaultParams();
    params.encryption = AMP_ENCRYPT_AES256;  // no password in the parameters
    const struct {
        const char* name;
        std::string answer;
        int32_t expected;
    } cases[] = {{"user cancels", "", AMP_E_NO_PASSWORD}, {"user answers", "pw", AMP_OK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PasswordScript script{{c.answer}, {}};
        const std::string path = archive_.string();
        AMP_CreateInfo info{AMP_OPEN_PASSWORD_CALLBACK, path.c_str(), AMP_FORMAT_ZIP,
                            &PasswordScript::Proc, &script};
        Handle handle;
        ASSERT_EQ(Plugin().CreateArchive(&info, &handle.id), AMP_OK);
        EXPECT_EQ(Add(handle, {{source, "s.txt"}}, params), c.expected);
        EXPECT_EQ(script.flags, std::vector<uint32_t>{AMP_PASSWORD_ARCHIVE});
    }
    PasswordScript script{{"pw"}, {}};
    Handle handle;
    ASSERT_EQ(Open(archive_, handle, &script), AMP_OK);
    const auto members = List(handle);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].flags & AMP_FILE_ENCRYPTED, AMP_FILE_ENCRYPTED);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(DecodeToMemory(handle, members[0], bytes), AMP_OK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "secret text");
}

class ZipBadInput : public ScratchTest {};

// Damaged archives give a clear code, at open or at the first decode, and never crash.
TEST_F(ZipBadInput, DamagedArchivesGiveTheirCodes) {
    std::string random(4096, '\0');
    {
        auto bytes = Bytes(4096, 99);
        random.assign(bytes.begin(), bytes.end());
        random[0] = 'P';
        random[1] = 'K';
    }
    const struct {
        const char* name;
        bool exists;
        std::string bytes;
        int32_t open;
        int32_t decode;  // of the first member, when open succeeds
    } cases[] = {
        {"missing file", false, "", AMP_E_MISSING_FILE, 0},
        {"empty file", true, "", AMP_E_CORRUPT, 0},
        {"random bytes", true, random, AMP_E_CORRUPT, 0},
        {"no central directory", true, RawZip({{"a.txt", "hello"}, {"b.txt", "world"}}, false),
         AMP_E_CORRUPT, 0},
        {"member claims more than it holds", true,
         RawZip({{"a.txt", "hello", 100000}}), AMP_OK, AMP_E_CORRUPT},
        {"member holds more than it claims", true,
         RawZip({{"a.txt", std::string(5000, 'x'), 10}}), AMP_OK, AMP_E_CORRUPT},
        {"intact", true, RawZip({{"a.txt", "hello"}}), AMP_OK, AMP_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / "bad.zip";
        fs::remove(path);
        if (c.exists) WriteText(path, c.bytes);
        Handle handle;
        EXPECT_EQ(Open(path, handle), c.open);
        if (c.open != AMP_OK) continue;
        const auto members = List(handle);
        ASSERT_FALSE(members.empty());
        std::vector<uint8_t> bytes;
        EXPECT_EQ(DecodeToMemory(handle, members[0], bytes), c.decode);
        EXPECT_EQ(DecodeToFile(handle, members[0], dir_ / "out.bin"), c.decode);
        EXPECT_EQ(fs::exists(dir_ / "out.bin"), c.decode == AMP_OK);
        fs::remove(dir_ / "out.bin");
    }
    EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});
}

TEST_F(ZipBadInput, MemberOf4GiBIsListedButNotDecoded) {
    const fs::path path = dir_ / "large.zip";
    RawMember large{"large.bin", "x", 5ll << 30, true};
    WriteText(path, RawZip({large, {"small.txt", "fine"}}));
    Handle handle;
    ASSERT_EQ(Open(path, handle), AMP_OK);
    const auto members = List(handle);
    const AMP_FileInfo* m = Find(members, "large.bin");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->flags & AMP_FILE_LARGE, AMP_FILE_LARGE);
    EXPECT_EQ(m->size, 0xFFFFFFFFu);
    EXPECT_EQ(m->sizeHigh, 1u);
    const std::string out = (dir_ / "out").string();
    AMP_DecodeInfo info{0, out.c_str(), nullptr, nullptr, nullptr};
    EXPECT_EQ(Plugin().FileDecode(handle.id, m, &info), AMP_E_UNSUPPORTED_VARIANT);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(DecodeToMemory(handle, *Find(members, "small.txt"), bytes), AMP_OK);
}

// Names from an archive never lead outside the folder they are extracted into.
TEST_F(ZipBadInput, EscapingNamesStayInTheTargetFolder) {
    const struct {
        const char* stored;
        const char* listed;
    } cases[] = {
        {"../escape.txt", "escape.txt"},
        {"/abs.txt", "abs.txt"},
        {"a/../../b.txt", "a\\b.txt"},
        {"C:/win.txt", "win.txt"},
        {"ok/..\\..\\x.txt", "ok\\x.txt"},
        {"tab\t.txt", "tab_.txt"},
    };
    std::vector<RawMember> raw;
    for (const auto& c : cases) raw.push_back({c.stored, c.stored});
    raw.push_back({"../", ""});  // nothing usable: not listed
    const fs::path path = dir_ / "evil.zip";
    WriteText(path, RawZip(raw));
    const fs::path target = dir_ / "deep" / "target";
    fs::create_directories(target);

    Handle handle;
    ASSERT_EQ(Open(path, handle), AMP_OK);
    const auto members = List(handle);
    ASSERT_EQ(members.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const AMP_FileInfo* m = Find(members, c.listed);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->flags & AMP_FILE_RENAMED, AMP_FILE_RENAMED);
        // Extract as the host does: target folder + listed name.
        std::string relative = c.listed;
        for (char& ch : relative) {
            if (ch == '\\') ch = '/';
        }
        const fs::path out = target / relative;
        fs::create_directories(out.parent_path());
        ASSERT_EQ(DecodeToFile(handle, *m, out), AMP_OK);
        EXPECT_EQ(ReadFile(out), std::vector<uint8_t>(c.stored, c.stored + std::strlen(c.stored)));
    }
    // Nothing was written beside or above the target folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "deep"), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(dir_ / "escape.txt"));
}

TEST_F(ZipBadInput, SymbolicLinkAtTheTargetIsReplacedNotFollowed) {
    const fs::path path = dir_ / "s.zip";
    WriteText(path, RawZip({{"link.txt", "from the archive"}}));
    const fs::path outside = dir_ / "outside.txt";
    WriteText(outside, "must stay");
    fs::create_directories(dir_ / "target");
    fs::create_symlink(outside, dir_ / "target" / "link.txt");
    Handle handle;
    ASSERT_EQ(Open(path, handle), AMP_OK);
    ASSERT_EQ(DecodeToFile(handle, List(handle)[0], dir_ / "target" / "link.txt"), AMP_OK);
    EXPECT_FALSE(fs::is_symlink(dir_ / "target" / "link.txt"));
    std::string text;
    for (uint8_t b : ReadFile(outside)) text += static_cast<char>(b);
    EXPECT_EQ(text, "must stay");
}

TEST_F(ZipBadInput, TargetWithTheLongestNameDecodes) {
    const fs::path path = dir_ / "n.zip";
    WriteText(path, RawZip({{"a.txt", "hello"}}));
    Handle handle;
    ASSERT_EQ(Open(path, handle), AMP_OK);
    const fs::path out = dir_ / std::string(255, 'n');  // no room left for a suffix
    ASSERT_EQ(DecodeToFile(handle, List(handle)[0], out), AMP_OK);
    EXPECT_EQ(ReadFile(out).size(), 5u);
}

TEST_F(ZipBadInput, BadHandlesAndRecordsAreRefused) {
    const fs::path path = dir_ / "ok.zip";
    WriteText(path, RawZip({{"a.txt", "hello"}}));
    Handle handle;
    ASSERT_EQ(Open(path, handle), AMP_OK);
    AMP_FileInfo member = List(handle)[0];
    std::vector<uint8_t> bytes(member.size);
    const std::string out = (dir_ / "o").string();
    AMP_DecodeInfo both{0, out.c_str(), bytes.data(), nullptr, nullptr};
    AMP_DecodeInfo neither{0, nullptr, nullptr, nullptr, nullptr};
    AMP_ArchiveInfo info{};
    EXPECT_EQ(Plugin().GetArchiveInfo(handle.id + 1000, &info), AMP_E_BAD_ARGUMENT);
    EXPECT_EQ(Plugin().GetArchiveInfo(handle.id, nullptr), AMP_E_BAD_ARGUMENT);
    EXPECT_EQ(Plugin().FileDecode(handle.id, &member, &both), AMP_E_BAD_ARGUMENT);
    EXPECT_EQ(Plugin().FileDecode(handle.id, &member, &neither), AMP_E_BAD_ARGUMENT);
    EXPECT_EQ(Plugin().FileDecode(handle.id, nullptr, &neither), AMP_E_BAD_ARGUMENT);
    EXPECT_EQ(Plugin().CloseArchive(-5, nullptr), AMP_E_BAD_ARGUMENT);
    const int32_t id = handle.id;
    EXPECT_EQ(handle.Close(), AMP_OK);
    EXPECT_EQ(Plugin().GetArchiveInfo(id, &info), AMP_E_BAD_ARGUMENT);  // closed
}

TEST(ZipPlugIn, InformationAndErrorTexts) {
    AMP_PlugInInfo info{};
    info.size = 12;
    EXPECT_EQ(Plugin().GetPlugInInfo(&info), AMP_E_WRONG_RECORD_SIZE);
    EXPECT_EQ(info.size, sizeof(AMP_PlugInInfo));
    ASSERT_EQ(Plugin().GetPlugInInfo(&info), AMP_OK);
    EXPECT_EQ(info.flags & AMP_PLUGIN_CAN_CREATE, AMP_PLUGIN_CAN_CREATE);
    ASSERT_EQ(info.formatCount, 1u);
    EXPECT_STREQ(info.formats[0].name, "ZIP");
    EXPECT_STREQ(info.formats[0].extensions, "zip");
    EXPECT_EQ(info.formats[0].extensions[4], '\0');  // the list's closing empty name
    EXPECT_EQ(info.formats[0].formatId, AMP_FORMAT_ZIP);
    EXPECT_NE(info.formats[0].flags & 5u, 0u);

    char text[256];
    std::set<std::string> texts;
    for (int32_t code : {AMP_E_NOT_INITIALISED, AMP_E_BAD_ARGUMENT, AMP_E_NOT_SUPPORTED,
                         AMP_E_BUFFER_TOO_SMALL, AMP_E_WRONG_PASSWORD, AMP_E_CANCELLED,
                         AMP_E_NO_PASSWORD, AMP_E_WRONG_RECORD_SIZE, AMP_E_MISSING_FILE,
                         AMP_E_CORRUPT, AMP_E_OUT_OF_MEMORY, AMP_E_UNSUPPORTED_VARIANT, AMP_E_IO}) {
        ASSERT_EQ(Plugin().GetError(code, text, sizeof text), AMP_OK);
        EXPECT_TRUE(texts.insert(text).second) << code << ": " << text;
    }
    ASSERT_EQ(Plugin().GetError(-4242, text, sizeof text), AMP_OK);
    EXPECT_EQ(texts.count(text), 0u);
    ASSERT_EQ(Plugin().GetError(AMP_E_CORRUPT, text, 5), AMP_OK);
    EXPECT_EQ(std::strlen(text), 4u);
}

// A second copy of the plug-in, never initialised, answers -1 to archive calls.
TEST(ZipPlugIn, CallsBeforeInitAnswerNotInitialised) {
    const fs::path copy = fs::temp_directory_path() / ("amzip-uninit-" + std::to_string(::getpid()) + ".apl");
    fs::copy_file(LUMVUE_PLUGIN_PATH, copy, fs::copy_options::overwrite_existing);
    Api api = Api::Load(copy.string(), false);
    ASSERT_NE(api.module, nullptr);
    int32_t handle = 7;
    AMP_OpenInfo info{0, "/nonexistent.zip", nullptr, nullptr};
    EXPECT_EQ(api.OpenArchive(&info, &handle), AMP_E_NOT_INITIALISED);
    AMP_DecodeProgress progress{};
    EXPECT_EQ(api.FileDecodeStep(1, &progress), AMP_E_NOT_INITIALISED);
    dlclose(api.module);
    fs::remove(copy);
}

}  // namespace
}  // namespace
}  // namespace ZipBadInputTest_cpp
