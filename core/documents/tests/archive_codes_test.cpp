// The archive codes: the list titled with the office's term and its locator entries, the selection,
// the right that guards the changes, deletes refused while documents or templates carry a code
// and cascaded into its links, a new number carried into templates and links in one transaction
// and refused while documents carry the old one, the links made at once for the stored code and
// removed through their own form, which refuses anything else.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/documents/documents.h"
#include "core/documents/tests/documents_office.h"
#include "runtime/ui/window.h"

namespace rvdocuments::testing {
namespace {

class CodesOffice : public DocumentsOffice {
public:
    std::vector<std::string> codes() {
        return all(Kategori, Kategori_Fields::Key_nr, [] { return KAT.NUMMER.clip() + " " + KAT.BESKRIVELSE.clip(); });
    }
    std::vector<std::string> links() {
        return all(MalKatCr, MalKatCr_Fields::KEY_Unik, [] { return MKC.KAT_NUMMER.clip() + ":" + MKC.MAL_FILNAVN.clip(); });
    }
    std::vector<std::string> templateCodes() {
        return all(MALFIL, MALFIL_Fields::KeyFilnavn, [] { return MAL.FILNAVN.clip() + ":" + MAL.KAT_NR.clip(); });
    }
};

// The form of the stored code `nr` on its own thread (none: a new one), with a request.
void startCodeForm(Robot& r, int request, const std::string& nr = "", std::atomic<int>* response = nullptr) {
    r.start([=] {
        rvint::TableUse use{Kategori};
        Kategori.table().clearRecord();
        if (!nr.empty()) {
            KAT.NUMMER = nr;
            Kategori.table().get(Kategori_Fields::Key_nr);
        }
        GlobalRequest = request;
        UPDKAT();
        if (response) *response = GlobalResponse;
    });
}

// The link form for the stored link, with a request.
void startLinkForm(Robot& r, int request, const std::string& code, const std::string& name, std::atomic<int>* response) {
    r.start([=] {
        rvint::TableUse use{MalKatCr};
        MalKatCr.table().clearRecord();
        MKC.KAT_NUMMER = code;
        MKC.MAL_FILNAVN = name;
        MalKatCr.table().get(MalKatCr_Fields::KEY_Unik);
        GlobalRequest = request;
        UPDMALKATCR();
        *response = GlobalResponse;
    });
}

const char* kConfirm = "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.";

TEST(ArchiveCodes, TheListIsTitledWithTheOfficesTermAndLocatesWhatIsTypedInItsEntry) {
    CodesOffice office;
    for (const char* nr : {"10", "20", "30", "40"}) office.code(nr, std::string("Kode ") + nr);
    office.code("35", "Avtaler");
    Robot r;
    r.start(TBL_KAT);
    auto w = r.window("Arkivkoder");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = listOf(w);
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"10", "20", "30", "35", "40"}));
    // A character typed on the list shows in the tab's entry and moves the list, which keeps the
    // focus; the entry accepted, the list is there.
    w.key(list, '3');
    rv::ui::Control* entry = w.find("Søk:");
    EXPECT_EQ(w.get()->focus(), list);
    EXPECT_EQ(w.shown(entry), "3");
    EXPECT_EQ(w.selectedCell(list), "30");
    w.type(entry, "31");
    EXPECT_EQ(w.selectedCell(list), "35");
    EXPECT_EQ(w.get()->focus(), list);
    w.chooseTab("Beskrivelse");
    EXPECT_EQ(w.cells(list, 1).front(), "Avtaler");
    w.close();

    // The selection: by description first, each letter walking the codes that begin with it.
    office.code("50", "Brev");
    office.code("60", "Bilag");
    std::atomic<int> response{-1};
    std::string chosen;
    r.start([&] {
        GlobalRequest = 4;
        SELECTKATEGORI();
        response = GlobalResponse;
        chosen = KAT.NUMMER.clip();
    });
    auto s = r.window("Velg Arkivkoder");
    ASSERT_TRUE(s.ok()) << r.lastError();
    list = listOf(s);
    for (const char* expected : {"Bilag", "Brev", "Bilag"}) {
        s.key(list, 'b');
        EXPECT_EQ(s.selectedCell(list, 1), expected);
    }
    s.press("Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(chosen, "60");
    // Called only to look, it offers no choice.
    r.start([&] {
        SELECTKATEGORI();
        response = GlobalResponse;
    });
    s = r.window("Velg Arkivkoder");
    EXPECT_FALSE(s.visible("Velg"));
    s.key(listOf(s), key::DoubleClick);
    s.close();
    r.settle();
    EXPECT_EQ(response, 2);
}

TEST(ArchiveCodes, WithoutTheRightCodesAreChosenButNeverChanged) {
    CodesOffice office;
    office.code("10", "Brev");
    rvframe::TILGSYST = 0;
    Robot r;
    std::atomic<int> response{-1};
    r.start([&] {
        GlobalRequest = 4;
        TBL_KAT();
        response = GlobalResponse;
    });
    auto w = r.window("Arkivkoder");
    w.press("Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    for (const char* pressed : {"Ny", "Åpne", "Slett"}) {
        SCOPED_TRACE(pressed);
        r.start(TBL_KAT);
        w = r.window("Arkivkoder");
        w.press(pressed);
        EXPECT_EQ(answered(r), kNoRight);
        r.settle();
        EXPECT_EQ(r.openWindows(), std::vector<std::string>{});
    }
    startCodeForm(r, 2, "10", &response);
    EXPECT_EQ(answered(r), kNoRight);
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(office.codes(), std::vector<std::string>{"10 Brev"});
}

TEST(ArchiveCodes, ACodeInUseIsNotDeletedAndOneDeletedTakesItsLinks) {
    CodesOffice office;
    for (const char* nr : {"10", "20", "30", "40"}) office.code(nr, "Kode");
    office.templ("Brev.rtf", "Brev", "rtf", "", "20");
    office.templ("Notat.rtf", "Notat", "rtf", "", "30");
    office.document(1, "", "10", "/dok/a.rtf");
    office.document(2, "", "30", "/dok/b.rtf");
    office.link("40", "Brev.rtf");
    office.link("40", "Notat.rtf");
    office.link("20", "Notat.rtf");
    Robot r;
    const struct {
        const char* nr;
        const char* refusedBy;
    } cases[] = {{"10", "DOKFIL"}, {"20", "MALFIL"}, {"30", "DOKFIL"}, {"40", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nr);
        std::atomic<int> response{-1};
        startCodeForm(r, 3, c.nr, &response);
        EXPECT_EQ(answered(r), kConfirm);
        if (*c.refusedBy) {
            EXPECT_EQ(answered(r), refusedDelete(c.refusedBy));
            answered(r, button::No);
        }
        r.settle();
        EXPECT_EQ(response, *c.refusedBy ? 2 : 1);
    }
    EXPECT_EQ(office.codes(), (std::vector<std::string>{"10 Kode", "20 Kode", "30 Kode"}));
    EXPECT_EQ(office.links(), std::vector<std::string>{"20:Notat.rtf"});
}

// A new number goes into the templates and the links that had the old one, all in one
// transaction; while documents carry the old number the change is refused (message 12 naming the
// documents) and nothing has moved.
TEST(ArchiveCodes, ANewNumberMovesTemplatesAndLinksTogetherOrNothing) {
    CodesOffice office;
    office.code("12", "Brev");
    office.code("13", "Notater");
    office.code("14", "Avtaler");
    office.templ("Brev.rtf", "Brev", "rtf", "", "12");
    office.templ("Notat.rtf", "Notat", "rtf", "", "13");
    office.link("12", "Brev.rtf");
    office.link("12", "Notat.rtf");
    office.link("13", "Notat.rtf");
    office.document(1, "", "13", "/dok/a.rtf");
    Robot r;
    std::atomic<int> response{-1};
    startCodeForm(r, 2, "12", &response);
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nummer:", "15").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.codes(), (std::vector<std::string>{"13 Notater", "14 Avtaler", "15 Brev"}));
    EXPECT_EQ(office.templateCodes(), (std::vector<std::string>{"Brev.rtf:15", "Notat.rtf:13"}));
    EXPECT_EQ(office.links(), (std::vector<std::string>{"13:Notat.rtf", "15:Brev.rtf", "15:Notat.rtf"}));

    startCodeForm(r, 2, "13", &response);
    f = r.window("Endre");
    f.type("Nummer:", "16").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Referential Integrity Update Error");
    EXPECT_NE(m.text().find("from the file DOKFIL."), std::string::npos) << m.text();
    m.answer(button::Ok);
    EXPECT_EQ(answered(r, button::No), "En feil ble oppdaget ved oppdatering av denne posten.  Vil du prøve å lagre på nytt?");
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(office.codes(), (std::vector<std::string>{"13 Notater", "14 Avtaler", "15 Brev"}));
    EXPECT_EQ(office.templateCodes(), (std::vector<std::string>{"Brev.rtf:15", "Notat.rtf:13"}));
    EXPECT_EQ(office.links(), (std::vector<std::string>{"13:Notat.rtf", "15:Brev.rtf", "15:Notat.rtf"}));

    // A number another code has is a duplicate, on a change as on an insert.
    startCodeForm(r, 2, "14", &response);
    f = r.window("Endre");
    f.type("Nummer:", "15").press("OK");
    EXPECT_EQ(answered(r), "Denne nye posten medfører et duplikat for nøkkelen:KAT:Key_nr");
    EXPECT_EQ(f.get()->focus(), f.find("Nummer:"));
    f.press("Avbryt");
    startCodeForm(r, 1, "", &response);
    f = r.window("Ny");
    f.type("Nummer:", "13").type("Beskrivelse:", "Igjen").press("OK");
    EXPECT_EQ(answered(r), "Denne nye posten medfører et duplikat for nøkkelen:KAT:Key_nr");
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(office.codes(), (std::vector<std::string>{"13 Notater", "14 Avtaler", "15 Brev"}));
}

// The add button stores a link at once, for the code as stored; a link that exists is told. The
// right list follows the code and deletes through the link form.
TEST(ArchiveCodes, LinksAreMadeAtOnceForTheStoredCodeAndRemovedThroughTheirForm) {
    CodesOffice office;
    office.code("12", "Brev");
    office.templ("Brev.rtf", "B brev", "rtf", "", "", false, "2");
    office.templ("Notat.rtf", "A notat", "rtf", "", "", false, "3");
    office.templ("Avtale.rtf", "C avtale", "rtf", "", "", false, "1");
    office.link("12", "Avtale.rtf");
    Robot r;
    std::atomic<int> response{-1};
    startCodeForm(r, 2, "12", &response);
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    rv::ui::Control* all = listOf(f, 1);
    rv::ui::Control* linked = listOf(f, 2);
    rv::ui::Control* add = buttonWithTip(f, "Legg til");
    EXPECT_EQ(f.cells(all, 1), (std::vector<std::string>{"A notat", "B brev", "C avtale"}));
    EXPECT_EQ(f.cells(linked, 1), std::vector<std::string>{"C avtale"});
    f.choose("Rekkefølge");
    EXPECT_EQ(f.cells(all, 1), (std::vector<std::string>{"C avtale", "B brev", "A notat"}));
    f.key(all, '3');  // the first letter of the order field
    EXPECT_EQ(f.selectedCell(all, 1), "A notat");
    f.press(add);
    EXPECT_EQ(f.cells(linked, 1), (std::vector<std::string>{"C avtale", "A notat"})) << "in the order they were linked";
    EXPECT_EQ(office.links(), (std::vector<std::string>{"12:Avtale.rtf", "12:Notat.rtf"})) << "stored at once";
    f.press(add);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Mal allerede tilknyttet !");
    EXPECT_EQ(m.caption(), "MERK!");
    m.answer(button::Ok);

    // A number typed and not saved: the link is the stored code's, and stays when the form is left.
    f.type("Nummer:", "15");
    f.chooseRow(all, 2).press(add);
    EXPECT_EQ(office.links(), (std::vector<std::string>{"12:Avtale.rtf", "12:Brev.rtf", "12:Notat.rtf"}));
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(office.codes(), std::vector<std::string>{"12 Brev"});

    // Removing: "Slett" under the right list, through the link form; the row leaves the list.
    startCodeForm(r, 2, "12", &response);
    f = r.window("Endre");
    linked = listOf(f, 2);
    EXPECT_FALSE(f.visible("Ny")) << "links are made by the add button only";
    f.chooseRow(linked, 2).press("Slett");
    EXPECT_EQ(answered(r), kConfirm);
    EXPECT_EQ(f.cells(linked, 1), (std::vector<std::string>{"C avtale", "B brev"}));
    f.key(linked, key::Delete);
    EXPECT_EQ(answered(r, button::Cancel), kConfirm);
    f.key(linked, key::Insert);
    EXPECT_FALSE(r.messagePending());
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(office.links(), (std::vector<std::string>{"12:Avtale.rtf", "12:Brev.rtf"}));

    // A read-only user may look, but makes no link.
    GLO.ReadOnly = 1;
    startCodeForm(r, 2, "12", &response);
    f = r.window("Endre");
    f.chooseRow(listOf(f, 1), 2).press(buttonWithTip(f, "Legg til"));
    EXPECT_EQ(answered(r), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    f.press("Avbryt");
    r.settle();
    EXPECT_EQ(office.links(), (std::vector<std::string>{"12:Avtale.rtf", "12:Brev.rtf"}));
}

TEST(ArchiveCodes, ANewCodeGetsItsTemplatesOnceItIsStoredAndItsDocumentsShowNewestFirst) {
    CodesOffice office;
    office.templ("Brev.rtf", "Brev", "rtf");
    office.document(1, "", "20", "/dok/eldst.rtf", 70000);
    office.document(2, "", "20", "/dok/nyest.rtf", 80000);
    office.document(3, "", "21", "/dok/annen.rtf", 90000);
    Robot r;
    std::atomic<int> response{-1};
    startCodeForm(r, 1, "", &response);
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_FALSE(f.enabled(buttonWithTip(f, "Legg til")));
    f.type("Nummer:", "20").type("Beskrivelse:", "Brev").press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    startCodeForm(r, 2, "20", &response);
    f = r.window("Endre");
    EXPECT_TRUE(f.enabled(buttonWithTip(f, "Legg til")));
    f.press(buttonWithTip(f, "Legg til"));
    EXPECT_EQ(office.links(), std::vector<std::string>{"20:Brev.rtf"});
    rv::ui::Control* documents = listOf(f, 3);
    EXPECT_EQ(f.cells(documents, 3), std::vector<std::string>{}) << "read when its tab is shown";
    f.chooseTab("Dokumenter");
    EXPECT_EQ(f.cells(documents, 3), (std::vector<std::string>{"/dok/nyest.rtf", "/dok/eldst.rtf"}));
    f.press("Avbryt");
}

// The link form removes a link and nothing else; one removed meanwhile is offered again.
TEST(ArchiveCodes, TheLinkFormOnlyRemoves) {
    CodesOffice office;
    office.code("12", "Brev");
    office.templ("Brev.rtf", "Brev", "rtf");
    office.link("12", "Brev.rtf");
    Robot r;
    std::atomic<int> response{-1};
    const struct {
        int request;
        const char* caption;
    } refusals[] = {{1, "Invalid Request"}, {2, "Invalid Request"}};
    for (const auto& c : refusals) {
        startLinkForm(r, c.request, "12", "Brev.rtf", &response);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), c.caption);
        EXPECT_EQ(m.text().rfind(c.request == 1 ? "This procedure was called to insert" : "This procedure was called to change", 0), 0u);
        m.answer(button::Ok);
        r.settle();
        EXPECT_EQ(response, 2);
        EXPECT_EQ(r.openWindows(), std::vector<std::string>{});
    }
    // Another station removes it before the confirmation.
    r.start([&] {
        rvint::TableUse use{MalKatCr};
        MKC.KAT_NUMMER = "12";
        MKC.MAL_FILNAVN = "Brev.rtf";
        MalKatCr.table().get(MalKatCr_Fields::KEY_Unik);
        GlobalRequest = 3;
        UPDMALKATCR();
        response = GlobalResponse;
    });
    auto confirm = r.nextMessage();
    ASSERT_TRUE(confirm.ok());
    {
        rvint::TableUse use{MalKatCr};
        MKC.KAT_NUMMER = "12";
        MKC.MAL_FILNAVN = "Brev.rtf";
        ASSERT_EQ(MalKatCr.table().get(MalKatCr_Fields::KEY_Unik), 0);
        ASSERT_EQ(MalKatCr.table().erase(), 0);
    }
    confirm.answer(button::Ok);
    bool offeredAgain = false;
    for (int i = 0; i < 3 && !offeredAgain; ++i) {
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        offeredAgain = m.text() == "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?";
        m.answer(offeredAgain ? button::No : button::Ok);
    }
    EXPECT_TRUE(offeredAgain);
    r.settle();
    EXPECT_EQ(response, 2);

    // A read-only user removes nothing.
    office.link("12", "Brev.rtf");
    GLO.ReadOnly = 1;
    startLinkForm(r, 3, "12", "Brev.rtf", &response);
    EXPECT_EQ(answered(r), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_EQ(office.links(), std::vector<std::string>{"12:Brev.rtf"});
}

// Without the right to change system data a link's removal is refused before any question.
TEST(ArchiveCodes, TheLinkFormRefusesARemovalWithoutTheRightBeforeItAsks) {
    CodesOffice office;
    office.code("12", "Brev");
    office.templ("Brev.rtf", "Brev", "rtf");
    office.link("12", "Brev.rtf");
    rvframe::TILGSYST = 0;
    Robot r;
    std::atomic<int> response{-1};
    startLinkForm(r, 3, "12", "Brev.rtf", &response);
    EXPECT_EQ(answered(r), kNoRight);
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "no confirmation asked";
    EXPECT_EQ(response, 2);
    EXPECT_EQ(office.links(), std::vector<std::string>{"12:Brev.rtf"});
}

}  // namespace
}  // namespace rvdocuments::testing
