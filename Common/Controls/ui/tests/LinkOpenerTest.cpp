// The link opener against GIO and a recording browser set as default in a temporary XDG home.
#include "ControlsUI/Label.h"
#include "ControlsUI/LinkControls.h"
#include "FoundationUI/DesktopOpener.h"
#include "ControlsUI/WebApp.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

namespace LinkOpenerTest_cpp {
namespace {

namespace fs = std::filesystem;

TEST(LinkOpener, TheBrowserGetsTheLinkAsOneArgument) {
    const fs::path home = fs::temp_directory_path() / ("controls-xdg-" + std::to_string(getpid()));
    fs::create_directories(home / "data/applications");
    fs::create_directories(home / "config");
    const fs::path record = home / "record.txt";
    const fs::path script = home / "browser.sh";
    std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; printf '%s' \"$1\"; } > '" << record.string() << ".part'\nmv '"
                          << record.string() << ".part' '" << record.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    std::ofstream(home / "data/applications/lumvue-test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << script.string()
        << " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\n";
    // The toolkit has long read this process's XDG folders: the launches run in a child.
    const std::string environment = "XDG_DATA_HOME='" + (home / "data").string() + "' XDG_CONFIG_HOME='" +
                                    (home / "config").string() + "' LUMVUE_LINK_FILE='" + (home / "url").string() + "' ";
    ASSERT_EQ(std::system((environment + "xdg-mime default lumvue-test-browser.desktop x-scheme-handler/https").c_str()), 0);
    // `via`: "" the opener itself, "label" a click on a linked label, "window" on the link window.
    auto openInChild = [&](const std::string& url, const std::string& via = "") {
        std::ofstream(home / "url") << url;
        const std::string child = environment + "LUMVUE_LINK_VIA='" + via + "' '" + fs::read_symlink("/proc/self/exe").string() +
                                  "' --gtest_filter=LinkOpenerChild.Open >/dev/null 2>&1";
        return std::system(child.c_str()) == 0;
    };

    const std::string url = "https://example.org/a b?q=\"x\";touch /tmp/lumvue-pwned;'y'";
    ASSERT_TRUE(openInChild(url));
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + url);
    EXPECT_FALSE(fs::exists("/tmp/lumvue-pwned"));

    for (const std::string via : {"label", "window"}) {
        fs::remove(record);
        ASSERT_TRUE(openInChild(url, via)) << via;
        for (int i = 0; i < 200 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream clicked(record);
        std::stringstream arguments;
        arguments << clicked.rdbuf();
        EXPECT_EQ(arguments.str(), "1\n" + url) << via;
    }

    // A link clicked in the HTML window after its first page (WebKit writes the address as it sends it).
    fs::remove(record);
    const std::string webUrl = "https://example.org/page?q=1&r=2";
    ASSERT_TRUE(openInChild(webUrl, "web"));
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream followed(record);
    std::stringstream webArguments;
    webArguments << followed.rdbuf();
    EXPECT_EQ(webArguments.str(), "1\n" + webUrl);

    fs::remove(record);
    EXPECT_FALSE(openInChild("javascript:alert(1)"));
    // An opener that must not start leaves no state to wait for: a started one is given time.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(record));
    fs::remove_all(home);
}

// Shows a page with one link to `url` in an HTML window that opens links outside and clicks it;
// returns once the window has sent it away.
void ClickLinkInWebWindow(const std::string& url) {
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    if (std::system("bwrap --ro-bind / / true >/dev/null 2>&1") != 0)
        setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    const fs::path page = fs::path(std::getenv("LUMVUE_LINK_FILE")).replace_extension(".html");
    std::ofstream(page) << "<title>Links</title><body style='margin:0'><a id='link' href='" << url
                        << "' style='display:block;width:200px;height:40px'>link</a></body>";
    struct Window : CWebApp {
        using CWebApp::CWebApp;
        void OnBeforeNavigate2(wxWebView* browser, const std::wstring& address, bool mainFrame, const std::wstring& target,
                               bool& cancel) override {
            CWebApp::OnBeforeNavigate2(browser, address, mainFrame, target, cancel);
            sentAway = sentAway || cancel;
        }
        bool sentAway = false;
    };
    auto waitFor = [](const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    };
    auto* frame = new wxFrame(nullptr, wxID_ANY, "web", wxPoint(0, 0), wxSize(500, 500));
    {
        Window window(0, nullptr);
        window.Create(frame, true);
        frame->Show();
        window.Navigate(L"file://" + page.wstring());
        ASSERT_TRUE(waitFor([&] { return window.GetWindow()->GetLabel() == "Links" && !window.GetBrowser()->IsBusy(); }));
        wxString box;
        ASSERT_TRUE(window.GetBrowser()->RunScript(
            "(function(){var r=document.getElementById('link').getBoundingClientRect();"
            "return Math.round(r.left+r.width/2)+' '+Math.round(r.top+r.height/2);})()", &box));
        long x = 0, y = 0;
        ASSERT_TRUE(box.BeforeFirst(' ').ToLong(&x) && box.AfterFirst(' ').ToLong(&y)) << box;
        const wxPoint at = window.GetBrowser()->ClientToScreen(wxPoint(int(x), int(y)));
        ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1").c_str()), 0);
        EXPECT_TRUE(waitFor([&] { return window.sentAway; }));
    }
    frame->Destroy();
}

// Run only by the test above, in a child process with its own XDG folders.
TEST(LinkOpenerChild, Open) {
    const char* file = std::getenv("LUMVUE_LINK_FILE");
    if (!file)
        GTEST_SKIP() << "started by LinkOpener.TheBrowserGetsTheLinkAsOneArgument";
    std::ifstream in(file);
    std::stringstream url;
    url << in.rdbuf();
    const std::string via = std::getenv("LUMVUE_LINK_VIA") ? std::getenv("LUMVUE_LINK_VIA") : "";
    if (via.empty()) {
        EXPECT_TRUE(ShellOpen(url.str()));
        return;
    }
    // The parent sees what arrived; a click has no result of its own.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "child");
    if (via == "web") {
        frame->Destroy();
        ClickLinkInWebWindow(url.str());
        return;
    }
    if (via == "label") {
        auto* label = new CLabel(frame, wxID_ANY, wxString::FromUTF8(url.str()));
        label->SetLink(true, false);
        label->Click();
    } else {
        auto* window = new CHyperLinkWnd(frame, wxID_ANY, wxString::FromUTF8(url.str()), wxPoint(0, 0), wxSize(2000, 20));
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetPosition({2, 2});
            window->GetEventHandler()->ProcessEvent(event);
        }
    }
    frame->Destroy();
}

}  // namespace
}  // namespace LinkOpenerTest_cpp
