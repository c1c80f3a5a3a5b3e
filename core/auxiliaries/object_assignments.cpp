// The assignments an object takes part in: as its customer's own, as a further customer (a party),
// as counterparty and as counterparty's lawyer. The rows are gathered once into a work table of the
// window's own and listed from there with the assignment and its customer; from a row the
// assignment form, its card, its budget lines or a quick selection of its persons.

#include <atomic>
#include <memory>
#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "core/frame/session.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/browse.h"
#include "data/forms/shared.h"
#include "data/integrity/access.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Event;

namespace {

constexpr int kThreadStack = 25000;

std::string roleText(const std::string& role) {
    if (role == "KU") return rv::shownTerm(GLO.Bekunde);
    if (role == "PA") return "Part";
    if (role == "MO") return "Motpart";
    if (role == "MA") return "Motparts advokat";
    return {};
}

// The filters of the window running on this thread.
struct Filters {
    std::string status = "A", role = "X";
};
thread_local Filters* running = nullptr;

bool accepted(const Filters& f) {
    const std::string status = OPP.OPPSTATUS.clip(), role = TOBJF.ROLLE.clip();
    if (f.status != "X" && status != f.status) return false;
    if (f.role == "K") return role == "KU";
    if (f.role == "P") return role == "PA";
    if (f.role == "M") return role == "MO" || role == "MA";
    return true;
}

// The window's work table: named for this user, thread and moment, and dropped with the window,
// whatever name GLO:OpenFileName holds by then.
class WorkTable {
public:
    WorkTable()
        : name_("TMP" + std::to_string(static_cast<long>(GLO.LogAns)) + "_" + std::to_string(rv::ui::thisThread()) + "_" +
                std::to_string(rv::clockNow()) + "_" + std::to_string(++runs_) + ".TMP") {
        GLO.OpenFileName = name_;
        TMP_OBJF.table().removeFile();
        use_ = std::make_unique<rvint::TableUse>(std::initializer_list<rv::storage::TableRef>{TMP_OBJF});
    }
    ~WorkTable() { drop(); }
    bool ok() const { return use_ && use_->ok(); }
    const std::string& name() const { return name_; }
    void drop() {
        use_.reset();
        GLO.OpenFileName = name_;
        TMP_OBJF.table().removeFile();
    }
    // A row; the ids count up, so the rows show in the order they were gathered.
    void add(const char* role, const rv::Dec& assignment) {
        rv::storage::Table& t = TMP_OBJF.table();
        t.clearRecord();
        TOBJF.ID = rv::Dec(static_cast<int64_t>(++rows_));
        TOBJF.ROLLE = role;
        TOBJF.OPP_NR = assignment;
        t.add();
    }

private:
    static inline std::atomic<long> runs_{0};
    std::string name_;
    std::unique_ptr<rvint::TableUse> use_;
    long rows_ = 0;
};

// The rows in their order, of the assignments the user may open (their access lists, read by the
// database with each walk); false after a read error (message 35 naming the table).
bool gather(WorkTable& work, const rv::Dec& object, long customer) {
    // `start` fills the key's values; `numberField` names the row's assignment, none on OPPDRAG itself.
    auto walk = [&](rv::storage::Table& t, int key, const char* numberField, auto start, auto same, auto assignment,
                    const char* role) {
        const rvint::WalkOnly openable(
            t, numberField ? rvint::openableByUser(rvint::AccessOwner::Assignment, t, t.def().fieldIndex(numberField))
                           : rvint::openableByUser(rvint::AccessOwner::Assignment, t));
        t.clearRecord();
        start();
        int rc = openable.ok() ? t.setFrom(key) : rv::err::FileNotOpen;
        while (rc == 0 && (rc = t.next()) == 0 && same()) work.add(role, assignment());
        if (rc != 0 && rc != rv::err::RecordNotAvailable) {
            rvint::STANDARDWARNING(35, "TMP_OBJF");
            return false;
        }
        return true;
    };
    if (customer != 0 &&
        !walk(Oppdrag_Vis.table(), Oppdrag_Vis_Record::OPPDRAG_KEY2, nullptr, [&] { OPP1.OPPDRKND = customer; },
              [&] { return OPP1.OPPDRKND == customer; }, [] { return rv::Dec(OPP1.OPPDRAGNR); }, "KU"))
        return false;
    if (!walk(MOTPART.table(), MOTPART_Fields::OBJ_ID_MOKey, "OPPDRAG", [&] { MOT.OBJ_ID_MO = object; },
              [&] { return rv::Dec(MOT.OBJ_ID_MO) == object; }, [] { return rv::Dec(MOT.OPPDRAG); }, "MO"))
        return false;
    if (!walk(MOTPART.table(), MOTPART_Fields::OBJ_ID_MAKey, "OPPDRAG", [&] { MOT.OBJ_ID_MA = object; },
              [&] { return rv::Dec(MOT.OBJ_ID_MA) == object; }, [] { return rv::Dec(MOT.OPPDRAG); }, "MA"))
        return false;
    if (customer != 0 &&
        !walk(TILKUNDE.table(), TILKUNDE_Fields::Key_Kunde, "OPPDRAGNR", [&] { TIL.KUNDENUMMER = customer; },
              [&] { return TIL.KUNDENUMMER == customer; }, [] { return rv::Dec(static_cast<long>(TIL.OPPDRAGNR)); }, "PA"))
        return false;
    return true;
}

}  // namespace

const BrowseDecl& objectAssignmentList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(TMP_OBJF, "TBLOPPDRAG_OBJEKT", "");
        b.joins = {{OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "TOBJF:OPP_NR"}}, false}, {KUNKART, "KUN:KUNDENR_KEY", {{0, "OPP:OPPDRKND"}}, false}};
        b.tabs = {{"", "TOBJF:TOBJF_IDKey", Locator::FirstChar, Stops::Number}};
        b.columns = {{"", "", "@s1", 11, Align::Left, [] { return std::string(); }},
                     {"", "Rolle", "@s20", 68, Align::Left, [] { return roleText(TOBJF.ROLLE.clip()); }},
                     {"TOBJF:OPP_NR", "Nr", "@n_11", 47, Align::Right},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s40", 120},
                     {"KUN:KUNDENAVN", "", "@s40", 120}};
        b.icons = {"sak_klient.ico", "sak_motpart.ico", "sak_part.ico"};
        b.rowStyle = [](rv::ui::ListRow& row) {
            const std::string role = TOBJF.ROLLE.clip();
            row.icon = role == "KU" ? 1 : role == "PA" ? 3 : (role == "MO" || role == "MA") ? 2 : 0;
        };
        b.filter = [] { return accepted(running ? *running : Filters{}); };
        b.noSelect = true;
        b.insert = false;
        b.remove = false;
        b.popupText = [](bool, bool) { return std::string(); };
        // Å&pne: the row's assignment in its form, offered only for a row with an assignment.
        b.openFollowsRow = [] { return !rv::Dec(TOBJF.OPP_NR).isZero(); };
        b.form = [] {
            if (rv::Dec(TOBJF.OPP_NR).isZero()) return;
            GlobalRequest = 2;
            rvint::callByName("UPDOPPDRAG");
        };
        return b;
    }();
    return d;
}

namespace {

struct AssignmentList {
    Filters f;
    rv::ui::Option *status = nullptr, *role = nullptr;
    Button *print = nullptr, *budget = nullptr, *selection = nullptr;
    rv::ui::Window* window = nullptr;
    int rows = 0;

    void declare(Container& where) {
        window = &where.window();
        Container& row = where.group("").sideBySide();
        print = &row.button("Sk&riv ut");
        print->setTip("Skriv ut informasjon");
        budget = &row.button("Budsjett");
        selection = &row.button("Utvalg");
        Container& below = where.group("").sideBySide();
        status = &addChoices(below.option("Status", f.status), {{"Alle", "X"}, {"Aktive", "A"}, {"Passive", "P"}, {"Arkiverte", "F"}});
        const std::string customer = rv::shownTerm(GLO.Bekunde);
        role = &below.option("Rolle", f.role);
        role->choice("Alle", "X");
        role->choice(customer, "K");
        role->choice("Part", "P");
        role->choice("Motpart", "M");
    }

    bool event(const Event& e) {
        if (e.accepted(*status) || e.accepted(*role)) return true;
        if (!e.is(rv::ui::EventKind::Accepted) || !e.control()) return false;
        const rv::ui::Control* c = e.control();
        const rv::Dec number = rows > 0 ? rv::Dec(TOBJF.OPP_NR) : rv::Dec(0);
        if (c == print) {
            GLO.TMP_ID = number;
            GLO.OpenFileName = "Tmphjp2" + std::to_string(static_cast<long>(GLO.LogAns));
            rvint::callByName("OPPDRAGKORT_RAPP");
            return false;
        }
        if (c == budget) {
            if (rows == 0) return false;
            GLO.TMP_ID = 0;
            GLO.TMP_ID_1 = number;
            rvint::callByName("TBLBUDLIN");
            return false;
        }
        if (c == selection) {
            rvframe::GLO_Oppdrag = number;
            if (number.isZero()) {
                rv::ui::message("Ugyldig verdi", "", rv::ui::Icon::None);
                window->close();
                return false;
            }
            // The value set again on the window's thread, which takes it as it starts.
            rvint::startByName("H_UTVALG_OPPDRAGW", [number] { rvframe::GLO_Oppdrag = number; }, kThreadStack);
            return false;
        }
        return false;
    }
};

}  // namespace

void TBLOPPDRAG_OBJEKT() {
    const rv::Dec object = rv::Dec(GLO.TMP_ID);
    const long customer = static_cast<long>(rv::Dec(GLO.TMP_ID_1).toInt());
    AssignmentList s;
    s.f.status = rvlookup::keyValue(rvlookup::userkey::OPP_TBLOpp_SelStatus);
    if (s.f.status.empty()) s.f.status = "A";
    WorkTable work;
    {
        rvint::TableUse use{KUNKART, MOTPART, OPPDRAG, Objekt_Vis, Oppdrag_Vis, TILKUNDE};
        if (!work.ok() || !use.ok()) return;
        rv::ui::BusyCursor busy;
        if (!gather(work, object, customer)) return;
        Objekt_Vis.table().clearRecord();
        OBJ2.ID = object;
        if (Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) != 0) Objekt_Vis.table().clearRecord();
    }
    Filters* outer = running;
    running = &s.f;
    BrowseDecl b = objectAssignmentList();
    b.title = rv::shownTerm(GLO.Beoppdrag) + " tilknyttet objekt " + OBJ2.NAVN.clip();
    b.columns.back().heading = rv::shownTerm(GLO.Bekunde);
    b.declare = [&s](Container& where) { s.declare(where); };
    b.rowShown = [&s](int rows) { s.rows = rows; };
    b.event = [&s](const Event& e) { return s.event(e); };
    runBrowse(b);
    running = outer;
    work.drop();
    GlobalResponse = 2;
}

}  // namespace rvauxiliaries
