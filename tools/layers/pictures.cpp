#include "tools/layers/pictures.h"

#include <algorithm>
#include <iterator>
#include <regex>

#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "tools/layers/layers.h"

namespace rvlayers {

namespace {

// The pictures a window's or a report's design names in another form than the office's rule, each
// with its file: kept exactly as named.
// These are the "/" dates, decimal points and comma groupings of the lists, forms and print-outs
// whose layout gives them so (the invoicing basis and its reports, the on-account lines, the time
// lists, the document and deadline lists, the files of the exchange programs).
struct Named {
    const char* file;
    const char* picture;
};
constexpr Named kNamed[] = {
    {"core/assignments/assignment_pickers.cpp", "@D6"},
    {"core/assignments/form_tabs.cpp", "@D6"},
    {"core/assignments/line_window.cpp", "@d6"},
    {"core/assignments/line_window.cpp", "@n-_9.2"},
    {"core/assignments/line_window.cpp", "@n_10.2"},
    {"core/assignments/line_window.cpp", "@n_9.2"},
    {"core/customers/printouts.cpp", "@D6"},
    {"core/customers/printouts.cpp", "@d6"},
    {"core/employees/card_tabs.cpp", "@d6"},
    {"core/employees/employee_card.cpp", "@d6"},
    {"core/lookups/document_pickers.cpp", "@D6"},
    {"core/objects/reports.cpp", "@d6"},
    {"core/todolist/overviews.cpp", "@D6"},
    {"core/todolist/todo_window.cpp", "@D6"},
    {"core/todolist/todo_window.cpp", "@d6B"},
    {"exchange/frame.cpp", "@d6"},
    {"exchange/imports/balimport.cpp", "@d6"},
    {"exchange/ulvaro/ulvaro.cpp", "@d6"},
    {"invoicing/basis/basis_report.cpp", "@D6"},
    {"invoicing/basis/basis_report.cpp", "@N11.2"},
    {"invoicing/basis/basis_report.cpp", "@N11.2B"},
    {"invoicing/basis/basis_report.cpp", "@n-15.2"},
    {"invoicing/basis/pick_windows.cpp", "@d6"},
    {"invoicing/basis/settlement.cpp", "@D6"},
    {"invoicing/basis/settlement.cpp", "@d6"},
    {"invoicing/drafts/draft_browse.cpp", "@d6"},
    {"invoicing/drafts/transactions.cpp", "@D6"},
    {"invoicing/drafts/transactions.cpp", "@N-_11.2"},
    {"invoicing/drafts/transactions.cpp", "@N_9.2"},
    {"invoicing/drafts/transactions.cpp", "@n-13.2"},
    {"invoicing/drafts/transactions.cpp", "@n-15.2"},
    {"invoicing/drafts/transactions.cpp", "@n13"},
    {"invoicing/factoring/transfer_report.cpp", "@d6"},
    {"invoicing/factoring/transfer_report.cpp", "@n9.2"},
    {"invoicing/onaccount/browse.cpp", "@d6"},
    {"invoicing/onaccount/browse.cpp", "@n-13.2"},
    {"invoicing/onaccount/browse.cpp", "@n-14.2"},
    {"invoicing/onaccount/lines.cpp", "@N_6.2"},
    {"invoicing/onaccount/lines.cpp", "@n-13.2"},
    {"invoicing/posting/log.cpp", "@D6"},
    {"invoicing/posting/posting.cpp", "@D6"},
    {"invoicing/registers/adjustments.cpp", "@n-13.2"},
    {"invoicing/registers/text_lines.cpp", "@n-13.2"},
    {"invoicing/reports/breakdowns.cpp", "@d6"},
    {"invoicing/reports/breakdowns.cpp", "@n-15.2"},
    {"invoicing/reports/breakdowns.cpp", "@n10.2"},
    {"invoicing/reports/invoice_copy.cpp", "@D6"},
    {"invoicing/reports/invoice_copy.cpp", "@N-13.2B"},
    {"invoicing/reports/invoice_copy.cpp", "@N-6.2B"},
    {"invoicing/reports/invoice_copy.cpp", "@d6"},
    {"invoicing/reports/invoice_copy.cpp", "@n-10.2"},
    {"invoicing/reports/invoice_copy.cpp", "@n-13.2"},
    {"invoicing/reports/invoice_copy.cpp", "@n-13.2B"},
    {"invoicing/reports/invoice_copy.cpp", "@n-15.2"},
    {"invoicing/reports/invoice_journal.cpp", "@d6"},
    {"invoicing/reports/journal_overview.cpp", "@n-15.2"},
    {"invoicing/reports/work_in_progress.cpp", "@D6"},
    {"invoicing/reports/work_in_progress.cpp", "@N-14.2"},
    {"invoicing/reports/work_in_progress.cpp", "@n-13.2"},
    {"invoicing/reports/work_in_progress.cpp", "@n-14.2"},
    {"invoicing/reports/work_in_progress.cpp", "@n-15.2"},
    {"reports/rvrap/assignments/lists.cpp", "@d6"},
    {"reports/rvrap/documents/created.cpp", "@d6B"},
    {"reports/rvrap/registers/listings.cpp", "@d6"},
    {"reports/rvrap/selection/definitions.cpp", "@d6"},
    {"reports/rvrap/statistics/statistics.cpp", "@d6"},
    {"taxreturn/reports.cpp", "@n6.2"},
    {"taxreturn/year.cpp", "@d6"},
    {"time/export.cpp", "@n-7"},
    {"time/period_lists.cpp", "@n-13.2"},
    {"time/period_lists.cpp", "@n-14.2"},
    {"time/period_lists.cpp", "@n-15.2"},
    {"time/period_lists.cpp", "@n10.2"},
    {"time/reports.cpp", "@d6"},
    {"time/reports.cpp", "@n-14.2"},
    {"time/reports.cpp", "@n10.2"},
    {"time/time_form.cpp", "@N_9.2"},
};

// Where the rule does not apply: the pictures' own code and tests, which spell every form on
// purpose, and the benchmarks' and tests' fixtures.
bool outsideTheRule(const std::string& path) {
    if (path.rfind("runtime/base/picture", 0) == 0) return true;
    if (path.rfind("tools/layers/", 0) == 0) return true;
    if (path.rfind("bench/", 0) == 0 || path.rfind("fuzz/", 0) == 0) return true;
    return path.find("/tests/") != std::string::npos || path.find("_test.") != std::string::npos;
}

bool named(const std::string& path, const std::string& picture) {
    return std::any_of(std::begin(kNamed), std::end(kNamed), [&](const Named& n) { return path == n.file && picture == n.picture; });
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A field on the line that names something rather than counts it: a customer, an assignment, an
// employee, an activity or area, an invoice, an account, a group, a year, a row's number or id.
bool namesSomething(const std::string& line) {
    static const std::regex field(R"(\b[A-Z][A-Z0-9_]*[.:]([A-Za-z_][A-Za-z0-9_]*))");
    static const std::regex identifying(R"((NR|NUMMER|(^|_)ID|KUNDE|OPPDRAG|ANSATT|ARBART|ARTSNR|BRUDD|BRNR|AAR|KONTO|GRUPPE)$)",
                                        std::regex::icase);
    for (auto it = std::sregex_iterator(line.begin(), line.end(), field); it != std::sregex_iterator(); ++it)
        if (std::regex_search((*it)[1].str(), identifying)) return true;
    return false;
}

// What is wrong with a picture as the rule reads it, or "" when nothing is.
std::string fault(const std::string& picture, const std::string& line) {
    const char kind = picture.size() > 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(picture[1]))) : 0;
    if (kind == 'n') {
        const std::string thousand = rv::format(rv::Dec(1000), picture);
        if (contains(thousand, "1,000")) return "groups with commas (1,000): an amount shows \"12.650,00\"";
        if (contains(rv::format(rv::Dec::fromUnits(5, 1), picture), "0.5"))
            return "a decimal point (0.50): an amount shows a decimal comma, \"0,50\"";
        if ((contains(thousand, "1.000") || contains(thousand, "1 000")) && namesSomething(line))
            return "a number that names something is never grouped (\"1007\")";
        return "";
    }
    if (kind == 'd' && contains(rv::format(rv::Dec(rv::makeDate(29, 12, 2026)), picture), "/"))
        return "a date with '/' (29/12/2026): a date shows as the short date, \"29.12.2026\"";
    return "";
}

}  // namespace

std::vector<Violation> checkPictures(const std::string& path, const std::vector<std::pair<int, std::string>>& literals,
                                     const std::vector<std::string>& lines) {
    std::vector<Violation> out;
    if (outsideTheRule(path)) return out;
    for (const auto& [at, literal] : literals) {
        if (literal.size() < 2 || literal[0] != '@' || !rv::isValidPicture(literal) || named(path, literal)) continue;
        const std::string& line = at >= 1 && at <= static_cast<int>(lines.size()) ? lines[static_cast<size_t>(at) - 1] : std::string();
        const std::string why = fault(literal, line);
        if (!why.empty())
            out.push_back({path, at, "the picture \"" + literal + "\" " + why + " (tools/layers/pictures.cpp lists the pictures a design names)"});
    }
    return out;
}

}  // namespace rvlayers
