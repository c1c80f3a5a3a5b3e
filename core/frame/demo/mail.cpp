// What the demo users find in their mailboxes: received mail (one unread, with an HTML body; one
// marked for deletion), a draft, a message waiting in the outbox and a sent one. Each user's mail
// store is a table of its own (MQ<user>, AQ<user>), so the table names are set for each in turn.
// And each user's desktop mail store (a Maildir in the data folder, named by [OUTLOOK] MailStore
// of the user's INI): three received messages, two with an attachment, and a sent one.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/frame/demo/rows.h"
#include "core/frame/demo_office.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"

namespace rvframe::demo {

using namespace rvdb;

namespace {

// A message with an attachment (a text file) under its own name.
std::string withAttachment(const std::string& head, const std::string& text, const std::string& file, const std::string& content) {
    return head + "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"demo\"\r\n\r\n--demo\r\n"
                  "Content-Type: text/plain; charset=utf-8\r\n\r\n" +
           text + "\r\n--demo\r\nContent-Type: text/plain; charset=utf-8; name=\"" + file +
           "\"\r\nContent-Disposition: attachment; filename=\"" + file + "\"\r\n\r\n" + content + "\r\n--demo--\r\n";
}

// The desktop store of each demo user: <data folder>/skrivebordspost/U<n>/ with Inbox and Sent as
// Maildir folders, named in the user's INI.
void addDesktopStores() {
    namespace fs = std::filesystem;
    struct Item {
        const char* folder;  // "Inbox" or "Sent"
        const char* name;    // the Maildir file name
        std::string text;
    };
    const std::string plain = "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
    const Item items[] = {
        {"Inbox", "cur/1001.M1.demo:2,S",
         withAttachment("From: Per Hansen <per@hansen-bygg.no>\r\nTo: kontoret@demokontoret.no\r\n"
                        "Subject: Bilag for desember\r\nDate: Mon, 14 Dec 2026 09:15:00 +0100\r\n",
                        "Hei!\r\n\r\nVedlagt er bilagslisten for desember.\r\n\r\nHilsen Per", "bilagsliste-desember.txt",
                        "Bilag 101 Husleie 12 000\r\nBilag 102 Strøm 1 450")},
        {"Inbox", "cur/1002.M2.demo:2,S",
         "From: Kari Lie <kari@bygg.no>\r\nTo: kontoret@demokontoret.no\r\nSubject: Møte om årsoppgjøret\r\n"
         "Date: Tue, 15 Dec 2026 13:40:00 +0100\r\n" + plain + "Passer det med møte torsdag kl. 10?"},
        {"Inbox", "new/1003.M3.demo",
         withAttachment("From: Banken <post@banken.no>\r\nTo: kontoret@demokontoret.no\r\n"
                        "Subject: Kontoutskrift desember\r\nDate: Wed, 16 Dec 2026 08:05:00 +0100\r\n",
                        "Vedlagt finner du kontoutskriften.", "kontoutskrift.txt", "Saldo 31.12.: 254 300,00")},
        {"Sent", "cur/2001.M1.demo:2,S",
         "From: kontoret@demokontoret.no\r\nTo: Per Hansen <per@hansen-bygg.no>\r\nSubject: Tilbud på revisjon\r\n"
         "Date: Thu, 10 Dec 2026 11:00:00 +0100\r\n" + plain + "Vedlagt er tilbudet vårt."},
    };
    const std::string work = rv::workingFolder();
    for (const DemoUser& u : demoUsers()) {
        const fs::path root = fs::path(rv::nativePath(work)) / "skrivebordspost" / ("U" + std::to_string(u.number));
        std::error_code ec;
        for (const char* folder : {"Inbox", "Sent"})
            for (const char* sub : {"cur", "new", "tmp"}) fs::create_directories(root / folder / sub, ec);
        for (const Item& i : items) std::ofstream(root / i.folder / i.name, std::ios::binary) << i.text;
        rv::putIni("OUTLOOK", "MailStore", root.string(), rv::joinPath(work, "RV" + std::to_string(u.number) + ".INI"));
    }
}

}  // namespace

void addMailRows() {
    const int32_t today = rv::today();
    struct Mail {
        const char* type;
        const char* fromName;
        const char* from;
        const char* to;
        const char* subject;
        const char* text;
        const char* html;
        int daysAgo;  // -1: not sent
        long opened, marked;
    };
    const Mail mails[] = {
        {"I", "Per Hansen", "Per Hansen <per@hansen-bygg.no>", "", "Spørsmål om årsoppgjøret",
         "Hei!\r\n\r\nNår kan vi ha møte om årsoppgjøret?\r\n\r\nHilsen Per", "<p>Hei!</p><p>Når kan vi ha <b>møte</b> om årsoppgjøret?</p><p>Hilsen Per</p>",
         0, 0, 0},
        {"I", "Banken", "Banken <post@banken.no>", "", "Kontoutskrift desember", "Vedlagt finner du kontoutskriften.", "", 2, 1, 0},
        {"I", "Nyhetsbrev", "Nyhetsbrev <info@nyheter.no>", "", "Ukens nyheter", "Ukens nyheter fra bransjen.", "", 5, 1, 1},
        {"D", "", "", "Per Hansen <per@hansen-bygg.no>", "Møtetid", "Passer det tirsdag kl. 10?", "", -1, 1, 0},
        {"O", "", "", "Banken <post@banken.no>", "Bekreftelse", "Takk for utskriften.", "", -1, 0, 0},
        {"S", "", "", "Per Hansen <per@hansen-bygg.no>", "Tilbud på revisjon", "Vedlagt er tilbudet.", "", 7, 1, 0},
    };
    const std::string mq = GLO.MQ_Filename.clip(), aq = GLO.AQ_Filename.clip();
    for (const DemoUser& u : demoUsers()) {
        GLO.MQ_Filename = "MQ" + std::to_string(u.number);
        GLO.AQ_Filename = "AQ" + std::to_string(u.number);
        openCreating(AttachmentQ);
        long n = 0;
        for (const Mail& m : mails)
            addRecord(MailQ, [&] {
                ++n;
                MQ.MESSAGEID = std::to_string(u.number * 1000 + n);
                MQ.GUID = rv::Dec(u.number * 1000 + n);
                MQ.MSGTYPE = m.type;
                MQ.FROM_NAME = m.fromName;
                MQ.FROM = m.from;
                MQ.SUBJECT = m.subject;
                MailQ_Record::ToList = m.to;
                MailQ_Record::TextMessage = m.text;
                MailQ_Record::HtmlMessage = m.html;
                MQ.SENTDATE_D = m.daysAgo < 0 ? 0 : today - m.daysAgo;
                MQ.SENTDATE_T = m.daysAgo < 0 ? 0 : 360000 * (9 + n) + 1;
                MQ.MSGOPENED = m.opened;
                MQ.DELETEWHENUPDATE = m.marked;
            });
    }
    GLO.MQ_Filename = mq;
    GLO.AQ_Filename = aq;
    addDesktopStores();
}

}  // namespace rvframe::demo
