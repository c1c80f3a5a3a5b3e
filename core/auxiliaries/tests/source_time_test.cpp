// The time line registered from a document, a task or a journal entry: the hand-over and the
// priming, the activity proposed, the activity's checks (which block the save), the rate's
// messages, amount and cost, the period following the date, the closed period, the line and its
// text written together, and the assignment's access test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries::testing {
namespace {

using rv::Dec;
using rv::ui::Control;

struct Activity {
    long number;
    const char* name;
    const char* type;  // "T" time, "M" expense
    const char* billable;
    const char* price;
    int passive = 0;
};

struct LineSourceTime {
    long id, assignment, customer, activity;
    std::string hours, rate, amount, cost, text;
    long year, period;
    std::string longText;
    bool operator==(const LineSourceTime&) const = default;
};

class SourceTimeForm : public AuxiliariesTest {
protected:
    const int32_t today = rv::makeDate(14, 3, 2026);
    rv::FixedNow now{today};

    SourceTimeForm() {
        GLO.Beoppdrag = "&Sak";
        for (long customer : {1010L, 99999L})
            addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = customer;
                KUN.KUNDENAVN = customer == 1010 ? "Fjord AS" : "Diverse";
            });
        for (auto row : {std::pair{700L, 0L}, std::pair{701L, 310L}, std::pair{702L, 0L}})
            addRow(OPPDRAG, [&] {
                const auto& [nr, own] = row;
                OPP.OPPDRAGNR = nr;
                OPP.OPPDRKND = 1010;
                OPP.OPPDRAGTXT = "Årsoppgjør";
                OPP.OPPARTNR = own;
                OPP.OPPANSVAR = 20;
            });
        for (auto row : {std::pair{701L, 311L}, std::pair{702L, 311L}})
            addRow(OPPART, [&] {
                const auto& [nr, art] = row;
                OAR.ID = nr;
                OAR.OPPDRAG = nr;
                OAR.ART = art;
            });
        for (const Activity& a : std::initializer_list<Activity>{{300, "Revisjon", "T", "J", "900"},
                                                                 {301, "Intern", "T", "N", "0"},
                                                                 {302, "Reise", "M", "J", "0"},
                                                                 {303, "Gammel", "T", "J", "0", 1},
                                                                 {304, "Uten pris", "T", "J", "0"},
                                                                 {310, "Eget", "T", "J", "0"},
                                                                 {311, "Listet", "T", "J", "0"}})
            addRow(ARTKART, [&] {
                ART.ARTSNR = a.number;
                ART.ARTSBESKRIV = a.name;
                ART.ARTSTYPE = a.type;
                ART.ARTSFAKTBAR = a.billable;
                ART.ARTSPRIS = *Dec::parse(a.price);
                ART.ARTPASSIV = a.passive;
            });
        {
            rvint::TableUse use{ANSKART};
            ANSKART.clearRecord();
            ANS.ANSATTNR = 20;
            EXPECT_EQ(ANSKART.get(ANSKART_Fields::ANSATT_KEY), 0);
            ANS.ANSATTSATS = Dec(800);
            ANS.ANSTIMELONN = Dec(400);
            ANS.ANSOVERLONN = Dec(600);
            EXPECT_EQ(ANSKART.put(), 0);
        }
        firm([] {
            OPL.DOKARTNR = 300;
            OPL.TASARTNR = 304;
            OPL.AAR = 0;
            OPL.PERIODE = 0;
        });
        addRow(DOKFIL, [] {
            DOK.TELLER = 55;
            DOK.BESKRIVELSE = "Brev om årsoppgjøret 2025";
        });
        addRow(Task, [] {
            TAS.ID = 66;
            TAS.NAVN = "Kontroll av bilag";
        });
        addRow(Journal, [] {
            JOU.ID = 77;
            JOU.EMNE = "Telefon med kunden";
            JOU.DATO = rv::makeDate(28, 12, 2025);
            Journal_Record::Notat = "Kunden ringte om fristen.";
        });
    }
    void run(const char* kind, long customer, long assignment, long id, const std::function<void()>& before = {}) {
        r.start([=, this] {
            if (before) before();
            GLO.TMP_S2 = kind;
            GLO.TMP_ID = customer;
            GLO.TMP_ID_1 = assignment;
            GLO.TMP_ID_2 = id;
            GlobalRequest = 1;
            FRMDOKTIM();
            response = GlobalResponse;
        });
    }
    Robot::WindowRef start(const char* kind, long customer = 1010, long assignment = 700, long id = 55) {
        run(kind, customer, assignment, id);
        return r.window("Ny time");
    }
    // The kind's title, shown after the long text.
    static std::string title(const Robot::WindowRef& w) {
        Control* shows = nullptr;
        {
            rv::RuntimeLock::Hold lock;
            const auto& all = w.get()->allControls();
            for (size_t i = 0; i + 1 < all.size(); ++i)
                if (all[i]->kind() == ControlKind::Text) shows = all[i + 1];
        }
        return shows ? w.shown(shows) : "?";
    }
    std::vector<LineSourceTime> lines() {
        std::vector<LineSourceTime> out = records<LineSourceTime>(TRAKART, TRAKART_Fields::KEY_ID, [] {
            return LineSourceTime{TRA.ID,
                        static_cast<long>(Dec(TRA.TRAOPPDRAG).toInt()),
                        TRA.TRAKUNDE,
                        TRA.TRAARBART,
                        Dec(TRA.TRATIMER).toString(),
                        Dec(TRA.TRASATS).toString(),
                        Dec(TRA.TRABELOP).toString(),
                        Dec(TRA.TRASKOST).toString(),
                        TRA.TRATXT.clip(),
                        TRA.TRAAAR,
                        TRA.TRAPERIODE,
                        ""};
        });
        rvint::TableUse use{TRANTEXT};
        for (LineSourceTime& l : out) {
            TRANTEXT.clearRecord();
            TTX.TRAID = l.id;
            if (TRANTEXT.get(TRANTEXT_Fields::TRAID_KEY) == 0) l.longText = TTX.TEKST.clip();
        }
        return out;
    }
};

// The hand-over is taken and cleared; each kind primes its texts and title (a journal entry its date,
// year and period), the firm's default activity for the kind; a saved line is the user's, "V".
TEST_F(SourceTimeForm, EachKindPrimesTheLine) {
    struct Case {
        const char* kind;
        long id;
        const char* title;
        std::string shortText, longText;
        long activity;
        long year, period;
    } cases[] = {
        {"DO", 55, "Time dokument", "Brev om årsoppg", "Brev om årsoppgjøret 2025", 300, 2026, 3},
        {"TA", 66, "Time oppgave", "Kontroll av bil", "Kontroll av bilag", 304, 2026, 3},
        {"JO", 77, "Time journal", "Telefon med kun", "Kunden ringte om fristen.", 304, 2025, 12},
    };
    long id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto w = start(c.kind, 1010, 700, c.id);
        EXPECT_TRUE(GLO.TMP_S2.blank());
        EXPECT_TRUE(rv::Dec(GLO.TMP_ID).isZero() && rv::Dec(GLO.TMP_ID_1).isZero() && rv::Dec(GLO.TMP_ID_2).isZero());
        EXPECT_EQ(trimmed(title(w)), c.title);
        EXPECT_EQ(focused(w), after(w, "Antall"));
        w.type(after(w, "Antall"), "1,5");
        w.press("OK");
        EXPECT_TRUE(told().empty());
        r.settle();
        EXPECT_EQ(response, 1);
        const std::vector<LineSourceTime> saved = lines();
        ASSERT_EQ(saved.size(), static_cast<size_t>(++id));
        const LineSourceTime& l = saved.back();
        EXPECT_EQ(l.activity, c.activity);
        EXPECT_EQ(l.text, c.shortText);
        EXPECT_EQ(l.longText, c.longText);
        EXPECT_EQ(std::pair(l.year, l.period), std::pair(c.year, c.period));
        rvint::TableUse use{TRAKART};
        TRAKART.clearRecord();
        TRA.ID = l.id;
        ASSERT_EQ(TRAKART.get(TRAKART_Fields::KEY_ID), 0);
        EXPECT_EQ(TRA.TRAANSATTNR, 20);
        EXPECT_EQ(TRA.TRAKAT.clip(), "V");
        EXPECT_EQ(TRA.TRADATO, std::string(c.kind) == "JO" ? rv::makeDate(28, 12, 2025) : today);
    }
}

// The activity proposed, first match winning: the assignment's own, the first its list allows, the
// firm's default by kind; with none (another kind) the hours field passes the focus on to the
// activity field.
TEST_F(SourceTimeForm, TheActivityProposedInOrder) {
    struct Case {
        const char* kind;
        long assignment;
        long activity;
    } cases[] = {{"DO", 701, 310}, {"DO", 702, 311}, {"DO", 700, 300}, {"TA", 700, 304}, {"XX", 700, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.assignment));
        auto w = start(c.kind, 1010, c.assignment);
        EXPECT_EQ(trimmed(w.shown(after(w, "Aktivitet"))), std::to_string(c.activity));
        if (c.activity == 0) {
            EXPECT_EQ(focused(w), after(w, "Aktivitet")) << "no proposal: the activity is entered first";
            EXPECT_EQ(trimmed(title(w)), "") << "no title for another kind";
        }
        w.press("Avbryt");
        answer(r, {button::No});
        r.settle();
        EXPECT_EQ(response, 2);
    }
}

// "..." always opens the list of activities (the activity first set to 0) and passes the focus to
// the hours; cancelled, the hours entered with no activity open it once more, and a second cancel
// leaves the focus on the activity.
TEST_F(SourceTimeForm, TheActivityList) {
    int opened = 0;
    long choose = 0;  // 0: cancelled
    StandIn list{"TBLAKT", [&] {
                     ++opened;
                     ART.ARTSNR = choose;
                     GlobalResponse = choose ? 1 : 2;
                 }};
    auto w = start("DO");
    choose = 304;
    w.press("...");
    EXPECT_TRUE(told().empty());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(trimmed(w.shown(after(w, "Aktivitet"))), "304");
    EXPECT_EQ(focused(w), after(w, "Antall"));
    choose = 0;
    w.press("...");
    r.settle();
    EXPECT_EQ(opened, 3) << "the hours entered with no activity open the list once more";
    EXPECT_EQ(trimmed(w.shown(after(w, "Aktivitet"))), "0");
    EXPECT_EQ(focused(w), after(w, "Aktivitet"));
    w.press("Avbryt");
    answer(r, {button::No});
    r.settle();
}

// The activity's checks as it is entered: which message, and whether the save is blocked (the
// focus back on the activity) or the line is saved.
TEST_F(SourceTimeForm, TheActivityChecks) {
    struct Case {
        long activity, customer;
        Told told;
        bool blocks;
    } cases[] = {
        {301, 1010, {"ADVARSEL !", "Aktivitet er ikke fakturerbar, kunde ev. aktivitet må endres"}, true},
        {300, 99999, {"ADVARSEL", "Aktiviteten er fakturerbar, men Kunde er diversetid.  DETTE MÅ ENDRES"}, true},
        {302, 1010, {"ADVARSEL", "Aktiviteten er ikke definert som timeaktivitet !"}, true},
        {303, 1010, {"ADVARSEL", " Valgt aktivitet er satt passiv,| og skal normalt ikke brukes."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activity);
        const size_t before = lines().size();
        auto w = start("TA", c.customer);
        w.type(after(w, "Antall"), "1");
        w.type(after(w, "Aktivitet"), std::to_string(c.activity));
        EXPECT_EQ(told(), (std::vector<Told>{c.told}));
        w.press("OK");
        EXPECT_EQ(told(), (std::vector<Told>{c.told})) << "told again by OK";
        r.settle();
        EXPECT_EQ(lines().size(), before + (c.blocks ? 0 : 1));
        if (c.blocks) {
            EXPECT_EQ(focused(w), after(w, "Aktivitet"));
            w.press("Avbryt");
            answer(r, {button::No});
            r.settle();
        }
        EXPECT_TRUE(r.openWindows().empty());
    }
}

// The reference rate: the matrix's before the activity's price, the activity's before the
// employee's. A rate of 0 takes it; another typed is kept and told with the reference in eight
// positions; amount and cost follow the hours.
TEST_F(SourceTimeForm, TheRateAmountAndCost) {
    addRow(OAMATRIS, [] {
        OAM.OPPDRAG = 702;
        OAM.ANSATT = 20;
        OAM.SATS = Dec(1000);
    });
    struct Case {
        long assignment, activity;
        const char* reference;
        std::string text;
    } cases[] = {
        {702, 311, "1000", "Angitt sats avviker fra sats angitt på Person/Sak (" + rv::format(Dec(1000), "@N8`2") + ")."},
        {700, 300, "900", "Angitt sats avviker fra sats angitt på aktivitet (" + rv::format(Dec(900), "@N8`2") + ")."},
        {700, 304, "800", "Angitt sats avviker fra sats angitt på person (" + rv::format(Dec(800), "@N8`2") + ")."},
    };
    EXPECT_EQ(rv::format(Dec(900), "@N8`2").substr(0, 2), "  ") << "right-aligned, its blanks kept";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activity);
        auto w = start("DO", 1010, c.assignment);
        w.type(after(w, "Aktivitet"), std::to_string(c.activity));
        EXPECT_TRUE(told().empty());
        w.focus(after(w, "Sats"));
        EXPECT_TRUE(told().empty());
        EXPECT_EQ(trimmed(w.shown(after(w, "Sats"))), trimmed(rv::format(*Dec::parse(c.reference), "@N_10`2")));
        w.type(after(w, "Sats"), "950");
        w.focus(after(w, "Sats"));
        EXPECT_EQ(told(), (std::vector<Told>{{"Advarsel", c.text}}));
        w.type(after(w, "Antall"), "2,5");
        w.press("OK");
        EXPECT_EQ(told(), (std::vector<Told>{{"Advarsel", c.text}})) << "told again as OK accepts the activity";
        r.settle();
        const LineSourceTime l = lines().back();
        EXPECT_EQ(std::tuple(l.rate, l.amount, l.cost), std::tuple("950", "2375", "1000"));
    }
}

// The date moved to another month, or to another year in the same month, asks; "Ja" takes the
// date's year and period, "Nei" keeps both and is not asked again.
TEST_F(SourceTimeForm, TheYearAndPeriodFollowTheDate) {
    auto w = start("DO");
    w.type(after(w, "Dato"), rv::format(Dec(rv::makeDate(2, 3, 2027)), "@d17"));
    EXPECT_EQ(answer(r, {button::Yes}),
              (std::vector<Told>{{"MELDING", "Inneværende periode er 3 i 2026.|Datoens periode er 3 i 2027.|Vil du bytte til periode 3 i 2027 ?"}}));
    w.type(after(w, "Dato"), rv::format(Dec(rv::makeDate(5, 4, 2027)), "@d17"));
    EXPECT_EQ(answer(r, {button::Yes}),
              (std::vector<Told>{{"MELDING", "Inneværende periode er 3.|Datoens periode er 4.|Vil du bytte til periode 4 ?"}}));
    w.type(after(w, "Dato"), rv::format(Dec(rv::makeDate(5, 1, 2026)), "@d17"));
    EXPECT_EQ(answer(r, {button::No}).size(), 1u);
    w.type(after(w, "Dato"), rv::format(Dec(rv::makeDate(5, 2, 2026)), "@d17"));
    EXPECT_TRUE(told().empty()) << "not asked again";
    w.type(after(w, "Antall"), "1");
    w.press("OK");
    EXPECT_TRUE(told().empty());
    r.settle();
    const LineSourceTime l = lines().back();
    EXPECT_EQ(std::pair(l.year, l.period), std::pair(2027L, 4L));
}

// The closed period (the firm's last closed year and period) refuses the save, the form open.
TEST_F(SourceTimeForm, TheClosedPeriod) {
    firm([] {
        OPL.AAR = 2026;
        OPL.PERIODE = 2;
    });
    struct Case {
        int day, month, year;
        bool refused;
    } cases[] = {{10, 2, 2026, true}, {10, 3, 2026, false}, {10, 11, 2025, true}, {10, 1, 2027, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
        const size_t before = lines().size();
        auto w = start("DO");
        w.type(after(w, "Dato"), rv::format(Dec(rv::makeDate(c.day, c.month, c.year)), "@d17"));
        answer(r, {button::Yes});
        w.type(after(w, "Antall"), "1");
        w.press("OK");
        const std::vector<Told> expected = c.refused ? std::vector<Told>{{"MELDING", " Periode er avsluttet"}} : std::vector<Told>{};
        EXPECT_EQ(told(), expected);
        r.settle();
        EXPECT_EQ(lines().size(), before + (c.refused ? 0 : 1));
        if (c.refused) {
            EXPECT_EQ(r.openWindows(), V{"Ny time"});
            w.press("Avbryt");
            answer(r, {button::No});
            r.settle();
        }
    }
}

// The line and its text are one write: a text row that cannot be added (here the form's thread
// has TRANTEXT open for reading only) leaves no line either, told, and the form open.
TEST_F(SourceTimeForm, AFailedTextRowLeavesNoLine) {
    run("DO", 1010, 700, 55, [] {
        TRANTEXT.create();
        ASSERT_EQ(TRANTEXT.open(0x40), 0);
        TRANTEXT.used() = 1;
    });
    auto w = r.window("Ny time");
    w.type(after(w, "Antall"), "1");
    w.press("OK");
    EXPECT_EQ(told().size(), 1u);
    r.settle();
    EXPECT_EQ(r.openWindows(), V{"Ny time"});
    EXPECT_TRUE(lines().empty());
    w.press("Avbryt");
    answer(r, {button::No});
}

// An invoiced line opened for change: its text shown, OK disabled (the store refuses the change as
// well); the hand-over is not read.
TEST_F(SourceTimeForm, AnInvoicedLineCannotBeSaved) {
    addRow(TRAKART, [] {
        TRA.ID = 9;
        TRA.TRAOPPDRAG = 700;
        TRA.TRAKUNDE = 1010;
        TRA.TRAARBART = 300;
        TRA.TRAFANR = 5001;
        TRA.TRAAAR = 2026;
        TRA.TRAPERIODE = 3;
    });
    addRow(TRANTEXT, [] {
        TTX.TRAID = 9;
        TTX.TEKST = "Fakturert arbeid";
    });
    GLO.TMP_ID_1 = 702;
    r.start([this] {
        rvint::TableUse use{TRAKART};
        TRAKART.clearRecord();
        TRA.ID = 9;
        ASSERT_EQ(TRAKART.get(TRAKART_Fields::KEY_ID), 0);
        GlobalRequest = 2;
        FRMDOKTIM();
        response = GlobalResponse;
    });
    auto w = r.window("Ny time");
    EXPECT_FALSE(w.enabled("OK"));
    EXPECT_EQ(trimmed(title(w)), "");
    EXPECT_EQ(rv::Dec(GLO.TMP_ID_1), rv::Dec(702));
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);
}

// The assignment closed to the user: told before anything is read, nothing opens, the hand-over
// cleared all the same.
TEST_F(SourceTimeForm, AClosedAssignmentIsRefused) {
    addRow(OpdUser, [] {
        OPD.ID = 1;
        OPD.OPPDRAG = 702;
        OPD.PERSON = 12;
    });
    {
        rvint::TableUse use{OPPDRAG};
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = 702;
        ASSERT_EQ(OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
        OPP.OPPANSVAR = 12;
        ASSERT_EQ(OPPDRAG.put(), 0);
    }
    run("DO", 1010, 702, 55);
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MERK", " Tilgang til Sak er begrenset"}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(GLO.TMP_S2.blank());
}

}  // namespace
}  // namespace rvauxiliaries::testing
