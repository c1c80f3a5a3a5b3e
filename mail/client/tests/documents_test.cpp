// The documents made from stored mail on a real archive folder: the message's text (.HTM and
// .TXT), an attachment and the whole message with their DOKFIL fields and files; the decisions by
// folder and state with their questions; the attachments of an incoming message, Cancel making
// nothing; a failed write or add leaving neither file nor record; a process killed at any step
// leaving nothing and the next run making the document once; a message with two attachments killed
// at every step of each of its documents, each document whole or gone once the next start is done
// and the rerun, "No" to a new document of the message, filing the attachments left, each once;
// the opening logged by name after each.
#include "mail/client/documents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "core/lookups/naming.h"
#include "core/lookups/tests/new_files_check.h"
#include "data/integrity/tableuse.h"
#include "mail/client/register.h"
#include "mail/client/tests/compose_office.h"
#include "mail/programs/tests/mail_user.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvmail {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using rv::ui::testing::Told;
using V = std::vector<std::string>;
namespace fs = std::filesystem;
namespace button = rv::ui::button;

constexpr const char* kId = "300000000000001";
constexpr const char* kRecipientName = "Mottaker med et navn som er lengre enn trettifem tegn";

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

V sorted(V v) {
    std::sort(v.begin(), v.end());
    return v;
}

// A document as the tests compare it.
struct Doc {
    std::string file, description, category, code, kind, recipient, sender;
    long customer = 0, employee = 0, by = 0, active = 0;
    int32_t date = 0, registered = 0;
    std::string assignment, deadline, recipientId, senderId, counter;
};

std::vector<Doc> documents() {
    std::vector<Doc> out;
    rvint::TableUse use{DOKFIL};
    DOKFIL.table().set(DOKFIL_Fields::KeyTeller);
    while (DOKFIL.table().next() == 0)
        out.push_back({DOK.FILNAVN.clip(), DOK.BESKRIVELSE.clip(), DOK.KATEGORI.clip(), DOK.DOKUMENT_KODE.clip(),
                       DOK.DOK_TYPE.clip(), DOK.MOTTAKER.clip(), DOK.AVSENDER.clip(), long(DOK.KUNDE), long(DOK.ANSATT),
                       long(DOK.REGAV), long(DOK.AKTIV_ANSATT), int32_t(rv::Dec(DOK.DATO).toInt()), int32_t(DOK.REGDATO),
                       rv::Dec(DOK.OPPDRAG).toString(), rv::Dec(DOK.FRISTDATO).toString(), rv::Dec(DOK.M_OBJ_ID).toString(),
                       rv::Dec(DOK.A_OBJ_ID).toString(), rv::Dec(DOK.TELLER).toString()});
    return out;
}

// The openings logged by name (SET_DOKOPEN over DOK:TELLER, a peer's procedure): "<document> <user>".
V& opened() {
    static V calls;
    return calls;
}
V openings() {
    V out = opened();
    std::sort(out.begin(), out.end());
    return out;
}

long messageState(int32_t* date = nullptr) {
    rvint::TableUse use{MailQ};
    MailQ.table().clearRecord();
    MQ.MESSAGEID = kId;
    if (MailQ.table().get(MailQ_Fields::MQ_MessageIDKey) != 0) return -1;
    if (date) *date = MQ.DOKDATO;
    return MQ.DOKCREATE;
}

long attachmentState(long id) {
    rvint::TableUse use{AttachmentQ};
    AttachmentQ.table().clearRecord();
    AQ.ID = id;
    return AttachmentQ.table().get(AttachmentQ_Fields::AQ_IDKey) == 0 ? long(AQ.DOKCREATE) : -1;
}

class MailDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        testing::logInMailUser(12);
        GLO.SystemINI = rv::joinPath(folder_.path(), "RVSYSTEM.INI");
        GLOP.F = {};
        GLOP.F.FILMAPPE = root();
        fs::create_directories(half());
        registerProcedures();
        opened().clear();
        rv::registerProcedure("SET_DOKOPEN", [] { opened().push_back(rv::Dec(DOK.TELLER).toString() + " " + std::to_string(long(GLO.LogAns))); });
        rvint::TableUse use{KUNKART, Objekt};
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = 1001;
        KUN.KUNDESORT = "Bra Bygg";
        ASSERT_EQ(KUNKART.table().add(), 0);
        Objekt.table().clearRecord();
        OBJ.ID = 77;
        OBJ.NAVN = kRecipientName;
        ASSERT_EQ(Objekt.table().add(), 0);
    }
    void TearDown() override { rv::clearFaults(); }

    std::string root() const { return folder_.path() + "/Arkiv/"; }
    std::string half() const { return root() + "2026_2"; }
    // The files of the archive below the root, by their place in it.
    V archived() const {
        V out;
        for (const auto& e : fs::recursive_directory_iterator(root()))
            if (e.is_regular_file() && e.path().filename().string()[0] != '.') out.push_back(fs::relative(e.path(), root()).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // The message of kId with its document information saved (state 1), in folder `type`.
    static void message(const char* type, long state = 1, const std::string& text = "  Hei på deg  ", const std::string& html = "") {
        testing::storeMessage(kId, [&] {
            MQ.MSGTYPE = type;
            MQ.DOKCREATE = state;
            MQ.DOKDATO = rv::makeDate(3, 8, 2026);
            MQ.SENTDATE_D = rv::makeDate(2, 8, 2026);
            MQ.DOKBESKRIVELSE = "Svar om regnskap";
            MQ.DOKKUN = 1001;
            MQ.DOKANS = 12;
            MQ.DOKOPP = rv::Dec(4711);
            MQ.DOKKAT = "12";
            MQ.DOKFRISTDATO = rv::makeDate(1, 9, 2026);
            MQ.DOKM_OBJ_ID = 77;
            MQ.DOKA_OBJ_ID = 88;  // no such object
            MQ.DOKAKTIVANS = 14;
            MailQ_Record::TextMessage = text;
            MailQ_Record::HtmlMessage = html;
        });
    }
    // An attachment of kId, its file in the user's AQ/ folder.
    void attachment(long id, const std::string& name, long state, const std::string& description = "") const {
        rvint::TableUse use{AttachmentQ, MailQ};
        AttachmentQ.table().clearRecord();
        AQ.ID = id;
        AQ.MESSAGEID = kId;
        AQ.NAME = name;
        AQ.FILENAME = std::to_string(id) + "_" + name;
        AQ.DOKCREATE = state;
        AQ.DOKBESKRIVELSE = description;
        ASSERT_EQ(AttachmentQ.table().add(), 0);
        write(rv::joinPath(attachmentFolder(), std::to_string(id) + "_" + name), "innhold " + name);
        MailQ.table().clearRecord();
        MQ.MESSAGEID = kId;
        ASSERT_EQ(MailQ.table().get(MailQ_Fields::MQ_MessageIDKey), 0);
        MailQ_Record::Attachments = MailQ_Record::Attachments.text() + (MailQ_Record::Attachments.text().empty() ? "" : ", ") + name;
        ASSERT_EQ(MailQ.table().put(), 0);
    }

    // Runs `make` with the answers given to the messages it shows; what it told, its result.
    std::vector<Told> run(const std::function<long()>& make, std::initializer_list<int> answers, long* made = nullptr) {
        long got = -1;
        r_.start([&] { got = make(); });
        std::vector<Told> told = rv::ui::testing::answer(r_, answers);
        r_.settle();
        if (made) *made = got;
        EXPECT_EQ(long(GLO.RetVal), got);
        return told;
    }

    rv::storage::testing::DataFolder folder_;
    rv::FixedNow now_{rv::makeDate(14, 8, 2026), 360000};
    Robot r_;
};

// The message's text: the HTML body as .HTM, else the text body as .TXT, clipped, in Windows-1252 as
// the record holds text; incoming dated as
// the information says, outgoing today (written back too); the fields of the table; state 2; the
// opening logged.
TEST_F(MailDocuments, TheMessagesTextBecomesAnHtmOrTxtDocument) {
    const int32_t today = rv::today(), saved = rv::makeDate(3, 8, 2026);
    const struct {
        const char* type;
        const char* html;
        const char* extension;
        const char* content;
        const char* code;
        int32_t date;
    } cases[] = {{"I", "", ".TXT", "Hei p\xE5 deg\r\n", "I", saved},
                 {"I", "  <p>Hei</p> ", ".HTM", "<p>Hei</p>\r\n", "I", saved},
                 {"S", "", ".TXT", "Hei p\xE5 deg\r\n", "U", today},
                 {"O", "<b>x</b>", ".HTM", "<b>x</b>\r\n", "U", today}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + std::string(" ") + c.html);
        message(c.type, 1, "  Hei på deg  ", c.html);
        long made = 0;
        EXPECT_EQ(run([] { return CREATEMAILDOKWIN(kId); }, {}, &made), std::vector<Told>{});
        EXPECT_EQ(made, 1);
        const std::vector<Doc> docs = documents();
        ASSERT_EQ(docs.size(), 1u);
        const Doc& d = docs[0];
        EXPECT_EQ(d.file.rfind(half() + "/Bra", 0), 0u) << d.file;
        EXPECT_EQ(d.file.substr(d.file.size() - 4), c.extension);
        EXPECT_EQ(read(d.file), c.content);
        EXPECT_EQ(d.date, c.date);
        EXPECT_EQ(d.code, c.code);
        EXPECT_EQ(d.description, "Svar om regnskap");
        EXPECT_EQ(d.customer, 1001);
        EXPECT_EQ(d.employee, 12);
        EXPECT_EQ(d.assignment, "4711");
        EXPECT_EQ(d.category, "12");
        EXPECT_EQ(d.deadline, std::to_string(rv::makeDate(1, 9, 2026)));
        EXPECT_EQ(d.recipientId, "77");
        EXPECT_EQ(d.recipient, "Mottaker med et navn som er lengre");  // 35 characters, clipped
        EXPECT_EQ(d.senderId, "88");
        EXPECT_EQ(d.sender, "");
        EXPECT_EQ(d.kind, "M");
        EXPECT_EQ(d.by, 12);
        EXPECT_EQ(d.registered, today);
        EXPECT_EQ(d.active, 14);
        int32_t dated = 0;
        EXPECT_EQ(messageState(&dated), 2);
        EXPECT_EQ(dated, c.date);
        EXPECT_EQ(openings(), V{d.counter + " 12"});
        EXPECT_EQ(archived().size(), 1u);
        // Cleared for the next case.
        rvint::TableUse use{DOKFIL, MailQ};
        DOKFIL.table().empty();
        opened().clear();
        MailQ.table().empty();
        fs::remove(d.file);
    }
}

// Each procedure's decisions by folder and state, with the messages and questions in order, the
// answers given, the result and the documents made.
TEST_F(MailDocuments, TheDecisionsByFolderAndState) {
    const std::string notReady = " Melding er ikke klar for å opprettes som dokument. Sjekk dokumentinformasjon på meldingen.";
    const std::string again = " Det er allerede opprettet et dokument fra denne meldingen.| Vil du opprette et nytt dokument?";
    const std::string againAttachment = " Det er allerede opprettet et dokument fra dette vedlegget.| Vil du opprette et nytt dokument?";
    enum Kind { Text, Attachment, Whole };
    const struct {
        Kind kind;
        const char* type;
        long state;
        std::initializer_list<int> answers;
        V told;
        long made;
        long stateAfter;
    } cases[] = {
        {Text, "D", 1, {button::Ok}, {" Kladd kan ikke opprettes som dokument"}, 0, 1},
        {Text, "I", 0, {button::Ok}, {notReady}, 0, 0},
        {Text, "I", 2, {button::No}, {again}, 0, 2},
        {Text, "I", 2, {button::Yes}, {again}, 1, 2},
        {Text, "S", 1, {}, {}, 1, 2},
        {Whole, "D", 1, {button::Ok}, {" E-post kan ikke opprettes som dokument"}, 0, 1},
        {Whole, "O", 1, {button::Ok}, {" E-post kan ikke opprettes som dokument"}, 0, 1},
        {Whole, "I", 0, {button::Ok}, {notReady}, 0, 0},
        {Whole, "I", 1, {}, {}, 1, 1},
        {Whole, "S", 2, {}, {}, 1, 2},
        {Attachment, "I", 0, {button::Ok}, {" Vedlegg er ikke klart for å opprettes som dokument. Sjekk dokumentinformasjon på vedlegget."}, 0, 0},
        {Attachment, "I", 2, {button::No}, {againAttachment}, 0, 2},
        {Attachment, "I", 2, {button::Yes}, {againAttachment}, 1, 2},
        {Attachment, "I", 1, {}, {}, 1, 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(n++));
        message(c.type, c.kind == Attachment ? 1 : c.state);
        if (c.kind == Attachment) attachment(5, "Brev.pdf", c.state, "Brevet");
        if (c.kind == Whole) write(emlPath(rv::Dec::parse(kId).value()), "From: a\r\n\r\nHei");
        long made = -1;
        const auto make = [&]() -> long {
            if (c.kind == Text) return CREATEMAILDOKWIN(kId);
            if (c.kind == Whole) return CREATEEMLDOKWIN(kId);
            return CREATEATTACHDOKWIN("5");
        };
        V told;
        for (const Told& t : run(make, c.answers, &made)) {
            EXPECT_EQ(t.caption, "MELDING");
            told.push_back(t.text);
        }
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(documents().size(), size_t(c.made));
        EXPECT_EQ(archived().size(), size_t(c.made));
        EXPECT_EQ(c.kind == Attachment ? attachmentState(5) : messageState(), c.stateAfter);
        rvint::TableUse use{DOKFIL, MailQ, AttachmentQ};
        for (const Doc& d : documents()) fs::remove(d.file);
        DOKFIL.table().empty();
        MailQ.table().empty();
        AttachmentQ.table().empty();
    }
}

// An attachment keeps its own extension (at most five characters with the dot) and its file's
// content; a whole message is its EML file, described as such, and leaves the message's state, so
// that the text is made afterwards without the question.
TEST_F(MailDocuments, AnAttachmentAndTheWholeMessage) {
    message("I");
    attachment(5, "Avtale.docx", 1, "Avtalen");
    attachment(6, "Kopi.backup", 1);
    write(emlPath(rv::Dec::parse(kId).value()), "From: a\r\n\r\nHei");
    for (const char* id : {"5", "6"}) EXPECT_EQ(run([id] { return CREATEATTACHDOKWIN(id); }, {}), std::vector<Told>{});
    EXPECT_EQ(run([] { return CREATEEMLDOKWIN(kId); }, {}), std::vector<Told>{});
    EXPECT_EQ(messageState(), 1);
    EXPECT_EQ(run([] { return CREATEMAILDOKWIN(kId); }, {}), std::vector<Told>{}) << "no attachment left to ask for";
    const std::vector<Doc> docs = documents();
    ASSERT_EQ(docs.size(), 4u);
    V ends, descriptions, contents, opened;
    for (const Doc& d : docs) {
        ends.push_back(d.file.substr(d.file.rfind('.')));
        descriptions.push_back(d.description + " " + d.code);
        contents.push_back(read(d.file));
        opened.push_back(d.counter + " 12");
    }
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(sorted(ends), (V{".EML", ".TXT", ".back", ".docx"}));
    EXPECT_EQ(sorted(descriptions), (V{" I", "Avtalen I", "Svar om regnskap (e-post) I", "Svar om regnskap I"}));
    EXPECT_EQ(sorted(contents), (V{"From: a\r\n\r\nHei", "Hei p\xE5 deg\r\n", "innhold Avtale.docx", "innhold Kopi.backup"}));
    EXPECT_EQ(openings(), opened);
    EXPECT_EQ(attachmentState(5), 2);
    EXPECT_EQ(attachmentState(6), 2);
    EXPECT_EQ(messageState(), 2);
}

// An incoming message with two attachments, one of them filed already: the question; Cancel makes
// nothing, No the text only, Yes the text and the other attachment, its information taken from the
// message where it had none.
TEST_F(MailDocuments, TheAttachmentsQuestion) {
    const std::string question = " Skal vedlegg opprettes som dokumenter samtidig?";
    const struct {
        int answer;
        size_t documents;
        long messageAfter, attachmentAfter;
    } cases[] = {{button::Cancel, 0, 1, 0}, {button::No, 1, 2, 0}, {button::Yes, 2, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        message("I");
        attachment(5, "Filed.pdf", 2);
        attachment(6, "Regnskap.xlsx", 0);
        long made = -1;
        const std::vector<Told> told = run([] { return CREATEMAILDOKWIN(kId); }, {c.answer}, &made);
        EXPECT_EQ(told, (std::vector<Told>{{"MELDING", question}}));
        EXPECT_EQ(made, c.answer == button::Cancel ? 0 : 1);
        const std::vector<Doc> docs = documents();
        EXPECT_EQ(docs.size(), c.documents);
        EXPECT_EQ(archived().size(), c.documents);
        EXPECT_EQ(messageState(), c.messageAfter);
        EXPECT_EQ(attachmentState(6), c.attachmentAfter);
        EXPECT_EQ(attachmentState(5), 2);
        if (c.documents == 2) {
            const Doc& a = docs[0].file.ends_with(".xlsx") ? docs[0] : docs[1];
            ASSERT_TRUE(a.file.ends_with(".xlsx")) << a.file;
            EXPECT_EQ(a.description, "Svar om regnskap (Regnskap.xlsx)");
            EXPECT_EQ(a.date, rv::makeDate(2, 8, 2026)) << "the sent date";
            EXPECT_EQ(a.customer, 1001);
            EXPECT_EQ(a.assignment, "4711");
            EXPECT_EQ(a.category, "12");
            EXPECT_EQ(a.employee, 12);
            EXPECT_EQ(a.active, 14);
            EXPECT_EQ(a.recipientId, "77");
            EXPECT_EQ(read(a.file), "innhold Regnskap.xlsx");
            EXPECT_EQ(openings().size(), 2u);
        }
        rvint::TableUse use{DOKFIL, MailQ, AttachmentQ};
        for (const Doc& d : documents()) fs::remove(d.file);
        DOKFIL.table().empty();
        opened().clear();
        MailQ.table().empty();
        AttachmentQ.table().empty();
    }
}

// A message filed already whose attachments are not all filed: "No" to a new document of the
// message still asks for the attachments left, and "Yes" files those (the message's own document
// not made again); "No" or Cancel then makes nothing.
TEST_F(MailDocuments, NoToANewDocumentOfTheMessageStillOffersTheAttachmentsLeft) {
    const std::string again = " Det er allerede opprettet et dokument fra denne meldingen.| Vil du opprette et nytt dokument?";
    const std::string question = " Skal vedlegg opprettes som dokumenter samtidig?";
    for (const int answer : {button::Yes, button::No, button::Cancel}) {
        SCOPED_TRACE(answer);
        message("I", 2);
        attachment(5, "Filed.pdf", 2);
        attachment(6, "Regnskap.xlsx", 1);
        long made = -1;
        EXPECT_EQ(run([] { return CREATEMAILDOKWIN(kId); }, {button::No, answer}, &made),
                  (std::vector<Told>{{"MELDING", again}, {"MELDING", question}}));
        EXPECT_EQ(made, 0) << "no document of the message's text";
        const std::vector<Doc> docs = documents();
        ASSERT_EQ(docs.size(), answer == button::Yes ? 1u : 0u);
        if (!docs.empty()) {
            EXPECT_TRUE(docs[0].file.ends_with(".xlsx")) << docs[0].file;
        }
        EXPECT_EQ(attachmentState(6), answer == button::Yes ? 2 : 1);
        EXPECT_EQ(messageState(), 2);
        rvint::TableUse use{DOKFIL, MailQ, AttachmentQ};
        for (const Doc& d : docs) fs::remove(d.file);
        DOKFIL.table().empty();
        opened().clear();
        MailQ.table().empty();
        AttachmentQ.table().empty();
    }
}

// A file that cannot be written or copied, or a record that cannot be added: told, no file and no
// record left, the state as it was. A missing half-year folder is made and reported; with
// DOK_Filename "O" the name is the assignment's number and "_".
TEST_F(MailDocuments, AFailureLeavesNothingAndTheFolderAndNameFollowTheSettings) {
    message("I");
    attachment(5, "Borte.pdf", 1);
    fs::remove(rv::joinPath(attachmentFolder(), "5_Borte.pdf"));
    EXPECT_EQ(run([] { return CREATEATTACHDOKWIN("5"); }, {button::Ok}), (std::vector<Told>{{"MELDING", "Kan ikke opprette dokumentet"}}));
    EXPECT_EQ(run([] { return CREATEEMLDOKWIN(kId); }, {button::Ok}),
              (std::vector<Told>{{"MELDING", "Kan ikke opprette e-post som dokument"}}));
    rv::setFault(kMailDocumentAddFault, rv::FaultAction::Fail);
    EXPECT_EQ(run([] { return CREATEMAILDOKWIN(kId); }, {button::No, button::Ok}),
              (std::vector<Told>{{"MELDING", " Skal vedlegg opprettes som dokumenter samtidig?"}, {"MELDING", "Kan ikke opprette dokumentet"}}));
    rv::clearFaults();
    EXPECT_TRUE(documents().empty());
    EXPECT_TRUE(archived().empty());
    EXPECT_EQ(messageState(), 1);
    EXPECT_EQ(attachmentState(5), 1);

    fs::remove_all(half());
    rvlookup::writeKey(rvlookup::syskey::DOK_DOK_Filename, "O");
    EXPECT_EQ(run([] { return CREATEMAILDOKWIN(kId); }, {button::No, button::Ok}),
              (std::vector<Told>{{"MELDING", " Skal vedlegg opprettes som dokumenter samtidig?"}, {"Melding", "Dannet katalog " + half() + "."}}));
    const std::vector<Doc> docs = documents();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].file.rfind(half() + "/4711_", 0), 0u) << docs[0].file;
    EXPECT_TRUE(docs[0].file.ends_with(".TXT"));
}

// The longest root the firm record holds (100 characters): the file is written under the whole
// path that the record names.
TEST_F(MailDocuments, TheFileIsWrittenUnderTheWholePathTheRecordNames) {
    const std::string deep = folder_.path() + "/" + std::string(98 - folder_.path().size(), 'a') + "/";
    ASSERT_EQ(deep.size(), 100u);
    fs::create_directories(deep + "2026_2");
    GLOP.F.FILMAPPE = deep;
    ASSERT_EQ(GLOP.F.FILMAPPE.clip(), deep);
    message("I");
    long made = 0;
    EXPECT_EQ(run([] { return CREATEMAILDOKWIN(kId); }, {}, &made), std::vector<Told>{});
    EXPECT_EQ(made, 1);
    const std::vector<Doc> docs = documents();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].file.rfind(deep + "2026_2/Bra", 0), 0u) << docs[0].file;
    EXPECT_EQ(read(docs[0].file), "Hei p\xE5 deg\r\n");
}

// A process killed after the file was reserved or after the record was added: no document, the
// state as it was; the next start removes the file the killed one left, and the next run makes the
// document once.
TEST_F(MailDocuments, AKilledRunLeavesNothingAndTheNextMakesTheDocumentOnce) {
    enum Kind { Text, Attachment, Whole };
    for (const char* fault : {kMailDocumentFileFault, kMailDocumentAddFault}) {
        for (Kind kind : {Text, Attachment, Whole}) {
            SCOPED_TRACE(std::string(fault) + " " + std::to_string(kind));
            message("S");
            attachment(5, "Brev.pdf", 1);
            write(emlPath(rv::Dec::parse(kId).value()), "From: a\r\n\r\nHei");
            const auto make = [kind]() -> long {
                if (kind == Text) return CREATEMAILDOKWIN(kId);
                if (kind == Whole) return CREATEEMLDOKWIN(kId);
                return CREATEATTACHDOKWIN("5");
            };
            {
                rvint::TableUse use{DOKFIL, MailQ, AttachmentQ, DOK_Oppslag, Kun_oppslag};
            }
            rv::storage::closeThreadStorage();
            rv::storage::testing::Child child([&](rv::storage::testing::Child& self) {
                rv::setFault(fault, rv::FaultAction::Kill);
                self.signalParent('p');
                make();
                self.signalParent('d');
            });
            ASSERT_EQ(child.waitForChild(), 'p');
            EXPECT_EQ(child.wait(), -1) << "killed";
            EXPECT_TRUE(documents().empty());
            EXPECT_EQ(kind == Attachment ? attachmentState(5) : messageState(), 1);
            EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);  // the next start
            EXPECT_TRUE(archived().empty());

            long made = 0;
            EXPECT_EQ(run(make, {}, &made), std::vector<Told>{});
            EXPECT_EQ(made, 1);
            const std::vector<Doc> docs = documents();
            ASSERT_EQ(docs.size(), 1u);
            EXPECT_EQ(archived(), V{fs::relative(docs[0].file, root()).string()});
            EXPECT_EQ(kind == Attachment ? attachmentState(5) : messageState(), kind == Whole ? 1 : 2);
            rvint::TableUse use{DOKFIL, MailQ, AttachmentQ};
            fs::remove(docs[0].file);
            DOKFIL.table().empty();
            opened().clear();
            MailQ.table().empty();
            AttachmentQ.table().empty();
        }
    }
}

// An incoming message with two attachments (one without its information yet), filed with its
// attachments, killed in a process of its own at every arrival at every step of its three
// documents: the file's note, the file, its bytes and their sync, the add, the registration, the
// commit. After the next start every file of the archive is one document's and every document has
// its file, each with its state 2 and the others as they were; then the user runs it again, answers
// "No" to a new document of a message filed already and "Yes" to its attachments: in the end the
// message and both attachments have one document each.
TEST_F(MailDocuments, AMessageWithAttachmentsKilledAtAnyStepIsFiledWholeAndOnce) {
    const std::string again = " Det er allerede opprettet et dokument fra denne meldingen.| Vil du opprette et nytt dokument?";
    const std::string attachments = " Skal vedlegg opprettes som dokumenter samtidig?";
    const auto answer = [&](const std::string& text) {
        return text == again ? button::No : text == attachments ? button::Yes : button::Ok;
    };
    // The documents by their file's extension, each with the state of what it was made from.
    const auto filed = [&] {
        V out;
        for (const Doc& d : documents()) {
            const std::string ext = d.file.substr(d.file.rfind('.') + 1);
            const long state = ext == "TXT" ? messageState() : attachmentState(ext == "pdf" ? 5 : 6);
            out.push_back(ext + " " + std::to_string(state));
            EXPECT_TRUE(fs::exists(d.file)) << d.file;
        }
        return sorted(out);
    };
    const char* const points[] = {"newfile.note",         "newfile.make",    kMailDocumentFileFault, "newfile.write", "newfile.sync",
                                  kMailDocumentAddFault, "newfile.confirm", "storage.committed"};
    for (const char* point : points) {
        for (int hit = 1;; ++hit) {
            SCOPED_TRACE(std::string(point) + " #" + std::to_string(hit));
            message("I");
            attachment(5, "Brev.pdf", 1, "Brevet");
            attachment(6, "Regnskap.xlsx", 0);
            {
                rvint::TableUse use{DOKFIL, MailQ, AttachmentQ, DOK_Oppslag, Kun_oppslag};
            }
            rv::storage::closeThreadStorage();
            rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
                Robot r;
                rv::setFault(point, rv::FaultAction::Kill, hit);
                r.runToEnd([] { CREATEMAILDOKWIN(kId); }, answer);
            });
            const bool killed = child.wait() == -1;
            if (hit == 1) {
                EXPECT_TRUE(killed) << "the step is one of the filing's";
            }

            EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);  // the next start
            EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);
            const V before = filed();
            EXPECT_EQ(archived().size(), before.size()) << "no file that no document names";
            for (const std::string& f : before) EXPECT_EQ(f.substr(f.find(' ')), " 2") << f;
            if (before.size() < 3) {
                EXPECT_EQ(messageState(), before.empty() ? 1 : 2);
                const Robot::Run rerun = r_.runToEnd([] { CREATEMAILDOKWIN(kId); }, answer);
                EXPECT_TRUE(rerun.ended);
                EXPECT_EQ(rerun.shown, before.empty() ? V{attachments} : (V{again, attachments}));
            }
            EXPECT_EQ(filed(), (V{"TXT 2", "pdf 2", "xlsx 2"}));
            EXPECT_EQ(archived().size(), 3u);
            V contents;
            for (const Doc& d : documents()) contents.push_back(read(d.file));
            EXPECT_EQ(sorted(contents), (V{"Hei p\xE5 deg\r\n", "innhold Brev.pdf", "innhold Regnskap.xlsx"}));
            rvdocuments::testing::expectNoTemporaryFiles(root());
            rvdocuments::testing::expectSoundDatabase();

            rvint::TableUse use{DOKFIL, MailQ, AttachmentQ};
            for (const Doc& d : documents()) fs::remove(d.file);
            DOKFIL.table().empty();
            opened().clear();
            MailQ.table().empty();
            AttachmentQ.table().empty();
            if (!killed) break;  // the run went to its end: every arrival was tried
        }
    }
}

}  // namespace
}  // namespace rvmail
