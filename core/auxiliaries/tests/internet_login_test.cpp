// The Internet login of an assignment: one row kept through access withdrawn and given again, the
// password in WPU:PASSORD as typed (the publishing program reads it there), a row without one
// refused until it is typed again, a login id that another assignment's login uses refused, and
// the users refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"

namespace rvauxiliaries::testing {
namespace {

struct Row {
    long assignment;
    std::string access, id, password, user;
    int level;
    bool operator==(const Row&) const = default;
};

class InternetLogin : public AuxiliariesTest {
protected:
    InternetLogin() {
        GLO.Beoppdrag = "&Sak";
        for (long nr : {700L, 701L})
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = nr;
                OPP.OPPANSVAR = 12;
            });
    }
    Robot::WindowRef start(long assignment) {
        r.start([this, assignment] {
            GLO.TMP_ID = assignment;
            WPU_WIN();
            response = GlobalResponse;
        });
        return r.window("Internett");
    }
    std::vector<Row> rows() {
        return records<Row>(WPub, WPub_Fields::WPU_OPPKey, [] {
            return Row{static_cast<long>(rv::Dec(WPU.OPPDRAGNR).toInt()), WPU.NETTOK.clip(), WPU.USERID.clip(), WPU.PASSORD.clip(),
                       WPU.USERNAME.clip(), static_cast<int>(WPU.ACCESSLEVEL)};
        });
    }
    // Gives access with the login id, password and name typed.
    void give(Robot::WindowRef& w, const std::string& id, const std::string& password, const std::string& user) {
        w.tick("Gi tilgang fra Internett", true);
        w.type(w.findKind(ControlKind::Entry, 1), id);
        w.type(w.findKind(ControlKind::Password, 1), password);
        w.type(w.findKind(ControlKind::Entry, 2), user);
    }
};

// No row: the switch off and every entry hidden; off again writes nothing. Given, the row holds
// the values typed, the password as typed with its letter case; opened again, the stored values
// fill the window and OK keeps the password; withdrawn, the row is emptied and stays; given again,
// it is filled anew.
TEST_F(InternetLogin, OneRowThroughOffAndOn) {
    auto w = start(700);
    EXPECT_EQ(w.shown("Gi tilgang fra Internett"), "0");
    for (const char* prompt : {"Bruker ID (Login):", "Passord:", "Brukernavn:", "Brukers e-post:", "Vår e-post:"})
        EXPECT_FALSE(w.visible(prompt)) << prompt;
    w.press("OK");
    r.settle();
    EXPECT_TRUE(rows().empty());

    w = start(700);
    w.tick("Gi tilgang fra Internett", true);
    EXPECT_TRUE(w.visible("Passord:"));
    w.type(w.findKind(ControlKind::Entry, 1), "kunde7");
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", "Passord ikke angitt"}}));
    w.type(w.findKind(ControlKind::Password, 1), "Hemmelig1");
    w.type(w.findKind(ControlKind::Entry, 2), "Kari Kunde");
    w.press("OK");
    r.settle();
    EXPECT_EQ(rows(), (std::vector<Row>{{700, "1", "kunde7", "Hemmelig1", "Kari Kunde", 1}}));

    w = start(700);
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Entry, 1)), "kunde7");
    w.type(w.findKind(ControlKind::Entry, 2), "Kari K. Kunde");
    w.press("OK");
    r.settle();
    EXPECT_EQ(rows(), (std::vector<Row>{{700, "1", "kunde7", "Hemmelig1", "Kari K. Kunde", 1}}));

    w = start(700);
    w.tick("Gi tilgang fra Internett", false);
    EXPECT_FALSE(w.visible("Passord:"));
    w.press("OK");
    r.settle();
    EXPECT_EQ(rows(), (std::vector<Row>{{700, "", "", "", "", 0}}));

    w = start(700);
    give(w, "ny7", "Annet2", "Per Kunde");
    w.press("OK");
    r.settle();
    EXPECT_EQ(rows(), (std::vector<Row>{{700, "1", "ny7", "Annet2", "Per Kunde", 1}}));
    EXPECT_TRUE(rv::Dec(GLO.TMP_ID).isZero());
}

// A row with access given and no password (as a version that kept the password elsewhere left it,
// so the publishing program cannot log it in) is not saved again as it is: OK asks for the password,
// and the one typed is stored.
TEST_F(InternetLogin, ARowWithoutItsPasswordAsksForIt) {
    addRow(WPub, [] {
        WPU.OPPDRAGNR = 700;
        WPU.NETTOK = "1";
        WPU.USERID = "kunde7";
        WPU.USERNAME = "Kari";
        WPU.ACCESSLEVEL = 1;
    });
    auto w = start(700);
    EXPECT_TRUE(w.visible("Passord:"));
    w.type(w.findKind(ControlKind::Entry, 2), "Kari Kunde");
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MELDING", "Passord ikke angitt"}}));
    EXPECT_EQ(r.openWindows(), V{"Internett"});
    EXPECT_EQ(rows(), (std::vector<Row>{{700, "1", "kunde7", "", "Kari", 1}}));
    w.type(w.findKind(ControlKind::Password, 1), "Ny1");
    w.press("OK");
    r.settle();
    EXPECT_EQ(rows(), (std::vector<Row>{{700, "1", "kunde7", "Ny1", "Kari Kunde", 1}}));
}

// A login id another assignment's login uses, in any letter case, is refused with the window open;
// once that login is withdrawn the id is free.
TEST_F(InternetLogin, ALoginIdIsOneAssignments) {
    auto w = start(700);
    give(w, "Kunde7", "Passord1", "A");
    w.press("OK");
    r.settle();
    w = start(701);
    give(w, "KUNDE7", "Passord2", "B");
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}),
              (std::vector<Told>{{"MELDING", "Bruker ID (Login) KUNDE7 er allerede benyttet for et annet Sak.|Angi en annen Bruker ID."}}));
    EXPECT_EQ(r.openWindows(), V{"Internett"});
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(rows().size(), 1u);

    w = start(700);
    w.tick("Gi tilgang fra Internett", false);
    w.press("OK");
    r.settle();
    w = start(701);
    give(w, "KUNDE7", "Passord2", "B");
    w.press("OK");
    r.settle();
    EXPECT_EQ(rows().at(1), (Row{701, "1", "KUNDE7", "Passord2", "B", 1}));
}

// A write that fails (here the window's thread has WPub open for reading only) is told, nothing is
// written, and the window stays open.
TEST_F(InternetLogin, AFailedWriteIsToldAndTheWindowStays) {
    r.start([] {
        WPub.create();
        ASSERT_EQ(WPub.open(0x40), 0);
        WPub.used() = 1;
        GLO.TMP_ID = 700;
        WPU_WIN();
    });
    auto w = r.window("Internett");
    give(w, "kunde7", "Hemmelig1", "Kari");
    w.press("OK");
    const std::vector<Told> boxes = told();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("WPub"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(r.openWindows(), V{"Internett"});
    w.press("Avbryt");
    r.settle();
    EXPECT_TRUE(rows().empty());
}

// A read-only user, and a user not on the assignment's access list, are told and nothing opens.
TEST_F(InternetLogin, UsersRefused) {
    GLO.ReadOnly = 1;
    r.start([] {
        GLO.TMP_ID = 700;
        WPU_WIN();
    });
    EXPECT_EQ(answer(r, {button::Ok}).size(), 1u);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    GLO.ReadOnly = 0;

    addRow(OpdUser, [] {
        OPD.ID = 1;
        OPD.OPPDRAG = 701;
        OPD.PERSON = 12;
    });
    r.start([] {
        GLO.TMP_ID = 701;
        WPU_WIN();
    });
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"MERK", " Tilgang til Sak er begrenset"}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_TRUE(rows().empty());
}

}  // namespace
}  // namespace rvauxiliaries::testing
