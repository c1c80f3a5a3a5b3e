#include "reports/rapp/run.h"

#include <cstring>
#include <vector>

#include "data/access/layer.h"
#include "reports/rapp/family.h"
#include "rvdb/dictionary.h"
#include "runtime/base/picture.h"
#include "runtime/base/rows_ahead.h"
#include "runtime/base/text.h"
#include "runtime/report/run.h"
#include "runtime/ui/backend.h"

namespace rapp {

using namespace rvdb;
using rv::report::Rect;

namespace {

std::string periodPair(int64_t period, int64_t year) { return std::to_string(period) + "/" + std::to_string(year); }

thread_local std::optional<RunStart> handed;

// The rows the basis's walk runs ahead of the printing at most.
constexpr size_t kRowsAhead = 4096;

}  // namespace

bool family::fetched(const rv::storage::TableRef& table, int key) {
    rvaccess::FileManager& fm = *rvaccess::fileManager(table);
    fm.open();
    const bool found = fm.fetch(key) == 0;
    fm.close();
    return found;
}

void handRunStart(RunStart start) { handed = std::move(start); }
std::optional<RunStart> takeRunStart() {
    std::optional<RunStart> out = std::move(handed);
    handed.reset();
    return out;
}

HeaderTexts headerTexts(const Selection& s, const std::string& title, size_t titleWidth) {
    using family::fetched;
    HeaderTexts t;
    t.OVERSKRIFT = rv::firstCharacters(title, titleWidth);
    t.OPPDRAGTEKST = std::to_string(s.OPP_NRFRA) + " - " + std::to_string(s.OPP_NRTIL);
    static const std::pair<const char*, const char*> statuses[] = {
        {"X", "Alle"}, {"A", "Aktiv"}, {"P", "Passiv"}, {"B", "Aktiv eller passiv"}, {"F", "Arkivert"}};
    for (const auto& [code, text] : statuses)
        if (s.O_STATUS == code) t.STATUSTEKST = text;
    if (s.PERIODE_VALG == 1) t.PERIODETEKST = periodPair(s.PERIODE_FRA, s.AAR_FRA);
    else if (s.PERIODE_VALG == 2) t.PERIODETEKST = periodPair(s.PERIODE_FRA, s.AAR_FRA) + " - " + periodPair(s.PERIODE_TIL, s.AAR_TIL);
    else t.PERIODETEKST = "Alle";
    if (s.PERIODE_VALGA == 1) t.PERIODETEKSTA = "Arkivert: " + periodPair(s.PERIODE_FRAA, s.AAR_FRAA);
    else if (s.PERIODE_VALGA == 2)
        t.PERIODETEKSTA = "Arkivert: " + periodPair(s.PERIODE_FRAA, s.AAR_FRAA) + " - " + periodPair(s.PERIODE_TILA, s.AAR_TILA);
    if (s.O_HGRPNR != 0) {
        HGR.HGRPNR = s.O_HGRPNR;
        t.GRUPPETEKST = std::to_string(s.O_HGRPNR);
        if (fetched(OPDHGRP, HGR.HGRPNR_KEY)) t.GRUPPETEKST += " " + HGR.HGRPTEKST.clip();
        if (s.O_UGRPNR != 0) {
            UGR.HGRPNR = s.O_HGRPNR;
            UGR.UGRPNR = s.O_UGRPNR;
            t.GRUPPETEKST += " / " + std::to_string(s.O_UGRPNR);
            if (fetched(OPDUGRP, UGR.GRPNR_KEY)) t.GRUPPETEKST += " " + UGR.UGRPTEKST.clip();
        }
    } else {
        t.GRUPPETEKST = "Alle";
    }
    if (start().VIS_FREMDRIFT == "1") {
        t.FREMDRIFTTEKST = "Fremdrift:";
        if (s.O_FREMNR == 9999) t.FREMDRIFTNAVN = "Alle";
        else {
            OST.ID = static_cast<int32_t>(s.O_FREMNR);
            if (fetched(OPPSTAT, OST.IDKey)) t.FREMDRIFTNAVN = OST.NAVN.clip();
        }
    }
    if (start().VIS_KATEGORI == "1") {
        t.KATEGORITEKST = "Kategori:";
        if (s.O_KATNR == "999999") t.KATEGORINAVN = "Alle";
        else {
            OKA.NR = s.O_KATNR;
            if (fetched(OppKat, OKA.NrKey)) t.KATEGORINAVN = OKA.NAVN.clip();
        }
    }
    if (s.O_ANSNR != 999999999 && s.O_ANSNR != 0) {
        ANS.ANSATTNR = static_cast<int32_t>(s.O_ANSNR);
        if (fetched(ANSKART, ANS.ANSATT_KEY)) t.ANSNAVN = ANS.ANSATTNAVN.clip();
        ANSKART.clearRecord();
    } else {
        t.ANSNAVN = "Alle";
    }
    return t;
}

LetteredRun::LetteredRun(std::string procedure, const RunStart& start, bool landscape, const std::string& title,
                         size_t titleWidth)
    : procedure_(std::move(procedure)), start_(start),
      texts_(headerTexts(start.selection, title, titleWidth ? titleWidth : landscape ? 50 : 40)),
      report_(rv::report::kA4, landscape ? rv::report::Orientation::Landscape : rv::report::Orientation::Portrait) {
    const Start& st = rapp::start();
    width_ = landscape ? 10542 : 7438;
    const int footerY = landscape ? 7521 : 10990;
    report_.title(procedure_).font({"Arial", 10}).area({531, 344 + 1063, width_, footerY - 344 - 1063});
    auto& head = report_.pageHeader({531, 344, width_, 1063});
    HeaderTexts& t = texts_;
    head.field(t.OVERSKRIFT, "@s50", {0, 0, 6000, 208}).bold().underline();
    head.label(st.BEOPPDRAG, {0, 208, 600, 156}).size(8).bold();
    head.field(t.OPPDRAGTEKST, "@s25", {625, 208, 1600, 156}).size(8);
    head.label("Ansvarlig:", {2240, 208, 670, 156}).size(8).bold();
    head.field(t.ANSNAVN, "@s40", {2917, 208, 2500, 156}).size(8);
    head.label("Periode:", {0, 365, 600, 156}).size(8).bold();
    head.field(t.PERIODETEKST, "@s20", {625, 365, 1600, 156}).size(8);
    head.field(t.FREMDRIFTTEKST, "@s10", {2240, 365, 670, 156}).size(8).bold();
    head.field(t.FREMDRIFTNAVN, "@s30", {2917, 365, 2200, 156}).size(8);
    head.field(t.PERIODETEKSTA, "@s30", {width_ - 2200, 365, 2200, 156}).size(8).right();
    head.label("Status:", {0, 521, 600, 156}).size(8).bold();
    head.field(t.STATUSTEKST, "@s20", {625, 521, 1600, 156}).size(8);
    head.field(t.KATEGORITEKST, "@s10", {2240, 521, 670, 156}).size(8).bold();
    head.field(t.KATEGORINAVN, "@s40", {2917, 521, 2500, 156}).size(8);
    head.label("Gruppe:", {0, 677, 600, 156}).size(8).bold();
    head.field(t.GRUPPETEKST, "@s83", {625, 677, 5000, 156}).size(8);
    head.box({0, 833, width_, 208}).fill(0xC0C0C0);
    header_ = &head;
    auto& foot = report_.pageFooter({531, footerY, width_, 219});
    foot.line({0, 0, width_, 0});
    foot.label(st.FIRMA, {0, 40, 4000, 156}).size(8);
    foot.computed([date = st.DAGENSDATO] { return rv::format(rv::Dec(date), "@d17"); },
                  {landscape ? 9271 : 6146, 40, 650, 156}).size(8);
    foot.pageNumber({landscape ? 9844 : 6719, 40, 698, 156}).size(8).right();
    detail_ = &report_.detail(167);
    empty_ = &report_.detail(0);
    totals_ = &report_.reportFooter(260);
}

namespace {

// The assignment's fields the families show or look up from, those alone brought with a basis row.
const std::vector<int>& shownOfAssignment() {
    static const std::vector<int> fields = [] {
        std::vector<int> f;
        for (const char* name : {"OPPDRAGNR", "OPPDRAGTXT", "OST_ID", "REGDATO"}) f.push_back(OPPDRAG.def().fieldIndex(name));
        return f;
    }();
    return fields;
}

// The bytes of a row of walkBasis.
size_t walkedRowSize() {
    size_t size = HJPOpp1.def().recordSize + 1;
    for (const int f : shownOfAssignment()) size += OPPDRAG.def().fields[f].size;
    return size;
}

// The basis walked in `key`'s order on `out`'s thread, on its own tables and connections (the
// basis's folder named for it by a BasisUse of its own): each row as the basis's buffer holds it,
// then how its assignment came with it and the assignment's fields the families look at
// (family::WalkedAssignment).
int walkBasis(const RunStart& start, int key, const std::vector<std::string>& reads, rv::RowsAhead& out) {
    ThreadLayer layer;
    BasisUse use(start.basis);
    rvaccess::FileManager& basis = *rvaccess::fileManager(HJPOpp1);
    basis.open();
    std::vector<int> read;
    for (const std::string& name : reads) read.push_back(HJPOpp1.def().fieldIndex(name));
    // The fields named and those of the key walked alone, not the basis's eighteen other keys'.
    if (!read.empty() && basis.openOnDisk() == 0) (void)basis.table().project(read, {key});  // refused: whole rows
    // Every family looks up each row's assignment: the basis's walk brings it in its own query,
    // not a get a row; where it cannot (the office on a server), the printing thread gets it. The
    // walk brings the assignment's fields the families show or look up from, those alone (not its
    // keys' fields: the assignment is only shown): a report that shows another of them names it
    // here.
    rvaccess::FileManager& jobs = *rvaccess::fileManager(OPPDRAG);
    jobs.open();
    static const int assignmentField = HJPOpp1.def().fieldIndex("OPPDRAG");
    // A basis of a good share of the office's assignments (a quarter or more) reads them once in
    // their file's order, not each by its own search in the basis's order (WalkJoin::whole).
    const bool opened = basis.openOnDisk() == 0 && jobs.openOnDisk() == 0;
    const bool whole = opened && start.basis->records > 0 && start.basis->records * 4 >= jobs.table().records();
    const bool joined =
        opened && basis.table().joinInWalk({{&jobs.table(), OPPDRAG_Fields::OPPDRAG_KEY, assignmentField, shownOfAssignment(), false, whole}});
    // The basis comes with its unique key's index alone: the one of the key it is read in is made
    // by this walk's first read (Table::deferIndexesToUse).
    int rc = basis.set(key);
    basis.table().readAhead(100);
    const size_t basisSize = HJPOpp1.def().recordSize;
    std::string row;
    while (rc == 0 && (rc = basis.next()) == 0) {
        const int found = joined ? HJPOpp1.table().loadJoined(0) : -1;
        row.assign(reinterpret_cast<const char*>(HJPOpp1.table().record()), basisSize);
        row += found == 0 ? family::WalkedAssignment::Joined : found > 0 ? family::WalkedAssignment::None : family::WalkedAssignment::NotWalked;
        for (const int f : shownOfAssignment()) {
            const rv::storage::FieldDef& field = OPPDRAG.def().fields[f];
            row.append(reinterpret_cast<const char*>(OPPDRAG.table().record()) + field.offset, field.size);
        }
        if (!out.put(row.data())) break;
    }
    if (rc == rv::err::RecordNotAvailable) rc = 0;  // the end of the basis
    rc = out.failed(rc);
    basis.table().joinInWalk({});
    if (basis.table().projected()) (void)basis.table().project({});
    jobs.close();
    basis.close();
    return rc;
}

}  // namespace

void LetteredRun::run(int key, std::function<void()> row, const std::vector<std::string>& reads) {
    // The basis's rows are read on a thread of their own (walkBasis), their walk going on while
    // this one looks up, lays out and prints the rows before them.
    const size_t basisSize = HJPOpp1.def().recordSize;
    rv::RowsAhead walked(walkedRowSize(), kRowsAhead, [&](rv::RowsAhead& out) { return walkBasis(start_, key, reads, out); });
    family::WalkedAssignment assignments(shownOfAssignment());
    const bool lines = showsAssignments();
    rv::report::RecordFeed feed;
    feed.read = [&] {
        const char* row = walked.next();
        if (!row) {
            const int rc = walked.result();
            return rc != 0 ? rc : rv::err::RecordNotAvailable;
        }
        std::memcpy(HJPOpp1.table().record(), row, basisSize);
        assignments.row(row + basisSize);
        return 0;
    };
    feed.print = [&] {
        row();
        report_.print(lines ? *detail_ : *empty_);
    };
    rv::report::RunOptions options;
    options.caption = "Danner rapport";
    options.tick = 10;
    options.total = [n = start_.basis->records] { return n; };
    const rv::report::RunResult r = rv::report::runPreviewed(report_, feed, options);
    walked.stop();
    if (r.outcome == rv::report::RunOutcome::Nothing)
        rv::ui::message("There are no records available to process.", "No Records", rv::ui::Icon::Exclamation);
}

}  // namespace rapp
