// The uploader's downloads against a loopback web server made here, with a key pair and
// signatures made by the openssl program: its verdict and ours agree on every file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Browser/PlugInDownload.h"
#include "Browser/UploaderPlugIns.h"
#include "LoopbackServer.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace PlugInDownloadTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// The names in a folder, sorted; none for a missing folder.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PlugInDownload : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/lumvue-upload-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        for (const char* folder : {"site", "data"}) fs::create_directories(root_ / folder);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ASSERT_EQ(Shell(std::string(OPENSSL_PROGRAM) + " genpkey -algorithm ed25519 -out " + Key()), 0);
        ASSERT_EQ(Shell(std::string(OPENSSL_PROGRAM) + " pkey -in " + Key() + " -pubout -out " + PublicKey()), 0);
        fs::copy_file(LUMVUE_UPLOAD_PLUGIN, Site("Uploader.apl"));
        Sign("Uploader.apl");
    }
    void TearDown() override {
        fs::remove_all(root_);
        unsetenv("XDG_DATA_HOME");
    }
    std::string Key() const { return (root_ / "key.pem").string(); }
    std::string PublicKey() const { return (root_ / "public.pem").string(); }
    fs::path Site(const std::string& name) const { return root_ / "site" / name; }
    fs::path UserPlugIns() const { return root_ / "data" / "lumvue" / "PlugIns"; }
    void Sign(const std::string& name) const {
        ASSERT_EQ(Shell(std::string(OPENSSL_PROGRAM) + " pkeyutl -sign -rawin -inkey " + Key() + " -in " +
                      Site(name).string() + " -out " + Site(name + ".sig").string()),
                  0);
    }
    bool OpensslVerifies(const std::string& name) const {
        return Shell(std::string(OPENSSL_PROGRAM) + " pkeyutl -verify -rawin -pubin -inkey " + PublicKey() + " -in " +
                   Site(name).string() + " -sigfile " + Site(name + ".sig").string()) == 0;
    }
    PlugInDownloader Downloader() const {
        // No program plug-in folder we may write (the tests may run as root, who may write
        // anywhere): plug-ins go to the per-user folder.
        return PlugInDownloader(root_ / "no-program-folder", ReadAll(PublicKey()));
    }
    fs::path root_;
};

}  // namespace

TEST_F(PlugInDownload, ASignedPlugInIsInstalledLoadedAndListed) {
    LoopbackServer server(root_ / "site", true);
    ASSERT_GT(server.Port(), 0);
    std::ofstream(Site("Uploader.chm")) << "help";
    auto records = ParseUploaderPlugInList(
        L"<PlugIns><PlugIn><Name>Uploader.apl</Name><DisplayName>Up</DisplayName><DownloadLocation>" +
        server.Url("Uploader.apl") + L"</DownloadLocation><HelpFileLocation>" + server.Url("Uploader.chm") +
        L"</HelpFileLocation><HelpFileName>Uploader.chm</HelpFileName><Version>1.2.3</Version></PlugIn></PlugIns>");
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(SortUploaderPlugIns(*records).installable.size(), 1u);

    CPlugInManager manager;
    PlugInDownloader downloader = Downloader();
    std::vector<unsigned> texts;
    uint64_t lastDone = 0, lastRange = 0;
    const DownloadProgress progress{[&](unsigned id, const std::wstring&) { texts.push_back(id); },
                                    [&](uint64_t done, uint64_t range) { lastDone = done, lastRange = range; }};
    EXPECT_TRUE(OpensslVerifies("Uploader.apl"));
    EXPECT_EQ(InstallUploaderPlugIn((*records)[0], downloader, manager, progress), 0u);
    EXPECT_EQ((*records)[0].installed, (PlugInVersion{1, 2, 3}));
    EXPECT_EQ(fs::file_size(UserPlugIns() / "Uploader.apl"), fs::file_size(Site("Uploader.apl")));
    EXPECT_EQ(ReadAll(UserPlugIns() / kUploaderHelpFolder / "Uploader.chm"), "help");
    ASSERT_NE(manager.FindCommandExtensionByFileName(L"Uploader.apl"), nullptr);
    EXPECT_EQ(win::PathOfWide(manager.FindCommandExtensionByFileName(L"Uploader.apl")->GetFilePath()),
              UserPlugIns() / "Uploader.apl");
    EXPECT_EQ(InstalledPlugInVersion(manager, L"Uploader.apl"), (PlugInVersion{1, 2, 3}));
    const UploaderLists lists = SortUploaderPlugIns(*records);
    EXPECT_EQ(lists.installed, std::vector<int>{0});
    EXPECT_TRUE((*records)[0].IsUpToDate());
    // The help file came last: its range is the server's length.
    EXPECT_EQ(lastRange, 4u);
    EXPECT_EQ(lastDone, 4u);
    EXPECT_EQ(texts.front(), kDownloadConnectingText);
    EXPECT_NE(std::find(texts.begin(), texts.end(), kDownloadingText), texts.end());
    // The downloads were written where they were installed: nothing else is left there.
    EXPECT_EQ(Entries(UserPlugIns()), (std::vector<std::string>{"Help", "Uploader.apl"}));
    EXPECT_EQ(Entries(UserPlugIns() / kUploaderHelpFolder), std::vector<std::string>{"Uploader.chm"});
}

// The help file comes from the list unsigned: it must never become a plug-in the manager loads,
// neither over the checked one before that is loaded nor beside it for the next start. A name
// that could be one is refused and nothing is written; a help file goes into the help folder.
TEST_F(PlugInDownload, AHelpFileNeverReplacesOrAddsAPlugIn) {
    LoopbackServer server(root_ / "site", true);
    ASSERT_GT(server.Port(), 0);
    // An unsigned build of another version, and a help file.
    fs::copy_file(LUMVUE_UPLOAD_PLUGIN_NEXT, Site("Unsigned.apl"));
    std::ofstream(Site("Uploader.chm")) << "help";
    const std::string signedBytes = ReadAll(Site("Uploader.apl"));
    struct Case {
        const wchar_t* helpName;
        const char* served;
        unsigned answer;
        std::vector<std::string> helpFolder;  // the help folder's files; none: no help folder
    };
    const Case cases[] = {
        {L"Uploader.apl", "Unsigned.apl", kHelpFileRefusedText, {}},
        {L"Second.apl", "Unsigned.apl", kHelpFileRefusedText, {}},
        {L"second.APL", "Unsigned.apl", kHelpFileRefusedText, {}},
        {L"Prints", "Unsigned.apl", kHelpFileRefusedText, {}},  // another plug-in name of the list
        {L"../Second.apl", "Unsigned.apl", kHelpFileRefusedText, {}},
        {L"Help/Uploader.chm", "Uploader.chm", kHelpFileRefusedText, {}},
        {L".Uploader.chm", "Uploader.chm", kHelpFileRefusedText, {}},
        {L"Uploader.chm", "Uploader.chm", 0u, {"Uploader.chm"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string what = win::WideToUtf8(c.helpName);
        // A folder of its own each time: a library once loaded stays mapped under its path.
        const fs::path data = root_ / ("data-" + std::to_string(i));
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        const fs::path plugIns = data / "lumvue" / "PlugIns";
        auto records = ParseUploaderPlugInList(
            L"<PlugIns><PlugIn><Name>Uploader.apl</Name><DownloadLocation>" + server.Url("Uploader.apl") +
            L"</DownloadLocation><HelpFileLocation>" + server.Url(c.served) + L"</HelpFileLocation><HelpFileName>" +
            c.helpName + L"</HelpFileName><Version>1.2.3</Version></PlugIn>"
                         L"<PlugIn><Name>Prints</Name><IsInfoOnly>TRUE</IsInfoOnly></PlugIn></PlugIns>");
        ASSERT_TRUE(records.has_value()) << what;
        CPlugInManager manager;
        PlugInDownloader downloader = Downloader();
        EXPECT_EQ(InstallUploaderPlugIn((*records)[0], downloader, manager, {}), c.answer) << what;
        // Whatever the answer: no code but the checked one is loaded or left where plug-ins are loaded from.
        const PlugInVersion loaded = InstalledPlugInVersion(manager, L"Uploader.apl");
        EXPECT_TRUE(loaded.IsZero() || loaded == (PlugInVersion{1, 2, 3}))
            << what << ": loaded " << loaded.major << "." << loaded.minor << "." << loaded.build;
        for (const std::string& name : Entries(plugIns)) {
            if (fs::is_regular_file(plugIns / name)) {
                EXPECT_TRUE(ReadAll(plugIns / name) == signedBytes) << what << ": " << name << " is not the checked plug-in";
            }
        }
        if (c.answer == 0) {
            // The checked plug-in is the one loaded, and the one on the disk.
            EXPECT_EQ(InstalledPlugInVersion(manager, L"Uploader.apl"), (PlugInVersion{1, 2, 3})) << what;
            EXPECT_EQ((*records)[0].installed, (PlugInVersion{1, 2, 3})) << what;
            EXPECT_EQ(Entries(plugIns), (std::vector<std::string>{"Help", "Uploader.apl"})) << what;
            EXPECT_TRUE(ReadAll(plugIns / "Uploader.apl") == signedBytes) << what;
        } else {
            EXPECT_EQ(manager.FindCommandExtensionByFileName(L"Uploader.apl"), nullptr) << what;
            EXPECT_EQ(Entries(plugIns), std::vector<std::string>{}) << what << ": nothing is written";
        }
        EXPECT_EQ(Entries(plugIns / kUploaderHelpFolder), c.helpFolder) << what;
    }
}

// The list says what is fetched and under which names: it comes over https only, and an address
// of another scheme fetches nothing (the server here would answer it).
TEST_F(PlugInDownload, TheListOfUploadServicesComesOverHttpsOnly) {
    LoopbackServer server(root_ / "site", true);
    ASSERT_GT(server.Port(), 0);
    std::ofstream(Site("plugins.xml")) << "<PlugIns></PlugIns>";
    const std::string plain = win::WideToUtf8(server.Url("plugins.xml"));
    const std::string closed = "https://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/plugins.xml";
    struct Case {
        std::string address;
        unsigned answer;
    };
    const Case cases[] = {{plain, kServiceListNotSecureText},
                          {"HTTP" + plain.substr(4), kServiceListNotSecureText},
                          {"file://" + Site("plugins.xml").string(), kServiceListNotSecureText},
                          {"https:", kServiceListNotSecureText},
                          {"", kServiceListNotSecureText},
                          // An https address is tried (nothing listens there).
                          {closed, kDownloadCannotOpen},
                          {"HTTPS" + closed.substr(5), kDownloadCannotOpen}};
    for (const Case& c : cases) {
        std::wstring list = L"left over";
        EXPECT_EQ(FetchUploadServiceList(c.address, list), c.answer) << c.address;
        EXPECT_EQ(list, L"") << c.address;
    }
}

// Files that fail the check: ours and openssl's verdicts agree, and nothing is installed.
TEST_F(PlugInDownload, AFileThatFailsTheSignatureIsDeletedAndNotInstalled) {
    LoopbackServer server(root_ / "site", true);
    ASSERT_GT(server.Port(), 0);
    const std::string original = ReadAll(Site("Uploader.apl"));
    struct Case {
        const char* what;
        std::string content;
        bool resign;
        bool sigFile;
    };
    std::string changed = original;
    changed[changed.size() / 2] ^= 0x01;
    const Case cases[] = {{"a changed byte", changed, false, true},
                          {"cut short", original.substr(0, original.size() - 1), false, true},
                          {"signed by another key", original, true, true},
                          {"no signature", original, false, false}};
    for (const Case& c : cases) {
        std::ofstream(Site("Uploader.apl"), std::ios::binary | std::ios::trunc) << c.content;
        if (c.resign) {
            const std::string otherKey = (root_ / "other.pem").string();
            ASSERT_EQ(Shell(std::string(OPENSSL_PROGRAM) + " genpkey -algorithm ed25519 -out " + otherKey), 0);
            ASSERT_EQ(Shell(std::string(OPENSSL_PROGRAM) + " pkeyutl -sign -rawin -inkey " + otherKey + " -in " +
                          Site("Uploader.apl").string() + " -out " + Site("Uploader.apl.sig").string()),
                      0);
        }
        if (!c.sigFile) fs::remove(Site("Uploader.apl.sig"));
        if (c.sigFile) {
            EXPECT_FALSE(OpensslVerifies("Uploader.apl")) << c.what;
        }
        EXPECT_FALSE(VerifyPlugInSignature(Site("Uploader.apl"), ReadAll(Site("Uploader.apl.sig")), ReadAll(PublicKey())))
            << c.what;
        PlugInDownloader downloader = Downloader();
        EXPECT_EQ(downloader.DownloadFile(server.Url("Uploader.apl"), L"Uploader.apl", true, {}), kDownloadBadSignature)
            << c.what;
        EXPECT_EQ(Entries(UserPlugIns()), std::vector<std::string>{}) << c.what;
    }
    // The good file again: both verdicts say yes.
    std::ofstream(Site("Uploader.apl"), std::ios::binary | std::ios::trunc) << original;
    Sign("Uploader.apl");
    EXPECT_TRUE(OpensslVerifies("Uploader.apl"));
    EXPECT_TRUE(VerifyPlugInSignature(Site("Uploader.apl"), ReadAll(Site("Uploader.apl.sig")), ReadAll(PublicKey())));
}

TEST_F(PlugInDownload, AServerWithoutLengthStillDownloadsWithARangeOfZero) {
    LoopbackServer server(root_ / "site", false);
    ASSERT_GT(server.Port(), 0);
    std::vector<uint64_t> ranges;
    uint64_t done = 0;
    const DownloadProgress progress{{}, [&](uint64_t d, uint64_t range) { done = d, ranges.push_back(range); }};
    PlugInDownloader downloader = Downloader();
    EXPECT_EQ(downloader.DownloadFile(server.Url("Uploader.apl"), L"Uploader.apl", true, progress), kDownloadDone);
    ASSERT_FALSE(ranges.empty());
    for (uint64_t range : ranges) EXPECT_EQ(range, 0u);
    EXPECT_EQ(done, fs::file_size(Site("Uploader.apl")));
    EXPECT_TRUE(ReadAll(UserPlugIns() / "Uploader.apl") == ReadAll(Site("Uploader.apl")));
}

TEST_F(PlugInDownload, RefusedNamesAndUnreachableServers) {
    LoopbackServer server(root_ / "site", true);
    ASSERT_GT(server.Port(), 0);
    PlugInDownloader downloader = Downloader();
    // A name that would lead out of the folders writes nothing anywhere.
    for (const wchar_t* name : {L"../x.apl", L"Uploader.so", L"/tmp/x.apl", L".x.apl"})
        EXPECT_EQ(downloader.DownloadFile(server.Url("Uploader.apl"), name, true, {}), kDownloadCannotCreate);
    EXPECT_FALSE(fs::exists(root_ / "data" / "lumvue" / "x.apl"));
    EXPECT_FALSE(fs::exists(UserPlugIns()));
    // A closed port, a missing file and an address of another scheme cannot be opened.
    const std::string closed = "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/Uploader.apl";
    for (const std::wstring& url : {std::wstring(closed.begin(), closed.end()), server.Url("Missing.apl"),
                                    L"file://" + win::WideOfPath(Site("Uploader.apl"))})
        EXPECT_EQ(downloader.DownloadFile(url, L"Uploader.apl", true, {}), kDownloadCannotOpen);
    EXPECT_EQ(Entries(UserPlugIns()), std::vector<std::string>{});
}

// An update: the loaded plug-in is let go and the newer file replaces it. A library stays mapped
// under its path once loaded, so the running program keeps the version it had: the update says
// so instead of reporting a plug-in that is still out of date as installed.
TEST_F(PlugInDownload, AnUpdateInstallsTheNewerFileForTheNextStart) {
    LoopbackServer server(root_ / "site", true);
    ASSERT_GT(server.Port(), 0);
    auto records = ParseUploaderPlugInList(L"<PlugIns><PlugIn><Name>Uploader.apl</Name><DownloadLocation>" +
                                           server.Url("Uploader.apl") +
                                           L"</DownloadLocation><Version>1.2.4</Version></PlugIn></PlugIns>");
    ASSERT_TRUE(records.has_value());
    UploaderPlugInInfo& record = (*records)[0];
    {
        CPlugInManager manager;
        PlugInDownloader downloader = Downloader();
        ASSERT_EQ(InstallUploaderPlugIn(record, downloader, manager, {}), 0u);
        EXPECT_EQ(record.installed, (PlugInVersion{1, 2, 3}));
        EXPECT_FALSE(record.IsUpToDate());
        EXPECT_EQ(SortUploaderPlugIns(*records).installed, std::vector<int>{0}) << "installed, an update waits";

        fs::copy_file(LUMVUE_UPLOAD_PLUGIN_NEXT, Site("Uploader.apl"), fs::copy_options::overwrite_existing);
        Sign("Uploader.apl");
        manager.FindCommandExtensionByFileName(L"Uploader.apl")->Unload();
        EXPECT_EQ(InstallUploaderPlugIn(record, downloader, manager, {}), kPlugInUpdatedLaterText);
        EXPECT_EQ(record.installed, (PlugInVersion{1, 2, 3})) << "still the running one";
        EXPECT_TRUE(ReadAll(UserPlugIns() / "Uploader.apl") == ReadAll(Site("Uploader.apl"))) << "the new file is in place";
    }
}

// A download is installed whole or not at all: one that breaks off or fails its check over an
// installed plug-in leaves that plug-in's file as it was, and no partial file beside it.
TEST_F(PlugInDownload, AFailedDownloadLeavesTheInstalledPlugInAsItWas) {
    LoopbackServer server(root_ / "site", true);
    ASSERT_GT(server.Port(), 0);
    {
        PlugInDownloader downloader = Downloader();
        ASSERT_EQ(downloader.DownloadFile(server.Url("Uploader.apl"), L"Uploader.apl", true, {}), kDownloadDone);
    }
    const std::string installed = ReadAll(UserPlugIns() / "Uploader.apl");
    ASSERT_FALSE(installed.empty());
    std::string changed = installed;
    changed[changed.size() / 2] ^= 0x01;
    std::ofstream(Site("Uploader.apl"), std::ios::binary | std::ios::trunc) << changed;
    // A body that fails its check, and a transfer the server refuses (404).
    struct Case {
        const char* what;
        std::wstring url;
        DownloadResult result;
    };
    const Case cases[] = {{"a changed byte", server.Url("Uploader.apl"), kDownloadBadSignature},
                          {"a missing file", server.Url("Missing.apl"), kDownloadCannotOpen}};
    for (const Case& c : cases) {
        PlugInDownloader downloader = Downloader();
        EXPECT_EQ(downloader.DownloadFile(c.url, L"Uploader.apl", true, {}), c.result) << c.what;
        EXPECT_TRUE(ReadAll(UserPlugIns() / "Uploader.apl") == installed) << c.what;
        EXPECT_EQ(Entries(UserPlugIns()), std::vector<std::string>{"Uploader.apl"}) << c.what;
    }
}

}  // namespace
}  // namespace PlugInDownloadTest_cpp
