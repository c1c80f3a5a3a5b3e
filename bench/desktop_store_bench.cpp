// The list of a folder of the desktop mail program's store (rv::office::OutlookClass over a Maildir
// Inbox of 5,000 messages, and of 50,000 for the growth: bench/sized_runs.h, --rows=N: N alone): the folder read at init, then for each message the fields its list
// shows (entry id, subject, sender name and address, sent on, size, attachment count), beside a bare
// loop that lists the same folder and reads each file whole and does nothing else. A fifth of the
// messages carry an attachment. Ours also parses each message through GMime.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/sized_runs.h"
#include "runtime/office/outlook_class.h"

namespace {

using rvbench::check;
using rvbench::Size;

std::string message(int n) {
    std::string m = "Received: from mx.kontor.no; Fri, 4 Dec 2026 20:42:00 +0100\r\nFrom: \"Kari Nordmann\" <kari" + std::to_string(n) +
                    "@kontor.no>\r\nTo: ola@firma.no\r\nSubject: Melding " + std::to_string(n) +
                    "\r\nDate: Fri, 4 Dec 2026 20:41:18 +0100\r\nMessage-ID: <m" + std::to_string(n) + "@kontor.no>\r\nMIME-Version: 1.0\r\n";
    if (n % 5 != 0) return m + "Content-Type: text/plain; charset=utf-8\r\n\r\nTekst " + std::to_string(n) + "\r\n";
    return m + "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\nContent-Type: text/plain\r\n\r\nTekst\r\n"
               "--B\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"tilbud.pdf\"\r\n"
               "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQgdGVzdAo=\r\n--B--\r\n";
}

const std::string kRoot = "store";

// The store in the size's folder: its Inbox of z.rows messages.
void build(Size& z) {
    namespace fs = std::filesystem;
    for (const char* sub : {"cur", "new", "tmp"}) fs::create_directories(fs::path(kRoot) / "Inbox" / sub);
    fs::create_directories(fs::path(kRoot) / "Sent");
    char name[64];
    for (int n = 1; n <= z.rows; ++n) {
        std::snprintf(name, sizeof name, "17%08d.M%dP1.kontor:2,S", n, n);
        std::ofstream(fs::path(kRoot) / "Inbox" / "cur" / name, std::ios::binary) << message(n);
    }
}

void listOurs(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        rv::office::OutlookClass ol;
        ol.init(kRoot, "");
        check(ol.inboxCount() == z.rows, "ours: every message");
        long attachments = 0;
        for (long i = 1; i <= ol.inboxCount(); ++i) {
            check(ol.getInboxMail(i) == 0, "ours: the item");
            std::string id = ol.entryId(), subject = ol.subject(), name = ol.senderName(), address = ol.senderAddress(), sent = ol.sentOn();
            benchmark::DoNotOptimize(id);
            benchmark::DoNotOptimize(subject);
            benchmark::DoNotOptimize(name);
            benchmark::DoNotOptimize(address);
            benchmark::DoNotOptimize(sent);
            benchmark::DoNotOptimize(ol.size());
            attachments += ol.attachmentCount();
        }
        check(attachments == z.rows / 5, "ours: the attachments");
    }
}

void listRaw(benchmark::State& state, Size& z) {
    const std::string folder = kRoot + "/Inbox/cur";
    std::string bytes;
    for (auto _ : state) {
        DIR* dir = ::opendir(folder.c_str());
        check(dir != nullptr, "raw: the folder");
        long files = 0;
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            const int fd = ::openat(::dirfd(dir), e->d_name, O_RDONLY);
            check(fd >= 0, "raw: a file");
            bytes.clear();
            char buffer[8192];
            for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(got));
            ::close(fd);
            benchmark::DoNotOptimize(bytes);
            ++files;
        }
        ::closedir(dir);
        check(files == z.rows, "raw: every file");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "desktop-store-bench", {5000, 50000});
        sizes.build(build);
        sizes.pair("list", listOurs, listRaw);
        const rvbench::RatioReporter& reporter = sizes.run("The list of a store folder of N messages");
        sizes.print(reporter, "list", "read, parsed, the list's fields", 20.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
