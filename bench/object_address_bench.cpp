// The object of a sender's address (rvlookup::objectByEmail) over 100,000 objects (and 10,000, for the growth): by the object
// register's e-mail key, beside the scan of every record in file order that compares each
// address in upper case (with and without the "SMTP:" prefix). Ten senders a round, spread over
// the register; the printed ratio is the key's time over the scan's.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/lookups/object_address.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/collation.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::Size;

constexpr int kSenders = 10;

std::string addressOf(long n) { return "Avsender" + std::to_string(n) + "@Firma.no"; }
long senderOf(int k, int rows) { return long(k) * (rows / kSenders) + 7; }
std::string fromOf(int k, int rows) { return "SMTP:" + rv::upperText(addressOf(senderOf(k, rows))); }

void build(Size& z) {
    {
        rvint::TableUse use{Objekt};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&Objekt.table()}) == 0, "begin");
        for (int n = 1; n <= z.rows; ++n) {
            Objekt.table().clearRecord();
            OBJ.ID = n;
            OBJ.SORT = "O" + std::to_string(n);
            if (n % 10 != 0) OBJ.EPOST = addressOf(n);  // every tenth without an address
            check(Objekt.table().add() == 0, "object");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();
}

void byKey(benchmark::State& state, Size& z) {
    rvint::TableUse use{Objekt_Vis};
    for (auto _ : state)
        for (int k = 0; k < kSenders; ++k) check(rvlookup::objectByEmail(fromOf(k, z.rows)) == rv::Dec(senderOf(k, z.rows)), "key: the object");
}

// Every record in file order until the first whose address matches.
rv::Dec scan(const std::string& from) {
    const std::string wanted = rv::upperText(from);
    rv::storage::Table& t = Objekt_Vis.table();
    t.set();
    while (t.next() == 0) {
        const std::string address = rv::upperText(OBJ2.EPOST.clip());
        if (address.empty()) continue;
        if (wanted == address || wanted == "SMTP:" + address) return rv::Dec(OBJ2.ID);
    }
    return rv::Dec(0);
}

void byScan(benchmark::State& state, Size& z) {
    rvint::TableUse use{Objekt_Vis};
    for (auto _ : state)
        for (int k = 0; k < kSenders; ++k) check(scan(fromOf(k, z.rows)) == rv::Dec(senderOf(k, z.rows)), "scan: the object");
}

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "object-address-bench");
    sizes.build(build);
    sizes.pair("sender", [](benchmark::State& s, Size& z) { byKey(s, z); }, [](benchmark::State& s, Size& z) { byScan(s, z); });
    const rvbench::RatioReporter& reporter = sizes.run("the sender's object by the e-mail key against the scan of every object");
    sizes.print(reporter, "sender", "10 senders over N objects (the key's time / the scan's)", 1.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
