#include "reports/rapp/basis.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "data/access/layer.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/rows_ahead.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rapp {

using namespace rvdb;
namespace sk = rvlookup::syskey;

namespace {

std::mutex liveGuard;
std::vector<std::weak_ptr<Basis>> live;

// (year, month) of a day number as one comparable number.
int64_t yearMonth(int64_t year, int64_t month) { return year * 100 + month; }
int64_t yearMonthOf(int32_t date) { return date == 0 ? 0 : yearMonth(rv::yearOf(date), rv::monthOf(date)); }

// The period test of the builder: choice 1 one (year, month), 2 a range with both ends in it.
bool inPeriod(int choice, int32_t date, int64_t fromP, int64_t fromY, int64_t toP, int64_t toY) {
    const int64_t ym = date == 0 ? -1 : yearMonthOf(date);
    if (choice == 1) return ym == yearMonth(fromY, fromP);
    if (choice == 2) return ym >= yearMonth(fromY, fromP) && ym <= yearMonth(toY, toP);
    return true;
}

bool passes(const Selection& s, int32_t regDate) {
    if (s.O_ANSNR != 999999999 && s.O_ANSNR != 0 && s.O_ANSNR != OPP.OPPANSVAR) return false;
    if (s.O_HGRPNR != 0 && s.O_HGRPNR != OPP.OPPHGRPNR.value().toInt()) return false;
    if (s.O_HGRPNR != 0 && s.O_UGRPNR != 0 && s.O_UGRPNR != OPP.OPPUGRPNR.value().toInt()) return false;
    if (!inPeriod(s.PERIODE_VALG, regDate, s.PERIODE_FRA, s.AAR_FRA, s.PERIODE_TIL, s.AAR_TIL)) return false;
    if (!inPeriod(s.PERIODE_VALGA, OPP.OPPUTFD, s.PERIODE_FRAA, s.AAR_FRAA, s.PERIODE_TILA, s.AAR_TILA)) return false;
    const std::string status = OPP.OPPSTATUS.clip();
    if ((s.O_STATUS == "A" || s.O_STATUS == "P" || s.O_STATUS == "F") && status != s.O_STATUS) return false;
    if (s.O_STATUS == "B" && status != "A" && status != "P") return false;
    if (s.O_FREMNR != 9999 && s.O_FREMNR != OPP.OST_ID) return false;
    if (s.O_KATNR != "999999" && OPP.OPPKAT.clip() != s.O_KATNR) return false;
    return true;
}

// The sorting name: short name, initials and number run together, cut to 30; the employee read
// as the table kept it.
std::string sortingName(rvaccess::FileManager& employees, long number) {
    ANS.ANSATTNR = number;
    std::string name;
    if (employees.fetchKept(ANS.ANSATT_KEY) == 0) name = ANS.ANSKORTNVN.clip() + ANS.INIT.clip();
    return rv::firstCharacters(name + std::to_string(number), 30);
}

void markColumns(const Selection& s, const Columns& c) {
    rv::Short* marks[5] = {&HJPO1.GRP1TALL, &HJPO1.GRP2TALL, &HJPO1.GRP3TALL, &HJPO1.GRP4TALL, &HJPO1.GRP5TALL};
    rv::Short* court[5] = {&HJPO1.GRP1TALLR, &HJPO1.GRP2TALLR, &HJPO1.GRP3TALLR, &HJPO1.GRP4TALLR, &HJPO1.GRP5TALLR};
    const int64_t hgrp = HJPO1.HGRP.value().toInt(), ugrp = HJPO1.UGRP.value().toInt();
    const std::string kat = HJPO1.OPPKAT.clip();
    for (int n = 0; n < 5; ++n) {
        bool in = false;
        if (s.KOLONNE_VIS == "G") in = hgrp != 0 && hgrp == c.hgrp[n] && (c.ugrp[n] == 0 || ugrp == c.ugrp[n]);
        else if (s.KOLONNE_VIS == "K") in = !kat.empty() && kat == c.kat[n];
        *marks[n] = in ? 1 : 0;
        *court[n] = in && HJPO1.KLASSE1.clip() == "1" ? 1 : 0;
    }
}

}  // namespace

std::string basisParent() { return rv::joinPath(rv::workingFolder(), "systmp"); }

Basis::Basis() : place(std::make_shared<rv::storage::PrivateFolder>(basisParent())) {}
Basis::~Basis() = default;
bool Basis::ok() const { return place && place->ok(); }
const std::string& Basis::folder() const { return place->path(); }

BasisUse::BasisUse(const BasisPtr& basis)
    : tables_(std::make_unique<rv::storage::PrivateTables>(basis->place, std::vector<rv::storage::Table*>{&HJPOpp1.table()})) {}
BasisUse::~BasisUse() = default;

namespace {
// The fifteen keys in the order they are written.
struct ColumnKeys {
    const rvlookup::IniKey* h[5] = {&sk::Rapport_HGrp1, &sk::Rapport_HGrp2, &sk::Rapport_HGrp3, &sk::Rapport_HGrp4, &sk::Rapport_HGrp5};
    const rvlookup::IniKey* u[5] = {&sk::Rapport_UGrp1, &sk::Rapport_UGrp2, &sk::Rapport_UGrp3, &sk::Rapport_UGrp4, &sk::Rapport_UGrp5};
    const rvlookup::IniKey* k[5] = {&sk::Rapport_KatNr1, &sk::Rapport_KatNr2, &sk::Rapport_KatNr3, &sk::Rapport_KatNr4, &sk::Rapport_KatNr5};
};
}  // namespace

Columns readColumns() {
    const ColumnKeys keys;
    Columns c;
    for (int n = 0; n < 5; ++n) {
        c.hgrp[n] = rvlookup::keyNumber(*keys.h[n]);
        c.ugrp[n] = rvlookup::keyNumber(*keys.u[n]);
        c.kat[n] = rv::firstCharacters(rvlookup::keyValue(*keys.k[n]), 5);
    }
    return c;
}

void writeColumns(const Columns& c) {
    const ColumnKeys keys;
    for (int n = 0; n < 5; ++n) rvlookup::writeKey(*keys.h[n], std::to_string(c.hgrp[n]));
    for (int n = 0; n < 5; ++n) rvlookup::writeKey(*keys.u[n], std::to_string(c.ugrp[n]));
    for (int n = 0; n < 5; ++n) rvlookup::writeKey(*keys.k[n], c.kat[n]);
}

namespace {

// The assignment fields the selection tests and a row takes, decoded by the walk: not the
// hundred and more others, nor those of the assignment's other keys.
const std::vector<int>& takenFields() {
    static const std::vector<int> fields = [] {
        std::vector<int> f;
        for (const char* name : {"OPPDRAGNR", "REGDATO", "OPPSTART", "OPPUTFD", "OPPANSVAR", "OPPSAKBEH", "OPPDRKND", "OPPHGRPNR",
                                 "OPPUGRPNR", "OPPSTATUS", "OST_ID", "OST_DATO", "OPPKAT", "DIS_NR", "KLASSE1", "OBJ_ID_HFRA",
                                 "DATOHFRA", "BUDINN_BEL", "BUDUT_BEL", "KONSTINN_BEL", "KONSTUT_BEL", "REF_BEL", "PAAL_BEL"})
            f.push_back(OPPDRAG.def().fieldIndex(name));
        return f;
    }();
    return fields;
}

// The basis's rows, each as the basis's buffer holds it, made by `out`'s thread (on its own
// tables and connections) while the building thread writes them.
int makeRows(const Selection& s, const Columns& columns, rv::RowsAhead& out) {
    ThreadLayer layer;
    rvaccess::FileManager& row = *rvaccess::fileManager(HJPOpp1);
    rvaccess::FileManager& jobs = *rvaccess::fileManager(OPPDRAG);
    rvaccess::FileManager& employees = *rvaccess::fileManager(ANSKART);
    rvaccess::FileManager& statuses = *rvaccess::fileManager(OPPSTAT);
    jobs.open();
    employees.open();
    statuses.open();
    int rc = jobs.openOnDisk();
    if (rc == 0) rc = jobs.table().project(takenFields(), {OPPDRAG_Fields::OPPDRAG_KEY});
    // Each responsible's sorting name made once a basis: a few employees, two a row.
    std::unordered_map<long, std::string> sortingNames;
    auto sortingNameOf = [&](long number) -> const std::string& {
        auto [at, added] = sortingNames.try_emplace(number);
        if (added) at->second = sortingName(employees, number);
        return at->second;
    };
    int64_t made = 0;
    OPP.OPPDRAGNR = s.OPP_NRFRA;
    if (rc == 0) rc = jobs.setFrom(OPP.OPPDRAG_KEY);
    while (rc == 0 && (rc = jobs.next()) == 0) {
        if (OPP.OPPDRAGNR.value().toInt() > s.OPP_NRTIL) break;
        const int32_t regDate = OPP.REGDATO != 0 ? static_cast<int32_t>(OPP.REGDATO) : static_cast<int32_t>(OPP.OPPSTART.value().toInt());
        if (!passes(s, regDate)) continue;
        row.primeRecord();
        const int32_t periodDate = s.O_ARKIV == "1" ? static_cast<int32_t>(OPP.OPPUTFD) : regDate;
        HJPO1.REGAAR = periodDate == 0 ? 0 : rv::yearOf(periodDate);
        HJPO1.REGPERIODE = periodDate == 0 ? 0 : rv::monthOf(periodDate);
        HJPO1.KUNDE = OPP.OPPDRKND;
        HJPO1.OPPDRAG = OPP.OPPDRAGNR;
        HJPO1.ANSV1 = OPP.OPPANSVAR;
        HJPO1.ANSV2 = OPP.OPPSAKBEH;
        HJPO1.HGRP = OPP.OPPHGRPNR;
        HJPO1.UGRP = OPP.OPPUGRPNR;
        HJPO1.DIS_NR = OPP.DIS_NR;
        HJPO1.STATUS = OPP.OPPSTATUS;
        HJPO1.KLASSE1 = OPP.KLASSE1;
        HJPO1.OST_ID = OPP.OST_ID;
        HJPO1.OST_DATO = OPP.OST_DATO;
        HJPO1.OPPKAT = OPP.OPPKAT;
        HJPO1.OBJ_ID_HFRA = OPP.OBJ_ID_HFRA;
        HJPO1.DATOHFRA = OPP.DATOHFRA;
        HJPO1.BUDINN_BEL = OPP.BUDINN_BEL;
        HJPO1.BUDUT_BEL = OPP.BUDUT_BEL;
        HJPO1.KONSTINN_BEL = OPP.KONSTINN_BEL;
        HJPO1.KONSTUT_BEL = OPP.KONSTUT_BEL;
        HJPO1.REF_BEL = OPP.REF_BEL;
        HJPO1.PAAL_BEL = OPP.PAAL_BEL;
        const std::string status = OPP.OPPSTATUS.clip();
        HJPO1.AKTIV_TALL = status == "A" ? 1 : 0;
        HJPO1.PASSIV_TALL = status == "P" ? 1 : 0;
        HJPO1.ARKIVERT_TALL = status == "F" ? 1 : 0;
        markColumns(s, columns);
        HJPO1.ANSV1NAVN = sortingNameOf(HJPO1.ANSV1);
        HJPO1.ANSV2NAVN = sortingNameOf(HJPO1.ANSV2);
        if (HJPO1.OST_ID != 0) {
            OST.ID = HJPO1.OST_ID;
            statuses.fetchKept(OST.IDKey);  // a few; not found: the buffer cleared, a blank code
            HJPO1.OST_SORT = OST.SORT;
        }
        HJPO1.ID = ++made;
        if (!out.put(HJPOpp1.table().record())) break;  // the build stopped
    }
    if (rc == rv::err::RecordNotAvailable) rc = 0;  // the end of the assignments
    rc = out.failed(rc);  // as it failed, before the tables close
    if (jobs.table().projected()) (void)jobs.table().project({});
    statuses.close();
    employees.close();
    jobs.close();
    return rc;
}

}  // namespace

BasisPtr DannRappGrunnlag(const Selection& s) {
    const Columns columns = readColumns();
    auto basis = std::make_shared<Basis>();
    auto fail = [&](const std::string& what) {
        rv::ui::message("Rapportgrunnlaget kunne ikke dannes: " + what + " (" + std::to_string(rv::errorCode()) + ")",
                        "Danner rapportgrunnlag", rv::ui::Icon::Stop);
        return BasisPtr{};
    };
    if (!basis->ok()) return fail(rv::errorText());
    rv::ui::Window w("Danner rapportgrunnlag");
    w.keepPlace(kIni, "DannRappGrunnlag");
    w.prompt("Behandler poster").setFont({"Arial", 10, true, false});
    int64_t written = 0;
    std::string line;
    w.field("Antall poster behandlet:", written, "@n_8").setReadOnly();
    w.entry(line, "@s40").setReadOnly().setFont({"Arial", 10, true, false});
    w.open();
    int rc = 0;
    rv::ErrorState why;
    {
        // The walk of the assignments and the making of each row, on a thread of their own, go on
        // beside this thread's INSERTs, the larger part of the build; so many rows ahead that it
        // goes on while the basis writes what its queue holds (kQueuedBeforeAdding at a time).
        rv::RowsAhead reader(HJPOpp1.def().recordSize, 2 * rv::storage::Table::kQueuedBeforeAdding,
                             [&](rv::RowsAhead& out) { return makeRows(s, columns, out); });
        BasisUse use(basis);
        rvaccess::FileManager& out = *rvaccess::fileManager(HJPOpp1);
        out.openMode = rv::storage::kDefaultOpenMode;
        out.open();
        rc = out.openOnDisk();
        rv::storage::Table& t = out.table();
        if (rc == 0) rc = rv::storage::beginTransaction({&t}, 2000);
        // A basis of its own, made row by row: its unique key's index made once at the end, the
        // index of the key a run reads it in by that run's first read (deferIndexesToUse); the
        // others are never made.
        if (rc == 0) rc = t.deferIndexes(true);
        out.primeRecord();  // the memos stay blank: a row brings its fields
        while (rc == 0) {
            const char* row = reader.next();
            if (!row) break;
            std::memcpy(t.record(), row, reader.rowSize());
            // Kept, and written many to an INSERT as the table's queue fills, inside the build's
            // one transaction.
            if ((rc = out.tryQueueInsert()) != 0) break;
            if (++written % 500 == 0) w.display();
        }
        if (rc == 0) rc = reader.result();
        else reader.stop();
        if (rc == 0 && t.queuedAdds() > 0) rc = t.addQueued();
        t.dropQueued();
        line = "Forbereder rapport. Vent litt...";
        w.display();
        if (rv::storage::inTransaction()) {
            if (rc == 0) rc = t.deferIndexesToUse();
            if (rc == 0) rc = rv::storage::commitTransaction();
        }
        if (rc != 0) why = rv::errorState();  // told as it failed, not as the rollback and close leave it
        if (rv::storage::inTransaction()) rv::storage::rollbackTransaction();
        out.close();
    }
    w.close();
    for (const rv::ui::Event& e : w.events()) (void)e;
    if (rc != 0) {
        rv::restoreErrorState(why);
        return fail(rv::errorText());
    }
    basis->records = written;
    std::lock_guard lk(liveGuard);
    std::erase_if(live, [](const std::weak_ptr<Basis>& b) { return b.expired(); });
    live.push_back(basis);
    return basis;
}

std::vector<BasisPtr> liveBases() {
    std::lock_guard lk(liveGuard);
    std::vector<BasisPtr> out;
    for (const auto& b : live)
        if (auto p = b.lock()) out.push_back(p);
    return out;
}

void removeLeftBases() {
    for (const BasisPtr& b : liveBases()) {
        std::error_code ec;
        std::filesystem::remove_all(b->folder(), ec);  // direct write: a run's own scratch folder
    }
}

}  // namespace rapp
