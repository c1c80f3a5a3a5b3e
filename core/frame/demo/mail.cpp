// What the demo users find in their mailboxes: received mail (one unread, with an HTML body; one
// marked for deletion), a draft, a message waiting in the outbox and a sent one. Each user's mail
// store is a table of its own (MQ<user>, AQ<user>), so the table names are set for each in turn.

#include <cstdint>
#include <string>

#include "core/frame/demo/rows.h"
#include "core/frame/demo_office.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"

namespace rvframe::demo {

using namespace rvdb;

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
}

}  // namespace rvframe::demo
