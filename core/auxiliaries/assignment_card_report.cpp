// The card of one assignment: its own data and its customer once, then its parties,
// counterparties, other linked objects, archive objects and (when asked for) documents, gathered
// into a work table and printed in that order. The work table is this run's own: named for the
// caller's name, the thread and a counter, created empty and dropped on every way out, so two
// cards printed at once on two threads never share one; its rows are numbered within the run.

#include <array>
#include <atomic>
#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "core/frame/session.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/shared.h"
#include "data/integrity/access.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/faults.h"
#include "runtime/base/picture.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rv::report;
using rv::storage::Table;
using rvlookup::keyOn;
namespace syskey = rvlookup::syskey;

namespace {

// Shared by all threads and counted up once per work table, so two cards run one after the other
// on the same thread still get different names.
std::atomic<int> runs{0};

// An all-blank text gives an empty one: find_last_not_of then returns npos, and npos + 1 wraps
// round to a length of 0.
std::string clip(std::string_view s) { return std::string(s.substr(0, s.find_last_not_of(' ') + 1)); }
// Day 0 stands for no date and prints as nothing, so callers can pass unset date fields straight
// in.
std::string date(long day) { return day == 0 ? std::string() : rv::format(rv::Dec(static_cast<int64_t>(day)), "@D6."); }
// The separator appears only between two non-empty parts, so a missing part leaves no stray blank
// or slash. With "0150" and "Oslo" the result is "0150 Oslo"; with an empty first part it is just
// "Oslo". Calls can be nested for three parts.
std::string joined(const std::string& a, const std::string& b, const char* between) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + between + b;
}

// Besides returning the name, a successful call leaves the employee in the TAN record, which
// fill() uses for the telephone and e-mail cells. Number 0 returns at once and leaves TAN as it
// was; an unknown number gives an empty name.
std::string employeeName(long number) {
    if (number == 0) return {};
    Tansatt.table().clearRecord();
    TAN.ANSATTNR = number;
    return Tansatt.table().get(Tansatt_Record::ANSATT_KEY) == 0 ? TAN.ANSATTNAVN.clip() : std::string();
}

// The work table of one run: its name chosen and the table created empty as it starts, the table
// closed and dropped as it ends, whichever way.
class WorkTable {
public:
    // The counter starts again with each start of the program, so a file of the same name can be
    // left from an earlier one; drop() removes it before the table is opened. For caller name
    // "TMPHJP212" on thread 3 the first run's name is "TMPHJP212_3_1".
    explicit WorkTable(const std::string& callerName)
        : name_(callerName + "_" + std::to_string(rv::ui::thisThread()) + "_" + std::to_string(++runs)) {
        drop();
        use_ = std::make_unique<rvint::TableUse>(std::initializer_list<rv::storage::TableRef>{HJPOpp2});
    }
    ~WorkTable() {
        // The table is closed before its file is removed, so the order of these two steps matters;
        // left to itself, use_ would be released only after this body had run.
        use_.reset();
        drop();
    }
    bool ok() const { return use_->ok(); }
    const std::string& name() const { return name_; }
    // Adds a row of the card, numbered on within the run.
    void add(const char* type, const std::string& sort, const rv::Dec& id) {
        // The record is cleared first so that nothing of the previous row stays in it. Ids start
        // at 1, and rows_ is both the last id given and the number of rows that gather() and the
        // run's estimate use.
        Table& t = HJPOpp2.table();
        t.clearRecord();
        HJPO2.HJPO2_ID = rv::Dec(static_cast<int64_t>(++rows_));
        HJPO2.TYPE = type;
        HJPO2.SORT = sort;
        HJPO2.LIN_ID = id;
        t.add();
    }
    int rows() const { return rows_; }

private:
    // The table of this run's name removed (it is closed): none is there for the next run.
    void drop() {
        // removeFile() takes no name: the table finds its file through GLO.OpenFileName, so this
        // run's name is put there each time, also at the end, when other code may have changed it.
        // The constructor's call also leaves the name in place for the opening that follows.
        GLO.OpenFileName = name_;
        HJPOpp2.table().removeFile();
    }
    std::string name_;
    std::unique_ptr<rvint::TableUse> use_;
    int rows_ = 0;
};

// The state between gathering and printing. The report's row band is bound to these cells once,
// and fill() then changes their contents before each print, so a Card must outlive the Report
// built on it.
struct Card {
    rv::Dec number;
    bool documents = false;
    // One row's cells.
    rv::String<55> C1_OVERSKRIFT, C2_OVERSKRIFT;
    // Seven places on each side, indexed 0 to 6; the row band's loop runs over the same seven, so
    // a change of the size must be made there too.
    std::array<rv::String<15>, 7> left, right;
    std::array<rv::String<40>, 7> leftValue, rightValue;
    // A wide value for documents only, printed on the same line as leftValue[2] and running on
    // across the right-hand cells; those places must stay empty when it is used.
    rv::String<95> R3C2_2;
    rv::String<20> heading;

    // The heading is left alone, since each branch of fill() sets it. All other cells must be
    // emptied because a branch sets only the ones its type uses, and the rest would show the
    // previous row's text.
    void clearCells() {
        C1_OVERSKRIFT.clear();
        C2_OVERSKRIFT.clear();
        for (auto& c : left) c.clear();
        for (auto& c : right) c.clear();
        for (auto& c : leftValue) c.clear();
        for (auto& c : rightValue) c.clear();
        R3C2_2.clear();
    }
    void setLeft(size_t line, const char* label, const std::string& value) {
        left[line] = label;
        leftValue[line] = value;
    }
    void setRight(size_t line, const char* label, const std::string& value) {
        right[line] = label;
        rightValue[line] = value;
    }

    // Each source is read the same way: the record is cleared, the assignment number set, the key
    // positioned, and rows taken until the number changes or a read returns non-zero. Rows of one
    // type are added together, which lets the report's group print one heading for each type. The
    // tables must already be open.
    void gather(WorkTable& work) {
        const long nr = static_cast<long>(number.toInt());
        Table& parties = TIL_Oppslag.table();
        parties.clearRecord();
        TIL1.OPPDRAGNR = nr;
        parties.setFrom(TIL_Oppslag_Record::Key_Oppdrag);
        while (parties.next() == 0 && TIL1.OPPDRAGNR == nr) {
            Kun_oppslag.table().clearRecord();
            KUN1.KUNDENUMMER = TIL1.KUNDENUMMER;
            // A party whose customer record is not found still gets its row, with an empty sort
            // text.
            rvforms::readOrClear(Kun_oppslag, Kun_oppslag_Record::KUNDENR_KEY);
            work.add("P", KUN1.KUNDESORT.clip(), rv::Dec(TIL1.KUNDENUMMER));
        }
        Table& counterparties = MOT_Oppslag.table();
        counterparties.clearRecord();
        MOT1.OPPDRAG = number;
        counterparties.setFrom(MOT_Oppslag_Record::Key_Oppdrag);
        while (counterparties.next() == 0 && rv::Dec(MOT1.OPPDRAG) == number) work.add("M", MOT1.SORT.clip(), rv::Dec(MOT1.NUMMER));
        // For links the SORT field carries the role's number, and for archive objects below the
        // type's number, because a work row has room for only one id. fill() parses it back: role
        // 12 is stored as "12" and looked up as 12.
        Table& links = Objkobl.table();
        links.clearRecord();
        OBK.OPP_NR = number;
        links.setFrom(Objkobl_Fields::OPP_NrKey);
        while (links.next() == 0 && rv::Dec(OBK.OPP_NR) == number) work.add("O", std::to_string(OBK.ROL_ID), rv::Dec(OBK.OBJ_ID));
        Table& archive = Arkobj.table();
        archive.clearRecord();
        AOB.OPPDRAGNR = number;
        archive.setFrom(Arkobj_Fields::OppdragNrKey);
        while (archive.next() == 0 && rv::Dec(AOB.OPPDRAGNR) == number) work.add("A", rv::Dec(AOB.TYPE).toString(), rv::Dec(AOB.ID));
        if (documents) {
            Table& docs = DOKFIL.table();
            docs.clearRecord();
            DOK.OPPDRAG = number;
            // Date and counter start from very high values instead of the zeros clearRecord()
            // leaves. On a key that runs downwards within the assignment, a start from zeros would
            // lie behind its documents and find none.
            DOK.DATO = rv::Dec(999999999);
            DOK.TELLER = rv::Dec(static_cast<int64_t>(999999999999999));
            docs.setFrom(DOKFIL_Fields::KeyOppdrag);
            while (docs.next() == 0 && rv::Dec(DOK.OPPDRAG) == number) work.add("D", rv::Dec(DOK.DATO).toString(), rv::Dec(DOK.TELLER));
        }
        // The card block is printed from the feed's print step, so with no rows at all the
        // assignment's own data would not be printed either. This placeholder row guarantees one
        // step and prints as "Ingen andre forekomster".
        if (work.rows() == 0) work.add("X", "", rv::Dec(0));
    }

    // The cells of the work table's current row from its source record.
    void fill() {
        clearCells();
        const std::string type = HJPO2.TYPE.clip();
        const rv::Dec id(HJPO2.LIN_ID);
        if (type == "P") {
            heading = "Parter";
            // The work row holds only the customer's number, so the party record, with its
            // main-party mark and responsible employee, is found again through the unique key of
            // customer and assignment.
            Kun_oppslag.table().clearRecord();
            KUN1.KUNDENUMMER = static_cast<long>(id.toInt());
            rvforms::readOrClear(Kun_oppslag, Kun_oppslag_Record::KUNDENR_KEY);
            TIL_Oppslag.table().clearRecord();
            TIL1.KUNDENUMMER = KUN1.KUNDENUMMER;
            TIL1.OPPDRAGNR = static_cast<long>(number.toInt());
            rvforms::readOrClear(TIL_Oppslag, TIL_Oppslag_Record::Key_Tilkunde_unik);
            C1_OVERSKRIFT = TIL1.HOVED == "1" ? "Hovedpart" : "Part";
            setLeft(0, "Navn:", KUN1.KUNDENAVN.clip());
            setLeft(1, "Postadr.:", KUN1.KUNADR1.clip());
            // Postcode, place and country are joined in two steps: "0150", "Oslo" and an empty
            // country give "0150 Oslo", without a blank at the end.
            setLeft(2, "Postnr/-sted/land:", joined(joined(KUN1.KUNPOSTNR.clip(), KUN1.KUNPOSSTED.clip(), " "), KUN1.KUNLAND.clip(), " "));
            setLeft(3, "Tlf/faks:", joined(KUN1.KUNTLF.clip(), KUN1.KUNFAX.clip(), "/"));
            setLeft(4, "Mob.tlf.:", KUN1.KUNDLMOB.clip());
            setLeft(5, "Org.-/pers.nr.:", joined(KUN1.KUNFORETAK.clip(), KUN1.KUNPERSNR.clip(), "/"));
            setLeft(6, "E-post:", KUN1.KUNDLEM.clip());
            if (TIL1.ANSVNR != 0) {
                C2_OVERSKRIFT = "Partsansvarlig";
                // employeeName() must come before the next three lines, because it loads the TAN
                // record they read.
                setRight(0, "Navn:", employeeName(TIL1.ANSVNR));
                setRight(1, "Tlf/faks:", joined(TAN.ANSTLF.clip(), TAN.FAX.clip(), "/"));
                setRight(2, "Mob.tlf.:", TAN.ANSMOB.clip());
                setRight(3, "E-post:", TAN.ANSEMAIL.clip());
            }
        } else if (type == "M") {
            heading = "Motparter";
            MOTPART.table().clearRecord();
            MOT.NUMMER = id;
            rvforms::readOrClear(MOTPART, MOTPART_Fields::Key_Nr);
            C1_OVERSKRIFT = MOT.HOVED == "1" ? "Hovedmotpart" : "Motpart";
            setLeft(0, "Navn:", MOT.NAVN.clip());
            setLeft(1, "Postadr.:", MOT.ADRESSE1.clip());
            setLeft(2, "Postnr/-sted:", joined(MOT.POSTNRMOT.clip(), MOT.POSTSTEDMOT.clip(), " "));
            setLeft(3, "Tlf/faks:", joined(MOT.TELEFON.clip(), MOT.TELEFAX.clip(), "/"));
            setLeft(4, "Mob.tlf.:", MOT.MOBTLF.clip());
            setLeft(5, "Org.-/pers.nr.:", MOT.ORGNR.clip());
            setLeft(6, "E-post:", MOT.EMAIL.clip());
            // The lawyer's heading and labels are printed for every counterparty; where no lawyer
            // is recorded only the values are empty.
            C2_OVERSKRIFT = "Motparts advokat";
            setRight(0, "Firma:", MOT.ADVOKATFIRMA.clip());
            setRight(1, "Navn:", MOT.ADVOKAT.clip());
            setRight(2, "Postadr.:", MOT.ADVADRESSE1.clip());
            setRight(3, "Postnr/-sted:", joined(MOT.POSTNRADV.clip(), MOT.POSTSTEDADV.clip(), " "));
            setRight(4, "Tlf/faks:", joined(MOT.ADVTELEFON.clip(), MOT.ADVTELEFAX.clip(), "/"));
            setRight(5, "Mob.tlf.:", MOT.ADVMOBTLF.clip());
            setRight(6, "E-post:", MOT.ASVEMAIL.clip());
        } else if (type == "O") {
            heading = "Andre objekter";
            Rolle.table().clearRecord();
            // The role's number comes back out of SORT; text that does not parse counts as role 0.
            // A role or object that is not found leaves its cells empty, and the row is still
            // printed.
            ROL.ID = static_cast<long>(rv::Dec::parse(HJPO2.SORT.clip()).value_or(rv::Dec(0)).toInt());
            rvforms::readOrClear(Rolle, Rolle_Fields::IDKey);
            C1_OVERSKRIFT = ROL.NAVN.clip();
            Objekt_Vis.table().clearRecord();
            OBJ2.ID = id;
            rvforms::readOrClear(Objekt_Vis, Objekt_Vis_Record::IDKey);
            setLeft(0, "Navn:", OBJ2.NAVN.clip());
            setLeft(1, "Postadr.:", OBJ2.ADR1.clip());
            setLeft(2, "Postnr/-sted/land:", joined(joined(OBJ2.POSTNR.clip(), OBJ2.POSTSTED.clip(), " "), OBJ2.LAN_KODE.clip(), " "));
            setLeft(3, "E-post:", OBJ2.EPOST.clip());
            setRight(0, "Tlf/faks:", joined(OBJ2.TLF.clip(), OBJ2.FAX.clip(), "/"));
            setRight(1, "Mob.tlf.:", OBJ2.MOBTLF.clip());
            setRight(2, "Org.-/pers.nr.:", joined(OBJ2.ORGNR.clip(), OBJ2.PERSNR.clip(), "/"));
        } else if (type == "A") {
            heading = "Arkiv";
            Arkobj.table().clearRecord();
            AOB.ID = id;
            rvforms::readOrClear(Arkobj, Arkobj_Fields::IDKey);
            Arktype.table().clearRecord();
            AOY.TYPE = static_cast<long>(rv::Dec::parse(HJPO2.SORT.clip()).value_or(rv::Dec(0)).toInt());
            rvforms::readOrClear(Arktype, Arktype_Fields::TypeKey);
            setLeft(0, "Beskrivelse:", AOB.NAVN.clip());
            setLeft(1, "Type:", AOY.NAVN.clip());
            setRight(0, "Lokasjon:", AOB.LOKASJON.clip());
            setRight(1, "Referansenr.:", AOB.NR.clip());
        } else if (type == "D") {
            heading = "Dokumenter";
            DOKFIL.table().clearRecord();
            DOK.TELLER = id;
            rvforms::readOrClear(DOKFIL, DOKFIL_Fields::KeyTeller);
            // This cell is put together without joined(), so its three places keep their positions
            // even when one is empty: code U, no date and number 5 give "U /  / 5".
            setLeft(0, "Dato/Nr:", DOK.DOKUMENT_KODE.clip() + " / " + date(static_cast<long>(rv::Dec(DOK.DATO).toInt())) + " / " + std::to_string(DOK.DOKNR));
            setLeft(1, "Frist:", joined(date(static_cast<long>(rv::Dec(DOK.FRISTDATO).toInt())), DOK.NOTAT.clip(), " "));
            // Only the label is set here. The description goes into R3C2_2, up to 95 characters,
            // since the ordinary value cell holds 40.
            left[2] = "Dokinfo:";
            R3C2_2 = clip(DOK.BESKRIVELSE.ansi().substr(0, 95));
            if (!DOK.AVSENDER.blank()) setLeft(3, "Avsender:", DOK.AVSENDER.clip());
            else setLeft(3, "Mottaker:", DOK.MOTTAKER.clip());
            setRight(0, "Ansvarlig:", employeeName(DOK.ANSATT));
            Kategori.table().clearRecord();
            KAT.NUMMER = DOK.KATEGORI;
            rvforms::readOrClear(Kategori, Kategori_Fields::Key_nr);
            // The label is the office's own term from GLO.Bearkiv, so it can differ from one
            // installation to another.
            right[1] = rv::shownTerm(GLO.Bearkiv) + ":";
            rightValue[1] = KAT.BESKRIVELSE.clip();
        } else {
            heading = "Annet";
            C1_OVERSKRIFT = "Ingen andre forekomster";
        }
    }
};

}  // namespace

void OPPDRAGKORT_RAPP() {
    // The response is set to 2 beforehand, so each early return below reports that no card was
    // made; only the end of the run can change it to 1.
    GlobalRequest = 0;
    GlobalResponse = 2;
    Card card;
    // The number is taken over and the global zeroed at once, so that a later reader of GLO.TMP_ID
    // does not pick up this assignment by mistake.
    card.number = rv::Dec(GLO.TMP_ID);
    GLO.TMP_ID = 0;
    // This must be read before the work table is made, since WorkTable writes its own name into
    // the same global.
    const std::string callerName = GLO.OpenFileName.clip();
    {
        // Existence and access are settled before the user is asked anything and before a work
        // table is created. The block's own TableUse ends with it, so this use is not held while
        // the question waits for an answer.
        rvint::TableUse first{OPPDRAG};
        if (!first.ok()) return;
        long responsible = 0;
        if (!rvint::storedResponsible(rvint::AccessOwner::Assignment, card.number, responsible)) {
            rvint::STANDARDWARNING(35, "OPPDRAG");
            return;
        }
        if (!rvint::openOrTell(rvint::AccessOwner::Assignment, card.number, responsible)) return;
    }
    const std::string term = rvint::termOf(rvint::AccessOwner::Assignment);
    // Any answer but Yes leaves the documents out; the card itself is printed either way.
    card.documents = rv::ui::message("  Inkluder dokumenter?", "UTSKRIFT " + rv::upperText(term), rv::ui::Icon::Question,
                                     rv::ui::button::Yes | rv::ui::button::No) == rv::ui::button::Yes;
    // Declared before the table use, the report and the view, so it is destroyed after them and
    // its file is dropped last. Without a name from the caller, the logged-in employee's number
    // makes one: employee 12 gives "TMPHJP212".
    WorkTable work(callerName.empty() ? "TMPHJP2" + std::to_string(GLO.LogAns) : callerName);
    if (!work.ok()) return;
    rvint::TableUse use{OPPDRAG, KUNKART, Kun_oppslag, ANSKART, Tansatt, TIL_Oppslag, MOT_Oppslag, MOTPART, Objkobl, Objekt_Vis,
                        Objekt_H, Rolle, Arkobj, Arktype, DOKFIL, Kategori, OPPSTAT, OPPTYPE, OppKat, Distrikt, OPDHGRP, OPDUGRP,
                        LAND, BRANSJE, KUNTYP};
    if (!use.ok()) return;
    OPPDRAG.table().clearRecord();
    OPP.OPPDRAGNR = card.number;
    // The assignment is read anew because it may have been deleted while the question was on the
    // screen.
    if (OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) {
        rvint::STANDARDWARNING(35, "OPPDRAG");
        return;
    }
    // ANS and KUN, like OPP, must keep their contents until the card block is printed, because the
    // block reads many of their fields only then. That is why gathering and filling go through the
    // separate records KUN1 and TAN.
    ANSKART.table().clearRecord();
    ANS.ANSATTNR = OPP.OPPANSVAR;
    rvforms::readOrClear(ANSKART, ANSKART_Fields::ANSATT_KEY);
    KUNKART.table().clearRecord();
    KUN.KUNDENUMMER = OPP.OPPDRKND;
    rvforms::readOrClear(KUNKART, KUNKART_Fields::KUNDENR_KEY);
    card.gather(work);

    // The card's values, computed once.
    const std::string OVERSKRIFT = term + " " + rv::Dec(OPP.OPPDRAGNR).toString() + " " + OPP.OPPDRAGTXT.clip();
    const std::string ALT_NR = OPP.ALT_NR.blank() ? "" : "Alt. nr.: " + OPP.ALT_NR.clip();
    const std::string AVVIST = OPP.AVVIST == "1" ? "Avvist" : "";
    const std::string status = OPP.OPPSTATUS == "A" ? "Aktiv" : OPP.OPPSTATUS == "P" ? "Passiv" : OPP.OPPSTATUS == "F" ? "Arkivert" : "";
    // A non-zero archive number is what counts as archived here, independently of the status
    // letter; an unknown letter prints no status.
    const bool archived = OPP.OPPARKIVNR != 0;
    const std::string ARKIVNR_TXT1 = archived ? "Arkivert " + date(OPP.OPPUTFD) + " av " + employeeName(OPP.OPPUTF) : "";
    const std::string ARKIVNR_TXT2 = archived ? "Arkivnr. " + std::to_string(OPP.OPPARKIVNR) : "";
    const std::string KUNDEOVERSKRIFT = rvint::termOf(rvint::AccessOwner::Customer) + " (oppdragsgiver)";
    const std::string ANSV2NAVN = employeeName(OPP.OPPSAKBEH);
    std::string OST_NAVN, HENVFRA, HENVTIL, HGRP, UGRP, DISTRIKT, TYPE, KATEGORI;
    if (OPP.OST_ID != 0) {
        OPPSTAT.table().clearRecord();
        OST.ID = OPP.OST_ID;
        if (OPPSTAT.table().get(OPPSTAT_Fields::IDKey) == 0) OST_NAVN = OST.NAVN.clip();
    }
    // The lookup records are reused, this one for both referrals and the district's for assignment
    // and customer, so each name is copied to a string before the next lookup overwrites it.
    auto objectName = [](const rv::Dec& id) {
        if (id.isZero()) return std::string();
        Objekt_H.table().clearRecord();
        OBJH.ID = id;
        return Objekt_H.table().get(Objekt_H_Record::IDKey) == 0 ? OBJH.NAVN.clip() : std::string();
    };
    HENVFRA = objectName(rv::Dec(OPP.OBJ_ID_HFRA));
    HENVTIL = objectName(rv::Dec(OPP.OBJ_ID_HTIL));
    OPDHGRP.table().clearRecord();
    HGR.HGRPNR = OPP.OPPHGRPNR;
    if (OPDHGRP.table().get(OPDHGRP_Fields::HGRPNR_KEY) == 0) HGRP = HGR.HGRPTEKST.clip();
    // A subgroup is identified by its main group and its own number together, so both are set
    // before the lookup.
    if (!rv::Dec(OPP.OPPUGRPNR).isZero()) {
        OPDUGRP.table().clearRecord();
        UGR.HGRPNR = OPP.OPPHGRPNR;
        UGR.UGRPNR = OPP.OPPUGRPNR;
        if (OPDUGRP.table().get(OPDUGRP_Fields::GRPNR_KEY) == 0) UGRP = UGR.UGRPTEKST.clip();
    }
    auto districtName = [](const std::string& code) {
        if (code.empty()) return std::string();
        Distrikt.table().clearRecord();
        DIS.NR = code;
        return Distrikt.table().get(Distrikt_Fields::NrKey) == 0 ? DIS.NAVN.clip() : std::string();
    };
    DISTRIKT = districtName(OPP.DIS_NR.clip());
    if (!OPP.OTY_NR.blank()) {
        OPPTYPE.table().clearRecord();
        OTY.NR = OPP.OTY_NR;
        if (OPPTYPE.table().get(OPPTYPE_Fields::NrKey) == 0) TYPE = OTY.NAVN.clip();
    }
    if (!OPP.OPPKAT.blank()) {
        OppKat.table().clearRecord();
        OKA.NR = OPP.OPPKAT;
        if (OppKat.table().get(OppKat_Fields::NrKey) == 0) KATEGORI = OKA.NAVN.clip();
    }
    const std::string KUNANSV = employeeName(KUN.KUNANSVAR), KUNANSV2 = employeeName(KUN.KUNREGNSKAPF);
    LAND.table().clearRecord();
    LAN.LANDKODE = KUN.KUNLAND;
    const std::string LANDKUN = LAND.table().get(LAND_Fields::Key_Landkode) == 0 ? LAN.LANDBESKR.clip() : "";
    const std::string DISTRIKTKUN = districtName(KUN.DIS_NR.clip());
    std::string BRANSJEKUN, TYPEKUN;
    if (KUN.KUNBRANSJE != 0) {
        BRANSJE.table().clearRecord();
        BRA.BRANSJENR = KUN.KUNBRANSJE;
        if (BRANSJE.table().get(BRANSJE_Fields::Key_Bransje) == 0) BRANSJEKUN = BRA.BRANSJENAVN.clip();
    }
    if (KUN.KUNTYPE != 0) {
        KUNTYP.table().clearRecord();
        KTYP.TYPENR = KUN.KUNTYPE;
        if (KUNTYP.table().get(KUNTYP_Fields::Key_Typenr) == 0) TYPEKUN = KTYP.TYPEBESKRIVELSE.clip();
    }

    Report r(kA4);
    r.title(OVERSKRIFT);
    // The body runs from 969 to 969 + 9885 = 10854, between the page header, which ends at 490 +
    // 438 = 928, and the footer, which starts at 10875. Moving one of the three means checking the
    // others.
    r.font({"Arial", 10}).area({490, 969, 7490, 9885});
    Band& head = r.pageHeader({490, 490, 7490, 438});
    head.computed([&] { return OVERSKRIFT; }, {0, 0, 7490, 0}).size(12).bold();
    head.line({0, 200, 7490, 0});
    head.computed([&] { return ALT_NR; }, {0, 230, 0, 0}).size(8);
    head.label("Rettsak", {5400, 230, 0, 0}).size(8).bold().hide(!(OPP.KLASSE1 == "1"));
    head.computed([&] { return AVVIST; }, {6000, 230, 0, 0}).size(8);
    head.computed([&] { return status; }, {6600, 230, 0, 0}).size(8).bold();
    head.line({0, 420, 7490, 0});

    // The card block: a label and its value per place, hidden together when its line is off.
    Band& block = r.detail(3900);
    // Rows lie 156 apart, so row 13 starts at 2028. A null label prints the value alone, and the
    // visibility is decided once, while the report is built, so the records behind it must already
    // be loaded.
    auto line = [&](const char* label, std::function<std::string()> value, int x, int valueX, int row, bool shown = true) {
        const int y = row * 156;
        if (label) block.label(label, {x, y, 0, 0}).size(8).bold().hide(!shown);
        block.computed(std::move(value), {valueX, y, 0, 0}).size(8).hide(!shown);
    };
    // text() keeps its own copy of a string, while field() and day() keep a reference to a record
    // field and read it at printing. Use text() for a value whose record is read again before
    // then.
    auto text = [](const std::string& s) { return [s] { return s; }; };
    auto field = [](auto& f) { return [&f] { return f.clip(); }; };
    auto day = [](auto& f) { return [&f] { return date(static_cast<long>(rv::Dec(f).toInt())); }; };
    line("Beskrivelse 2:", field(OPP.TXT2), 0, 890, 0);
    line("Gruppe:", text(HGRP), 4229, 4802, 0);
    line("Ansvarlig:", field(ANS.ANSATTNAVN), 0, 890, 1);
    line(nullptr, text(UGRP), 4229, 4802, 1);
    line("Ansvarlig 2:", text(ANSV2NAVN), 0, 890, 2, keyOn(syskey::OPP_Ansv2));
    line("Distrikt:", text(DISTRIKT), 4229, 4802, 2, keyOn(syskey::OPP_Distrikt));
    line("Startdato:", day(OPP.OPPSTART), 0, 890, 3);
    line("Reg.dato:", day(OPP.REGDATO), 1677, 2250, 3);
    line("Type:", text(TYPE), 4229, 4802, 3, keyOn(syskey::OPP_Type));
    line("Est. ferdigdato:", day(OPP.OPPSLUTT), 0, 890, 4);
    line("Fristdato:", day(OPP.OPPFRIST), 1677, 2250, 4);
    line("Kategori:", text(KATEGORI), 4229, 4802, 4, keyOn(syskey::OPP_Kategori));
    const bool progress = keyOn(syskey::OPP_Fremdrift) && OPP.OST_ID != 0;
    line("Fremdrift:", text(OST_NAVN), 0, 890, 5, progress);
    line(nullptr, day(OPP.OST_DATO), 1677, 2250, 5, progress);
    // The invoice address is set half a row lower than the left-hand column, at 5 * 156 + 78 =
    // 858, and its next lines keep the same offset.
    block.label("Fakturaadresse:", {4229, 5 * 156 + 78, 0, 0}).size(8).bold();
    line("Ekst. ref.nr.:", field(OPP.OPPEKS_REFNR), 0, 890, 6, keyOn(syskey::OPP_EkstRef));
    block.label("Att.:", {4229, 6 * 156 + 78, 0, 0}).size(8);
    block.computed(field(OPP.OPPATTN), {4438, 6 * 156 + 78, 0, 0}).size(8);
    line("Tidligere id:", field(OPP.OPPGMLNR), 0, 890, 7, keyOn(syskey::OPP_Tidl_id));
    block.computed(field(OPP.OPPFAKAD1), {4229, 7 * 156 + 78, 0, 0}).size(8);
    line("Henvist fra:", text(HENVFRA), 0, 890, 8, !rv::Dec(OPP.OBJ_ID_HFRA).isZero());
    line(nullptr, day(OPP.DATOHFRA), 1677, 2771, 8, !rv::Dec(OPP.OBJ_ID_HFRA).isZero());
    block.computed(field(OPP.OPPFAKAD2), {4229, 8 * 156 + 78, 0, 0}).size(8);
    line("Henvist til:", text(HENVTIL), 0, 890, 9, !rv::Dec(OPP.OBJ_ID_HTIL).isZero());
    line(nullptr, day(OPP.DATOHTIL), 1677, 2771, 9, !rv::Dec(OPP.OBJ_ID_HTIL).isZero());
    block.computed([] { return joined(OPP.OPPFAPONR.clip(), OPP.OPPFAKPSTED.clip(), " "); }, {4229, 9 * 156 + 78, 0, 0}).size(8);
    block.computed(text(ARKIVNR_TXT1), {0, 10 * 156, 0, 0}).size(8).bold();
    block.computed(text(ARKIVNR_TXT2), {0, 11 * 156, 0, 0}).size(8).bold();
    block.computed(text(KUNDEOVERSKRIFT), {0, 12 * 156, 0, 0}).bold();
    line(nullptr, [] { return std::to_string(KUN.KUNDENUMMER) + " " + KUN.KUNDENAVN.clip(); }, 0, 0, 13);
    line("Tlf.nr:", field(KUN.KUNTLF), 4229, 4802, 13);
    line("Ansvarlig:", text(KUNANSV), 0, 890, 14);
    line("Mobiltlf.:", field(KUN.KUNDLMOB), 4229, 4802, 14);
    line("Ansvarlig 2:", text(KUNANSV2), 0, 890, 15, keyOn(syskey::KUN_Ansv2));
    line("Faxnr.:", field(KUN.KUNFAX), 4229, 4802, 15);
    line("Besøksadr.:", field(KUN.KUNADR2), 0, 890, 16);
    line("E-post:", [] { return clip(KUN.KUNDLEM.ansi().substr(0, 40)); }, 4229, 4802, 16);
    line("Postadr.:", field(KUN.KUNADR1), 0, 890, 17);
    line("Org.nr.:", [] { return joined(KUN.KUNFORETAK.clip(), KUN.KUNPERSNR.blank() ? "" : "Pers.nr: " + KUN.KUNPERSNR.clip(), " "); }, 4229, 4802, 17);
    line(nullptr, field(KUN.KUNADR3), 0, 0, 18);
    line(nullptr, [] { return joined(KUN.KUNPOSTNR.clip(), KUN.KUNPOSSTED.clip(), " "); }, 0, 0, 19);
    line("Bransje:", text(BRANSJEKUN), 4229, 4802, 19, keyOn(syskey::KUN_Bransje));
    line(nullptr, text(LANDKUN), 0, 0, 20);
    line("Type:", text(TYPEKUN), 4229, 4802, 20, keyOn(syskey::KUN_Type));
    line("Distrikt:", text(DISTRIKTKUN), 0, 890, 21, keyOn(syskey::KUN_Distrikt));
    block.label("Kommentarer", {0, 22 * 156, 0, 0}).bold();
    block.computed([] { return OPPDRAG_Record::OPPBEMERK.text(); }, {0, 23 * 156, 7344, 2240}).size(8).multiline();

    // The card block goes first, under a heading of its own that shows nothing.
    bool blockPrinted = false;
    // While the block is printed the group value is empty; the first row then changes it, for
    // instance to "P", which brings out the first heading. Without the flag the block would
    // already belong to the first row's group.
    Group& groups = r.group([&] { return blockPrinted ? HJPO2.TYPE.clip() : std::string(); });
    groups.header(250).field(card.heading, "@s20", {0, 40, 0, 0}).bold();
    // The seven lines end with one at 7 * 156 = 1092, which fits within the height of 1300.
    Band& row = r.detail(1300);
    row.field(card.C1_OVERSKRIFT, "@s55", {0, 0, 0, 0}).size(8).bold();
    row.field(card.C2_OVERSKRIFT, "@s55", {3906, 0, 0, 0}).size(8).bold();
    for (size_t i = 0; i < 7; ++i) {
        const int y = static_cast<int>(i + 1) * 156;
        row.field(card.left[i], "@s15", {0, y, 0, 0}).size(8).bold();
        row.field(card.leftValue[i], "@s40", {938, y, 0, 0}).size(8);
        row.field(card.right[i], "@s15", {3906, y, 0, 0}).size(8).bold();
        row.field(card.rightValue[i], "@s40", {4844, y, 0, 0}).size(8);
    }
    // The position is that of the third left-hand value, (2 + 1) * 156 = 468, next to the
    // "Dokinfo:" label.
    row.field(card.R3C2_2, "@s95", {938, 3 * 156, 6094, 0}).size(8);
    Band& page = r.pageFooter({490, 10875, 7490, 250});
    page.line({0, 0, 7490, 0});
    page.field(rvframe::DAGENSDATO, "@D6.", {6042, 40, 0, 0}).size(8);
    page.pageNumber({6771, 40, 700, 0}).size(8);

    rv::storage::View view(HJPOpp2.table());
    if (view.set() != 0) rvint::STANDARDWARNING(36);
    RecordFeed feed;
    feed.read = [&] {
        // A non-zero result from the named fault point is returned as if the read had failed, so
        // the error path can be exercised without a damaged table.
        if (const int e = rv::faultAt("assignmentcard.read")) return e;
        return view.next();
    };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "HJPOpp2"); };
    feed.print = [&] {
        if (!blockPrinted) {
            card.heading.clear();
            r.print(block);
            blockPrinted = true;
        }
        // The cells and the heading must be filled before the row is printed, since the group's
        // heading is printed on the way and takes its text from card.heading.
        card.fill();
        r.print(row);
    };
    RunOptions options;
    options.estimate = work.rows();
    options.perTick = 1000;
    const RunResult result = runPreviewed(r, feed, options);
    // The view is closed while its table is still open; the work table itself is closed and
    // dropped only as the function returns.
    view.close();
    GlobalResponse = result.outcome == RunOutcome::Cancelled ? 2 : 1;
}

}  // namespace rvauxiliaries
