// The report window "Rapporter Journal": a format and a selection, checked on "OK", filled
// afresh into the window's own selection, and the report run on the window's thread; the window
// then takes the next choice.

#include <string>
#include <utility>

#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "journal/lists.h"
#include "journal/reports.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvjournal {

// Defined in reports.cpp. It makes `state` the report state of this thread and answers the one it
// replaced, which the caller has to put back.
ReportState* exchangeReportState(ReportState* state);

using namespace rvdb;
using namespace rv::ui;

namespace {

struct TypeRow {
    const char* text;
    int value;
};
// The values are what selected() tests: 0 keeps only entries without an inquiry, 999 takes entries
// with or without one, and the others must equal the inquiry's call type. The drop list is bound
// to the text, so event() looks the value up here again.
const TypeRow kTypes[] = {{"Ingen", 0}, {"Alle", 999}, {"Prospekt", 30}, {"Service", 40}, {"Ønske/forslag", 20},
                          {"Feil/reklamasjon", 10}};

const char* const kListFormat = "Oversikt journalføringer";
const char* const kInquiryFormat = "Henvendelser - pr. gruppe/prioritet";

// Holds the choices, the controls bound to them and the state the reports read. The controls work
// on these members while the window runs, so the object has to be created before the window and
// outlive it.
struct ReportWindow {
    ReportState state;
    // What the window shows and the user chooses.
    int format = 0;
    // A date of 0 means not filled in; checked() refuses it.
    int32_t from = 0, to = 0;
    std::string utvalg = "A", utvalgName;
    rv::Dec utvalgId;
    std::string kategori = "A";
    long category = 0;
    std::string vis = "E";
    std::string privat;
    std::string regav = "A";
    long registrant = 0;
    std::string typeText = "Ingen";
    int inquiryType = 0;
    rv::Byte closed{};
    bool inquiries = false;

    Window* w = nullptr;
    DropList* formats = nullptr;
    Field *fromEntry = nullptr, *toEntry = nullptr;
    Button *fromCalendar = nullptr, *toCalendar = nullptr;
    Option *utvalgBox = nullptr, *kategoriBox = nullptr, *visBox = nullptr, *regavBox = nullptr;
    Field* nameEntry = nullptr;
    Button *pickObject = nullptr, *pickAssignment = nullptr;
    DropList *categories = nullptr, *registrants = nullptr, *types = nullptr;
    Control *typePrompt = nullptr, *closedCheck = nullptr;
    Button *ok = nullptr, *cancel = nullptr;

    // Takes the caller's preselection out of GLO and clears it, so that the next opening does not
    // inherit it. Only the first character of TMP_S2 counts: "Alle" gives "A", and empty gives
    // "E". The type's text and number arrive separately and are not matched here, so the caller
    // must hand over a pair that agrees, such as "Service" with 40.
    void takeHandOver() {
        const std::string v = GLO.TMP_S2.clip();
        vis = v.empty() ? "E" : v.substr(0, 1);
        typeText = GLO.TMP_S20.clip();
        inquiryType = static_cast<int>(rv::Dec(GLO.TMP_ID).toInt());
        closed = rv::Dec(GLO.TMP_ID_1).toInt() == 1 ? 1 : 0;
        GLO.TMP_S2 = "";
        GLO.TMP_S20 = "";
        GLO.TMP_ID = 0;
        GLO.TMP_ID_1 = 0;
        from = to = rv::today();
    }

    void declare(Window& win) {
        w = &win;
        inquiries = rv::getIni("Default", "UseInquiries", "0", GLO.SystemINI.clip()) == "1";
        Container& top = win.group("").sideBySide();
        top.prompt("Rapportformat:");
        formats = &top.dropList(format);
        // The formats by their text.
        if (inquiries) formats->row({kInquiryFormat}, "2");
        formats->row({kListFormat}, "1");
        formats->setDropRows(20);
        Container& dates = win.group("").sideBySide();
        dates.prompt("Dato:");
        fromEntry = &dates.entry(from, "@d6.b");
        fromEntry->setTip("Fra");
        fromCalendar = &dates.button("");
        fromCalendar->setIcon("calendar.ico").setTip("Kalender fra");
        toEntry = &dates.entry(to, "@d6.b");
        toEntry->setTip("Til");
        toCalendar = &dates.button("");
        toCalendar->setIcon("calendar.ico").setTip("Kalender til");
        Container& choice = win.group("").sideBySide();
        utvalgBox = &rvforms::addChoices(choice.option("Utvalg", utvalg), {{"Alle", "A"}, {"Objekt", "N"}});
        utvalgBox->choice(rv::shownTerm(GLO.Beoppdrag), "O");
        nameEntry = &choice.entry(utvalgName, "@s40");
        nameEntry->setReadOnly();
        pickObject = &choice.button("...");
        pickObject->setTip("Velg objekt");
        pickAssignment = &choice.button("...");
        pickAssignment->setTip("Velg " + rv::shownTerm(GLO.Beoppdrag));
        Container& cat = win.group("").sideBySide();
        kategoriBox = &rvforms::addChoices(cat.option("Kategori", kategori), {{"Alle", "A"}, {"En", "E"}});
        categories = &cat.dropList(category);
        categories->setDropRows(10);
        Container& who = win.group("").sideBySide();
        visBox = &rvforms::addChoices(who.option("Vis", vis), {{"Egne", "E"}, {"Alle", "A"}});
        // The box stores "1" or an empty string, and run() compares with "1".
        who.check("Vis mine private", privat).values("1", "");
        Container& reg = win.group("").sideBySide();
        regavBox = &rvforms::addChoices(reg.option("Reg. av", regav), {{"Alle", "A"}, {"En", "E"}});
        registrants = &reg.dropList(registrant);
        registrants->setDropRows(8);
        Container& inq = win.group("").sideBySide();
        typePrompt = &inq.prompt("Henvendelser:");
        types = &inq.dropList(typeText);
        for (const TypeRow& t : kTypes) types->row(t.text);
        types->setDropRows(10);
        closedCheck = &inq.check("Avsluttede", closed);
        Container& foot = win.group("").sideBySide();
        ok = &foot.button("OK");
        ok->setIcon("print1.ico");
        cancel = &foot.button("Avbryt");
        win.setDefaultButton(ok);
    }

    // The show rules.
    void show() {
        // Derives what is visible and enabled from the current choices alone. It runs before the
        // window opens and again after each event that does not close it, so a new dependency
        // between controls belongs here.
        const bool named = utvalg != "A";
        nameEntry->hide(!named);
        pickObject->hide(utvalg != "N");
        pickAssignment->hide(utvalg != "O");
        categories->enable(kategori == "E");
        // With "E" the user's own entries are meant and the registrant box is hidden. Resetting it
        // keeps an earlier "E" there from coming back when the user returns to "A".
        if (vis == "E") regav = "A";
        regavBox->hide(vis == "E");
        registrants->hide(vis == "E");
        registrants->enable(regav == "E");
        typePrompt->hide(!inquiries);
        types->hide(!inquiries);
        // Closed inquiries are a question only for one particular type: selected() settles 0 and
        // 999 before it looks at `closed`.
        closedCheck->hide(!inquiries || inquiryType == 0 || inquiryType == 999);
    }

    // The date travels both ways in GLO.RetVal. When the call answers false the date stays as it
    // was; the focus goes to the entry in both cases.
    void calendar(int32_t& date, Control& entry) {
        GLO.RetVal = date;
        if (rvint::callByName("CALENDAR")) date = static_cast<int32_t>(GLO.RetVal);
        w->select(entry);
    }

    // Always answers false, so that checked() can tell the user, move the focus and stop in one
    // return.
    bool refuse(const char* text, Control& where) {
        message(text, "MELDING", Icon::Exclamation);
        w->select(where);
        return false;
    }

    // The five checks of "OK", in their order.
    bool checked() {
        if (format == 0) return refuse("Rapportformat må velges", *formats);
        // Equal dates pass, so a single day is a valid period.
        if (from == 0 || to == 0 || to < from) return refuse(" Feil ved datoangivelser ", *fromEntry);
        if (utvalg != "A" && utvalgId.isZero()) return refuse(" Utvalg ikke angitt riktig", *utvalgBox);
        if (kategori == "E" && category == 0) return refuse(" Kategori ikke angitt riktig", *categories);
        // Tested only while the registrant choice is visible and set to one person; a leftover
        // combination cannot block "OK" under "E".
        if (vis == "A" && regav == "E" && registrant == 0) return refuse(" Reg. av ikke angitt riktig", *registrants);
        return true;
    }

    // Rebuilds the selection from scratch and drops values whose option is not in force. With
    // category 7 still in the list but `kategori` back at "A", the selection gets 0, which
    // selected() reads as no restriction. The reports find this state through reportState(), so
    // RAPJOURNALWIN must have installed it first.
    void run() {
        JournalSelection& s = state.choice;
        s = {};
        s.format = format;
        s.formatText = format == 2 ? kInquiryFormat : kListFormat;
        s.vis = vis;
        s.utvalg = utvalg;
        s.utvalgId = utvalg == "A" ? rv::Dec() : utvalgId;
        s.category = kategori == "E" ? category : 0;
        s.registrant = vis == "A" && regav == "E" ? registrant : 0;
        s.from = from;
        s.to = to;
        s.privat = privat == "1";
        s.inquiryType = inquiryType;
        s.closed = closed == 1;
        state.queue.clear();
        if (format == 1) {
            RAPJOURNAL();
        } else {
            // The order matters: CREATEJOURAPQ fills state.queue from the choice, and RAPJOUINC1
            // prints only what is in that queue.
            CREATEJOURAPQ();
            RAPJOUINC1();
        }
    }

    // False when the window is to close.
    bool event(const Event& e) {
        if (e.accepted(*fromCalendar)) calendar(from, *fromEntry);
        else if (e.accepted(*toCalendar)) calendar(to, *toEntry);
        else if (e.accepted(*utvalgBox)) {
            // The id means an object under "N" and an assignment under "O", so a change of kind
            // has to discard it; otherwise an object id would be compared with assignment numbers.
            utvalgName.clear();
            utvalgId = rv::Dec();
        } else if (e.accepted(*pickObject)) {
            // The chosen record is read from the global OBJ2 buffer, and only after a true answer,
            // so cancelling keeps the earlier choice.
            if (rvint::selectByName("SELECTOBJEKT2")) {
                utvalgId = rv::Dec(OBJ2.ID);
                utvalgName = OBJ2.NAVN.clip();
            }
        } else if (e.accepted(*pickAssignment)) {
            if (rvint::selectByName("VELGOPPDRAG3")) {
                utvalgId = rv::Dec(OPP.OPPDRAGNR);
                utvalgName = OPP.OPPDRAGTXT.clip();
            }
        } else if (e.accepted(*types)) {
            // A text that matches no row leaves 0, the same as "Ingen".
            inquiryType = 0;
            for (const TypeRow& t : kTypes)
                if (typeText == t.text) inquiryType = t.value;
        } else if (e.accepted(*ok)) {
            if (checked()) run();
        } else if (e.accepted(*cancel)) {
            return false;
        }
        show();
        return true;
    }
};

}  // namespace

void RAPJOURNALWIN() {
    ReportWindow r;
    // Installed before anything can run a report. The state replaced here is kept, so a report
    // window already running on this thread gets its own back.
    ReportState* outer = exchangeReportState(&r.state);
    r.takeHandOver();
    {
        // Keeps both tables in use for as long as the window lives; the inner block ends window
        // and tables before the state is handed back.
        rvint::TableUse use{JouKat, Tansatt};
        Window w("Rapporter Journal");
        w.mdiChild(true);
        r.declare(w);
        r.show();
        w.open();
        for (const Event& e : w.events()) {
            if (e.is(EventKind::OpenWindow)) {
                // A read error has already been told by the fill function; leaving the loop closes
                // the window. The second list is not read when the first one fails.
                if (!fillReceivers(*r.registrants) || !fillCategories(*r.categories, JouKat_Fields::JKA_ID_Key)) break;
                w.select(*r.formats);
            } else if (!r.event(e)) {
                break;
            }
        }
    }
    r.state = {};
    // Has to happen before `r` goes out of scope, or reportState() would keep pointing at a
    // destroyed object.
    exchangeReportState(outer);
}

}  // namespace rvjournal
