// The new document of a mail on its real window, and the two selections of the older mail
// programs: names by prefix and mode, the folder made or not, the probe, the checks, Cancel; the
// registration killed at any step leaving the record and its file or neither; the orders, filters,
// colouring and search of the lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/lookups/naming.h"
#include "core/lookups/tests/new_files_check.h"
#include "mail/programs/mapi/tests/mapi_office.h"
#include "mail/store/tests/store_checks.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"

namespace rvmapi {
namespace {

using namespace rvdb;
namespace fs = std::filesystem;
using rv::ui::ControlKind;

class NewDocument : public testing::Mapi {
protected:
    void SetUp() override {
        Mapi::SetUp();
        realNewDocument();
        GLO.Beoppdrag = "Sak";
        GLO.Bekunde = "Klient";
        GLO.Bearkiv = "Arkivkode";
        rvint::TableUse use{OPPDRAG, KUNKART, Kategori, Opplysn};
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = 77;
        KUN.KUNDENAVN = "Mølle AS";
        KUN.KUNDESORT = "Mølle";
        KUN.KUNKATEGORI = "A";
        ASSERT_EQ(KUNKART.add(), 0);
        const int32_t tomorrow = rv::today() + 1;
        struct Row {
            int nr;
            long responsible;
            const char* status;
            int32_t deadline;
            long done;
        };
        for (const Row& a : {Row{1234, 12, "A", tomorrow, 0}, Row{1240, 12, "A", tomorrow, 5}, Row{1300, 13, "A", 0, 0},
                             Row{1250, 12, "F", 0, 0}}) {
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = a.nr;
            OPP.OPPDRAGTXT = "Sak " + std::to_string(a.nr);
            OPP.OPPDRKND = 77;
            OPP.OPPANSVAR = a.responsible;
            OPP.OPPSTATUS = a.status;
            OPP.OPPFRIST = a.deadline;
            OPP.OPPUTF = a.done;
            ASSERT_EQ(OPPDRAG.add(), 0);
        }
        Kategori.clearRecord();
        KAT.NUMMER = "10";
        KAT.BESKRIVELSE = "Brev";
        ASSERT_EQ(Kategori.add(), 0);
        root(folder.path() + "/arkiv/");
        fs::create_directories(folder.path() + "/arkiv");
    }
    void root(const std::string& r) {
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        OPL.FILMAPPE = r;
        ASSERT_EQ(Opplysn.put(), 0);
    }
    std::string halfYearFolder() const { return folder.path() + "/arkiv/" + rvdocuments::halfYear(rv::today()); }
    // The window for a sent message (assignment 1234, recipient object 40), or a received one;
    // `content` the caller's, written onto the new file.
    rv::ui::Robot::WindowRef open(const std::string& type, long direction, const std::string& ext = {},
                                  const std::string& content = {}) {
        NYDOK() = {};
        NYDOK().type = type;
        NYDOK().direction = direction;
        NYDOK().ext = ext;
        if (!content.empty()) NYDOK().write = [content](rv::storage::NewFile& file) { return file.write(content); };
        if (type == "MD") NYDOK().assignment = rv::Dec(1234), NYDOK().recipientObject = rv::Dec(40);
        else NYDOK().senderObject = rv::Dec(40);
        MM() = {"SMTP:kjersti@example.no", "Tilbud", "Her er tilbudet."};
        r.start(NYTTDOKWIN);
        return r.window(type == "DO" ? "Oppretter vedlegg som nytt dokument" : "Oppretter melding som nytt dokument");
    }
    void answer(const std::string& text) {
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << text;
        EXPECT_EQ(m.text(), text);
        m.answer(rv::ui::button::Ok);
    }
};

// The name by the naming mode and the kind; a missing half-year folder announced and made.
TEST_F(NewDocument, NamesByPrefixAndModeInTheHalfYearFolder) {
    struct Case {
        const char* mode;
        const char* type;
        long direction;
        const char* ext;
        const char* name;  // a pattern
    };
    const Case cases[] = {{"O", "MD", 2, "", "1234_[A-Z0-9]{8}\\.txt"},
                          {"", "ME", 1, "", "MOL[A-Z0-9]{8}\\.txt"},
                          {"", "DO", 1, ".pdf", "MOL[A-Z0-9]{8}\\.pdf"},
                          {"", "DO", 1, ".tar.gz", "MOL[A-Z0-9]{8}\\.tar\\."}};  // from its first dot, cut to 5
    bool first = true;
    for (const Case& c : cases) {
        rvlookup::writeKey(rvlookup::syskey::DOK_DOK_Filename, c.mode);
        auto w = open(c.type, c.direction, c.ext);
        ASSERT_TRUE(w.ok()) << r.lastError();
        if (std::string(c.type) != "MD") w.type("Sak:", "1234");
        w.type("Arkivkode:", "10").press("OK");
        if (first) answer("Ny mappe/katalog dannes: " + halfYearFolder());
        first = false;
        r.settle();
        ASSERT_TRUE(r.openWindows().empty()) << c.type;
        EXPECT_EQ(NYDOK().type, "1d");
        const fs::path file = NYDOK().fileName;
        EXPECT_EQ(file.parent_path(), fs::path(halfYearFolder()));
        EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex(c.name))) << file;
        EXPECT_TRUE(fs::exists(file)) << "reserved";
        rvint::TableUse use{DOKFIL};
        DOKFIL.clearRecord();
        DOK.FILNAVN = NYDOK().fileName;
        ASSERT_EQ(DOKFIL.get(DOKFIL_Record::KeyFil), 0);
        EXPECT_EQ(long(DOK.KUNDE), 77);
        EXPECT_EQ(DOK.DOKUMENT_KODE.clip(), c.direction == 1 ? "I" : "U");
        EXPECT_EQ(DOK.DOK_TYPE.clip(), "M");
        EXPECT_EQ(rv::Dec(c.direction == 1 ? DOK.A_OBJ_ID : DOK.M_OBJ_ID), rv::Dec(40));
        EXPECT_EQ((c.direction == 1 ? DOK.AVSENDER : DOK.MOTTAKER).clip(), "Objekt 40");
        EXPECT_EQ((c.direction == 1 ? DOK.MOTTAKER : DOK.AVSENDER).clip(), "Kari Nordmann");
        EXPECT_EQ(DOK.BESKRIVELSE.clip(), "Tilbud");
        EXPECT_EQ(long(DOK.AKTIV_ANSATT), 12) << "active from the start";
        EXPECT_EQ(long(DOK.ANSATT), 12);
    }
}

// OK killed in a process of its own at every step: the new file's note, the file, its content, its
// sync, the registration, the commit. After the next start the record and its file with the whole
// content are both there or neither is; OK again then registers it once, whole.
TEST_F(NewDocument, TheRegistrationKilledAtAnyStepLeavesTheRecordAndItsFileOrNeither) {
    const std::string content = "Her er tilbudet.\r\n";
    const auto registered = [] {
        std::vector<std::string> files;
        rvint::TableUse use{DOKFIL};
        DOKFIL.table().set(DOKFIL_Fields::KeyTeller);
        while (DOKFIL.table().next() == 0) files.push_back(fs::path(DOK.FILNAVN.clip()).filename().string());
        return files;
    };
    const auto files = [&] {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(halfYearFolder())) {
            out.push_back(e.path().filename().string());
            EXPECT_EQ(testing::readFile(e.path()), content) << e.path();
        }
        return out;
    };
    fs::create_directories(halfYearFolder());
    for (const char* point : {"newfile.note", "newfile.make", "newfile.write", "newfile.sync", "newfile.confirm", "storage.committed"}) {
        SCOPED_TRACE(point);
        const size_t before = registered().size();
        rv::storage::closeThreadStorage();
        rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
            auto w = open("ME", 1, {}, content);
            if (!w.ok()) return;
            w.type("Sak:", "1234").type("Arkivkode:", "10");
            rv::setFault(point, rv::FaultAction::Kill);
            w.press("OK");
            r.settle();
        });
        EXPECT_EQ(child.wait(), -1) << "killed";

        EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);  // the next start
        const bool done = registered().size() > before;
        EXPECT_EQ(done, std::string(point) == "storage.committed");
        std::vector<std::string> names = registered(), onDisk = files();
        std::sort(names.begin(), names.end());
        std::sort(onDisk.begin(), onDisk.end());
        EXPECT_EQ(names, onDisk);
        if (!done) {
            auto w = open("ME", 1, {}, content);
            ASSERT_TRUE(w.ok()) << r.lastError();
            w.type("Sak:", "1234").type("Arkivkode:", "10").press("OK");
            r.settle();
            EXPECT_EQ(NYDOK().type, "1d");
            EXPECT_EQ(testing::readFile(NYDOK().fileName), content);
        }
        EXPECT_EQ(registered().size(), before + 1);
        EXPECT_EQ(files().size(), before + 1);
        rvdocuments::testing::expectSoundDatabase();
    }
}

// The active box cleared: the document is active for the user all the same when it has a deadline.
TEST_F(NewDocument, ADeadlineMakesTheDocumentActiveThoughTheBoxIsCleared) {
    fs::create_directories(halfYearFolder());
    const std::pair<const char*, long> cases[] = {{"", 0}, {"31.12.2030", 12}};
    for (const auto& [deadline, active] : cases) {
        auto w = open("MD", 2);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.type("Arkivkode:", "10").tick(" Aktivt dokument", false);
        if (*deadline) w.type("Fristdato:", deadline);
        w.press("OK");
        r.settle();
        ASSERT_EQ(NYDOK().type, "1d") << deadline;
        rvint::TableUse use{DOKFIL};
        DOKFIL.clearRecord();
        DOK.FILNAVN = NYDOK().fileName;
        ASSERT_EQ(DOKFIL.get(DOKFIL_Record::KeyFil), 0);
        EXPECT_EQ(long(DOK.AKTIV_ANSATT), active) << deadline;
    }
}

// The checks keep the window with the user's entries; Cancel registers nothing.
TEST_F(NewDocument, TheChecksAndCancel) {
    auto w = open("ME", 1);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Dok.info.:", "").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Beskrivelse må fylles ut ! ");
    EXPECT_EQ(m.caption(), "Advarsel.....");
    m.answer(rv::ui::button::Ok);
    w.type("Dok.info.:", "Tilbud").press("OK");
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Sak må angis!");
    EXPECT_EQ(m.caption(), "Melding");
    m.answer(rv::ui::button::Ok);
    w.press("Hent tekst e-post");
    EXPECT_EQ(w.shown("Dok.info.:"), "Her er tilbudet.");
    w.press("&Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(NYDOK().type, "");
    EXPECT_EQ(documents(), 0);
}

// A folder that cannot be made, and a path where no file can be made: told, nothing registered.
TEST_F(NewDocument, AFolderThatCannotBeMadeOrAPathThatCannotBeUsedRegistersNothing) {
    fs::create_directory_symlink("/proc", folder.path() + "/proc" + rvdocuments::halfYear(rv::today()));
    const std::pair<std::string, std::string> cases[] = {
        {folder.path() + "/fil/", "Feil ved oppdrettelse av mappe/katalog, kontakt systemkonsulent"},
        {folder.path() + "/proc", "Dette dokumentet finnes fra før, eller path-styringer er feil.  SJEKK DETTE \\"}};
    std::ofstream(folder.path() + "/fil") << "";  // a file where the root's folder would be
    for (const auto& [where, told] : cases) {
        root(where);
        auto w = open("MD", 2);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.type("Arkivkode:", "10").press("OK");
        auto m = r.nextMessage();
        if (m.ok() && m.text().rfind("Ny mappe", 0) == 0) {
            m.answer(rv::ui::button::Ok);
            m = r.nextMessage();
        }
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), told);
        m.answer(rv::ui::button::Ok);
        r.settle();
        EXPECT_EQ(r.openWindows().size(), 1u) << "the window stays";
        w.press("&Avbryt");
        r.settle();
        EXPECT_EQ(documents(), 0);
        EXPECT_EQ(NYDOK().type, "");
    }
}

// ---- the mail filed through the windows -----------------------------------------------------------

// The three ways a mail becomes a document on the real window: the inbox's message text and one of
// its attachments, and the message mapipost sent. Each is run to OK on the new document's window
// (`armed` just before OK is pressed); done() answers what the mail window tells and closes it.
class MailFiled : public NewDocument {
protected:
    struct Flow {
        const char* what;
        std::string content;  // the document's whole content
        const char* told;     // what the mail window tells once it is filed ("" nothing)
        std::function<void(const std::function<void()>& armed)> toOk;
    };
    void SetUp() override {
        NewDocument::SetUp();
        rvlookup::writeKey(rvlookup::empkey::Emne_epost, "1");
        fs::create_directories(halfYearFolder());
    }
    std::vector<Flow> flows() {
        const auto fromInbox = [this](bool attachment, const std::function<void()>& armed) {
            r.start(INNBOKSWIN);
            auto w = r.window("Inngående e-post");
            ASSERT_TRUE(w.ok()) << r.lastError();
            if (attachment) w.chooseTab("Vedlegg").chooseRow(w.findKind(ControlKind::List, 2), 1);
            w.press(w.findKind(ControlKind::Button, attachment ? 2 : 1));
            auto d = r.window(attachment ? "Oppretter vedlegg som nytt dokument" : "Oppretter melding som nytt dokument");
            ASSERT_TRUE(d.ok()) << r.lastError();
            d.type("Sak:", "1234").type("Arkivkode:", "10");
            armed();
            d.press("OK");
        };
        return {
            {"the message text", "Hei, her er tilbudet på blåbær.\r\n", "Meldingen er opprettet som dokument",
             [fromInbox](const std::function<void()>& armed) { fromInbox(false, armed); }},
            {"an attachment", rv::office::testing::kOfferPdf, "Vedlegget er opprettet som dokument ",
             [fromInbox](const std::function<void()>& armed) { fromInbox(true, armed); }},
            {"the sent message", "Emne: Tilbud\r\n\r\nSe vedlegg.\r\n", "",
             [this](const std::function<void()>& armed) {
                 handOver("Ingen vedlegg", "40");
                 r.start(SENDEPOSTWIN);
                 auto w = r.window("Send e-post");
                 ASSERT_TRUE(w.ok()) << r.lastError();
                 w.type("Emne:", "Tilbud").type(w.findKind(ControlKind::Text), "Se vedlegg.").press("Send");
                 answer("Ny e-post er sendt til din utboks");
                 auto d = r.window("Oppretter melding som nytt dokument");
                 ASSERT_TRUE(d.ok()) << r.lastError();
                 d.type("Arkivkode:", "10");
                 armed();
                 d.press("OK");
             }},
        };
    }
    void done(const Flow& f) {
        if (*f.told) answer(f.told);
        r.settle();
        for (const std::string& title : r.openWindows()) r.window(title).close();
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
    // The documents registered, by their file's name, and the files of the half-year folder, each
    // with its content.
    static std::map<std::string, std::string> registered() {
        std::map<std::string, std::string> out;
        rvint::TableUse use{DOKFIL};
        DOKFIL.table().set(DOKFIL_Fields::KeyTeller);
        while (DOKFIL.table().next() == 0) out[DOK.FILNAVN.clip()] = testing::readFile(DOK.FILNAVN.clip());
        return out;
    }
    std::map<std::string, std::string> onDisk() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(halfYearFolder())) out[e.path().string()] = testing::readFile(e.path());
        return out;
    }
    void clearArchive() {
        {
            rvint::TableUse use{DOKFIL};
            for (DOKFIL.table().set(DOKFIL_Fields::KeyTeller); DOKFIL.table().next() == 0; DOKFIL.table().set(DOKFIL_Fields::KeyTeller))
                ASSERT_EQ(DOKFIL.erase(), 0);
        }
        for (const auto& e : fs::directory_iterator(halfYearFolder())) fs::remove(e.path());
    }
    // The user's temporary copies of attachments.
    static std::vector<std::string> temporaryCopies() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(fs::path(GLO.UserTmpDir.clip()) / "TMP")) out.push_back(e.path().string());
        return out;
    }
};

// Each way killed in a process of its own at every arrival at every step of the new file and after
// every commit from OK on. Once the next start has run, the document is registered with its whole
// content or not at all, and no file is left that no record names; filing it again then registers
// it once, whole.
TEST_F(MailFiled, KilledAtAnyStepTheDocumentIsRegisteredWithItsWholeContentOrNotAtAll) {
    for (const Flow& f : flows()) {
        for (const char* point : {"newfile.note", "newfile.make", "newfile.write", "newfile.sync", "newfile.confirm", "storage.committed"}) {
            for (int hit = 1;; ++hit) {
                SCOPED_TRACE(std::string(f.what) + " at " + point + " #" + std::to_string(hit));
                ASSERT_LE(hit, 5) << "always killed";
                clearArchive();
                rv::storage::closeThreadStorage();
                rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
                    f.toOk([&] { rv::setFault(point, rv::FaultAction::Kill, hit); });
                    r.settle();
                    rv::storage::closeThreadStorage();
                });
                const bool killed = child.wait() == -1;
                EXPECT_TRUE(killed || hit > 1) << "the step is reached";
                rvmail::testing::expectTheStartFinishes();
                const auto after = registered();
                EXPECT_EQ(after, onDisk()) << "no file without its record, no record without its file";
                for (const auto& [file, content] : after) EXPECT_EQ(content, f.content) << file;
                EXPECT_LE(after.size(), 1u);
                if (after.empty()) {
                    f.toOk([] {});
                    done(f);
                }
                const auto filed = registered();
                EXPECT_EQ(filed.size(), 1u) << "filed once";
                for (const auto& [file, content] : filed) EXPECT_EQ(content, f.content) << file;
                EXPECT_EQ(filed, onDisk());
                rvdocuments::testing::expectNoTemporaryFiles(folder.path());
                rvdocuments::testing::expectSoundDatabase();
                if (!killed) break;
            }
        }
    }
}

// A content that cannot be written onto the new file: told, nothing registered and no file left;
// an attachment's temporary copy is gone all the same.
TEST_F(MailFiled, AContentThatCannotBeWrittenIsToldAndNothingIsRegistered) {
    for (const Flow& f : flows()) {
        SCOPED_TRACE(f.what);
        f.toOk([] { rv::setFault("newfile.write", rv::FaultAction::Fail, 1, ENOSPC); });
        auto m = r.nextMessage();
        rv::clearFaults();
        ASSERT_TRUE(m.ok()) << r.lastError();
        const std::string ext = std::string(f.what) == "an attachment" ? "pdf" : "txt";
        EXPECT_TRUE(std::regex_match(m.text(), std::regex("Dokumentet kan ikke skrives: " + halfYearFolder() +
                                                          "/(MOL|1234_)[A-Z0-9]{8}\\." + ext + "\\|Dokumentet er ikke registrert\\.")))
            << m.text();
        EXPECT_EQ(m.caption(), "Melding");
        EXPECT_EQ(m.icon(), rv::ui::Icon::Stop);
        m.answer(rv::ui::button::Ok);
        r.settle();
        EXPECT_FALSE(r.messagePending()) << "nothing told as filed";
        for (const std::string& title : r.openWindows()) r.window(title).close();
        r.settle();
        EXPECT_EQ(documents(), 0);
        EXPECT_TRUE(onDisk().empty());
        EXPECT_TRUE(temporaryCopies().empty());
        rvdocuments::testing::expectSoundDatabase();
    }
}

// ---- the selections -------------------------------------------------------------------------------

TEST_F(NewDocument, TheAssignmentOverviewByResponsibleAndStatusWithTheDeadlineRed) {
    int response = 0;
    long chosen = 0;
    r.start([&] {
        rvint::TableUse use{OPPDRAG};
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = 1235;  // the user is not responsible for it: the next higher is highlighted
        GlobalRequest = 4;
        OPPDRAGSOVERSIKT();
        response = GlobalResponse;
        chosen = long(rv::Dec(OPP.OPPDRAGNR).toInt());
    });
    auto w = r.window("Sakoversikt...");
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"1234", "1240"})) << "the user's active ones";
    EXPECT_EQ(w.selectedCell(list, 0), "1240");
    const auto& rows = static_cast<rv::ui::List*>(list)->rows();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_GE(rows[0].cellFg.size(), 7u);
    for (int c : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(rows[0].cellFg[size_t(c)], rv::ui::windowsColour(255)) << c;
    EXPECT_EQ(rows[0].cellFg[3], rv::ui::kNoColor);
    EXPECT_EQ(rows[0].selectedBg, rv::ui::windowsColour(12632256));
    EXPECT_TRUE(rows[1].cellFg.empty()) << "done: not red";
    w.choose("Alle");
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"1234", "1240", "1300"}));
    w.choose("Egne").choose("Arkiverte");
    EXPECT_EQ(w.cells(list, 0), std::vector<std::string>{"1250"});
    w.choose("Aktive");
    w.chooseRow(list, 2).press("&Velg");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(chosen, 1240);
}

TEST_F(NewDocument, TheObjectSelectionListsOnlyObjectsWithASortNameAndSearchesAsTyped) {
    {
        rvint::TableUse use{Objekt_Vis};
        Objekt_Vis.clearRecord();
        OBJ2.ID = 42;
        OBJ2.NAVN = "Uten sortering";
        OBJ2.EPOST = "u@x.no";
        ASSERT_EQ(Objekt_Vis.add(), 0);
    }
    int response = 0;
    r.start([&] {
        GlobalRequest = 4;
        VELGOBJEKT();
        response = GlobalResponse;
    });
    auto w = r.window("Velg objekt");
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 1), (std::vector<std::string>{"OBJ40", "OBJ41"}));
    w.key(list, 'o').key(list, 'b').key(list, 'j').key(list, '4').key(list, '1');
    EXPECT_EQ(w.selectedCell(list, 1), "OBJ41");
    w.close();
    r.settle();
    EXPECT_EQ(response, 2);
}

}  // namespace
}  // namespace rvmapi
