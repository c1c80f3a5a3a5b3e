// The compose window's attachments on a real data folder: the addition of each kind with its copy,
// a name attached before, the checks before an addition (the draft stored once, a read-only user),
// the file dialog's folders, the document picker's rows through [SelectDOK], showing, renaming and
// removing, a copy that fails, and a process killed while an addition is under way.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "mail/client/attachments.h"
#include "mail/client/compose.h"
#include "mail/client/tests/compose_office.h"
#include "mail/store/store.h"
#include "mail/store/tests/store_checks.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/faults.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"

namespace rvmail {
namespace {

using namespace rvdb;
using rv::ui::Icon;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

constexpr long kGuid = 200000000000007;
const std::string kId = "200000000000007";

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

V sorted(V v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Field n (from 0) of a row of rows() below: 0 the name, 1 the copy's name, 2 the description.
std::string field(const std::string& row, int n) {
    size_t from = 0;
    for (int i = 0; i < n; ++i) from = row.find('|', from) + 1;
    return row.substr(from, row.find('|', from) - from);
}
V fields(const V& rows, int n) {
    V out;
    for (const std::string& row : rows) out.push_back(field(row, n));
    return out;
}

void write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A message's rows: NAME|FILENAME|DOKBESKRIVELSE|FROMDOKTELLER.
V rows(const std::string& id = kId) {
    V out;
    rvint::TableUse use{AttachmentQ};
    AttachmentQ.table().clearRecord();
    AQ.MESSAGEID = id;
    AttachmentQ.table().setFrom(AttachmentQ_Fields::AQ_MessageIDKey);
    while (AttachmentQ.table().next() == 0 && AQ.MESSAGEID == id)
        out.push_back(AQ.NAME.clip() + "|" + AQ.FILENAME.clip() + "|" + AQ.DOKBESKRIVELSE.clip() + "|" +
                      rv::Dec(AQ.FROMDOKTELLER).toString());
    return out;
}

// The compose window as far as the tab needs it: its message in MailQ's buffer, stored as a
// draft the way SAVEMAILQ stores it (added under the GUID's digits the first time).
class Host : public ComposeHost {
public:
    explicit Host(std::string id) : id_(std::move(id)) {}
    const std::string& messageId() const override { return id_; }
    bool stored() const override {
        const auto n = rv::Dec::parse(id_);
        return n && *n != rv::Dec(0);
    }
    void saveMail() override {
        rvint::TableUse use{MailQ};
        if (stored()) {
            MailQ.table().put();
            return;
        }
        id_ = guidDigits(MQ.GUID);
        MQ.MESSAGEID = id_;
        MailQ.table().add();
    }
    void saveAsDraft() override {
        if (stored()) return;
        MQ.MSGTYPE = "D";
        MQ.MSGOPENED = 1;
        saveMail();
        rv::ui::message(" E-post lagret som Kladd.", "MELDING", Icon::Information);
    }
    long requestCustomer() const override { return 1001; }
    long requestAssignment() const override { return 12; }
    rv::ui::Window& window() override { return w_; }

private:
    std::string id_;
    rv::ui::Window w_{"Rediger e-post"};
};

class Attachments : public ::testing::Test {
protected:
    void SetUp() override {
        GLO = {};
        GLOP.F = {};
        GLO.LogAns = 12;
        GLO.MQ_Filename = "MQ12";
        GLO.AQ_Filename = "AQ12";
        const fs::path user = fs::path(folder_.path()) / "systmp" / "U12";
        for (const char* sub : {"AQ", "EML", "TMP"}) fs::create_directories(user / sub);
        GLO.UserTmpDir = user.string() + "/";
        GLO.UserTmpINI = (user / "TMP12.INI").string();
        src_ = folder_.path() + "/kilde/";
        write(src_ + "Brev.pdf", "brev");
        write(src_ + "annen/Brev.pdf", "annet brev");
        write(src_ + "Avtale.docx", "avtale");
        write(src_ + "Notat.txt", "notat");
        write(src_ + "Skjema.odt", "skjema");
    }
    void TearDown() override {
        rv::clearFaults();
        rvint::resetShellPrograms();
    }
    std::string aq() const { return GLO.UserTmpDir.clip() + "AQ/"; }
    // The files of AQ/, sorted.
    V copies() const {
        V out;
        for (const auto& e : fs::directory_iterator(aq())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // A message not stored yet in the window's thread's buffer (new: id "0"), or stored as a draft.
    static void prepare(long assignment = 0) {
        MailQ.table().clearRecord();
        MQ.GUID = rv::Dec(kGuid);
        MQ.DOKOPP = assignment;
    }
    // The tab on a window of its own, as the compose window declares it.
    rv::ui::Robot::WindowRef open(std::string id = "0", long assignment = 0) {
        r.start([this, id, assignment] {
            rvint::TableUse use{MailQ, AttachmentQ};
            prepare(assignment);
            if (id != "0") {
                MQ.MESSAGEID = id;
                MQ.MSGTYPE = "D";
                MailQ.table().add();
            }
            Host host(id);
            auto& tab = host.window().sheet().tab("&Vedlegg");
            auto attachments = declareAttachmentsTab(tab, host);
            for (const rv::ui::Event& e : host.window().events()) {
                if (attachments->take(e)) continue;
                if (e.is(rv::ui::EventKind::OpenWindow)) attachments->opened();
            }
        });
        auto w = r.window("Rediger e-post");
        list_ = w.findKind(rv::ui::ControlKind::List);
        return w;
    }
    // Every message box until none comes: caption and text each, answered with `answer`.
    V told(int answer = rv::ui::button::Ok) {
        V out;
        r.settle();
        while (r.messagePending()) {
            auto m = r.nextMessage(rv::ui::Robot::Timeout(0));  // settled: every box shown is there
            if (!m.ok()) break;                                 // a file dialog
            out.push_back(m.caption() + ":" + m.text());
            m.answer(answer);
            r.settle();
        }
        return out;
    }
    // "Velg &fil" answered with `file` (nothing: cancelled); the dialog's request.
    rv::ui::FileRequest chooseFile(rv::ui::Robot::WindowRef& w, std::optional<std::string> file, V* messages = nullptr) {
        w.press("Velg &fil");
        V seen = told();
        auto d = r.nextFileDialog();
        EXPECT_TRUE(d.ok());
        if (!d.ok()) return {};
        rv::ui::FileRequest asked = d.file();
        d.answerFile(file);
        r.settle();
        for (const std::string& m : told()) seen.push_back(m);
        if (messages) *messages = seen;
        return asked;
    }

    rv::storage::testing::DataFolder folder_;
    rv::ui::Robot r;
    rv::ui::Control* list_ = nullptr;
    std::string src_;
};

// Each kind's row and its copy under the message's GUID and the file's name; the working values
// cleared after.
TEST_F(Attachments, EachKindsRowAndItsCopy) {
    const struct {
        NewAttachment a;
        std::string row;
    } cases[] = {
        {{"F", src_ + "Brev.pdf", "", rv::Dec(0)}, "Brev.pdf|200000000000007_Brev.pdf|Brev.pdf|0"},
        {{"D", src_ + "Avtale.docx", "Avtale med kunde", rv::Dec(4711)}, "Avtale.docx|200000000000007_Avtale.docx|Avtale med kunde|4711"},
        {{"B", src_ + "Notat.txt", std::string(70, 'n'), rv::Dec(9)}, "Notat.txt|200000000000007_Notat.txt|" + std::string(60, 'n') + "|0"},
        {{"X", src_ + "Skjema.odt", "beskrivelse", rv::Dec(9)}, "|200000000000007_Skjema.odt||0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.kind);
        GLO.TMP_CS255 = "x";
        GLO.TMP_S100_1 = "y";
        GLO.TMP_ID = 5;
        const std::string id = "m" + c.a.kind;
        EXPECT_EQ(CHECKADDAQ(id, rv::Dec(kGuid), c.a), Added::Added);
        EXPECT_EQ(rows(id), V{c.row});
        EXPECT_EQ(read(aq() + field(c.row, 1)), read(c.a.source));
        EXPECT_EQ(GLO.TMP_CS255.clip(), "");
        EXPECT_EQ(GLO.TMP_S100_1.clip(), "");
        EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(0));
    }
    EXPECT_EQ(copies(), (V{"200000000000007_Avtale.docx", "200000000000007_Brev.pdf", "200000000000007_Notat.txt",
                           "200000000000007_Skjema.odt"}))
        << "no temporary copy left";
}

// The same file twice, or a file of the same name from another folder: " Vedlegg finnes fra før"
// the second time, and one row.
TEST_F(Attachments, ANameAttachedBeforeIsToldAndNotAddedAgain) {
    r.start([this] {
        for (const std::string& f : {src_ + "Brev.pdf", src_ + "Brev.pdf", src_ + "annen/Brev.pdf"})
            CHECKADDAQ(kId, rv::Dec(kGuid), {"F", f, "", rv::Dec(0)});
    });
    EXPECT_EQ(told(), (V{"MELDING: Vedlegg finnes fra før", "MELDING: Vedlegg finnes fra før"}));
    EXPECT_EQ(rows(), V{"Brev.pdf|200000000000007_Brev.pdf|Brev.pdf|0"});
    EXPECT_EQ(read(aq() + "200000000000007_Brev.pdf"), "brev") << "the first copy kept";
}

// A source gone before its copy is made is told and leaves neither a row nor a file; so does a
// disk that fails later in the addition.
TEST_F(Attachments, ACopyThatFailsIsToldAndLeavesNoRow) {
    Added added = Added::Added;
    r.start([&] { added = CHECKADDAQ(kId, rv::Dec(kGuid), {"F", src_ + "Borte.pdf", "", rv::Dec(0)}); });
    const V messages = told();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("MELDING: Vedlegg kunne ikke legges til: Borte.pdf|", 0), 0u) << messages[0];
    EXPECT_EQ(added, Added::Failed);
    EXPECT_EQ(rows(), V{});
    EXPECT_EQ(copies(), V{});

    // A disk that fails after the row, or after the copy took its name: told, undone whole.
    for (std::string_view fault : {kAttachmentRowFault, kAttachmentCopyFault}) {
        SCOPED_TRACE(std::string(fault));
        rv::setFault(fault, rv::FaultAction::Fail, 1, ENOSPC);
        r.start([&] { added = CHECKADDAQ(kId, rv::Dec(kGuid), {"F", src_ + "Brev.pdf", "", rv::Dec(0)}); });
        const V again = told();
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].rfind("MELDING: Vedlegg kunne ikke legges til: Brev.pdf|", 0), 0u) << again[0];
        EXPECT_EQ(added, Added::Failed);
        EXPECT_EQ(rows(), V{});
        EXPECT_EQ(copies(), V{});
        rv::clearFaults();
    }
}

// A process killed at any moment of an addition: once the next start has run, the row with its
// copy, or neither (no copy that no row names); the next addition of the file gives one row and its
// copy, or is told that it is there.
TEST_F(Attachments, AKilledAdditionLeavesTheRowWithItsCopyOrNeither) {
    const struct {
        std::string_view point;
        bool committed;
    } cases[] = {{"newfile.note", false},    {"newfile.make", false},    {"newfile.write", false},
                 {"newfile.sync", false},    {kAttachmentRowFault, false}, {"newfile.confirm", false},
                 {kAttachmentCopyFault, false}, {"storage.committed", true}};
    const V row{"Brev.pdf|200000000000007_Brev.pdf|Brev.pdf|0"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.point));
        {
            rvint::TableUse use{AttachmentQ};  // made before the child, so that both see one table
        }
        EXPECT_TRUE(testing::killedAt(c.point, 1, [this] { CHECKADDAQ(kId, rv::Dec(kGuid), {"F", src_ + "Brev.pdf", "", rv::Dec(0)}); }));
        testing::expectTheStartFinishes();
        EXPECT_EQ(rows(), c.committed ? row : V{});
        EXPECT_EQ(copies(), c.committed ? V{"200000000000007_Brev.pdf"} : V{});
        Added added = Added::Failed;
        r.start([&] { added = CHECKADDAQ(kId, rv::Dec(kGuid), {"F", src_ + "Brev.pdf", "", rv::Dec(0)}); });
        EXPECT_EQ(told(), c.committed ? V{"MELDING: Vedlegg finnes fra før"} : V{});
        EXPECT_EQ(added, c.committed ? Added::Exists : Added::Added);
        EXPECT_EQ(rows(), row);
        EXPECT_EQ(read(aq() + "200000000000007_Brev.pdf"), "brev");
        EXPECT_EQ(testing::storeMismatches(false), V{});
        EXPECT_EQ(testing::temporaryFiles(), V{});
        testing::expectSoundDatabase();
        ASSERT_EQ(removeAttachments(kId), 0);
        EXPECT_EQ(copies(), V{});
    }
}

// The filters match whatever the letter case of the file's extension.
TEST(AttachmentDialog, TheFiltersAreCaseBlind) {
    const std::string filters = kAttachmentFilters;
    EXPECT_EQ(filters, "Alle|*.*|Adobe Acrobat|*.PDF|Microsoft Word|*.DOC|Microsoft Excel|*.XLS");
    const struct {
        const char* file;
        const char* patterns;
        bool match;
    } cases[] = {{"rapport.pdf", "*.PDF", true}, {"Rapport.PDF", "*.PDF", true}, {"brev.doc", "*.DOC", true},
                 {"brev.docx", "*.DOC", false}, {"tall.xls", "*.XLS", true},  {"hva som helst", "*.*", true}};
    for (const auto& c : cases) EXPECT_EQ(rv::ui::matchesFilter(c.file, c.patterns), c.match) << c.file;
}

// A new message is stored as a draft before its first attachment, and says so once; the dialog
// opens in the assignment's files folder, and the second time at the file chosen the first time; a
// cancelled dialog adds nothing; the list shows the rows.
TEST_F(Attachments, TheFirstAdditionStoresTheDraftAndTheDialogStartsWhereItShould) {
    GLOP.F.FILMAPPE = folder_.path() + "/filer";
    fs::create_directories(folder_.path() + "/filer/files/12");
    auto w = open("0", 12);
    ASSERT_TRUE(w.ok()) << r.lastError();
    V messages;
    rv::ui::FileRequest asked = chooseFile(w, src_ + "Brev.pdf", &messages);
    EXPECT_EQ(messages, V{"MELDING: E-post lagret som Kladd."});
    EXPECT_EQ(asked.title, "Velg fil");
    EXPECT_EQ(asked.filters, kAttachmentFilters);
    EXPECT_EQ(asked.folder, folder_.path() + "/filer/files/12/");
    EXPECT_EQ(asked.file, "");
    asked = chooseFile(w, src_ + "Avtale.docx", &messages);
    EXPECT_EQ(messages, V{}) << "the draft is told once";
    EXPECT_EQ(asked.file, src_ + "Brev.pdf");
    chooseFile(w, std::nullopt);
    // The list in AQ:ID's order, which is the store's key order (SET_GUID ids within one clock
    // tick rise by chance only).
    const V names = fields(rows(), 0);
    EXPECT_EQ(sorted(names), (V{"Avtale.docx", "Brev.pdf"}));
    EXPECT_EQ(w.cells(list_, 0), names);
    EXPECT_EQ(w.cells(list_, 1), names);
    {
        rvint::TableUse use{MailQ};
        MailQ.table().clearRecord();
        MQ.MESSAGEID = kId;
        ASSERT_EQ(MailQ.table().get(MailQ_Fields::MQ_MessageIDKey), 0) << "stored under its GUID's digits";
        EXPECT_EQ(MQ.MSGTYPE.clip(), "D");
    }
    w.close();
    r.settle();

    // Without an assignment, or with one whose folder is missing: the user's home folder, never
    // the data folder the process stands in.
    for (long assignment : {0L, 13L}) {
        auto again = open(kId, assignment);
        ASSERT_TRUE(again.ok());
        const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/";
        EXPECT_EQ(chooseFile(again, std::nullopt).folder, home);
        again.close();
        r.settle();
    }
}

// Three documents where the second is attached already: the first and the third added, the message
// once; a document whose file is gone is skipped without a word. The picker gets [SelectDOK].
TEST_F(Attachments, TheDocumentPickersRows) {
    write(src_ + "Tredje.pdf", "tredje");
    std::string asked;
    rv::testing::StandIn picker("SELECTDOKWIN", [&] {
        const std::string ini = GLO.UserTmpINI.clip();
        asked = rv::getIni("SelectDOK", "ActiveANS", "", ini) + "|" + rv::getIni("SelectDOK", "ActiveKUN", "", ini) + "|" +
                rv::getIni("SelectDOK", "ActiveOPP", "", ini) + "|" + rv::getIni("CreateMail", "Action", "gone", ini);
        const struct {
            std::string description, file, number;
        } chosen[] = {{"Første", src_ + "Brev.pdf", "101"},
                      {"Andre", src_ + "Avtale.docx", "102"},
                      {"Borte", src_ + "Finnes ikke.pdf", "103"},
                      {"Tredje", src_ + "Tredje.pdf", "104"},
                      {"Tom", "  ", "105"}};
        for (const auto& c : chosen) {
            GLO.DirList.entry = {};
            GLO.DirList.entry.FULLNAME = c.description;
            GLO.DirList.entry.FILENAME = c.file;
            GLO.DirList.entry.SUBDIR = c.number;
            GLO.DirList.add();
        }
    });
    rv::putIni("CreateMail", "Action", "New", GLO.UserTmpINI.clip());
    auto w = open(kId);
    ASSERT_TRUE(w.ok());
    r.start([this] {
        rvint::TableUse use{MailQ, AttachmentQ};
        CHECKADDAQ(kId, rv::Dec(kGuid), {"D", src_ + "Avtale.docx", "Andre", rv::Dec(102)});
    });
    w.press("Velg &dok.");
    EXPECT_EQ(told(), V{"MELDING: Vedlegg finnes fra før"});
    EXPECT_EQ(asked, "12|1001|12|gone") << "the request file made anew";
    EXPECT_EQ(sorted(rows()), (V{"Avtale.docx|200000000000007_Avtale.docx|Andre|102", "Brev.pdf|200000000000007_Brev.pdf|Første|101",
                                 "Tredje.pdf|200000000000007_Tredje.pdf|Tredje|104"}));
    EXPECT_EQ(w.cells(list_, 1), fields(rows(), 2)) << "in AQ:ID's order";
    EXPECT_EQ(GLO.DirList.count(), 0);
}

// "Velg &bib.": the library's item chosen in its picker, added with its text; a cancelled picker
// adds nothing.
TEST_F(Attachments, TheLibrarysItem) {
    for (auto t : {EGNHGRP, EGNGRP, EGNE, MALFIL}) ASSERT_EQ(t.create(), 0);
    {
        rvint::TableUse use{EGNHGRP, EGNGRP, EGNE};
        EGNHGRP.clearRecord();
        EGH.EGH_ID = 1;
        EGH.NAVN = "Maler";
        ASSERT_EQ(EGNHGRP.add(), 0);
        EGNGRP.clearRecord();
        EGP.EGP_ID = 12;
        EGP.EGH_ID = 1;
        EGP.NAVN = "Priser";
        ASSERT_EQ(EGNGRP.add(), 0);
        EGNE.clearRecord();
        EGN.EGN_ID = 102;
        EGN.EGP_ID = 12;
        EGN.NAVN = "Prislisten";
        EGN.PROGRAM_TYPE = "F";
        EGN.PARAMETERNAVN = src_ + "Notat.txt";
        ASSERT_EQ(EGNE.add(), 0);
    }
    auto w = open(kId);
    ASSERT_TRUE(w.ok());
    w.press("Velg &bib.");
    auto library = r.window("Velg fra bibliotek");
    ASSERT_TRUE(library.ok()) << r.lastError();
    library.close();
    r.settle();
    EXPECT_EQ(rows(), V{}) << "cancelled";
    w.press("Velg &bib.");
    library = r.window("Velg fra bibliotek");
    ASSERT_TRUE(library.ok()) << r.lastError();
    auto* tree = library.findKind(rv::ui::ControlKind::List);
    library.expand(tree, 2).expand(tree, 3).chooseRow(tree, 4).press("&Velg");
    r.settle();
    EXPECT_EQ(told(), V{});
    EXPECT_EQ(rows(), V{"Notat.txt|200000000000007_Notat.txt|Prislisten|0"});
    EXPECT_EQ(w.cells(list_, 1), V{"Prislisten"});
}

// "&Vis" opens the selected copy; "&Slett" asks, keeps the row on No, removes row and copy on Yes,
// and the row alone when its copy is gone already.
TEST_F(Attachments, ShowAndRemove) {
    const std::string opener = folder_.path() + "/opener";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.out\"\n";
    ::chmod(opener.c_str(), 0700);
    rvint::setShellPrograms({opener, opener, 5000});
    r.start([this] {
        for (const char* f : {"Brev.pdf", "Avtale.docx"}) CHECKADDAQ(kId, rv::Dec(kGuid), {"F", src_ + f, "", rv::Dec(0)});
    });
    auto w = open(kId);
    ASSERT_TRUE(w.ok());
    const V shown = w.cells(list_, 0);
    const int avtale = static_cast<int>(std::find(shown.begin(), shown.end(), "Avtale.docx") - shown.begin()) + 1;
    w.chooseRow(list_, avtale).press("&Vis");
    r.settle();
    EXPECT_EQ(read(opener + ".out"), fs::canonical(aq() + "200000000000007_Avtale.docx").string());

    w.chooseRow(list_, 1).press("&Slett");
    auto q = r.nextMessage();
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q.text(), "Vil du slette dette vedlegget?");
    EXPECT_EQ(q.caption(), "MELDING");
    EXPECT_EQ(q.icon(), Icon::Question);
    EXPECT_EQ(q.buttons(), rv::ui::button::Yes | rv::ui::button::No);
    q.answer(rv::ui::button::No);
    r.settle();
    EXPECT_EQ(rows().size(), 2u);

    fs::remove(aq() + "200000000000007_Brev.pdf");
    w.chooseRow(list_, 1).press("&Slett");
    EXPECT_EQ(told(rv::ui::button::Yes), V{"MELDING:Vil du slette dette vedlegget?"});
    w.chooseRow(list_, 1).press("&Slett");
    EXPECT_EQ(told(rv::ui::button::Yes), V{"MELDING:Vil du slette dette vedlegget?"});
    EXPECT_EQ(rows(), V{});
    EXPECT_EQ(copies(), V{});
    EXPECT_EQ(w.cells(list_, 0), V{});
    w.press("&Slett");  // an empty list: nothing
    EXPECT_EQ(told(), V{});
}

// A read-only user can show and rename attachments but not add or remove them.
TEST_F(Attachments, AReadOnlyUserShowsAndRenamesOnly) {
    r.start([this] { CHECKADDAQ(kId, rv::Dec(kGuid), {"F", src_ + "Brev.pdf", "", rv::Dec(0)}); });
    rvint::setShellPrograms({"/bin/true", "/bin/true", 5000});
    GLO.ReadOnly = 1;
    auto w = open(kId);
    ASSERT_TRUE(w.ok());
    w.chooseRow(list_, 1);
    for (const char* button : {"Velg &fil", "Velg &dok.", "Velg &bib.", "&Slett"}) {
        SCOPED_TRACE(button);
        w.press(button);
        EXPECT_EQ(told(), V{"MELDING: Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster."});
    }
    w.press("&Vis");
    EXPECT_EQ(told(), V{});
    EXPECT_EQ(long(GLO.RetVal), 1);
    w.press("Å&pne");
    auto rename = r.window("Endre vedleggsinformasjon");
    ASSERT_TRUE(rename.ok()) << r.lastError();
    rename.type("Navn:", "Svar").press("&OK");
    r.settle();
    EXPECT_EQ(w.cells(list_, 0), V{"Svar.pdf"}) << "the list read again";
    EXPECT_EQ(rows(), V{"Svar.pdf|200000000000007_Brev.pdf|Brev.pdf|0"});
    GLO.ReadOnly = 0;
}

// The tab in the compose window itself: a register's request with a document stores the message
// as a draft, says so once and lists the document; a file added then says nothing more.
class ComposeAttachments : public testing::ComposeOffice {};

TEST_F(ComposeAttachments, ARequestsDocumentAndAFileInTheComposeWindow) {
    const std::string source = rv::joinPath(folder_.path(), "Brev til skatt.pdf");
    const std::string other = rv::joinPath(folder_.path(), "Vedlegg.txt");
    write(source, "brev");
    write(other, "vedlegg");
    request({{"Action", "New"}, {"AttachFile", source}, {"AttachType", "D"}, {"AttachTeller", "4711"}, {"AttachText", "Brev til skatt"}});
    r_.start([] { EDITMAILWIN(); });
    auto m = r_.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " E-post lagret som Kladd.");
    m.answer(rv::ui::button::Ok);
    auto w = r_.window("Rediger e-post");
    ASSERT_TRUE(w.ok()) << r_.lastError();
    const auto mails = storedMails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].type, "D");
    const std::string id = mails[0].id;
    const std::string copy = attachmentFileName(mails[0].guid, "Brev til skatt.pdf");
    EXPECT_EQ(rows(id), V{"Brev til skatt.pdf|" + copy + "|Brev til skatt|4711"});
    EXPECT_EQ(read(rv::joinPath(attachmentFolder(), copy)), "brev");

    w.chooseTab("&Vedlegg");
    auto* list = w.findKind(rv::ui::ControlKind::List);
    EXPECT_EQ(w.cells(list, 1), V{"Brev til skatt"});
    w.press("Velg &fil");
    auto d = r_.nextFileDialog();
    ASSERT_TRUE(d.ok());
    d.answerFile(other);
    r_.settle();
    EXPECT_FALSE(r_.messagePending()) << "the draft is told once";
    EXPECT_EQ(sorted(w.cells(list, 0)), (V{"Brev til skatt.pdf", "Vedlegg.txt"}));
    EXPECT_EQ(storedMails().size(), 1u);
    w.close();
    r_.settle();
}

}  // namespace
}  // namespace rvmail
