// A python3 web server on a free loopback port over a folder the test made, for the downloads of
// the uploader: with `sendLength` false it leaves out every Content-Length header (the body then
// ends when the connection closes). A POST to /name is kept as "posted-name" in the folder, its
// content type beside it in "posted-name.type"; one to /refuse is answered 500, others 200.
#pragma once

#include <signal.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

extern char** environ;

class LoopbackServer {
public:
    LoopbackServer(const std::filesystem::path& root, bool sendLength) {
        static const char* kScript =
            "import http.server,sys\n"
            "root,length=sys.argv[1],sys.argv[2]=='1'\n"
            "class H(http.server.SimpleHTTPRequestHandler):\n"
            "  protocol_version='HTTP/1.0'\n"
            "  def __init__(s,*a,**k): super().__init__(*a,directory=root,**k)\n"
            "  def log_message(s,*a): pass\n"
            "  def send_header(s,k,v):\n"
            "    if length or k.lower()!='content-length': super().send_header(k,v)\n"
            "  def do_POST(s):\n"
            "    body=s.rfile.read(int(s.headers.get('Content-Length','0')))\n"
            "    name=s.path.strip('/').replace('/','_')\n"
            "    open(root+'/posted-'+name,'wb').write(body)\n"
            "    open(root+'/posted-'+name+'.type','w').write(s.headers.get('Content-Type',''))\n"
            "    s.send_response(500 if name=='refuse' else 200)\n"
            "    s.send_header('Content-Length','0')\n"
            "    s.end_headers()\n"
            "srv=http.server.ThreadingHTTPServer(('127.0.0.1',0),H)\n"
            "print(srv.server_address[1],flush=True)\n"
            "srv.serve_forever()\n";
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string rootText = root.string();
        const char* argv[] = {PYTHON3, "-c", kScript, rootText.c_str(), sendLength ? "1" : "0", nullptr};
        if (posix_spawn(&pid_, PYTHON3, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (FILE* read = ::fdopen(out[0], "r")) {
            if (std::fscanf(read, "%d", &port_) != 1) port_ = 0;
            std::fclose(read);
        } else {
            ::close(out[0]);
        }
    }
    ~LoopbackServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    // A loopback port nothing listens on: bound, then let go.
    static int ClosedPort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(fd);
        return ntohs(address.sin_port);
    }
    std::wstring Url(const std::string& name) const {
        const std::string url = "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
        return std::wstring(url.begin(), url.end());
    }

private:
    pid_t pid_ = 0;
    int port_ = 0;
};
