#pragma once
// The lettered run every report of RAPP goes through: on its own thread, over the basis built for
// it and a copy of the selection taken when it started; the common page header and footer, the
// progress window "Danner rapport" (a tick every tenth of a second, the percentage against the
// basis's rows, "Avbryt" ends it with nothing shown), the basis read in the family's key order,
// each row to DETAIL or, when the assignments are not shown, to the empty DETAIL_TOM (both feed
// the groups alike), TOTLINJE once, and the preview. An empty basis is told ("There are no
// records available to process.", "No Records") and nothing is previewed.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reports/rapp/basis.h"
#include "reports/rapp/program.h"
#include "runtime/report/report.h"

namespace rapp {

// What a run hands its procedure: its own selection and basis.
struct RunStart {
    Selection selection;
    BasisPtr basis;
};

// The hand-over of a run's start to the thread it runs on (rvint::startByName's prepare): the
// report procedure takes it first thing; none (started by name otherwise): an empty optional.
void handRunStart(RunStart start);
std::optional<RunStart> takeRunStart();

// The header's texts for a selection (the lookups through the calling thread's layer).
struct HeaderTexts {
    std::string OVERSKRIFT, OPPDRAGTEKST, PERIODETEKST, PERIODETEKSTA, STATUSTEKST, GRUPPETEKST, FREMDRIFTTEKST,
        FREMDRIFTNAVN, KATEGORITEKST, KATEGORINAVN, ANSNAVN;
};
HeaderTexts headerTexts(const Selection& s, const std::string& title, size_t titleWidth = 40);

class LetteredRun {
public:
    // `procedure` names the progress window's place in RAPP.INI; the title is cut at `titleWidth`
    // (0: 50 on a landscape page, 40 on a portrait one).
    LetteredRun(std::string procedure, const RunStart& start, bool landscape, const std::string& title,
                size_t titleWidth = 0);

    rv::report::Report& report() { return report_; }
    const HeaderTexts& texts() const { return texts_; }
    const Selection& selection() const { return start_.selection; }
    bool showsAssignments() const { return start_.selection.VIS_OPPDRAG == "1"; }
    // The grey box of the column headings in the page header (its contents: relative to the box).
    rv::report::Band& header() { return *header_; }
    int width() const { return width_; }
    rv::report::Band& detail() { return *detail_; }
    rv::report::Band& empty() { return *empty_; }
    rv::report::Band& totals() { return *totals_; }

    // Reads the basis in `key` order; `row` does the row's lookups and sums before its line prints.
    // `reads`: the basis's fields the family's rows, groups and lines look at beside the fields of
    // `key` (which every read brings), so that the walk decodes those alone (none: every field).
    void run(int key, std::function<void()> row, const std::vector<std::string>& reads = {});

private:
    std::string procedure_;
    RunStart start_;
    HeaderTexts texts_;
    rv::report::Report report_;
    rv::report::Band *header_ = nullptr, *detail_ = nullptr, *empty_ = nullptr, *totals_ = nullptr;
    int width_ = 7438;
};

}  // namespace rapp
