// The generation of an income year's work register from the taxpayers of the active customers.
//
// The run first reads every taxpayer (nothing is written while the progress window runs, so
// "Avbryt" leaves the year as it was), then writes the rows in one short transaction that looks
// each up again by (year, number): a run that overlaps another for the same year waits for its
// commit and then refreshes what it added, and a failure leaves nothing half written.

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/report/run.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "taxreturn/taxreturn.h"

namespace rvselv {

using namespace rvdb;
using rv::storage::Table;

namespace {

// Where a test makes a row's write fail as a full disk would.
constexpr const char* kWriteFault = "taxreturn.generate.write";
// How long the write waits for another station's write (another run for the year among them).
constexpr int kWriteWaitMs = 10000;

std::atomic<int32_t> deadlineShared{0};

// The yearly row's fields that follow the taxpayer (a new row's and a refreshed one's alike).
void fillFrom(const Taxpayer& p) {
    SEAA.KUNDENR = p.customer;
    SEAA.SKKOMM = p.municipality;
    SEAA.NAVN = p.name;
    SEAA.ADRESSE = p.address;
    SEAA.POSTNR = p.postal;
    SEAA.POSTSTED = p.place;
    SEAA.TYPE = p.type;
}

// The row of the year and number, in the buffer: 0 found, 35 none, another code a read error.
int yearRow(int32_t year, const std::string& number) {
    Table& t = Seaarkart.table();
    t.clearRecord();
    SEAA.AAR = year;
    SEAA.PNR = number;
    return t.get(Seaarkart_Fields::Key_Aar);
}

}  // namespace

int32_t lastDeadline() { return deadlineShared.load(); }
void setLastDeadline(int32_t day) { deadlineShared.store(day); }

// ---- reading -----------------------------------------------------------------------------------

struct YearReading::Tables {
    rvint::TableUse use{KUNKART, Seakart};
    int64_t total = 0;
    bool started = false;
    std::unordered_map<int32_t, bool> active;  // the customers read so far: active or not
};

YearReading::YearReading() : t_(new Tables) {
    if (t_->use.ok()) t_->total = Seakart.table().records();
}
YearReading::~YearReading() { delete t_; }
bool YearReading::ok() const { return t_->use.ok(); }
int64_t YearReading::total() const { return t_->total; }

int YearReading::next() {
    Table& s = Seakart.table();
    if (!t_->started) {
        t_->started = true;
        if (const int rc = s.set(rv::storage::kRecordOrder); rc != 0) return rc;
    }
    const int rc = s.next();
    if (rc == rv::err::RecordNotAvailable) return 33;
    if (rc != 0) return rc;
    ++read_;
    // A row whose customer is missing is skipped as a passive customer's is: it is never judged by
    // the customer read before it. Each customer is read once a run.
    auto known = t_->active.find(SEA.KUNDENR);
    if (known == t_->active.end()) {
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = SEA.KUNDENR;
        const bool active = KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY) == 0 && KUN.KUNKATEGORI != "P";
        known = t_->active.emplace(static_cast<int32_t>(SEA.KUNDENR), active).first;
    }
    if (!known->second) {
        ++skipped_;
        return 0;
    }
    Taxpayer p;
    p.customer = SEA.KUNDENR;
    p.municipality = SEA.SKKOMM;
    p.number = SEA.PNR.clip();
    p.name = SEA.NAVN.clip();
    p.address = SEA.ADRESSE.clip();
    p.postal = SEA.POSTNR;
    p.place = SEA.POSTSTED.clip();
    p.type = SEA.TYPE.clip();
    kept_.push_back(std::move(p));
    return 0;
}

// ---- writing -----------------------------------------------------------------------------------

void writeYear(int32_t year, int32_t deadline, const std::vector<Taxpayer>& rows, Generated& out) {
    rvint::TableUse use{Seaarkart};
    if (!use.ok()) {
        out.failure = rv::errorCode() ? rv::errorCode() : rv::err::AccessDenied;
        return;
    }
    Table& t = Seaarkart.table();
    if (const int rc = rv::storage::beginTransaction({&t}, kWriteWaitMs); rc != 0) {
        out.failure = rc;
        return;
    }
    long added = 0, refreshed = 0;
    for (const Taxpayer& p : rows) {
        int rc = rv::faultAt(kWriteFault);
        if (rc != 0) rv::setFileSystemError(rc, "fault point", "Seaarkart");
        const int found = rc == 0 ? yearRow(year, p.number) : rc;
        if (found == 0) {
            // The year and the number are how the row was found; its deadline, finished date,
            // signature and assignment reference are the office's work and stay.
            fillFrom(p);
            rc = t.put();
            if (rc == 0) ++refreshed;
        } else if (found == rv::err::RecordNotFound) {
            t.clearRecord();
            SEAA.AAR = year;
            SEAA.PNR = p.number;
            fillFrom(p);
            SEAA.FRIST = deadline;
            rc = rvint::addWithFreshId(t, Seaarkart_Fields::SEAA_IDKey, [] { SEAA.ID = *rv::Dec::parse(rvint::SET_GUID()); });
            if (rc == 0) ++added;
        } else {
            rc = found;
        }
        if (rc != 0) {
            out.failure = rc;
            rvint::SAVEERRORSTATE();  // rolls the write back
            return;
        }
    }
    if (const int rc = rv::storage::commitTransaction(); rc != 0) {
        out.failure = rc;
        rvint::SAVEERRORSTATE();
        return;
    }
    out.added += added;
    out.refreshed += refreshed;
}

Generated generateYear(int32_t year, int32_t deadline) {
    Generated out;
    std::vector<Taxpayer> rows;
    {
        YearReading r;
        if (!r.ok()) {
            out.failure = rv::errorCode() ? rv::errorCode() : rv::err::AccessDenied;
            return out;
        }
        int rc;
        while ((rc = r.next()) == 0) {}
        if (rc != 33) {
            out.failure = rc;
            return out;
        }
        out.skipped = r.skipped();
        rows = r.kept();
    }
    writeYear(year, deadline, rows, out);
    return out;
}

// ---- the run with its window ---------------------------------------------------------------------

void GENERERSA(int32_t year, int32_t deadline) {
    Generated out;
    std::vector<Taxpayer> rows;
    {
        YearReading r;
        if (!r.ok()) return;
        int readError = 0;
        rv::report::RecordFeed feed;
        feed.read = [&r] { return r.next(); };
        feed.readError = [&readError](int code) {
            readError = code;
            rvint::STANDARDWARNING(35, "Seakart");
        };
        feed.print = [] {};
        rv::report::RunOptions o;
        o.caption = "Processing Records";
        o.startText = "0% Completed";
        o.endText = "Process Completed";
        o.perTick = 1000;
        // Rows read against the rows the table held when the run started.
        o.total = [&r] { return r.total(); };
        o.progress = [&r] { return static_cast<int64_t>(r.read()); };
        const rv::report::RunOutcome outcome = rv::report::run(feed, o);
        if (readError != 0) return;
        if (outcome == rv::report::RunOutcome::Cancelled) {
            rv::ui::message("Genereringen av s/a for " + std::to_string(year) + " er avbrutt. Ingenting er skrevet.", "Genererer s/a",
                            rv::ui::Icon::Information);
            return;
        }
        out.skipped = r.skipped();
        rows = r.kept();
    }
    writeYear(year, deadline, rows, out);
    if (out.failure != 0) {
        rvint::STANDARDWARNING(31, "Put", "Seaarkart");
        return;
    }
    rv::ui::message("Genereringen av s/a for " + std::to_string(year) + " er ferdig.|Nye: " + std::to_string(out.added) +
                        "|Oppdatert: " + std::to_string(out.refreshed) + "|Hoppet over (passive eller ukjente kunder): " +
                        std::to_string(out.skipped),
                    "Genererer s/a", rv::ui::Icon::Information);
}

// ---- the window ------------------------------------------------------------------------------------

void GENERERSAWIN() {
    rv::Long year, deadline;
    year = rv::yearOf(rv::today());
    deadline = lastDeadline();
    rv::ui::Window w("Genererer s/a");
    w.mdiChild();
    w.prompt("År :");
    w.spin(year, "@n_4", 1900, 2999);
    w.field("Frist dato:", deadline, "@d6.B").setMessage("Frist dato");
    auto& ok = w.button("OK").setTip("Starter generering av S/A for valgt år");
    auto& cancel = w.button("Avbryt").setTip("Avbryter uten generering av s/a");
    static_cast<rv::ui::Button&>(ok).isDefault();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(ok)) {
            // A read-only user looks the register up but does not write it.
            if (GLO.ReadOnly == 1) {
                rvint::READONLYMESSAGE();
                continue;
            }
            // The year and the deadline as they are now: the run takes them with it.
            const int32_t y = year, d = deadline;
            setLastDeadline(d);
            rv::ui::startThread([y, d] { GENERERSA(y, d); }, "GENERERSA", kStack);
        } else if (e.accepted(cancel)) {
            break;
        }
    }
}

}  // namespace rvselv
