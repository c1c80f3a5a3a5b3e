#pragma once
// The POP3 servers of the mail tests, each in a run folder of its own (NetRunFolder, with the
// run's self-signed certificate of 127.0.0.1):
// - TestPop3Server: Debian's dovecot (dovecot-core, dovecot-pop3d) started as
//   `/usr/sbin/dovecot -F -c <its own dovecot.conf>` with a listener for STLS (and plain) and one
//   for POP3S on free loopback ports, one passwd-file user (kUser, kPassword) whose Maildir the
//   test seeds (seed) and reads back (messages). It runs as the testing user; as root, as the
//   package's own unprivileged user "dovecot" (a login process must not run as root), through
//   setpriv, which also ends it when the test's process goes. Stopped by the pid in master.pid.
// - TestScriptedPop3: runtime/net/tests/servers/pop3_script_server.py, which answers each command
//   as the test scripts it and can drop the connection, stay silent or send too much.
// - Pop3Raw: a bare client for the benchmarks: it sends the commands it is given over the same
//   connection as Pop3Session and reads the replies as they come, with no parsing or checks.

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/net/connection.h"
#include "runtime/net/pop3.h"
#include "runtime/net/testing/net_servers.h"

namespace rvtest {

// A loopback port free now (the kernel's choice for a socket bound to port 0), 0 when none.
inline unsigned short netFreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    unsigned short port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// True once something listens on the loopback port.
inline bool netListening(unsigned short port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return up;
}

// Debian's dovecot as the POP3 server of one account.
class TestPop3Server {
public:
    static constexpr const char* kUser = "kontor";
    static constexpr const char* kPassword = "Hemmelig-Passord-7";

    ~TestPop3Server() { stop(); }

    // Starts it; false (with its log on stderr) when it does not come up.
    bool start() {
        if (run_.path().empty() || !run_.certificate()) return false;
        uid_ = ::geteuid();
        gid_ = ::getegid();
        if (uid_ == 0) {
            const passwd* user = ::getpwnam("dovecot");
            if (!user) {
                std::fprintf(stderr, "dovecot's user is missing: is dovecot-core installed?\n");
                return false;
            }
            uid_ = user->pw_uid;
            gid_ = user->pw_gid;
        }
        dir_ = run_.path() / "pop3";
        for (const char* sub : {"", "base", "state", "home", "Maildir", "Maildir/new", "Maildir/cur", "Maildir/tmp"}) {
            netfs::create_directories(dir_ / sub);
            own(dir_ / sub);
        }
        ::chmod(run_.path().c_str(), 0711);  // the server's user passes through to its folder
        netfs::copy_file(run_.caFile(), dir_ / "cert.pem", netfs::copy_options::overwrite_existing);
        netfs::copy_file(run_.keyFile(), dir_ / "key.pem", netfs::copy_options::overwrite_existing);
        std::ofstream(dir_ / "passwd") << kUser << ":{PLAIN}" << kPassword << "\n";
        for (const char* file : {"cert.pem", "key.pem", "passwd"}) own(dir_ / file);
        for (int attempt = 0; attempt < 3; ++attempt) {  // a port taken between the choice and the start: again
            pop3 = netFreePort();
            pop3s = netFreePort();
            if (pop3 == 0 || pop3s == 0 || pop3 == pop3s) continue;
            writeConfig();
            if (launch()) return true;
        }
        std::fprintf(stderr, "dovecot did not start:\n%s\n", netFileText(dir_ / "dovecot.log").c_str());
        return false;
    }

    // Stops it by the pid in master.pid and waits for it.
    void stop() {
        if (pid_ <= 0) return;
        const pid_t master = static_cast<pid_t>(std::atol(netFileText(dir_ / "base" / "master.pid").c_str()));
        ::kill(master > 0 ? master : pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    unsigned short pop3 = 0;   // plain, with STLS
    unsigned short pop3s = 0;  // TLS from the first byte
    std::string caFile() const { return run_.caFile(); }
    const netfs::path& folder() const { return dir_; }

    // The account on this server, secured as asked.
    rv::net::Pop3Server server(rv::net::Pop3Security security = rv::net::Pop3Security::Stls) const {
        rv::net::Pop3Server s;
        s.host = "127.0.0.1";
        s.port = security == rv::net::Pop3Security::Implicit ? pop3s : pop3;
        s.security = security;
        s.user = kUser;
        s.password = kPassword;
        s.caFile = caFile();
        return s;
    }

    // A message put into the Maildir as new mail (its bytes as they stand: CR LF or LF line
    // ends; the server gives LF lines as CR LF); name orders the messages (their POP3 numbers).
    void seed(const std::string& name, const std::string& message) const {
        const netfs::path tmp = dir_ / "Maildir" / "tmp" / name;
        std::ofstream(tmp, std::ios::binary) << message;
        own(tmp);
        netfs::rename(tmp, dir_ / "Maildir" / "new" / name);
    }

    // The messages on the server now (new and read), by the name they were seeded with.
    std::vector<std::pair<std::string, std::string>> messages() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const char* sub : {"new", "cur"})
            for (const auto& e : netfs::directory_iterator(dir_ / "Maildir" / sub)) {
                const std::string name = e.path().filename().string();
                out.emplace_back(name.substr(0, name.find(':')), netFileText(e.path()));
            }
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    void own(const netfs::path& p) const {
        if (::geteuid() == 0 && ::chown(p.c_str(), uid_, gid_) != 0) std::fprintf(stderr, "chown %s failed\n", p.c_str());
    }

    void writeConfig() const {
        const std::string d = dir_.string();
        const passwd* user = ::getpwuid(uid_);
        const std::string name = user ? user->pw_name : std::to_string(uid_);
        const group* g = ::getgrgid(gid_);
        const std::string groupName = g ? g->gr_name : std::to_string(gid_);
        std::ofstream conf(dir_ / "dovecot.conf");
        conf << "instance_name = rv-pop3-" << pop3 << "\n"
             << "base_dir = " << d << "/base\nstate_dir = " << d << "/state\nlog_path = " << d << "/dovecot.log\n"
             << "protocols = pop3\nlisten = 127.0.0.1\n"
             << "default_internal_user = " << name << "\ndefault_internal_group = " << groupName << "\ndefault_login_user = " << name << "\n"
             << "first_valid_uid = " << uid_ << "\nlast_valid_uid = " << uid_ << "\n"
             << "ssl = yes\nssl_cert = <" << d << "/cert.pem\nssl_key = <" << d << "/key.pem\nssl_min_protocol = TLSv1.2\n"
             << "disable_plaintext_auth = no\nauth_mechanisms = plain\n"
             << "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " << d << "/passwd\n}\n"
             << "userdb {\n  driver = static\n  args = uid=" << uid_ << " gid=" << gid_ << " home=" << d << "/home\n}\n"
             << "mail_location = maildir:" << d << "/Maildir\n"
             << "service pop3-login {\n  chroot =\n"
             << "  inet_listener pop3 {\n    port = " << pop3 << "\n  }\n"
             << "  inet_listener pop3s {\n    port = " << pop3s << "\n    ssl = yes\n  }\n}\n"
             << "service imap-login {\n  chroot =\n}\nservice anvil {\n  chroot =\n}\n";
    }

    // Starts dovecot in the foreground and waits until both listeners take connections.
    bool launch() {
        std::vector<std::string> args = {"setpriv", "--pdeathsig", "TERM"};
        if (::geteuid() == 0)
            args.insert(args.end(), {"--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_), "--clear-groups"});
        args.insert(args.end(), {"/usr/sbin/dovecot", "-F", "-c", (dir_ / "dovecot.conf").string()});
        pid_ = run_.spawn(args, (run_.path() / "dovecot.out").string(), nullptr, nullptr);
        if (pid_ <= 0) return false;
        for (int i = 0; i < 1000; ++i) {  // at most 20 s
            if (netListening(pop3) && netListening(pop3s)) return true;
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        return false;
    }

    NetRunFolder run_;
    netfs::path dir_;
    pid_t pid_ = -1;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

// The scripted POP3 server.
class TestScriptedPop3 {
public:
    bool start() {
        if (run_.path().empty() || !run_.certificate()) return false;
        if (!process_.start(run_, "pop3_script_server.py", {run_.path().string(), run_.caFile(), run_.keyFile()},
                            (run_.path() / "pop3-script.log").string()))
            return false;
        port = static_cast<unsigned short>(std::atoi(process_.line().c_str()));
        return port != 0;
    }

    unsigned short port = 0;
    std::string caFile() const { return run_.caFile(); }

    // What then does after a reply: go on, start TLS, drop the connection, stay silent.
    enum class Then { Next, Tls, Drop, Silent };
    struct Step {
        std::string reply;  // its bytes, CR LF as the server would send them
        Then then = Then::Next;
    };
    // The script of the connections from now on.
    void script(const std::vector<Step>& steps, bool implicitTls = false, const std::string& greeting = "+OK klar\r\n") const {
        std::string json = std::string("{\"tls\": \"") + (implicitTls ? "implicit" : "none") + "\", \"greeting\": \"" + escaped(greeting) +
                           "\", \"steps\": [";
        for (size_t i = 0; i < steps.size(); ++i) {
            static const char* const kThen[] = {"", "tls", "drop", "silent"};
            json += (i ? ", [\"" : "[\"") + escaped(steps[i].reply) + "\", \"" + kThen[static_cast<int>(steps[i].then)] + "\"]";
        }
        std::ofstream(run_.path() / "script.json.tmp") << json << "]}";
        netfs::rename(run_.path() / "script.json.tmp", run_.path() / "script.json");
    }

    // The command lines received so far, in order, over every connection.
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        std::istringstream in(netFileText(run_.path() / "commands.txt"));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    // The account on this server (the password "hemmelig").
    rv::net::Pop3Server server(rv::net::Pop3Security security = rv::net::Pop3Security::Stls) const {
        rv::net::Pop3Server s;
        s.host = "127.0.0.1";
        s.port = port;
        s.security = security;
        s.user = "kontor";
        s.password = "hemmelig";
        s.caFile = caFile();
        return s;
    }

private:
    // Bytes as a JSON string of the latin-1 code points the script sends back as they were.
    static std::string escaped(const std::string& bytes) {
        std::string out;
        for (const char c : bytes) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (u < 0x20 || u >= 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04x", u);
                out += hex;
            } else {
                out += c;
            }
        }
        return out;
    }

    NetRunFolder run_;
    NetServerProcess process_;
};

// A bare POP3 client: logs in as Pop3Session does and then sends whatever commands it is given,
// reading each reply (its status line and, when asked, its lines up to the lone ".") with no
// parsing, no unstuffing and no limit but a generous line length.
class Pop3Raw {
public:
    // Connects, secures as the server says and logs in; "" or the error.
    std::string open(const rv::net::Pop3Server& server) {
        if (std::string e = connection_.connect(server.host, server.port, server.timeLimitMs); !e.empty()) return e;
        const rv::net::CaFile ca = rv::net::caFileOf(server.caFile);
        if (server.security == rv::net::Pop3Security::Implicit)
            if (std::string e = connection_.startTls(server.host, ca, server.timeLimitMs); !e.empty()) return e;
        std::string line;
        if (std::string e = connection_.readLine(line, kLine, wait()); !e.empty()) return e;
        if (server.security == rv::net::Pop3Security::Stls) {
            if (!command("STLS").starts_with("+OK")) return "STLS: " + line;
            if (std::string e = connection_.startTls(server.host, ca, server.timeLimitMs); !e.empty()) return e;
        }
        for (const std::string& c : {"USER " + server.user, "PASS " + server.password})
            if (line = command(c); !line.starts_with("+OK")) return c.substr(0, 4) + ": " + line;
        return {};
    }

    // The status line of one command ("" when the connection failed); with body, the reply's
    // lines up to the lone "." appended to it as they came, each ended by "\n".
    std::string command(const std::string& command, std::string* body = nullptr) {
        std::string line;
        if (!connection_.send(command + "\r\n", wait()).empty() || !connection_.readLine(line, kLine, wait()).empty()) return {};
        if (body && line.starts_with("+OK"))
            for (std::string l; connection_.readLine(l, kLine, wait()).empty() && l != ".";) *body += l + "\n";
        return line;
    }

private:
    static constexpr size_t kLine = 1 << 20;
    static rv::net::Wait wait() { return rv::net::Wait::within(60000, 600000); }
    rv::net::LineConnection connection_;
};

}  // namespace rvtest
