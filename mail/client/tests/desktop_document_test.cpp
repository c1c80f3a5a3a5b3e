// The document form of a file filed from the desktop's mail: its proposal by folder and settings
// (the direction, the active employee, the responsible person, the archive code, the sender by its
// address), the checks at OK in their order, the document added with its file's registration, and
// a failed add told with the form kept open; the file of a form cancelled goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "mail/client/desktop_filing.h"
#include "mail/client/tests/filing_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/testing/broken_tables.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvmail {
namespace {

using namespace rvdb;
namespace button = rv::ui::button;

struct Added {
    std::string code, description, file, category, sender, type;
    long customer = 0, responsible = 0, active = 0, date = 0, registeredBy = 0, registered = 0;
    rv::Dec assignment, senderId, id;
};

template <class T>
long n(const T& v) {
    return static_cast<long>(rv::Dec(v).toInt());
}

std::vector<Added> documents() {
    std::vector<Added> out;
    rvint::TableUse use{DOKFIL};
    DOKFIL.table().set(DOKFIL_Fields::KeyTeller);
    while (DOKFIL.table().next() == 0)
        out.push_back({DOK.DOKUMENT_KODE.clip(), DOK.BESKRIVELSE.clip(), DOK.FILNAVN.clip(), DOK.KATEGORI.clip(), DOK.AVSENDER.clip(),
                       DOK.DOK_TYPE.clip(), n(DOK.KUNDE), n(DOK.ANSATT), n(DOK.AKTIV_ANSATT), n(DOK.DATO), n(DOK.REGAV), n(DOK.REGDATO), rv::Dec(DOK.OPPDRAG), rv::Dec(DOK.A_OBJ_ID), rv::Dec(DOK.TELLER)});
    return out;
}

class DesktopDocument : public testing::FilingOffice {
protected:
    void SetUp() override {
        FilingOffice::SetUp();
        addObject(500, "Ola Kunde", "ola@kunde.no");
        addObject(501, "Et navn som er akkurat førti tegn langt!", "lang@navn.no");
        rv::putIni("Mail", "MailDokKAT", "12", GLO.UserINI.clip());
        std::filesystem::create_directories(root_ + "2026_2");
    }
    static void employee(const char* key, const char* value) { rv::putIni("12", key, value, GLO.SystemINI.clip()); }
    // The form for a new file of the archive (saved from the mail before), started on its own
    // thread; its window. Once the form has ended, `kept_` says whether the file stayed.
    rv::ui::Robot::WindowRef start(int folder, const std::string& address, long assignment = 3001,
                                   const std::string& description = "Tilbud") {
        result_.reset();
        kept_.reset();
        path_ = root_ + "2026_2/ALF" + std::to_string(++files_) + ".eml";
        r_.start([=, this] {
            {
                rv::storage::NewFile file;
                if (file.makeIn("", path_) != 0 || file.write("From: a\r\n\r\nHei") != 0) return;
                result_ = OUTDOKWIN(file, path_, folder, description, address, rv::Dec(assignment));
            }
            kept_ = std::filesystem::exists(path_);
        });
        return r_.window("Informasjon nytt dokument");
    }
    std::optional<bool> result_, kept_;
    std::string path_;
    int files_ = 0;
};

// The proposal, taken as it stands with OK: by folder and the employee's settings.
TEST_F(DesktopDocument, TheProposalByFolderAndSettings) {
    struct Case {
        const char* name;
        int folder;
        const char *by, *inn, *ut, *address;
        const char* code;
        long active, responsible;
        long sender;
        const char* senderName;
    };
    const Case cases[] = {
        {"inbox, the user", 1, "L", "1", "0", "ola@kunde.no", "I", 12, 12, 500, "Ola Kunde"},
        {"inbox not active", 1, "K1", "0", "1", "OLA@KUNDE.NO", "I", 0, 14, 500, "Ola Kunde"},
        {"sent, accountant 0", 2, "K2", "0", "1", "ukjent@x.no", "U", 12, 12, 0, ""},
        {"sent not active", 2, "O1", "1", "0", "lang@navn.no", "U", 0, 15, 501, "Et navn som er akkurat førti tegn l"},
        {"another folder", 3, "O2", "1", "1", "", "", 0, 16, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        employee("FRMDok_Ansv", c.by);
        employee("Aktiv_InnDok", c.inn);
        employee("Aktiv_UtDok", c.ut);
        const size_t before = documents().size();
        auto w = start(c.folder, c.address);
        ASSERT_TRUE(w.ok()) << r_.lastError();
        w.press("OK");
        r_.settle();
        ASSERT_EQ(result_, std::optional<bool>(true));
        const auto all = documents();
        ASSERT_EQ(all.size(), before + 1);
        Added d;
        for (const Added& a : all)
            if (a.code == c.code && a.responsible == c.responsible && a.senderId == rv::Dec(c.sender) && a.active == c.active) d = a;
        EXPECT_FALSE(d.id.isZero());
        EXPECT_EQ(d.sender, c.senderName);
        EXPECT_EQ(d.customer, 30);
        EXPECT_EQ(d.assignment, rv::Dec(3001));
        EXPECT_EQ(d.description, "Tilbud");
        EXPECT_EQ(d.file, path_);
        EXPECT_EQ(kept_, std::optional<bool>(true));
        EXPECT_EQ(d.category, "12");
        EXPECT_EQ(d.type, "M");
        EXPECT_EQ(d.date, rv::today());
        EXPECT_EQ(d.registeredBy, 12);
        EXPECT_EQ(d.registered, rv::today());
    }
}

// The checks at OK in their order (documentInfoRefusal, whose every case the stored mail's form
// tests): each failing one told ("MELDING"), the form kept; Avbryt adds nothing.
TEST_F(DesktopDocument, TheChecksInOrder) {
    struct Case {
        const char* name;
        long assignment;
        const char *category, *description;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* told;
    };
    const Case cases[] = {
        {"date", 3001, "12", "", {{"Dato:", ""}}, " Dokumentdato må angis"},
        {"description", 0, "12", "", {}, "Dokinfo må fylles ut"},
        {"customer", 0, "", "Tilbud", {}, "Klient må fylles ut"},
        {"assignment", 0, "12", "Tilbud", {{"Klient:", "10"}}, "Sak må fylles ut"},
        {"archive code of letters", 3001, "AB", "Tilbud", {}, "Arkiv må fylles ut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rv::putIni("Mail", "MailDokKAT", c.category, GLO.UserINI.clip());
        auto w = start(1, "", c.assignment, c.description);
        ASSERT_TRUE(w.ok()) << r_.lastError();
        for (const auto& [field, text] : c.typed) w.type(field, text);
        w.press("OK");
        auto m = r_.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), c.told);
        EXPECT_EQ(m.caption(), "MELDING");
        m.answer(button::Ok);
        r_.settle();
        EXPECT_FALSE(result_.has_value()) << "the form stays open";
        w.press("Avbryt");
        r_.settle();
        EXPECT_EQ(result_, std::optional<bool>(false));
        EXPECT_EQ(kept_, std::optional<bool>(false)) << "the file of a cancelled form goes";
    }
    EXPECT_TRUE(documents().empty());
}

// A failed add is told and the form stays: nothing is added, and Avbryt then leaves it.
TEST_F(DesktopDocument, AFailedAddIsToldAndTheFormStays) {
    {
        rvint::TableUse use{DOKFIL};
    }
    rv::storage::Database* db = rv::storage::Database::forFolder(rv::folderOf(GLO.SystemINI.clip()), false);
    ASSERT_TRUE(db);
    ASSERT_TRUE(rv::storage::testing::refuseWrites(*db, "DOKFIL"));
    auto w = start(1, "ola@kunde.no");
    ASSERT_TRUE(w.ok()) << r_.lastError();
    w.press("OK");
    auto m = r_.nextMessage();
    ASSERT_TRUE(m.ok()) << "the failure is told";
    m.answer(button::Ok);
    r_.settle();
    EXPECT_FALSE(result_.has_value()) << "the form stays open";
    EXPECT_TRUE(r_.window("Informasjon nytt dokument").ok());
    EXPECT_TRUE(std::filesystem::exists(path_)) << "kept for the next OK";
    w.press("Avbryt");
    r_.settle();
    EXPECT_EQ(result_, std::optional<bool>(false));
    EXPECT_EQ(kept_, std::optional<bool>(false));
    EXPECT_TRUE(documents().empty());
}

}  // namespace
}  // namespace rvmail
