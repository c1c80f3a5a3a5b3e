#pragma once
// The network tests' servers, each started on free loopback ports in a folder of its own run and
// stopped by its pid with the object (and ending by itself when the test's process goes, since
// it watches its standard input): an SMTP server of Debian's python3-aiosmtpd with three
// listeners (plain; STARTTLS required, with a login; TLS from the first byte, with a login) that
// keeps each message as .eml with its envelope as .json, and an HTTPS server on Python's own
// http.server and ssl that keeps each request's body and answers as the test scripts it. Both
// present a self-signed certificate made for the run (openssl req -x509, IP 127.0.0.1), which a
// client trusts through its CA file (caFile()). The scripts are in runtime/net/tests/servers
// (RV_NET_TEST_SERVERS, from the target rv_net_testing); /usr/bin/python3 runs them.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace rvtest {

namespace netfs = std::filesystem;

inline std::string netFileText(const netfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The string value of a key of the servers' own flat JSON ("" when it has none); the values
// they write are ASCII without quotes or backslashes in them.
inline std::string netJsonText(const std::string& json, const std::string& key) {
    std::smatch m;
    return std::regex_search(json, m, std::regex("\"" + key + "\": \"([^\"]*)\"")) ? m[1].str() : std::string();
}

inline std::vector<std::string> netJsonList(const std::string& json, const std::string& key) {
    std::vector<std::string> out;
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"" + key + "\": \\[([^\\]]*)\\]"))) return out;
    const std::string items = m[1].str();
    const std::regex item("\"([^\"]*)\"");
    for (auto i = std::sregex_iterator(items.begin(), items.end(), item); i != std::sregex_iterator(); ++i) out.push_back((*i)[1].str());
    return out;
}

// A folder of one run with the run's self-signed certificate, removed with the object.
class NetRunFolder {
public:
    NetRunFolder() {
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);  // the servers are reached without a proxy
        std::string pattern = (netfs::temp_directory_path() / "rv-net-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~NetRunFolder() {
        std::error_code ec;
        if (!path_.empty()) netfs::remove_all(path_, ec);
    }
    NetRunFolder(const NetRunFolder&) = delete;
    NetRunFolder& operator=(const NetRunFolder&) = delete;

    const netfs::path& path() const { return path_; }
    std::string caFile() const { return (path_ / "cert.pem").string(); }
    std::string keyFile() const { return (path_ / "key.pem").string(); }

    // Runs a program to its end, its output into log; true when it ended with 0.
    bool run(const std::vector<std::string>& args, const std::string& log) const {
        const pid_t pid = spawn(args, log, nullptr, nullptr);
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // The certificate of 127.0.0.1, made once.
    bool certificate() const {
        if (netfs::exists(caFile())) return true;
        return run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", keyFile(), "-out", caFile()},
                   (path_ / "openssl.log").string());
    }

    // Starts a program with its standard input and output on pipes (stderr into log); the
    // caller gets the pid, the write end of its input and the read end of its output.
    pid_t spawn(const std::vector<std::string>& args, const std::string& log, int* input, int* output) const {
        int in[2] = {-1, -1}, out[2] = {-1, -1};
        if (input && ::pipe2(in, O_CLOEXEC) != 0) return -1;
        if (output && ::pipe2(out, O_CLOEXEC) != 0) return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input) posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (output) posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        else posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (input) {
            ::close(in[0]);
            *input = in[1];
        }
        if (output) {
            ::close(out[1]);
            *output = out[0];
        }
        return pid;
    }

private:
    netfs::path path_;
};

// A server script of runtime/net/tests/servers run by /usr/bin/python3 until the object goes.
class NetServerProcess {
public:
    ~NetServerProcess() { stop(); }

    // Starts it and reads the line it prints once it listens; false (and its log kept) when it
    // does not come up.
    bool start(const NetRunFolder& run, const std::string& script, std::vector<std::string> args, const std::string& log) {
        args.insert(args.begin(), {"/usr/bin/python3", std::string(RV_NET_TEST_SERVERS) + "/" + script});
        int output = -1;
        pid_ = run.spawn(args, log, &input_, &output);
        if (pid_ <= 0) return false;
        char c;
        while (::read(output, &c, 1) == 1 && c != '\n') line_ += c;
        ::close(output);
        if (line_.empty()) {
            std::fprintf(stderr, "%s did not start:\n%s\n", script.c_str(), netFileText(log).c_str());
            stop();
            return false;
        }
        return true;
    }
    const std::string& line() const { return line_; }

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    std::string line_;
};

// The SMTP server with its three listeners.
class TestMailServer {
public:
    static constexpr const char* kUser = "kontor";
    static constexpr const char* kPassword = "Hemmelig-Passord-7";

    bool start() {
        if (run_.path().empty() || !run_.certificate()) return false;
        netfs::create_directories(run_.path() / "mail");
        if (!process_.start(run_, "smtp_server.py", {(run_.path() / "mail").string(), run_.caFile(), run_.keyFile(), kUser, kPassword},
                            (run_.path() / "smtp.log").string()))
            return false;
        std::istringstream ports(process_.line());
        ports >> plain >> starttls >> tls;
        return tls != 0;
    }

    unsigned short plain = 0, starttls = 0, tls = 0;
    std::string caFile() const { return run_.caFile(); }

    struct Received {
        std::string listener, mailFrom, login;
        std::vector<std::string> recipients;
        std::string eml;  // the message's bytes as the server took them
    };
    // Every message taken so far, in the order of arrival.
    std::vector<Received> received() const {
        std::vector<netfs::path> emls;
        for (const auto& e : netfs::directory_iterator(run_.path() / "mail"))
            if (e.path().extension() == ".eml") emls.push_back(e.path());
        std::sort(emls.begin(), emls.end());
        std::vector<Received> out;
        for (const netfs::path& p : emls) {
            const std::string json = netFileText(netfs::path(p).replace_extension(".json"));
            out.push_back({netJsonText(json, "listener"), netJsonText(json, "mail_from"), netJsonText(json, "login"), netJsonList(json, "rcpt_tos"),
                           netFileText(p)});
        }
        return out;
    }

private:
    NetRunFolder run_;
    NetServerProcess process_;
};

// The HTTPS server that keeps each request and answers as scripted.
class TestFormServer {
public:
    bool start() {
        if (run_.path().empty() || !run_.certificate()) return false;
        netfs::create_directories(run_.path() / "posts");
        if (!process_.start(run_, "form_server.py", {(run_.path() / "posts").string(), run_.caFile(), run_.keyFile()},
                            (run_.path() / "form.log").string()))
            return false;
        port = static_cast<unsigned short>(std::atoi(process_.line().c_str()));
        return port != 0;
    }

    unsigned short port = 0;
    std::string caFile() const { return run_.caFile(); }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port) + path; }

    // The answer to the requests from now on; delay in whole seconds before it.
    void reply(int status, const std::string& body, const std::string& location = "", int delay = 0) const {
        std::string escaped;
        for (const char c : body) {
            if (c == '"' || c == '\\') escaped += '\\';
            if (c == '\r') escaped += "\\r";
            else if (c == '\n') escaped += "\\n";
            else escaped += c;
        }
        std::ofstream(run_.path() / "posts" / "reply.json.tmp")
            << "{\"status\": " << status << ", \"body\": \"" << escaped << "\", \"location\": \"" << location << "\", \"delay\": " << delay << "}";
        netfs::rename(run_.path() / "posts" / "reply.json.tmp", run_.path() / "posts" / "reply.json");
    }

    struct Request {
        std::string method, path, contentType, pragma, acceptEncoding;
        std::string body;  // its bytes
    };
    // Every request taken so far, in order.
    std::vector<Request> requests() const {
        std::vector<netfs::path> jsons;
        for (const auto& e : netfs::directory_iterator(run_.path() / "posts"))
            if (e.path().extension() == ".json" && e.path().stem() != "reply") jsons.push_back(e.path());
        std::sort(jsons.begin(), jsons.end());
        std::vector<Request> out;
        for (const netfs::path& p : jsons) {
            const std::string json = netFileText(p);
            out.push_back({netJsonText(json, "method"), netJsonText(json, "path"), netJsonText(json, "content_type"), netJsonText(json, "pragma"),
                           netJsonText(json, "accept_encoding"), netFileText(netfs::path(p).replace_extension(".body"))});
        }
        return out;
    }

private:
    NetRunFolder run_;
    NetServerProcess process_;
};

}  // namespace rvtest
