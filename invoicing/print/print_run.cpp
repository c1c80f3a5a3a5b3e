#include "invoicing/print/print_run.h"

#include <cstdint>
#include <cstdio>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"

namespace rvfakt::print {

using namespace rvdb;

namespace {

std::string_view clipped(std::string_view s) {
    const size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(const unsigned char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
};

}  // namespace

Layout layoutFor(std::string_view formType) {
    const std::string_view t = clipped(formType);
    if (t == "Uten fortrykk" || t == "Uten fortrykk+1" || t == "Med fortrykk" || t == "Med fortrykk+1")
        return Layout::Fortrykk;
    if (t == "Med logo" || t == "Med logo+1") return Layout::Logo;
    if (t == "Spesial") return Layout::Spesial;
    if (t == "Spesial m/logo") return Layout::SpesLogo;
    return Layout::None;
}

const char* layoutName(Layout layout) {
    switch (layout) {
        case Layout::Fortrykk: return "FAKTURA_FORTRYKK";
        case Layout::Logo: return "FAKTURA_LOGO";
        case Layout::Spesial: return "FAKTURA_SPESIAL";
        case Layout::SpesLogo: return "FAKTURA_SPESLOGO";
        case Layout::None: break;
    }
    return "";
}

bool preprinted(std::string_view formType) {
    const std::string_view t = clipped(formType);
    return t == "Med fortrykk" || t == "Med fortrykk+1";
}

std::string draftFingerprint(long draft) {
    rvint::TableUse use{HODEKART, LINJEKAR};
    if (!use.ok()) return {};
    HOD.ORDRE = static_cast<int32_t>(draft);
    if (HODEKART.get(HODEKART_Fields::KEY_ORDRE) != 0) return {};
    Fnv f;
    rv::storage::Table& heads = HODEKART.table();
    f.add(heads.record(), heads.def().recordSize);
    rv::storage::Table& lines = LINJEKAR.table();
    LIN.ORDRE = static_cast<int32_t>(draft);
    long count = 0;
    if (lines.setFrom(LINJEKAR_Fields::KEY_ORDRE) == 0) {
        while (lines.next() == 0 && LIN.ORDRE == draft) {
            f.add(lines.record(), lines.def().recordSize);
            ++count;
        }
    }
    char text[40];
    std::snprintf(text, sizeof text, "%016llx-%ld", static_cast<unsigned long long>(f.h), count);
    return text;
}

PrintResult layOutInvoices(const PrintRun&) { return {}; }

PrintResult printInvoices(const PrintRun& run) { return layOutInvoices(run); }

}  // namespace rvfakt::print
