// A fetch that finds nothing new (rvmail::EmailReceiveWin, unattended) beside a bare POP3 client
// sending the same commands: 2,000 messages on Debian's dovecot, all of them stored in the
// user's MailQ already. Both sides log in (POP3S), send LIST, UIDL, TOP n 0 for every message and
// QUIT over the same kind of connection; ours also parses the replies, reads each message's
// headers through GMime, looks its id up in the inbox and walks the table for the clean-up and the
// attachment register. The floor: rvtest::Pop3Raw, which reads the replies and does nothing else.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/work_folder.h"
#include "data/integrity/tableuse.h"
#include "mail/programs/receive_run.h"
#include "mail/programs/tests/mail_user.h"
#include "runtime/storage/table.h"
#include "runtime/net/testing/pop3_servers.h"

namespace {

using rvbench::check;

constexpr int kMessages = 2000;

std::string message(int n) {
    return "From: \"Kari Nordmann\" <kari@kontor.no>\r\nTo: ola@firma.no\r\nSubject: Melding " + std::to_string(n) +
           "\r\nDate: Fri, 4 Dec 2026 20:41:18 +0100\r\nMessage-ID: <m" + std::to_string(n) +
           "@kontor.no>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nTekst " + std::to_string(n) + "\r\n";
}

struct World {
    rvtest::TestPop3Server pop;
    rvmail::ReceiveSettings settings;
    rvmail::ReceiveAccount account{rvtest::TestPop3Server::kUser, rvtest::TestPop3Server::kPassword};

    World() {
        rvmail::testing::logInMailUser(1);  // in the benchmark's work folder
        check(pop.start(), "dovecot");
        char name[16];
        for (int n = 1; n <= kMessages; ++n) {
            std::snprintf(name, sizeof name, "%06d", n);
            pop.seed(name, message(n));
        }
        settings.server = "127.0.0.1";
        settings.port = pop.pop3s;
        settings.security = rv::net::Pop3Security::Implicit;
        settings.caFile = pop.caFile();
        const rvmail::ReceiveOutcome first = rvmail::EmailReceiveWin(settings, account, true);
        check(first.complete && first.fetched == kMessages, "the first fetch stores every message");
    }
};

World* world = nullptr;

void fetchOurs(benchmark::State& state) {
    for (auto _ : state) {
        const rvmail::ReceiveOutcome r = rvmail::EmailReceiveWin(world->settings, world->account, true);
        check(r.complete && r.known == kMessages && r.fetched == 0, "ours: every message known");
    }
}

void fetchRaw(benchmark::State& state) {
    const rv::net::Pop3Server server = world->pop.server(rv::net::Pop3Security::Implicit);
    for (auto _ : state) {
        rvtest::Pop3Raw raw;
        check(raw.open(server).empty(), "raw: open");
        std::string list, uidl;
        check(raw.command("LIST", &list).starts_with("+OK"), "raw: LIST");
        check(raw.command("UIDL", &uidl).starts_with("+OK"), "raw: UIDL");
        for (int n = 1; n <= kMessages; ++n) {
            std::string headers;
            check(raw.command("TOP " + std::to_string(n) + " 0", &headers).starts_with("+OK"), "raw: TOP");
            benchmark::DoNotOptimize(headers);
        }
        check(raw.command("QUIT").starts_with("+OK"), "raw: QUIT");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::WorkFolder folder;
    folder.enter("recvmail-bench");
    {
    World w;
    world = &w;
    options.apply(benchmark::RegisterBenchmark("recognise2000/ours", fetchOurs)->Unit(benchmark::kMillisecond));
    options.apply(benchmark::RegisterBenchmark("recognise2000/raw", fetchRaw)->Unit(benchmark::kMillisecond));
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::RatioReporter::Times ours, raw;
    if (reporter.pair("recognise2000/ours", "recognise2000/raw", ours, raw)) {
        rvbench::printHeader("A fetch recognising 2,000 known messages");
        rvbench::printRatio("LIST, UIDL, 2,000 x TOP n 0, QUIT", ours, raw, 1e3, "ms", 2.0);
    }
    world = nullptr;
    rv::storage::closeThreadStorage();
    }
    folder.leave();
    benchmark::Shutdown();
    return 0;
}
