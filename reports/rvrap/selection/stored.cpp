#include "reports/rvrap/selection/stored.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/integrity/by_name.h"
#include "runtime/base/decimal.h"
#include "runtime/base/text.h"

namespace rvrap {

namespace {

// One value of the image: how it is written and how it is restored.
struct Slot {
    std::function<std::string(const Selection&)> write;
    std::function<void(Selection&, const std::string&)> read;
};

rv::Dec numberOf(const std::string& text) { return rv::Dec::parse(text).value_or(rv::Dec(0)); }

Slot slot(rv::Long Selection::*m) {
    return {[m](const Selection& s) { return std::to_string(static_cast<int32_t>(s.*m)); },
            [m](Selection& s, const std::string& v) { s.*m = numberOf(v).truncated(0); }};
}
template <int N, int P>
Slot slot(rv::Decimal<N, P> Selection::*m) {
    return {[m](const Selection& s) { return (s.*m).value().toString(); },
            [m](Selection& s, const std::string& v) { s.*m = numberOf(v); }};
}
template <int N>
Slot slot(rv::String<N> Selection::*m) {
    return {[m](const Selection& s) { return (s.*m).clip(); }, [m](Selection& s, const std::string& v) { s.*m = v; }};
}

const std::vector<Slot>& slots() {
    using S = Selection;
    static const std::vector<Slot> all{
        slot(&S::Aar), slot(&S::Ansattnr), slot(&S::AarFra), slot(&S::AarTil), slot(&S::PeriodeFra), slot(&S::PeriodeTil),
        slot(&S::KundenrFra), slot(&S::KundenrTil), slot(&S::SumlinjenrFra), slot(&S::SumlinjenrTil),
        slot(&S::UTSKRIFTSNIVAA), slot(&S::KOLONNE), slot(&S::TYPE_BELOP), slot(&S::TYPE), slot(&S::FAKT_FILTER),
        slot(&S::Periode), slot(&S::AnsattnrFra), slot(&S::AnsattnrTil), slot(&S::SPES_PR_ART), slot(&S::Kundenr),
        slot(&S::KunAnsvnrFra), slot(&S::KunAnsvnrTil), slot(&S::ANSATT), slot(&S::BUDSJETT), slot(&S::TYPETRANS),
        slot(&S::KATEGORIKUNDE), slot(&S::OppdragnrFra), slot(&S::OppdragnrTil), slot(&S::EKSTRATEKST), slot(&S::NEI_JA),
        slot(&S::KUNANSV2NRFRA), slot(&S::KUNANSV2NRTIL), slot(&S::BRANSJENR), slot(&S::KUNTYPENR), slot(&S::DISTRIKT_NR),
        slot(&S::KUNDESTATUS), slot(&S::DIVRAP_KUNDE), slot(&S::MERTEKST), slot(&S::MERTEKST1), slot(&S::MERTEKST2),
        slot(&S::OPDANSVNRFRA), slot(&S::OPDANSVNRTIL), slot(&S::DatoFra), slot(&S::DatoTil), slot(&S::KategoriOppdrag),
        slot(&S::UGRPNR), slot(&S::STATUSOPPDRAG), slot(&S::SORTERT), slot(&S::FAKTURERINGSDATO_TOM),
        slot(&S::OPDANSV2NRFRA), slot(&S::OPDANSV2NRTIL), slot(&S::SORT_VALG), slot(&S::STAT_VALG_1),
        slot(&S::HGRPNR_DIVERSE), slot(&S::DIVRAP_OPPDRAG), slot(&S::DIVRAP_ART), slot(&S::Artnr), slot(&S::PASSIV_ART),
        slot(&S::HOVEDGRUPPENR), slot(&S::Oppdragnr), slot(&S::ARTNRTIL), slot(&S::PERIODEFRA1), slot(&S::PERIODETIL1),
    };
    return all;
}

std::string trimmed(const std::string& s) {
    const size_t from = s.find_first_not_of(' ');
    return from == std::string::npos ? std::string() : s.substr(from, s.find_last_not_of(' ') - from + 1);
}

}  // namespace

std::string selectionImage(const Selection& s) {
    std::string image;
    bool first = true;
    for (const Slot& v : slots()) {
        std::string text = trimmed(v.write(s));
        std::erase(text, ';');
        if (!first) image += ';';
        image += text;
        first = false;
    }
    return image;
}

void restoreImage(std::string_view image, Selection& s) {
    size_t from = 0;
    for (const Slot& v : slots()) {
        std::string value;
        if (from <= image.size()) {
            size_t to = image.find(';', from);
            if (to == std::string_view::npos) to = image.size();
            value = std::string(image.substr(from, to - from));
            from = to + 1;
        }
        value = rv::clipped(rv::firstCharacters(value, kImageValueChars));
        v.read(s, value);
    }
}

bool refusesInImage(std::string_view typed) { return typed.find(';') != std::string_view::npos; }

const char* familyWindow(int family) {
    switch (family) {
        case kOfficeFamily: return "RAPKONTORWIN";
        case kPersonnelFamily: return "RAPPERSONWIN";
        case kCustomerFamily: return "RAPKUNDEWIN";
        case kAssignmentFamily: return "RAPOPPDRAGWIN";
        case kActivityFamily: return "RAPAKTIVITETWIN";
        default: return nullptr;
    }
}

std::string familyName(int family) {
    switch (family) {
        case kOfficeFamily: return "Kontorrapport";
        case kPersonnelFamily: return "Personalrapport";
        case kCustomerFamily: return RAP.BEKUNDE.clip() + "rapport";
        case kAssignmentFamily: return RAP.BEOPPDRAG.clip() + "srapport";
        case kActivityFamily: return "Aktivitetsrapport";
        default: return "";
    }
}

namespace {
thread_local DefinitionStart handedStart;
}

DefinitionStart takeDefinitionStart() { return std::exchange(handedStart, DefinitionStart{}); }

bool startFamilyWindow(int family, DefinitionStart start) {
    const char* name = familyWindow(family);
    if (!name) return false;
    if (!rv::findProcedure(name)) {
        rvint::NOTAVAILABLEMESSAGE();
        return false;
    }
    rvint::startByName(name, [start] { handedStart = start; }, 25000);
    return true;
}

bool saveDefinition(int family, int tab, int32_t definition) {
    (void)family;
    (void)tab;
    (void)definition;
    return false;
}

}  // namespace rvrap
