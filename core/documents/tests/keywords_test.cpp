// The keyword register and the keyword lines: the list's "Søk:" entry and its select mode (a choice
// only with a keyword), the register's form (capitals, no keyword twice, the office's terms in its
// tip), a rename carried into the lines of documents, customers, assignments, CV entries and
// courses, a delete refused while any line carries the keyword; the line form's keyword required
// and chosen from the register, the owner from the caller's presets, no change.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "core/documents/documents.h"
#include "core/documents/tests/documents_office.h"
#include "runtime/ui/window.h"

namespace rvdocuments::testing {
namespace {

using V = std::vector<std::string>;

class KeywordOffice : public DocumentsOffice {
public:
    KeywordOffice() {
        for (const char* word : {"ARKIV", "MVA", "REVISJON", "SKATT"}) keyword(word);
    }
    void keyword(const char* word) {
        add(Stikart, [&] { STK.STIKKORD = word; });
    }
    void line(long id, long customer, long assignment, long document, const char* word) {
        add(STIKKORD, [&] {
            STI.ID = rv::Dec(id);
            STI.KUNDE = customer;
            STI.OPPDRAG = rv::Dec(assignment);
            STI.DOKTELLER = rv::Dec(document);
            STI.STIKKORD = word;
        });
    }
    void cvLine(long id, long detail, long course, const char* word) {
        add(STICV, [&] {
            STC.ID = rv::Dec(id);
            STC.CVD_ID = rv::Dec(detail);
            STC.KUR_ID = rv::Dec(course);
            STC.STIKKORD = word;
        });
    }
    V keywords() {
        return all(Stikart, Stikart_Fields::Key_Stikkord, [] { return STK.STIKKORD.clip(); });
    }
    // Each line as "id owner word", the owner "K" customer, "O" assignment, "D" document.
    V lines() {
        return all(STIKKORD, STIKKORD_Fields::STI_IDKey, [] {
            const std::string owner = STI.KUNDE != 0 ? "K" + std::to_string(long(STI.KUNDE))
                                      : !rv::Dec(STI.OPPDRAG).isZero() ? "O" + rv::Dec(STI.OPPDRAG).toString()
                                                                        : "D" + rv::Dec(STI.DOKTELLER).toString();
            return rv::Dec(STI.ID).toString() + " " + owner + " " + STI.STIKKORD.clip();
        });
    }
    // The lines as "owner word", sorted (their ids are drawn).
    V ownedWords() {
        V out = lines();
        for (std::string& l : out) l = l.substr(l.find(' ') + 1);
        std::sort(out.begin(), out.end());
        return out;
    }
    V cvLines() {
        return all(STICV, STICV_Fields::STC_IDKey, [] { return rv::Dec(STC.ID).toString() + " " + STC.STIKKORD.clip(); });
    }
};

const char* kConfirm = "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.";

// The register's form on the stored keyword (none: a new one).
void startRegisterForm(Robot& r, int request, const std::string& word, std::atomic<int>* response) {
    r.start([=] {
        rvint::TableUse use{Stikart};
        Stikart.table().clearRecord();
        if (!word.empty()) {
            STK.STIKKORD = word;
            Stikart.table().get(Stikart_Fields::Key_Stikkord);
        }
        GlobalRequest = request;
        UPDSTIKART();
        *response = GlobalResponse;
    });
}

// The line form for the document 5 (the caller's presets), or on the stored line `id`.
void startLineForm(Robot& r, int request, std::atomic<int>* response, long id = 0) {
    r.start([=] {
        rvint::TableUse use{STIKKORD};
        STIKKORD.table().clearRecord();
        if (id) {
            STI.ID = rv::Dec(id);
            STIKKORD.table().get(STIKKORD_Fields::STI_IDKey);
        }
        rvframe::GLO_NyKunde = 0;
        rvframe::GLO_NyOppdrag = rv::Dec(0);
        rvframe::GLO_NyDokTeller = rv::Dec(5);
        GlobalRequest = request;
        UPD_STI();
        *response = GlobalResponse;
    });
}

TEST(Keywords, TheRegisterSearchesFromTheTextTypedAndChoosesOnlyAKeyword) {
    KeywordOffice office;
    Robot r;
    r.start(TBLSTIKART);
    auto w = r.window("Stikkord");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = listOf(w);
    EXPECT_EQ(w.cells(list, 0), (V{"ARKIV", "MVA", "REVISJON", "SKATT"}));
    EXPECT_FALSE(w.visible("Velg"));
    // A character typed on the list shows in "Søk:" and moves the list, which keeps the focus;
    // "Søk:" accepted, the list stands on the first keyword from there on and has the focus. An
    // empty text leaves it where it is.
    w.key(list, 'R');
    rv::ui::Control* search = w.find("Søk:");
    EXPECT_EQ(w.get()->focus(), list);
    EXPECT_EQ(w.shown(search), "R");
    EXPECT_EQ(w.selectedCell(list), "REVISJON");
    const struct {
        const char* typed;
        const char* selected;
    } searches[] = {{"RE", "REVISJON"}, {"N", "REVISJON"}, {"", "REVISJON"}, {"MA", "MVA"}, {"ZZ", "SKATT"}};
    for (const auto& s : searches) {
        w.type(search, s.typed);
        EXPECT_EQ(w.selectedCell(list), s.selected) << s.typed;
    }
    EXPECT_EQ(w.get()->focus(), list);
    w.close();
    r.settle();

    // Select mode: from the caller's keyword on; Velg answers 1 with the keyword in the buffer.
    std::atomic<int> response{-1};
    std::string chosen;
    auto choose = [&](const char* from) {
        r.start([&, from] {
            rvint::TableUse use{Stikart};
            STK.STIKKORD = from;
            GlobalRequest = 4;
            TBLSTIKART();
            response = GlobalResponse;
            chosen = STK.STIKKORD.clip();
        });
        return r.window("Stikkord");
    };
    auto s = choose("RF");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.selectedCell(listOf(s)), "SKATT");
    s.key(listOf(s), key::DoubleClick);
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(chosen, "SKATT");

    // An empty register gives no choice: Velg answers cancelled.
    rvint::TableUse use{Stikart};
    for (const char* word : {"ARKIV", "MVA", "REVISJON", "SKATT"}) {
        STK.STIKKORD = word;
        ASSERT_EQ(Stikart.table().get(Stikart_Fields::Key_Stikkord), 0);
        ASSERT_EQ(Stikart.table().erase(), 0);
    }
    s = choose("");
    ASSERT_TRUE(s.ok());
    s.press("Velg");
    r.settle();
    EXPECT_EQ(response, 2);
}

TEST(Keywords, TheRegistersFormStoresCapitalsOnceAndCarriesARenameIntoEveryLine) {
    KeywordOffice office;
    office.line(1, 0, 0, 5, "REVISJON");      // a document's
    office.line(2, 100, 0, 0, "REVISJON");    // a customer's
    office.line(3, 0, 10234, 0, "REVISJON");  // an assignment's
    office.line(4, 0, 10234, 0, "SKATT");
    office.cvLine(11, 3001, 0, "REVISJON");  // a CV entry's
    office.cvLine(12, 0, 2001, "REVISJON");  // a course's
    Robot r;
    std::atomic<int> response{-1};

    // A new keyword, typed in small letters, is stored in capitals; one already there is refused.
    startRegisterForm(r, 1, "", &response);
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    rvint::TableUse tip{Stikart};
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(f.find("Generelt stikkord:")->tip(), "Kan legges inn på Klienter, Saker og dokument. Benyttes primært til erfaringssøk");
    }
    f.type("Generelt stikkord:", "mva");
    f.press("OK");
    EXPECT_EQ(answered(r), "Denne nye posten medfører et duplikat for nøkkelen:STK:Key_Stikkord");
    f.type("Generelt stikkord:", "årsoppgjør");
    f.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.keywords(), (V{"ARKIV", "MVA", "REVISJON", "SKATT", "ÅRSOPPGJØR"}));

    // A rename reaches the lines of documents, customers, assignments, CV entries and courses.
    startRegisterForm(r, 2, "REVISJON", &response);
    f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Generelt stikkord:", "revisjon og råd");
    f.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.lines(), (V{"1 D5 REVISJON OG RÅD", "2 K100 REVISJON OG RÅD", "3 O10234 REVISJON OG RÅD", "4 O10234 SKATT"}));
    EXPECT_EQ(office.cvLines(), (V{"11 REVISJON OG RÅD", "12 REVISJON OG RÅD"}));

    // A keyword that a line carries, of either table, stays; one without lines goes.
    office.cvLine(13, 3002, 0, "MVA");
    const struct {
        const char* word;
        std::string refused;  // the restrict message, or none
    } deletes[] = {
        {"SKATT", refusedDelete("STIKKORD")},
        {"REVISJON OG RÅD", refusedDelete("STICV")},  // carried by both
        {"MVA", refusedDelete("STICV")},
        {"ARKIV", ""},
    };
    for (const auto& d : deletes) {
        SCOPED_TRACE(d.word);
        startRegisterForm(r, 3, d.word, &response);
        EXPECT_EQ(answered(r), kConfirm);
        if (!d.refused.empty()) {
            EXPECT_EQ(answered(r), d.refused);
            EXPECT_NE(answered(r, button::No), "<none>");  // message 18: try again?
        }
        r.settle();
        EXPECT_EQ(response, d.refused.empty() ? 1 : 2);
    }
    EXPECT_EQ(office.keywords(), (V{"MVA", "REVISJON OG RÅD", "SKATT", "ÅRSOPPGJØR"}));

    // A read-only user adds and deletes nothing, and his OK saves nothing.
    GLO.ReadOnly = 1;
    const char* kReadOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
    for (int request : {1, 3}) {
        startRegisterForm(r, request, request == 3 ? "SKATT" : "", &response);
        EXPECT_EQ(answered(r), kReadOnly) << request;
        r.settle();
        EXPECT_EQ(response, 2) << request;
    }
    startRegisterForm(r, 2, "SKATT", &response);
    f = r.window("Endre");
    ASSERT_TRUE(f.ok());
    f.type("Generelt stikkord:", "skatter");
    f.press("OK");
    EXPECT_EQ(answered(r), kReadOnly);
    f.press("Avbryt");
    r.settle();
    GLO.ReadOnly = 0;
    EXPECT_EQ(office.keywords(), (V{"MVA", "REVISJON OG RÅD", "SKATT", "ÅRSOPPGJØR"}));
}

TEST(Keywords, ALineTakesAKeywordOfTheRegisterInCapitalsForTheCallersOwnerAlone) {
    KeywordOffice office;
    rvframe::GLO_NyKunde = 100;  // left by another window: the line form's caller sets all three
    Robot r;
    std::atomic<int> response{-1};

    // Typed in small letters, found in the register, stored on the document alone; twice is twice
    // (the second time recalled by Ctrl+' from the line saved last).
    for (int i = 0; i < 2; ++i) {
        startLineForm(r, 1, &response);
        auto f = r.window("Ny");
        ASSERT_TRUE(f.ok()) << r.lastError();
        if (i == 0) {
            f.type("Stikkord:", "mva");
        } else {
            f.key(f.find("Stikkord:"), key::CtrlQuote);
            EXPECT_EQ(trimmed(f.shown("Stikkord:")), "MVA");
        }
        f.press("OK");
        r.settle();
        EXPECT_EQ(response, 1);
    }
    EXPECT_EQ(office.ownedWords(), (V{"D5 MVA", "D5 MVA"}));

    // A keyword not in the register opens it to choose: cancelled, nothing is saved and the entry
    // has the focus; chosen, the entry takes it.
    startLineForm(r, 1, &response);
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok());
    f.type("Stikkord:", "moms");
    auto s = r.window("Stikkord");
    ASSERT_TRUE(s.ok());
    EXPECT_TRUE(s.visible("Velg"));
    s.close();
    EXPECT_EQ(f.get()->focus(), f.find("Stikkord:"));
    f.press("OK");
    s = r.window("Stikkord");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.selectedCell(listOf(s)), "MVA");  // from "MOMS" on
    s.type("Søk:", "RE");
    s.press("Velg");  // OK's round goes on with the keyword chosen
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.ownedWords(), (V{"D5 MVA", "D5 MVA", "D5 REVISJON"}));

    // The button chooses from the keyword in the entry; the focus then goes to OK.
    startLineForm(r, 1, &response);
    f = r.window("Ny");
    ASSERT_TRUE(f.ok());
    rv::ui::Control* button = nullptr;
    {
        rv::RuntimeLock::Hold lock;
        for (rv::ui::Control* c : f.get()->allControls())
            if (c->kind() == ControlKind::Button && c->text() == "...") button = c;
    }
    ASSERT_NE(button, nullptr);
    f.press(button);
    s = r.window("Stikkord");
    ASSERT_TRUE(s.ok());
    s.type("Søk:", "SK");
    s.press("Velg");
    EXPECT_EQ(f.shown("Stikkord:"), "SKATT");
    EXPECT_EQ(f.get()->focus(), f.find("OK"));
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);

    // Never a change; a delete after the question.
    startLineForm(r, 2, &response, 1);
    EXPECT_EQ(answered(r),
              "This procedure was called to change a record, however changes are not allowed for this procedure.  Press OK to "
              "return to the calling procedure");
    r.settle();
    EXPECT_EQ(response, 2);
    startLineForm(r, 3, &response, office.lines().size() ? std::stol(office.lines().front()) : 0);
    EXPECT_EQ(answered(r), kConfirm);
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.lines().size(), 2u);

    // A read-only user adds nothing.
    GLO.ReadOnly = 1;
    startLineForm(r, 1, &response);
    EXPECT_EQ(answered(r), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    r.settle();
    EXPECT_EQ(response, 2);
    GLO.ReadOnly = 0;
}

}  // namespace
}  // namespace rvdocuments::testing
