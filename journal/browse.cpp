// The journal register "Journal": the entries newest first, for the office or one assignment, the
// user's own or everybody's (never another's private ones), by inquiry type and a free-text search;
// the highlighted entry's context and note beside the list.

#include <string>
#include <vector>

#include "core/frame/single_instance.h"
#include "core/handover/mail_handoff.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "journal/journal.h"
#include "journal/lists.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvjournal {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// The single-instance row of the frame's journal.
const char* const kInstance = "TBLJournal";

// Pairs the text shown in the drop list with the code that condition() works with.
struct TypeRow {
    const char* text;
    int code;
};
// The drop list stores the chosen text, and typeCode() finds it again by exact comparison, so list
// and lookup share this table. Two codes are cases rather than stored types: 0 asks for entries
// without an inquiry and 999 puts no condition on it.
const TypeRow kTypes[] = {{"Ingen", 0}, {"Alle", 999}, {"Prospekt", 30}, {"Service", 40}, {"Ønske/forslag", 20},
                          {"Feil/reklamasjon", 10}};

// Holds the choices and controls of one journal window. The controls are tied to the fields and
// the browse callbacks refer to this object, so it has to stay in place until the browse has
// ended. The pointers are empty until declare() has run and belong to the window.
struct JournalList {
    long customer = 0;
    // Zero means the journal is not limited to one assignment.
    rv::Dec assignment;
    // "E" shows the user's own entries and "A" everybody's, matching the two choices set up in
    // declare().
    std::string view = "E";
    std::string typeText = "Ingen";
    rv::Byte viewClosed{};
    std::string search, context, note;
    bool inquiries = false;
    Window* window = nullptr;
    Button *mail = nullptr, *time = nullptr, *overview = nullptr, *groups = nullptr, *print = nullptr, *find = nullptr;
    DropList* types = nullptr;
    Check* closed = nullptr;
    Option* mine = nullptr;
    int rows = 0;

    // A text that is not in the table counts as 0, the same as "Ingen".
    int typeCode() const {
        for (const TypeRow& t : kTypes)
            if (typeText == t.text) return t.code;
        return 0;
    }
    // 1 the office by date, 2 the assignment, 3 the assignment's own, 4 the user's own.
    int order() const {
        // The result less one picks the tab variant in TBLJOURNAL. With no assignment and view "E"
        // it is 4, so variant 3, the user's own entries, is used. A new case must be added in both
        // places.
        const bool all = view == "A";
        if (assignment.isZero()) return all ? 1 : 4;
        return all ? 2 : 3;
    }

    // The view's condition: others' private entries, then the inquiry type and the closed ones,
    // answered inside the query from Jouinc (not a look-up per row).
    std::string condition(std::vector<rv::storage::SqlValue>& params, bool ownOnly) const {
        // The parentheses matter, since the terms added below with AND must apply to both halves
        // of the OR. The parameters have to be pushed in the order of the question marks: with
        // ownOnly there are two, and both take the logged-in user.
        std::string c = "(\"PRIVAT\" <> '1' OR \"REGAV\" = ?)";
        params.push_back(static_cast<int64_t>(GLO.LogAns));
        if (ownOnly) {
            c += " AND \"REGAV\" = ?";
            params.push_back(static_cast<int64_t>(GLO.LogAns));
        }
        const rv::storage::Table& journal = Journal.table();
        const rv::storage::Table& inquiry = Jouinc.table();
        // An inquiry has the same id as its journal entry, so the two tables are related ID to ID.
        const int id = journal.def().fieldIndex("ID"), inquiryId = inquiry.def().fieldIndex("ID");
        const int code = typeCode();
        if (code == 0) {
            c += " AND NOT " + journal.relatedTerm(id, inquiry, inquiryId);
        } else if (code != 999) {
            // The code can stand in the text itself because it is a number from kTypes, not
            // something the user typed. For "Feil/reklamasjon" without closed ones the term
            // becomes "CALLTYPE" = 10 AND "CLOSEDBY" = 0.
            std::string within = "\"CALLTYPE\" = " + std::to_string(code);
            if (!viewClosed) within += " AND \"CLOSEDBY\" = 0";
            c += " AND " + journal.relatedTerm(id, inquiry, inquiryId, -1, within);
        }
        return c;
    }

    // The case-sensitive search of the subject, then the note.
    bool found() const {
        // Cut to the 40 characters that the entry field holds. An empty search lets the row
        // through; otherwise JOU must hold the row being tested, and the note is looked at only
        // when the subject does not match.
        const std::string s = rv::firstCharacters(search, 40);
        if (s.empty()) return true;
        return JOU.EMNE.clip().find(s) != std::string::npos || Journal_Record::Notat.text().find(s) != std::string::npos;
    }

    // Runs when the highlighted row changes. The row count is kept because the time, mail and
    // print buttons use JOU and check first that there is a row behind it. With no rows the texts
    // are cleared, so the last entry's note does not linger.
    void showRow(int shownRows) {
        rows = shownRows;
        if (rows == 0) {
            context.clear();
            note.clear();
        } else {
            context = journalContext({rv::Dec(JOU.OBJ_ID), JOU.KUNDENR, rv::Dec(JOU.OPPDRAGNR), rv::Dec(JOU.DOKNR)});
            note = Journal_Record::Notat.text();
        }
    }

    void declare(Container& w) {
        window = &w.window();
        // Read before the controls are made, as it decides which of them are hidden. Without the
        // setting the inquiry filters stay hidden and typeText remains "Ingen", so entries with an
        // inquiry are left out of the list.
        inquiries = rv::getIni("Default", "UseInquiries", "0", GLO.SystemINI.clip()) == "1";
        Container& top = w.group("").sideBySide();
        mail = &top.button("");
        mail->setIcon("mail11.ico").setTip("Ny e-post");
        time = &top.button("");
        time->setIcon("time22.ico").setTip("Registrere ny time via journal");
        overview = &top.button("");
        overview->setIcon("print1.ico").setTip("Oversikt");
        groups = &top.button("&Grupper");
        print = &top.button("Sk&riv ut");
        Container& filters = w.group("").sideBySide();
        filters.prompt("Søketekst:").hide(!inquiries);
        filters.entry(search, "@s40").hide(!inquiries);
        find = &filters.button("");
        find->setIcon("goto2.ico").setTip("Søk");
        filters.prompt("Henvendelser:").hide(!inquiries);
        types = &filters.dropList(typeText);
        for (const TypeRow& t : kTypes) types->row(t.text);
        closed = &filters.check("Avsluttede", viewClosed);
        // The casts give the three pointers a common type, which the braced list needs.
        for (Control* c : {static_cast<Control*>(groups), static_cast<Control*>(find), static_cast<Control*>(types)})
            c->hide(!inquiries);
        // Hidden at the start because the first type is "Ingen", where closed or open makes no
        // difference; event() shows it again when a specific type is chosen.
        closed->hide(true);
        mine = &w.option("", view);
        mine->choice("Egne", "E");
        mine->choice("Alle", "A");
        w.prompt("Gjelder:");
        w.textBox(context).setReadOnly();
        w.textBox(note).setReadOnly().setTip("Utvidet beskrivelse");
    }

    void newEntry() {
        GLO.TMP_ID = 0;
        // The customer and assignment go along in the globals, so the new entry can start out on
        // the assignment whose journal is open.
        if (!assignment.isZero()) {
            GLO.TMP_ID_1 = customer;
            GLO.TMP_ID_2 = assignment;
        }
        // The qualified name is required: inside the class, newEntry alone would mean this method.
        rvjournal::newEntry("", "", "");
    }

    void timeLine() {
        if (rows == 0) {
            message("Journalføring ikke angitt", "MELDING", Icon::Information);
            return;
        }
        // A time line is registered on an assignment, so an entry without one is turned away. The
        // message uses the office's own term for it.
        if (rv::Dec(JOU.OPPDRAGNR).isZero()) {
            message(rv::shownTerm(GLO.Beoppdrag) + " ikke angitt. Kan ikke registrere time.", "MELDING", Icon::Information);
            return;
        }
        // The called form gets its input through these globals, so they must be set before the
        // call: customer, assignment and entry, with "JO" to accompany them.
        GLO.TMP_ID = JOU.KUNDENR;
        GLO.TMP_ID_1 = JOU.OPPDRAGNR;
        GLO.TMP_ID_2 = JOU.ID;
        GLO.TMP_S2 = "JO";
        GlobalRequest = 1;
        rvint::callByName("FRMDOKTIM");
    }

    void writeMail() {
        if (rows == 0) return;
        rvhandover::NewMail m;
        const rv::Dec object(JOU.OBJ_ID);
        if (!object.isZero()) {
            rvint::TableUse use{Objekt_Vis};
            OBJ2.ID = object;
            // The conditions run in order: the contact must be found and have an e-mail address
            // before the user is asked. No is the default button, and with that answer, or without
            // an address, the mail starts without a recipient from here.
            if (Objekt_Vis.table().get(Objekt_Vis_Record::IDKey) == 0 && !OBJ2.EPOST.clip().empty() &&
                message("Vil du benytte " + OBJ2.NAVN.clip() + " (" + OBJ2.EPOST.clip() + ") som mottaker?", "MELDING",
                        Icon::Exclamation, button::Yes | button::No, button::No) == button::Yes)
                m.recipient = object;
        }
        m.mailLibrary = rvlookup::keyValue(rvlookup::syskey::MAIL_UseExtendedMail) == "1";
        m.details = {{"To_KUN", std::to_string(JOU.KUNDENR)},
                     {"To_OPP", rv::Dec(JOU.OPPDRAGNR).toString()},
                     {"JOU_ID", rv::Dec(JOU.ID).toString()}};
        m.assignment = static_cast<long>(rv::Dec(JOU.OPPDRAGNR).toInt());
        rvhandover::startNewMail(m);
    }

    // The window's own controls; true when the page is to be read again from the top.
    bool event(const Event& e) {
        if (e.user(rvframe::kBringToFront)) {
            window->toFront();
            return false;
        }
        if (e.accepted(*mine)) return true;
        if (e.accepted(*types)) {
            const int code = typeCode();
            // The closed ones matter only for a specific type, since condition() ignores the tick
            // for 0 and 999.
            closed->hide(code == 0 || code == 999);
            return true;
        }
        if (e.accepted(*closed)) return true;
        if (e.accepted(*find)) {
            // Answering No clears the text, and the page is then read again without a text search.
            // With Yes the text stays and found() tests the rows against it.
            if (message("Fritekstsøk i journalføringer kan ta tid. Vil du fortsette?", "MELDING", Icon::Exclamation,
                        button::Yes | button::No, button::No) != button::Yes)
                search.clear();
            return true;
        }
        if (e.accepted(*time)) {
            timeLine();
            // Reads the page again after the time form has been used.
            return true;
        }
        if (e.accepted(*mail)) {
            writeMail();
            return false;
        }
        if (e.accepted(*print)) {
            // Without a row there is no entry id to hand over, and the button does nothing.
            if (rows) {
                GLO.TMP_ID = JOU.ID;
                rvint::callByName("RAPJOURECORD");
            }
            return false;
        }
        if (e.accepted(*overview)) {
            // The choices are copied into the lambda, which then does not depend on this window or
            // its fields when it runs.
            const std::string v = view, text = typeText;
            const int code = typeCode();
            const int shut = viewClosed;
            rvint::startByName("RAPJOURNALWIN", [v, text, code, shut] {
                GLO.TMP_S2 = v;
                GLO.TMP_S20 = text;
                GLO.TMP_ID = code;
                GLO.TMP_ID_1 = shut;
            }, 25000);
            return false;
        }
        if (e.accepted(*groups)) {
            rvint::startByName("BROWSEJOUINCGROUP", [] {}, 25000);
            return false;
        }
        return false;
    }
};

JournalList* shown = nullptr;

}  // namespace

void TBLJOURNAL() {
    JournalList state;
    // The caller hands over customer and assignment in the globals. They are copied and then
    // zeroed, so a journal opened later without them does not show this assignment.
    state.customer = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    state.assignment = rv::Dec(GLO.TMP_ID_1);
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
    // Remembered so that the instance row can be removed for exactly this thread at the end.
    const int thread = rv::ui::thisThread();

    std::string title = "Journal - Alle";
    if (state.customer) {
        title = "Journal - " + customerName(state.customer);
        if (!state.assignment.isZero()) {
            rvint::TableUse use{Oppdrag_Vis};
            OPP1.OPPDRAGNR = state.assignment;
            title += " / " + (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) == 0 ? OPP1.OPPDRAGTXT.clip() : "");
        }
    }
    BrowseDecl b(Journal, "TBLJOURNAL", title);
    b.rows = 12;
    // Opened along with the journal because the row, context, mail and title lookups use several
    // of them while the window runs.
    b.alsoOpens = {DOKFIL, JouKat, Jouinc, Kun_oppslag, Objekt_Vis, Oppdrag_Vis, Tansatt};
    b.joins = {{JouKat, "JKA:JKA_ID_Key", {{0, "JOU:JKA_ID"}}}, {Tansatt, "TAN:ANSATT_KEY", {{0, "JOU:REGAV"}}}};
    b.keepJoined = true;
    // This tab does double duty: it is the office's order by date and also carries the three
    // variants, so the window shows one list without tab texts.
    BrowseTab byDate("", "JOU:JOU_Dato_Key", Locator::None, Stops::Fixed);
    BrowseTab byAssignment("", "JOU:JOU_OPP_Key", Locator::None, Stops::Fixed);
    byAssignment.rangeField = "JOU:OPPDRAGNR";
    byAssignment.rangeValue = [&] { return state.assignment.toString(); };
    // Copied after the range is set and before whereNow, so it has the assignment's range and gets
    // its own condition below.
    BrowseTab ownOfAssignment = byAssignment;
    BrowseTab own("", "JOU:JOU_RegAv_Key", Locator::None, Stops::Fixed);
    own.rangeField = "JOU:REGAV";
    own.rangeValue = [] { return std::to_string(GLO.LogAns); };
    // The lambda reads state when the query is built, so a changed filter takes effect at the next
    // read without rebuilding the tab.
    byDate.whereNow = [&](std::vector<rv::storage::SqlValue>& p) { return state.condition(p, false); };
    byAssignment.whereNow = byDate.whereNow;
    // The range on REGAV already limits this tab to the user, so the condition is asked for
    // without ownOnly.
    own.whereNow = byDate.whereNow;
    // Here the range covers the assignment alone, so the condition must add the limit to the
    // user's own entries.
    ownOfAssignment.whereNow = [&](std::vector<rv::storage::SqlValue>& p) { return state.condition(p, true); };
    // The braces copy the tabs. Ranges and conditions must be complete by now, and the order must
    // match order(): assignment, the assignment's own, the user's own.
    byDate.variants = {byAssignment, ownOfAssignment, own};
    b.tabs = {byDate};
    // Index 0 is the date tab itself, and 1 to 3 are its variants.
    b.variant = [&](int) { return state.order() - 1; };
    // Applied to the rows after the query's condition, because the text search also looks in the
    // note.
    b.filter = [&] { return state.found(); };
    // The first two columns have no text; they are places for the icons that rowStyle sets, one
    // for private entries and one for the inquiry.
    b.columns = {{"", "", "@s1", 10, Align::Center, [] { return std::string(); }},
                 {"", "", "@s1", 10, Align::Center, [] { return std::string(); }},
                 {"JOU:DATO", "Dato", "@d6.b", 40},
                 {"JOU:TID", "Tid", "@t1", 24},
                 {"JOU:EMNE", "Tekst", "@s50", 140},
                 {"JKA:NAVN", "Kategori", "@s40", 80},
                 {"TAN:ANSATTNAVN", "Reg. av", "@s40", 80}};
    // rowStyle refers to these by position, counted from 1, with 0 for no icon. Moving a name in
    // the list changes the icons in the rows.
    b.icons = {"~feil1.ico", "~onske1.ico", "~privat.ico", "~prospekt.ico", "~service.ico", "~yes1.ico"};
    b.rowStyle = [](ListRow& row) {
        row.cellIcons = {JOU.PRIVAT.clip() == "1" ? 3 : 0, 0};
        rvint::TableUse use{Jouinc};
        JIC.ID = JOU.ID;
        // An entry without an inquiry keeps its second cell empty.
        if (Jouinc.table().get(Jouinc_Fields::ID_Key) != 0) return;
        // Closed comes before the type, so a closed complaint shows icon 6 and not icon 1.
        if (JIC.CLOSEDBY != 0) row.cellIcons[1] = 6;
        else if (JIC.CALLTYPE == 10) row.cellIcons[1] = 1;
        else if (JIC.CALLTYPE == 20) row.cellIcons[1] = 2;
        else if (JIC.CALLTYPE == 30) row.cellIcons[1] = 4;
        else if (JIC.CALLTYPE == 40) row.cellIcons[1] = 5;
    };
    b.newTip = "Ny journaloppføring";
    // The tilde dims an entry when there are no rows to open or delete.
    b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "Å&pne|&Slett" : "~Å&pne|~&Slett"); };
    b.showSelect = false;
    b.noSelect = true;
    b.form = [&] {
        // Request 1 is a new entry, which takes its own path. The request is reset first, so that
        // it does not reach what newEntry() opens, and the response is set to 1 afterwards. Other
        // requests go to UPDJOURNAL.
        if (GlobalRequest == 1) {
            GlobalRequest = 0;
            state.newEntry();
            GlobalResponse = 1;
            return;
        }
        UPDJOURNAL();
    };
    b.rowShown = [&](int rows) { state.showRow(rows); };
    b.declare = [&](Container& w) { state.declare(w); };
    b.event = [&](const Event& e) { return state.event(e); };
    JournalList* outer = std::exchange(shown, &state);
    // Returns when the window is done. Until then the callbacks above use state by reference,
    // which is why state is a local of this function.
    runBrowse(b);
    shown = outer;
    // Only the row that names this window's own thread: an assignment's journal leaves the frame's.
    rvframe::removeInstance(kInstance, thread);
}

}  // namespace rvjournal
