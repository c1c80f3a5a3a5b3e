// The mail library's small procedures: the file-name cleaning, the attachment's rename on a real
// AttachmentQ, the call handed to a stand-in opener as a tel: address, and the IP list of this
// machine's interfaces.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/handover/mail_handoff.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "mail/client/register.h"
#include "mail/client/utilities.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvmail {
namespace {

using namespace rvdb;
using rv::ui::Icon;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

// The marks are taken out first and the blanks at the ends trimmed after that, or "( rapport )"
// would keep the blanks its parentheses leave behind. Nothing is put in a mark's place: "Re: (2)
// faktura 10/2006?" loses the colon, both parentheses, the slash and the question mark, and the
// digits close up to "102006". A text of nothing but marks or blanks gives an empty name, so a
// caller has to be ready for one.
TEST(CleanFileName, TheTwelveCharactersAndTheBlanksAtTheEnds) {
    const struct {
        const char* text;
        const char* clean;
    } cases[] = {
        {"Re: (2) faktura 10/2006?", "Re 2 faktura 102006"},
        {"( rapport )", "rapport"},
        {"", ""},
        {"   ", ""},
        {"\\/:*?\"<>,)(|", ""},
        {"a , b", "a  b"},                      // blanks inside stay
        {"  * notat *  ", "notat"},
        {"Brev <kari@firma.no>", "Brev kari@firma.no"},
        {"Årsoppgjør | 2006", "Årsoppgjør  2006"},
        {"Rapport.PDF", "Rapport.PDF"},
    };
    for (const auto& c : cases) EXPECT_EQ(RV_CLEANFILENAME(c.text), c.clean) << c.text;
    EXPECT_EQ(RV_CLEANFILENAME(std::string(300, 'x')), std::string(255, 'x')) << "at most 255 characters";
    // The æ takes two bytes in UTF-8, so the expected name is 255 characters in 256 bytes. A cut
    // at 255 bytes would split the letter.
    EXPECT_EQ(RV_CLEANFILENAME(std::string(254, 'x') + "æø"), std::string(254, 'x') + "æ") << "characters, not bytes";
}

// A data folder with user 12's attachment table.
class AttachmentRename : public ::testing::Test {
protected:
    // NAME and FILENAME differ on purpose, so that a test can tell which of the two a rename
    // touched. The capital ".PDF" likewise shows whether the extension was rewritten.
    void SetUp() override {
        GLO.AQ_Filename = "AQ12";
        GLO.ReadOnly = 0;
        rvint::TableUse use{AttachmentQ};
        AttachmentQ.table().clearRecord();
        AQ.ID = rv::Dec(501);
        AQ.MESSAGEID = "777";
        AQ.NAME = "Rapport.PDF";
        AQ.FILENAME = "777_Rapport.PDF";
        ASSERT_EQ(AttachmentQ.table().add(), 0);
    }
    // The row as stored: NAME|FILENAME.
    static std::string stored() {
        // The record is cleared before the key is set, so that nothing left in the buffer from an
        // earlier read can pass for the stored row.
        rvint::TableUse use{AttachmentQ};
        AttachmentQ.table().clearRecord();
        AQ.ID = rv::Dec(501);
        // A row found has a "|" in its text, so "missing" cannot be mistaken for one.
        if (AttachmentQ.table().get(AttachmentQ_Fields::AQ_IDKey) != 0) return "missing";
        return AQ.NAME.clip() + "|" + AQ.FILENAME.clip();
    }
    // EDITATTACHWIN on the row read into the thread's buffer, as the compose window calls it.
    int open() {
        // The work runs inside the robot's start, and response and request are filled in when
        // EDITATTACHWIN has returned. A test must therefore settle after closing the window before
        // it reads them; until then they hold -1.
        return r.start([this] {
            rvint::TableUse use{AttachmentQ};
            AttachmentQ.table().clearRecord();
            AQ.ID = rv::Dec(501);
            AttachmentQ.table().get(AttachmentQ_Fields::AQ_IDKey);
            // Set to 4 before the call, because the rename test expects the window to leave it at
            // 0. Without a value other than 0 here that check would prove nothing.
            GlobalRequest = 4;
            EDITATTACHWIN();
            response = GlobalResponse;
            request = GlobalRequest;
        });
    }
    // Declared before the robot, so it is destroyed after it: the data folder outlasts the robot
    // that works on it.
    rv::storage::testing::DataFolder folder_;
    rv::ui::Robot r;
    int response = -1, request = -1;
};

TEST_F(AttachmentRename, TheNameChangesTheExtensionAndTheCopyDoNot) {
    open();
    auto w = r.window("Endre vedleggsinformasjon");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Navn:"), "Rapport");
    EXPECT_EQ(w.shown("Type:"), ".pdf");
    // The typed name ends in two blanks. They are dropped before the extension is put back, giving
    // "Årsrapport.pdf" and not "Årsrapport  .pdf".
    w.type("Navn:", "Årsrapport  ").press("&OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    // The extension is stored in small letters as the window showed it, while FILENAME keeps
    // "777_Rapport.PDF", the name of the copy.
    EXPECT_EQ(stored(), "Årsrapport.pdf|777_Rapport.PDF");
    EXPECT_EQ(response, 2);
    EXPECT_EQ(request, 0);
}

// A blank name, or one that would not stand as a file's name, is refused and the window stays;
// "&Avbryt" then changes nothing.
TEST_F(AttachmentRename, ANameThatIsNoFileNameIsRefused) {
    open();
    auto w = r.window("Endre vedleggsinformasjon");
    ASSERT_TRUE(w.ok()) << r.lastError();
    // Empty and blank names, a path separator of either kind, a line break, and a name too long:
    // 245 characters, which with ".pdf" would make 249.
    const V names = {"", "   ", "mappe/brev", "..\\brev", "linje\nto", std::string(245, 'x')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        w.type("Navn:", name).press("&OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), "Gyldig filnavn må angis");
        EXPECT_EQ(m.caption(), "MELDING");
        EXPECT_EQ(m.icon(), Icon::Exclamation);
        // The message has to be answered before the next name is typed, since every round uses the
        // same window.
        m.answer(rv::ui::button::Ok);
        r.settle();
        EXPECT_EQ(r.openWindows(), V{"Endre vedleggsinformasjon"});
    }
    w.press("&Avbryt");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    // The stored extension is still in capitals, so the row was not written at all, not even with
    // its old name.
    EXPECT_EQ(stored(), "Rapport.PDF|777_Rapport.PDF");
    // The response is 2 here as well as after a successful "&OK". It does not tell whether the
    // name was changed; the stored row does.
    EXPECT_EQ(response, 2);
}

// A row that cannot be written (removed meanwhile) is told, and the window stays.
TEST_F(AttachmentRename, ARowThatCannotBeWrittenIsTold) {
    open();
    auto w = r.window("Endre vedleggsinformasjon");
    ASSERT_TRUE(w.ok()) << r.lastError();
    {
        rvint::TableUse use{AttachmentQ};
        AttachmentQ.table().clearRecord();
        AQ.ID = rv::Dec(501);
        // The row is read before it is erased, so that the erase has a current record to work on.
        // The window already holds its own copy of the row by now.
        ASSERT_EQ(AttachmentQ.table().get(AttachmentQ_Fields::AQ_IDKey), 0);
        ASSERT_EQ(AttachmentQ.table().erase(), 0);
    }
    w.type("Navn:", "Årsrapport").press("&OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_NE(m.text().find("making changes to the AttachmentQ file"), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_EQ(r.openWindows(), V{"Endre vedleggsinformasjon"});
    w.close();
    r.settle();
    // The failed write must not bring the removed row back as a new one.
    EXPECT_EQ(stored(), "missing");
}

// Blanks, letters and other signs are dropped, while digits, parentheses, hyphens and full stops
// stay. A plus counts only in front of the number, so "1+2" gives "tel:12". In "22 11 22 33 ; rm
// -rf /" the hyphen of "-rf" is the one sign after the digits that survives. Without a single
// digit the result is empty, without even "tel:", and that is what makes the dialling warn.
TEST(TelAddress, DigitsThePlusAndTheSeparatorsTelAllows) {
    const struct {
        const char* number;
        const char* address;
    } cases[] = {
        {"900 11 222", "tel:90011222"},
        {"+47 900 11 222", "tel:+4790011222"},
        {" +47 (22) 11-22.33", "tel:+47(22)11-22.33"},
        {"22 11 22 33 ; rm -rf /", "tel:22112233-"},
        {"tlf 4711 / sentralbord", "tel:4711"},
        {"1+2", "tel:12"},
        {"", ""},
        {"ukjent", ""},
        {"+", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(telAddress(c.number), c.address) << c.number;
}

// The call record's number as a tel: address, the opener's one argument; a failing opener, a
// missing one and a number without digits give the two-line warning; an accepted call none.
class Dialling : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rv-dial-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        recorder_ = dir_ + "/opener";
        std::ofstream(recorder_) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.out\"\n";
        ::chmod(recorder_.c_str(), 0700);
        registerProcedures();
    }
    // The shell programs are settings of the whole process. They are put back so that a later test
    // does not call an opener in a folder that is gone.
    void TearDown() override {
        rvint::resetShellPrograms();
        fs::remove_all(dir_);
    }
    std::string recorded() const {
        std::ifstream in(recorder_ + ".out");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A call record of 274 bytes: the number from byte 0, the name from byte 30, nulls between.
    // The number must be shorter than 30 bytes, or the name overwrites its end or follows it
    // without a null. Replacing as many bytes as are written keeps the length.
    static std::string record(const std::string& number) {
        std::string r(274, '\0');
        r.replace(0, number.size(), number);
        r.replace(30, 3, "Per");
        return r;
    }
    std::string dir_, recorder_;
};

// The leading "1" in the recorded text is the argument count: a number with blanks in it still
// reaches the opener as one argument. "-x" has no digit, so its address is empty and the opener is
// not run at all.
TEST_F(Dialling, TheNumberGoesToTheOpenerAsATelAddress) {
    const struct {
        const char* program;  // nullptr: the recording stand-in
        const char* number;
        bool warned;
        const char* recorded;
    } cases[] = {
        {nullptr, "+47 900 11 222", false, "1\ntel:+4790011222\n"},
        {nullptr, "-x", true, ""},
        {"/bin/false", "90011222", true, ""},
        {"/finnes/ikke/xdg-open", "90011222", true, ""},
        {"/bin/true", "90011222", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number + std::string(" ") + (c.program ? c.program : "stand-in"));
        // Output left by an earlier case would otherwise be read as this one's.
        fs::remove(recorder_ + ".out");
        const std::string program = c.program ? c.program : recorder_;
        rvint::setShellPrograms({program, program, 5000});
        // The lookup is by name and type together, so the test also fails if the procedure is
        // registered with another signature than the one the hand-over calls.
        auto call = rv::findTyped<rvhandover::TapiMakeCall>(rvhandover::kTapiMakeCall);
        ASSERT_TRUE(call) << "registered with the hand-over's signature";
        rv::ui::Robot r;
        r.start([&] { call(record(c.number)); });
        if (c.warned) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), "Sorry, there was an error dialling.|Please try again or dial manually...");
            EXPECT_EQ(m.caption(), "Warning...");
            EXPECT_EQ(m.icon(), Icon::Exclamation);
            m.answer(rv::ui::button::Ok);
        }
        // The call must have ended before the recorded text is read. The check after it holds for
        // both outcomes: no warning for an accepted call, and no second one for a failed call.
        EXPECT_TRUE(r.settle());
        EXPECT_FALSE(r.messagePending());
        EXPECT_FALSE(r.backend().busy()) << "the cursor restored";
        EXPECT_EQ(recorded(), c.recorded);
    }
}

// Three fields at bytes 0, 30 and 150, each read up to its null. Blanks are kept, as the one after
// the name shows. A record of four bytes ends before the later fields begin, and its number must
// still be read.
TEST(DialRequest, TheFieldsOfTheRecordEndAtTheirNulls) {
    std::string rec(274, '\0');
    rec.replace(0, 8, "90011222");
    rec.replace(30, 7, "Per Ås ");
    rec.replace(150, 7, "Revikon");
    const DialRequest d = dialRequest(rec);
    EXPECT_EQ(d.number, "90011222");
    EXPECT_EQ(d.shownName, "Per Ås ");
    EXPECT_EQ(d.appName, "Revikon");
    EXPECT_EQ(dialRequest("4711").number, "4711") << "a short record";
}

// This machine's addresses: the loopback interface's 127.0.0.1 among them; the gateways of a
// routing table (a default route's first, each once, at most five) go to their interface.
TEST(IpList, ThisMachinesAddressesAndTheirGateways) {
    const std::vector<IpRow> rows = localIpRows();
    const IpRow* loopback = nullptr;
    for (const IpRow& r : rows)
        if (r.address == "127.0.0.1") loopback = &r;
    ASSERT_NE(loopback, nullptr);
    EXPECT_EQ(loopback->mask, "255.0.0.0");
    EXPECT_FALSE(loopback->description.empty());
    EXPECT_EQ(loopback->dhcpServer, "");
    EXPECT_EQ(loopback->leaseObtained, "");
    // The index counts from one, without gaps, and is kept as text.
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].ipIndex, std::to_string(i + 1));

    char pattern[] = "/tmp/rv-route-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string route = std::string(pattern) + "/route";
    // The rows below carry the loopback interface's real name, so that their gateways land on the
    // address just found.
    const std::string lo = loopback->adapterName;
    // The layout is that of Linux's /proc/net/route, where addresses are hexadecimal with the
    // lowest byte first: 0100A8C0 reads backwards as C0.A8.00.01, 192.168.0.1. The flag 0002 marks
    // a route through a gateway, so 0003 counts and 0001 does not.
    std::ofstream(route) << "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                         << lo << "\t0000A8C0\t0200A8C0\t0003\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"     // 192.168.0.2, a route
                         << lo << "\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"     // 192.168.0.1, default
                         << lo << "\t0000000A\t0100A8C0\t0003\t0\t0\t0\t000000FF\t0\t0\t0\n"     // again: once
                         << lo << "\t0000000B\t0300A8C0\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n"     // no gateway flag
                         << "annet0\t00000000\t0900A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";  // another interface
    for (const IpRow& r : localIpRows(route)) {
        if (r.address == "127.0.0.1") {
            EXPECT_EQ(r.gateways, (V{"192.168.0.1", "192.168.0.2"}));
        }
    }
    fs::remove_all(pattern);
}

TEST(IpList, TheWindowIsFilledOnceAndClosedByItsCloseBox) {
    // Needed before callByName, which finds the window's procedure by its registered name.
    registerProcedures();
    rv::ui::Robot r;
    int response = -1;
    r.start([&] {
        GlobalRequest = 4;
        rvint::callByName("IPLIST");
        response = GlobalResponse;
    });
    auto w = r.window("Lokale IP-adresser");
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto* list = w.findKind(rv::ui::ControlKind::List);
    ASSERT_NE(list, nullptr);
    // The cast holds because findKind was asked for a List and the pointer is not null.
    auto* model = static_cast<rv::ui::List*>(list);
    V headings;
    for (const auto& c : model->columns()) headings.push_back(c.heading);
    EXPECT_EQ(headings, (V{"IP Adresse", "Nettverksmaske", "Gateway 1", "DHCP Server", "DHCP Aktivert", "Beskrivelse"}));
    const V addresses = w.cells(list, 0);
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
    EXPECT_EQ(w.findKind(rv::ui::ControlKind::Button), nullptr) << "no buttons";
    w.close();
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(response, 2);
}

}  // namespace
}  // namespace rvmail
