// The HTML window on the real WebKitGTK: pages written by the tests into a temporary folder, links
// clicked and hovered with xdotool, and the window's state waited on (WebKit runs in processes
// of its own, so nothing here waits for a fixed time).
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/Label.h"
#include "FoundationUI/DesktopOpener.h"
#include "ControlsUI/WebApp.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace WebAppTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Lets the toolkit and WebKit run until `done`; false when it never came (a generous guard only).
bool WaitFor(const std::function<bool()>& done) {
    // The steady clock keeps the limit at 30 seconds even if the system time is changed meanwhile.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tested before anything runs, so one that already holds returns at once. It
    // is called again about every 5 ms and should therefore only look at state.
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        // Queued wx events and the toolkit's own loop both need a turn, and the short sleep leaves
        // the processor to WebKit's processes.
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// An HTML window that records what reaches its event operations.
class RecordingWebApp : public CWebApp {
public:
    using CWebApp::CWebApp;
    // Load() compares this count before and after a navigation to see that a new page arrived.
    void OnDownloadComplete() override { ++loaded; }
    void OnBeforeNavigate2(wxWebView* browser, const std::wstring& url, bool mainFrame, const std::wstring& target,
                           bool& cancel) override {
        // The base class runs first because it decides whether to cancel. The record then holds
        // its verdict and not the value passed in.
        CWebApp::OnBeforeNavigate2(browser, url, mainFrame, target, cancel);
        asked.push_back({url, mainFrame, cancel});
    }
    struct Navigation {
        std::wstring url;
        bool mainFrame;
        bool cancelled;
    };
    int loaded = 0;
    std::vector<Navigation> asked;
};

// Accepts just the text "go", which is what remains of the test page's address OvaLink:go after
// the prefix, and answers with `target`.
class RedirectingHandler : public CMagicURL {
public:
    bool Handle(const std::wstring& rest, std::wstring& redirect) override {
        // Recorded before the check, so a text that is refused shows up in `seen` as well.
        seen.push_back(rest);
        if (rest != L"go")
            return false;
        redirect = target;
        return true;
    }
    std::wstring target;
    std::vector<std::wstring> seen;
};

// Shares one folder of pages across the suite and gives each test its own frame. Links that leave
// the window end up in `opened` and status texts in `statusTexts`, so no outside program is
// started.
class WebAppTest : public ::testing::Test {
protected:
    // Runs before the suite's first web view exists, because WebKit's processes take their
    // environment from this one when they start.
    static void SetUpTestSuite() {
        // Xvfb has no GL for WebKit's compositor.
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        // The windows run WebKit's sandbox; a container without user namespaces cannot start it.
        if (std::system("bwrap --ro-bind / / true >/dev/null 2>&1") != 0) {
            // Reached both when bwrap is missing and when it cannot set up its namespaces, since
            // either gives a non-zero status.
            std::fprintf(stderr, "bubblewrap cannot run here: these tests run WebKit without its sandbox\n");
            setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
        }
        // The process id keeps test runs that share the temporary folder apart.
        folder = fs::temp_directory_path() / ("lumvue-webapp-" + std::to_string(getpid()));
        fs::create_directories(folder);
        // A block of fixed size on a page without margins puts the middle of the link at (100,
        // 20), well clear of its edges. The relative address resolves to b.html in the same
        // folder.
        const std::string link = "<a id='link' href='b.html' style='display:block;width:200px;height:40px'>B</a>";
        Write("a.html", "<title>Page A</title><body style='margin:0'>" + link + "</body>");
        Write("b.html", "<title>Page B</title><body>B</body>");
        Write("c.html", "<title>Page C</title><body>C</body>");
        Write("magic.html", "<title>Magic</title><body style='margin:0'><a id='link' href='OvaLink:go' "
                            "style='display:block;width:200px;height:40px'>go</a></body>");
        // The page itself asks for scroll bars and selectable text, so a different computed style
        // can only come from the window's options.
        Write("styled.html", "<title>Styled</title><style>html{overflow:scroll;-webkit-user-select:text;user-select:text}"
                             "</style><body>text</body>");
        Write("framed.html", "<title>Framed</title><body style='margin:0'>" + link +
                                 "<iframe src='c.html'></iframe></body>");
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    // The temporary stream closes at the end of the statement, so the page is completely written
    // before anything loads it.
    static void Write(const std::string& name, const std::string& html) { std::ofstream(folder / name) << html; }
    // Nothing is escaped here, so page names must be plain. The result is compared literally with
    // the addresses WebKit reports.
    static std::wstring Url(const std::string& name) { return L"file://" + (folder / name).wstring(); }

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "web", wxPoint(0, 0), wxSize(500, 500));
        // The window sends its notifications to the parent, so listening on the frame is enough.
        // Other messages are ignored.
        frame->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
            if (e.Message() == kWebStatusTextMessage)
                statusTexts.push_back(e.Text().ToStdString());
        });
        // Stands in for the desktop's opener. Returning true reports that the link was opened.
        SetLinkLauncher([this](LinkHandler, const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The launcher is global and its lambda holds `this`, so it has to go before the fixture
        // does.
        SetLinkLauncher(nullptr);
        // The window object goes before its parent frame, while the frame is still there to be
        // detached from.
        app.reset();
        frame->Destroy();
        wxTheApp->Yield(true);
    }

    // A window with `options` in the frame, shown and ready.
    RecordingWebApp& Open(int options, CMagicURL* handler = nullptr) {
        // The assignment builds the new object before it destroys the old one, so a test that
        // opens twice resets `app` in between.
        app = std::make_unique<RecordingWebApp>(options, handler);
        app->RegisterWindowClass(nullptr);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(app->Create(frame, true));
        frame->Show();
        app->Resize(450, 450);
        EXPECT_NE(app->GetBrowser(), nullptr);
        return *app;
    }
    // Navigates and waits for the page to load.
    void Load(const std::string& name) {
        // Taken before navigating, so an earlier page's load cannot satisfy the wait. The title
        // can arrive separately from the load, so the first page also waits for a label.
        const int before = app->loaded;
        app->Navigate(Url(name));
        ASSERT_TRUE(WaitFor([&] { return app->loaded > before && app->GetWindow()->GetLabel() != ""; })) << name;
    }
    std::string Script(const std::string& script) {
        wxString result;
        EXPECT_TRUE(app->GetBrowser()->RunScript(script, &result)) << script;
        return result.ToStdString();
    }
    // The screen point at the middle of the element with id `id`.
    wxPoint ScreenPointOf(const std::string& id) {
        // The script returns both coordinates as one text. For the link on a.html that is
        // "100,20", split at the comma into 100 and 20.
        const std::string box = Script("(function(){var r=document.getElementById('" + id +
                                       "').getBoundingClientRect();return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);})()");
        const auto comma = box.find(',');
        EXPECT_NE(comma, std::string::npos) << box;
        // The page's coordinates are relative to the view, while xdotool wants them relative to
        // the screen.
        return app->GetBrowser()->ClientToScreen(wxPoint(std::stoi(box.substr(0, comma)), std::stoi(box.substr(comma + 1))));
    }
    // A failed ASSERT here leaves only this helper. The test goes on, but is marked as failed.
    static void Xdotool(const std::string& arguments) { ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments; }
    // The click goes through the X server, so WebKit sees a real user action and not a scripted
    // one.
    void Click(const std::string& id) {
        const wxPoint at = ScreenPointOf(id);
        Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    }
    // What the window was asked, for failure messages.
    std::string Navigations() const {
        std::string text = "title " + app->GetWindow()->GetLabel().ToStdString() + "; asked:";
        for (const auto& n : app->asked)
            text += " " + wxString(n.url).ToStdString() + (n.mainFrame ? " main" : " frame") + (n.cancelled ? " cancelled;" : ";");
        return text;
    }
    std::wstring CurrentUrl() const { return app->GetBrowser()->GetCurrentURL().ToStdWstring(); }

    static inline fs::path folder;
    wxFrame* frame = nullptr;
    std::unique_ptr<RecordingWebApp> app;
    std::vector<std::string> opened;
    std::vector<std::string> statusTexts;
};

TEST_F(WebAppTest, NavigateLoadsThePageAndItsTitle) {
    Open(0);
    Load("a.html");
    EXPECT_EQ(app->GetWindow()->GetLabel(), "Page A");
    // State 1 means a first page is in place and further links go outside. State 0, seen in the
    // frame test, means the next page of the main frame still loads inside.
    EXPECT_EQ(app->GetLinkState(), 1);
    EXPECT_TRUE(webkit_web_context_get_sandbox_enabled(webkit_web_context_get_default()));
    ASSERT_FALSE(app->asked.empty());
    EXPECT_TRUE(app->asked.front().mainFrame);
}

// The same link is clicked twice. The first click must leave the page where it is, which is also
// why the link is still there for the second one.
TEST_F(WebAppTest, ALinkLeavesThePageOrLoadsInsideByTheState) {
    Open(0);
    Load("a.html");
    Click("link");
    ASSERT_TRUE(WaitFor([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<std::string>{wxString(Url("b.html")).ToStdString()});
    EXPECT_EQ(CurrentUrl(), Url("a.html"));

    app->SetOpenLinksOutside(false);
    Click("link");
    ASSERT_TRUE(WaitFor([&] { return app->GetWindow()->GetLabel() == "Page B"; }));
    EXPECT_EQ(CurrentUrl(), Url("b.html"));
    // Still the one entry from the first click, so the second was not also sent outside.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(WebAppTest, AHandledMagicLinkRedirectsInside) {
    RedirectingHandler handler;
    // Set before the window opens, since the handler copies it into the redirect at the moment of
    // the click.
    handler.target = Url("c.html");
    Open(0, &handler);
    Load("magic.html");
    Click("link");
    ASSERT_TRUE(WaitFor([&] { return app->GetWindow()->GetLabel() == "Page C"; }));
    // The handler was asked exactly once, and the redirect loaded inside although links go outside
    // in this state.
    EXPECT_EQ(handler.seen, std::vector<std::wstring>{L"go"});
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(app->GetLinkState(), 1);
}

TEST_F(WebAppTest, ScrollBarsAndSelectionFollowTheOptions) {
    // Reads the style in effect on the root element, with the prefixed property first and the
    // plain one where that is empty.
    const std::string read =
        "(function(){var s=getComputedStyle(document.documentElement);return s.overflow+','+(s.webkitUserSelect||s.userSelect);})()";
    Open(0);
    Load("styled.html");
    EXPECT_EQ(Script(read), "hidden,none");
    // Closes the first window before the second is built in the same frame.
    app.reset();
    Open(CWebApp::kAllowScrollBars | CWebApp::kAllowTextSelection);
    Load("styled.html");
    EXPECT_EQ(Script(read), "scroll,text");
}

TEST_F(WebAppTest, HoveringALinkSendsItsAddressAndLeavingAnEmptyText) {
    Open(0);
    Load("a.html");
    // The link is 40 pixels high with its middle at 20, so a point 200 lower is off the link but
    // still inside the 450-pixel window.
    const wxPoint at = ScreenPointOf("link");
    // From off the link, wherever an earlier test left the pointer.
    Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y + 200));
    // The move onto the link has to be a real change of position, otherwise no hover would be
    // reported.
    Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y));
    ASSERT_TRUE(WaitFor([&] { return !statusTexts.empty() && !statusTexts.back().empty(); }));
    EXPECT_EQ(statusTexts.back(), wxString(Url("b.html")).ToStdString());
    Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y + 200));
    // The list cannot be empty here, because the wait above needed an entry, so back() is valid.
    ASSERT_TRUE(WaitFor([&] { return statusTexts.back().empty(); }));
}

TEST_F(WebAppTest, BackAndForwardStatesFollowTheHistory) {
    Open(0);
    Load("a.html");
    EXPECT_FALSE(app->CanGoBack());
    Load("b.html");
    // The history is waited on as well, since it need not be up to date at the moment the load is
    // reported.
    ASSERT_TRUE(WaitFor([&] { return app->CanGoBack(); }));
    EXPECT_FALSE(app->CanGoForward());
    app->GoBack();
    // Both conditions are needed: the title shows that page A is back, and the forward entry shows
    // that the history has followed.
    ASSERT_TRUE(WaitFor([&] { return app->GetWindow()->GetLabel() == "Page A" && app->CanGoForward(); }));
    EXPECT_FALSE(app->CanGoBack());
    EXPECT_TRUE(opened.empty()) << "going back stays inside";
    EXPECT_EQ(app->GetLinkState(), 1);
}

TEST_F(WebAppTest, AFrameLoadsInsideAndLeavesTheStateAlone) {
    Open(0);
    // Set before loading, so that neither the page nor its frame is sent outside.
    app->SetOpenLinksOutside(false);
    Load("framed.html");
    // The first record of an address decides. An address that was never asked for gives false, so
    // a frame that bypassed the event fails the test too.
    auto askedAsFrame = [&](const std::string& name) {
        for (const auto& n : app->asked)
            if (n.url == Url(name))
                return !n.mainFrame && !n.cancelled;
        return false;
    };
    EXPECT_TRUE(askedAsFrame("c.html")) << Navigations();
    // Switching back to outside links starts again at state 0, even with a page already loaded.
    // The checks below show that frame loads do not use up that first inside load.
    app->SetOpenLinksOutside(true);
    EXPECT_EQ(app->GetLinkState(), 0);
    // A frame added later by the page loads inside too.
    Script("var f=document.createElement('iframe');f.src='b.html';f.onload=function(){document.title='Second frame';};"
           "document.body.appendChild(f);");
    // The frame's onload handler changes the page title, which makes the end of the frame's load
    // visible through the label.
    ASSERT_TRUE(WaitFor([&] { return app->GetWindow()->GetLabel() == "Second frame"; })) << Navigations();
    EXPECT_TRUE(askedAsFrame("b.html")) << Navigations();
    EXPECT_EQ(app->GetLinkState(), 0);
    EXPECT_TRUE(opened.empty());
    // The user's next click is the first: it loads inside.
    Click("link");
    ASSERT_TRUE(WaitFor([&] { return app->GetWindow()->GetLabel() == "Page B"; }));
    EXPECT_EQ(app->GetLinkState(), 1);
    // Covers the whole test: the page, both frames and the clicked link were all let through.
    for (const auto& n : app->asked)
        EXPECT_FALSE(n.cancelled) << wxString(n.url);
}

TEST_F(WebAppTest, TheParentMayDestroyTheWindowFirst) {
    Open(0);
    Load("a.html");
    // A child window is deleted at once, unlike a frame, so both getters must give null on the
    // very next line. The object itself lives on, and its calls have to cope without a window.
    app->GetWindow()->Destroy();
    EXPECT_EQ(app->GetWindow(), nullptr);
    EXPECT_EQ(app->GetBrowser(), nullptr);
    app->Navigate(Url("b.html"));  // nothing to navigate: ignored
    app->GoBack();
    EXPECT_EQ(app->SetFocus(), 0);
}

TEST(WebAppIdList, NavigateToIdListUsesTheFileUrlOfThePath) {
    // The space becomes %20 and the # becomes %23, since a bare # would start a fragment and cut
    // the path short. The slashes stay as they are.
    LPITEMIDLIST list = GetItemIdListFromPath(L"/tmp/quick start/index #1.html");
    EXPECT_EQ(FileUrlOfItemIdList(list), L"file:///tmp/quick%20start/index%20%231.html");
    FreeItemIdList(list);
    EXPECT_EQ(FileUrlOfItemIdList(nullptr), L"");
}

// A broken install without the web view's module still opens the windows that hold a web view:
// they show none, and the user is told once why (the loader names the module it looked for).
TEST(WebAppModule, WithoutItsModuleAWindowHasNoViewAndTheUserIsToldOnce) {
    // A child process is used because the message is given once per process and the module is
    // looked for beside the executable.
    const fs::path folder = fs::temp_directory_path() / ("lumvue-webapp-nomodule-" + std::to_string(getpid()));
    // Clears what an interrupted run with the same process id may have left.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The same tests, started from a folder that has no module beside them.
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path copy = folder / self.filename();
    std::error_code linked;
    // A hard link gives the program a true second path without copying it, while a symbolic link
    // would lead back to the original folder. It fails across file systems, which the error code
    // reports without throwing, and then the file is copied.
    fs::create_hard_link(self, copy, linked);
    if (linked)
        fs::copy_file(self, copy);
    ASSERT_FALSE(fs::exists(folder / kWebViewModuleFile));
    const fs::path out = folder / "out.txt";
    // The variable lets the child test run instead of skipping, and the filter keeps the child
    // from running this test again. Error output joins the same file because the log goes there.
    const std::string child = "LUMVUE_WEBAPP_NO_MODULE=1 '" + copy.string() +
                              "' --gtest_filter=WebAppModuleChild.TwoWindows >'" + out.string() + "' 2>&1";
    // Zero also means that the expectations inside the child held.
    EXPECT_EQ(std::system(child.c_str()), 0);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string told = "Web pages cannot be shown";
    const size_t at = text.find(told);
    ASSERT_NE(at, std::string::npos) << text;
    // Searching from one past the first match finds a second message, if there is one.
    EXPECT_EQ(text.find(told, at + 1), std::string::npos) << "told once for two windows\n" << text;
    EXPECT_NE(text.find(kWebViewModuleFile), std::string::npos) << text;
    fs::remove_all(folder);
}

// Does its work only in the process started by the test above. In an ordinary run it skips itself.
TEST(WebAppModuleChild, TwoWindows) {
    if (!std::getenv("LUMVUE_WEBAPP_NO_MODULE"))
        GTEST_SKIP() << "started by WebAppModule.WithoutItsModuleAWindowHasNoViewAndTheUserIsToldOnce";
    // The user's message box, on the terminal.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "web", wxPoint(0, 0), wxSize(500, 500));
    for (int i = 0; i < 2; ++i) {
        CWebApp app(0, nullptr);
        // Creation succeeds without a view, so callers must check GetBrowser() and not this
        // result.
        ASSERT_TRUE(app.Create(frame, true));
        EXPECT_EQ(app.GetBrowser(), nullptr);
        app.Navigate(L"file:///nothing.html");  // no view: ignored
    }
    EXPECT_EQ(LoadWebViewModule(), nullptr);
    frame->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace
}  // namespace
}  // namespace WebAppTest_cpp
