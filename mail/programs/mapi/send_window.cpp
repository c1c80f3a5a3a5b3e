// SENDEPOSTWIN, "Send e-post": one message through the desktop's composer, as mapipost runs it
// and as rv-mail runs it for the Folder "Outbox".
#include <string>
#include <vector>

#include "core/handover/handover.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "mail/programs/mapi/mapi.h"
#include "mail/programs/mapi/simple_mapi.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/storage/exportunit.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvmapi {

using namespace rvdb;
namespace button = rv::ui::button;

namespace {

bool on(const rvlookup::IniKey& k) { return rvlookup::keyValue(k) == "1"; }

std::string clip(std::string s) { return rv::clipped(s); }

// "N-" and a postal code of four digits ("150" N-0150).
std::string postalLine(const std::string& code, const std::string& place) {
    const auto n = rv::Dec::parse(clip(code));
    std::string digits = n ? std::to_string(n->toInt()) : "0";
    // Pads on the left: "150" has three digits, so one zero goes in front and gives "0150". A code
    // that did not parse is "0" here and gives "0000".
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return "N-" + digits + " " + clip(place);
}

}  // namespace

// Gives an empty text when Sign_epost is off or the user has no ANSKART record. SENDEPOSTWIN puts
// the result in the message box before the user types, so the signature is part of the editable
// text.
std::string mailSignature(bool confidentiality) {
    if (!on(rvlookup::empkey::Sign_epost)) return {};
    rvint::TableUse use{ANSKART, Opplysn};
    ANSKART.clearRecord();
    ANS.ANSATTNR = program().user;
    if (ANSKART.get(ANS.ANSATT_KEY) != 0) return {};
    OPL.NR = "1";
    // A missing company record does not stop the signature; clearing it keeps values of an earlier
    // read out of the lines below.
    if (Opplysn.get(OPL.Nr_Key) != 0) Opplysn.clearRecord();
    std::string t;
    const auto line = [&t](const std::string& s) { t += s + "\r\n"; };
    // Drops the line together with its prefix when the value is blank, so a company without a fax
    // gets no lone "Fax  ".
    const auto lineIf = [&line](const std::string& prefix, const std::string& s) {
        if (!clip(s).empty()) line(prefix + clip(s));
    };
    line("");
    line("");
    line("Med vennlig hilsen");
    line("");
    line(ANS.ANSATTNAVN.clip());
    lineIf("", ANS.ANSATTSTILL.clip());
    line(OPL.FIRMA.clip());
    lineIf("", OPL.ADR1.clip());
    lineIf("", OPL.ADR2.clip());
    line(postalLine(OPL.PNR.clip(), OPL.PSTED.clip()));
    line("");
    lineIf("Tel. ", OPL.TELEFON.clip());
    lineIf("Fax  ", OPL.TELEFAX.clip());
    lineIf("", ANS.ANSEMAIL.clip());
    // Needs both the caller's wish and the key. SENDEPOSTWIN passes `post`, so outside mapipost
    // the notice is left out even when Konf_epost is on.
    if (confidentiality && on(rvlookup::empkey::Konf_epost)) {
        line("");
        line("");
        line("KONFIDENSIELT");
        line("Denne e-post med eventuelle vedlagte dokumenter er kun beregnet for den angitte adressat og kan inneholde "
             "taushetsbelagte opplysninger. Dersom De ikke er rett mottager av e-posten, ber vi vennligst om at De snarest tar "
             "kontakt med vårt kontor og ikke misbruker opplysningene i denne e-post.");
    }
    return t;
}

// Reads the handover ini file and logs on, fills the fields, handles events until a send or a
// cancel breaks the loop, and logs off last. The controls work on the locals `to`, `subject`,
// `text` and `lagdok`, which the loop reads back, so these must outlive the window.
void SENDEPOSTWIN() {
    const bool post = program().program == Program::Mapipost;
    const std::string ini = rvhandover::kFile;
    std::string lagdok = "1", to, subject, attachment, text;
    rv::Dec recipientObject;
    std::vector<Recipient> recips;
    bool sent = false;
    Session session = 0;
    {
        rv::ui::BusyCursor busy;
        const rv::Dec assignment = rv::Dec::parse(clip(rv::getIni(kSection, "OPP", "0", ini))).value_or(rv::Dec(0));
        NYDOK().assignment = assignment;
        if (post) {
            recipientObject = rv::Dec::parse(clip(rv::getIni(kSection, "DM_OBJ", "0", ini))).value_or(rv::Dec(0));
            // Reset once it is read, so the next start does not take the same recipient again;
            // `Document` is treated likewise below.
            rv::putIni(kSection, "DM_OBJ", "0", ini);
        }
        // A failed logon is told but does not end the window: `session` stays 0 and the address
        // book then answers InvalidSession, while MAPISendMail does not look at the session.
        for (const std::string& m : logonMessages(MAPILogon(flag::LogonUI | flag::NewSession, session))) tell(m);
    }
    GLO.EXT_Filnavn = "TMPFil";
    rvint::TableUse use{Objekt_Vis, Opplysn, ANSKART};
    OPL.NR = "1";
    if (Opplysn.get(OPL.Nr_Key) != 0) {
        rv::ui::message(rv::errorText(), "Stop", rv::ui::Icon::Stop);
        rv::ui::halt(1);
    }
    if (!recipientObject.isZero()) {
        Objekt_Vis.clearRecord();
        OBJ2.ID = recipientObject;
        // A missing record and a record without an address both leave `to` empty, so the one test
        // below covers them and drops the object number as well.
        if (Objekt_Vis.get(Objekt_Vis_Record::IDKey) == 0) to = OBJ2.EPOST.clip();
        if (to.empty()) {
            tellMelding("Objekt har ikke e-post adresse");
            recipientObject = rv::Dec(0);
        }
    }
    attachment = clip(rv::getIni(kSection, "Document", kNoAttachment, ini));
    if (attachment == kNoAttachment) attachment.clear();
    if (post) rv::putIni(kSection, "Document", kNoAttachment, ini);
    text = mailSignature(post);

    rv::ui::Window w("Send e-post");
    if (!post) w.mdiChild();
    auto& toField = w.field("Til:", to, "@s254");
    auto& book = w.button("Adressebok");
    book.setTip("Velg mottaker fra Adressebok");
    auto& objects = w.button("Objekter");
    objects.setTip("Velg mottaker fra Objekter");
    auto& subjectField = w.field("Emne:", subject, "@s254");
    // Null under mapipost, where this button is not made; the event loop must test it before
    // `*book2`.
    rv::ui::Button* book2 = post ? nullptr : &w.button("&Address");
    if (post) {
        w.prompt("Vedlegg:");
        w.entry(attachment, "@s80").setReadOnly();
    }
    w.prompt("Melding:");
    w.textBox(text);
    w.check(post ? "Opprett meldingstekst som eget dokument" : "Opprett melding som dokument", lagdok).values("1", "");
    auto& send = w.button("Send").isDefault();
    auto& cancel = w.button("Avbryt");
    w.select(toField);

    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(book) || (book2 && e.accepted(*book2))) {
            std::vector<Recipient> chosen;
            const int r = MAPIAddress(session, "Address To:", post ? 1 : 0, recips, chosen);
            if (r == code::Success && !chosen.empty()) {
                recips = chosen;
                to = recips.front().name;
            } else if (!addressMessage(r).empty()) {
                tell(addressMessage(r));
            }
        } else if (e.accepted(objects)) {
            // The request holds for this one selection and goes back to 0 even when the list is
            // closed without a choice. The chosen object is then read from OBJ2.
            GlobalRequest = 4;
            const bool chosen = rvint::selectByName("VELGOBJEKT");
            GlobalRequest = 0;
            if (!chosen) continue;  // closed without a choice: the field as it was
            to = OBJ2.EPOST.clip();
            if (!to.empty()) {
                recipientObject = rv::Dec(OBJ2.ID);
                w.select(subjectField);
            } else {
                tellMelding("Objekt har ikke e-post adresse");
                w.select(toField);
            }
        } else if (e.accepted(send)) {
            if (clip(subject).empty()) {
                tellMelding("Emne er ikke angitt");
                w.select(subjectField);
                continue;
            }
            if (recips.size() < 2 && !clip(to).empty()) recips = {{kTo, clip(to), {}}};
            Message m;
            m.subject = clip(subject);
            m.noteText = text;
            if (!attachment.empty()) {
                m.files.push_back({1, attachment, rv::safeFileName(attachment)});
                // The attachment is given position 1, and the three blanks keep the first
                // characters of the text clear of it. They are taken off again for the document: "
                // Hei" is stored as "Hei".
                m.noteText = "   " + m.noteText;
            }
            m.recips = recips;
            const int r = MAPISendMail(session, m, recips.empty() ? flag::Dialog : 0);
            if (!sendMessage(r).empty()) tell(sendMessage(r));
            if (r == code::Success && post) tellMelding("Ny e-post er sendt til din utboks");
            sent = true;
            // Only a message the composer took is registered as a document.
            if (lagdok == "1" && r == code::Success) {
                std::string content;
                if (post) {
                    if (!clip(to).empty() && on(rvlookup::empkey::Til_epost)) content += "Til: " + clip(to) + "\r\n";
                    if (on(rvlookup::empkey::Emne_epost)) content += "Emne: " + clip(subject) + "\r\n";
                    if (!attachment.empty() && on(rvlookup::empkey::Vedlegg_epost)) content += "Vedlegg: " + attachment + "\r\n\r\n";
                    if (attachment.empty()) content += "\r\n";
                    // A text of blanks alone gives npos, and substr(npos) would throw; the
                    // document then gets just the line end.
                    const size_t first = m.noteText.find_first_not_of(' ');
                    content += (first == std::string::npos ? std::string() : m.noteText.substr(first)) + "\r\n";
                } else {
                    content = m.noteText + "\r\n";
                }
                NewDocumentHandOver& d = NYDOK();
                d.type = "MD";
                // Read again at the send, so the document follows the assignment the ini file
                // names now, not the one found when the window opened.
                d.assignment = rv::Dec::parse(clip(rv::getIni(kSection, "OPP", "0", ini))).value_or(rv::Dec(0));
                GLO.TEMPFILE = "TMP" + (post ? std::to_string(program().user) + ".tmp" : std::string());
                d.direction = 2;
                d.recipientObject = recipientObject;
                // Holds `content` by reference, so the writer may be called only until this block
                // ends; NYTTDOKWIN has to be done with it when it returns.
                d.write = [&content](rv::storage::NewFile& file) { return file.write(content); };
                MM() = {{}, clip(subject), text};
                rvint::callByName("NYTTDOKWIN");
                // `d` is shared with NYTTDOKWIN, which is why the type set to "MD" above is tested
                // anew. For "1d" the file name moves to GLO.EXT_Filnavn and is emptied in the
                // handover.
                if (d.type == "1d") {
                    GLO.EXT_Filnavn = d.fileName;
                    d.fileName.clear();
                }
            }
            if (r == code::Success && !post) tellMelding("Ny e-post er sendt til din utboks");
            break;
        } else if (e.accepted(cancel) || e.is(rv::ui::EventKind::CloseWindow)) {
            // Only mapipost asks, and only when there is text; a signature counts as text, so the
            // question can come before anything is typed. Any answer but the first button keeps
            // the window open.
            if (post && !sent && !clip(text).empty() &&
                rv::ui::message(" Vil du avbryte ?", " Avbryt ny e-post", rv::ui::Icon::Question, {"&Ja", "&Nei"}, 1) != 1) {
                w.keepOpen();
                continue;
            }
            break;
        }
    }
    w.close();
    if (const std::string m = logoffMessage(MAPILogoff(session)); !m.empty()) tell(m);
    writeFolderNone();
}

}  // namespace rvmapi
