#include "core/documents/merge_values.h"

#include <cctype>

#include "core/documents/reading.h"
#include "core/frame/session.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"

namespace rvdocuments {

using namespace rvdb;
using rv::office::MergeValues;

namespace {

constexpr const char* kMonths[] = {"januar", "februar", "mars",      "april",   "mai",      "juni",
                                   "juli",   "august",  "september", "oktober", "november", "desember"};

template <class F>
std::string text(const F& field) {
    return field.clip();
}
template <class N>
std::string number(const N& n) {
    return rv::Dec(n).toString();
}

struct Builder {
    MergeValues v;
    bool properCase = false;

    void set(const std::string& code, const std::string& value) { v.set(code, value); }
    void place(const std::string& code, const std::string& value) {
        set(code, properCase ? rvint::PROPERCASE(value) : value);
    }

    // One of the eight people groups: what `ANSKART` holds of `person` under `prefix`.
    struct Group {
        const char* prefix;
        const char* numberCode;    // nullptr: prefix + "NR"
        const char* initialsCode;  // the group's own spelling
        bool payments = true;      // ORGNR, FGIRONR, FKGIRONR
        bool fourDigitPostal = false;
    };
    void person(const Group& g, long employee, const std::string& shownNumber) {
        const std::string p = g.prefix;
        set(g.numberCode ? g.numberCode : p + "NR", shownNumber);
        // A number no person has: the buffer is cleared, so the group's values are empty.
        readBy(ANSKART, ANSKART_Fields::ANSATT_KEY, [&] { ANS.ANSATTNR = employee; });
        set(p + "NAVN", text(ANS.ANSATTNAVN));
        set(p + "SORT", text(ANS.ANSKORTNVN));
        set(p + "ADR1", text(ANS.ANSADR1));
        set(p + "ADR2", text(ANS.ANSADR2));
        set(p + "ADR3", text(ANS.ANSADR3));
        set(p + "PNR", g.fourDigitPostal ? fourDigitPostalCode(text(ANS.ANSPOSTNR)) : text(ANS.ANSPOSTNR));
        place(p + "PSTED", text(ANS.ANSPOSTSTED));
        set(p + "TLFNR", text(ANS.ANSTLF));
        set(p + "MOBNR", text(ANS.ANSMOB));
        set(p + "EPOST", text(ANS.ANSEMAIL));
        set(p + "STILLING", text(ANS.ANSATTSTILL));
        set(g.initialsCode, text(ANS.INIT));
        set(p + "FAXNR", text(ANS.FAX));
        set(p + "FF1", text(ANS.FRIFELT1));
        set(p + "FF2", text(ANS.FRIFELT2));
        set(p + "FF3", text(ANS.FRIFELT3));
        set(p + "PERSNR", text(ANS.ANSPNR));
        if (g.payments) {
            set(p + "ORGNR", text(ANS.ORGNR));
            set(p + "FGIRONR", text(ANS.ANSGIRO));
            set(p + "FKGIRONR", text(ANS.GIRONR_KMIDLER));
        }
    }
    void person(const Group& g, long employee) { person(g, employee, std::to_string(employee)); }

    std::string accountOf(const rv::Dec& object) {
        if (object.isZero()) return {};
        return readBy(Objekt_Vis, Objekt_Fields::IDKey, [&] { OBJ2.ID = object; }) ? text(OBJ2.KONTONR) : std::string();
    }

    // A customer record (the document's or the main party's) under the customer or main-party codes.
    template <class Rec>
    void customer(const Rec& k, bool mainParty) {
        auto code = [&](const char* customerCode, const char* partyCode) { return std::string(mainParty ? partyCode : customerCode); };
        set(code("KNR", "OPNR"), number(k.KUNDENUMMER));
        set(code("KNAVN", "OPNAVN"), text(k.KUNDENAVN));
        set(code("KSORT", "OPSORT"), text(k.KUNDESORT));
        set(code("KBADR", "OPBADR"), text(k.KUNADR2));
        set(code("KPADR", "OPPADR"), text(k.KUNADR1));
        set(code("KPADR2", "OPPADR2"), text(k.KUNADR3));
        set(code("KPNR", "OPPNR"), fourDigitPostalCode(text(k.KUNPOSTNR)));
        place(code("KPSTED", "OPPSTED"), text(k.KUNPOSSTED));
        set(code("KATT", "OPATT"), text(k.KUNREVISOR));
        set(code("KTLFNR", "OPTLFNR"), text(k.KUNTLF));
        set(code("KMOBNR", "OPMOBNR"), text(k.KUNDLMOB));
        set(code("KFAXNR", "OPFAXNR"), text(k.KUNFAX));
        set(code("KEPOST", "OPEPOST"), text(k.KUNDLEM));
        set(code("KPERSNR", "OPPERSNR"), text(k.KUNPERSNR));
        set(code("KORGNR", "OPORGNR"), text(k.KUNFORETAK));
        if (!mainParty) {
            set("KFF1", text(k.FRIFELT1));
            set("KFF2", text(k.FRIFELT2));
            set("KFF3", text(k.FRIFELT3));
        }
        const rv::Dec object = k.OBJ_ID;
        const short trade = k.KUNBRANSJE, type = k.KUNTYPE;
        const std::string country = text(k.KUNLAND);
        set(code("KKTONR", "OPKTONR"), accountOf(object));
        set(code("KBRANSJE", "OPBRANSJE"),
            readBy(BRANSJE, BRANSJE_Fields::Key_Bransje, [&] { BRA.BRANSJENR = trade; }) ? text(BRA.BRANSJENAVN) : "");
        set(code("KLAND", "OPLAND"),
            readBy(LAND, LAND_Fields::Key_Landkode, [&] { LAN.LANDKODE = country; }) ? text(LAN.LANDBESKR) : "");
        set(code("KTYPE", "OPTYPE"),
            readBy(KUNTYP, KUNTYP_Fields::Key_Typenr, [&] { KTYP.TYPENR = type; }) ? text(KTYP.TYPEBESKRIVELSE) : "");
    }

    void firm() {
        const auto& f = GLOP.F;
        set("SNAVN", text(f.FIRMA));
        set("SADR1", text(f.ADR1));
        set("SADR2", text(f.ADR2));
        set("SADR3", text(f.ADR3));
        set("SPNR", fourDigitPostalCode(text(f.PNR)));
        place("SPSTED", text(f.PSTED));
        set("STLFNR", text(f.TELEFON));
        set("SFAXNR", text(f.TELEFAX));
        set("SORGNR", text(f.FORETAKSNR));
        set("SFGIRONR", text(f.GIRONR));
        set("SFKGIRONR", text(f.GIRONR_KMIDLER));
    }

    // The document's assignment (a missing one gives empty values).
    void assignment() {
        const rv::Dec nr = DOK.OPPDRAG;
        readBy(Oppdrag_Vis, OPPDRAG_Fields::OPPDRAG_KEY, [&] { OPP1.OPPDRAGNR = nr; });
        set("ONR", number(OPP1.OPPDRAGNR));
        set("ONR2", text(OPP1.ALT_NR));
        set("ONAVN", text(OPP1.OPPDRAGTXT));
        set("ONAVN2", text(OPP1.TXT2));
        set("OSORT", text(OPP1.OPPKORT));
        set("OATT", text(OPP1.OPPATTN));
        set("OSTART", mergeDate(rv::Dec(OPP1.OPPSTART).toInt()));
        set("OFERDIG", mergeDate(rv::Dec(OPP1.OPPSLUTT).toInt()));
        set("OFRIST", mergeDate(rv::Dec(OPP1.OPPFRIST).toInt()));
        set("OREF", text(OPP1.OPPEKS_REFNR));
        set("OHENV", text(OPP1.OPPDRAGSFORMIDLER));
        set("OTIDLID", text(OPP1.OPPGMLNR));
        set("OFADR1", text(OPP1.OPPFAKAD1));
        set("OFADR2", text(OPP1.OPPFAKAD2));
        set("OFPNR", text(OPP1.OPPFAPONR));
        place("OFPSTED", text(OPP1.OPPFAKPSTED));
        set("OFF1", text(OPP1.OPPSTIKK1));
        set("OFF2", text(OPP1.OPPSTIKK2));
        set("OFF3", text(OPP1.OPPSTIKK3));
        const long registered = rv::Dec(OPP1.REGDATO).toInt();
        const long responsible = OPP1.OPPANSVAR, handler = OPP1.OPPSAKBEH;
        if (registered != 0) {
            const std::string year = std::to_string(rv::yearOf(static_cast<int32_t>(registered)));
            set("OA4", year);
            set("OA", year.substr(year.size() >= 2 ? year.size() - 2 : 0));
        } else {
            set("OA", "");
            set("OA4", "");
        }
        person({"OA", nullptr, "OAINI"}, responsible);
        person({"OA2", nullptr, "OA2IN"}, handler);
    }

    // The first main counterparty of the assignment.
    void counterparty(const rv::Dec& assignment) {
        bool found = false;
        walkFrom(
            MOT_Oppslag, MOTPART_Fields::Key_Oppdrag, [&] { MOT1.OPPDRAG = assignment; },
            [&] { return !found && rv::Dec(MOT1.OPPDRAG) == assignment; },
            [&] {
                if (MOT1.HOVED.clip() != "1") return;
                found = true;
                counterpartyCodes();
            },
            "MOT_Oppslag");
    }
    void counterpartyCodes() {
        set("OMNAVN", text(MOT1.NAVN));
        set("OMSORT", text(MOT1.SORT));
        set("OMBADR", text(MOT1.ADRESSE));
        set("OMPADR", text(MOT1.ADRESSE1));
        set("OMPADR2", text(MOT1.ADRESSE3));
        set("OMPNR", fourDigitPostalCode(text(MOT1.POSTNRMOT)));
        place("OMPSTED", text(MOT1.POSTSTEDMOT));
        set("OMTLFNR", text(MOT1.TELEFON));
        set("OMMOBNR", text(MOT1.MOBTLF));
        set("OMFAXNR", text(MOT1.TELEFAX));
        set("OMEPOST", text(MOT1.EMAIL));
        set("OMORGNR", text(MOT1.ORGNR));
        set("OMANAVN", text(MOT1.ADVOKAT));
        set("OMAFIRMA", text(MOT1.ADVOKATFIRMA));
        set("OMABADR", text(MOT1.ADVADRESSE));
        set("OMAPADR", text(MOT1.ADVADRESSE1));
        set("OMAPADR2", text(MOT1.ADVADRESSE3));
        set("OMAPNR", fourDigitPostalCode(text(MOT1.POSTNRADV)));
        place("OMAPSTED", text(MOT1.POSTSTEDADV));
        set("OMATLFNR", text(MOT1.ADVTELEFON));
        set("OMAMOBNR", text(MOT1.ADVMOBTLF));
        set("OMAFAXNR", text(MOT1.ADVTELEFAX));
        set("OMAEPOST", text(MOT1.ASVEMAIL));
        const rv::Dec party = MOT1.OBJ_ID_MO, lawyer = MOT1.OBJ_ID_MA;
        set("OMKTONR", accountOf(party));
        set("OMAKTONR", accountOf(lawyer));
    }

    // The first main party of the assignment: its customer and its responsible.
    void mainParty(const rv::Dec& assignment) {
        bool found = false;
        long customerNr = 0, responsible = 0;
        walkFrom(
            TIL_Oppslag, TILKUNDE_Fields::Key_Oppdrag, [&] { TIL1.OPPDRAGNR = assignment; },
            [&] { return !found && rv::Dec(TIL1.OPPDRAGNR) == assignment; },
            [&] {
                if (TIL1.HOVED.clip() != "1") return;
                found = true;
                customerNr = TIL1.KUNDENUMMER;
                responsible = TIL1.ANSVNR;
            },
            "TIL_Oppslag");
        if (!found || !readBy(Kun_oppslag, KUNKART_Fields::KUNDENR_KEY, [&] { KUN1.KUNDENUMMER = customerNr; })) return;
        customer(KUN1, true);
        person({"OPA", "OPAN", "OPAIN", false}, responsible);
    }
};

}  // namespace

std::string mergeDate(long date, bool twoDigits) {
    if (date == 0) return {};
    const auto d = static_cast<int32_t>(date);
    auto part = [&](int n) { return twoDigits && n < 10 ? "0" + std::to_string(n) : std::to_string(n); };
    return part(rv::dayOf(d)) + "." + part(rv::monthOf(d)) + "." + std::to_string(rv::yearOf(d));
}

std::string mergeDateInWords(long date) {
    if (date == 0) return {};
    const auto d = static_cast<int32_t>(date);
    return std::to_string(rv::dayOf(d)) + ". " + kMonths[rv::monthOf(d) - 1] + " " + std::to_string(rv::yearOf(d));
}

std::string fourDigitPostalCode(const std::string& stored) {
    if (stored.empty() || stored.find_first_not_of("0123456789") != std::string::npos) return stored;
    const std::string digits = stored.substr(std::min(stored.find_first_not_of('0'), stored.size() - 1));
    return digits.size() >= 4 ? digits : std::string(4 - digits.size(), '0') + digits;
}

MergeValues documentMergeValues(const DocumentWindowValues& window) {
    rvint::TableUse use{ANSKART, Oppdrag_Vis, MOT_Oppslag, TIL_Oppslag, Kun_oppslag, Objekt_Vis, KAT_Vis, BRANSJE, LAND, KUNTYP};
    Builder b;
    b.properCase = window.properCasePlaces;
    b.firm();
    // The user: the number as typed at login.
    b.person({"B", "BNR", "BINIT", true, true}, static_cast<long>(GLO.LogAns), rvframe::LOGANS.clip());

    // The customer, into KUNKART's buffer.
    const long customerNr = DOK.KUNDE;
    {
        rvint::TableUse customers{KUNKART};
        readBy(KUNKART, KUNKART_Fields::KUNDENR_KEY, [&] { KUN.KUNDENUMMER = customerNr; });
    }
    const long customerResponsible = KUN.KUNANSVAR, accountant = KUN.KUNREGNSKAPF;
    b.customer(KUN, false);
    b.person({"KA", nullptr, "KAINI"}, customerResponsible);
    b.person({"KA2", nullptr, "KA2IN"}, accountant);

    const rv::Dec assignment = DOK.OPPDRAG;
    b.assignment();
    b.counterparty(assignment);
    b.mainParty(assignment);

    // The document.
    b.set("DDATO", mergeDate(rv::Dec(DOK.DATO).toInt(), true));
    b.set("DDATOT", mergeDateInWords(rv::Dec(DOK.DATO).toInt()));
    b.set("DNR", number(DOK.DOKNR));
    b.set("DFNAVN", text(DOK.FILNAVN));
    b.set("DFKNAVN", window.shortName);
    const std::string code = text(DOK.KATEGORI);
    b.set("DKTEKST", !code.empty() && readBy(KAT_Vis, Kategori_Fields::Key_nr, [&] { KAT1.NUMMER = code; }) ? text(KAT1.BESKRIVELSE) : "");
    b.set("DFDATO", mergeDate(rv::Dec(DOK.FRISTDATO).toInt()));
    b.set("DFNOTAT", text(DOK.NOTAT));
    b.set("DRDATO", mergeDate(static_cast<long>(DOK.REGDATO)));
    b.person({"DA", nullptr, "DAINI"}, static_cast<long>(DOK.ANSATT));
    b.person({"DR", nullptr, "DRINI", false}, static_cast<long>(DOK.REGAV));

    // The recipient and the window.
    const Recipient& r = window.recipient;
    b.set("MNAVN", r.name);
    b.set("MATT", r.attention);
    b.set("MADR1", r.address1);
    b.set("MADR2", r.address2);
    b.set("MADR3", r.address3);
    b.set("MPNR", r.postalCode);
    b.place("MPSTED", r.place);
    b.set("MTLFNR", r.phone);
    b.set("MFAXNR", r.fax);
    b.set("MMOBNR", r.mobile);
    b.set("MEPOST", r.email);
    b.set("OVERSKRIFT", window.heading);
    b.set("DERESREF", window.yourReference);
    b.set("VARREF", window.ourReference);
    return std::move(b.v);
}

}  // namespace rvdocuments
