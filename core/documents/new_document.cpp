// What "OK" of the new-document window does: the file first (a new file of the archive, merged or
// copied into it), then the record with the file's registration, the log of the opening, the
// clipboard and the opening; and the window's context, handed over as a copy.

#include "core/documents/new_document.h"

#include "core/documents/opening.h"
#include "core/documents/reading.h"
#include "core/frame/session.h"
#include "core/lookups/merge_commands.h"
#include "core/lookups/naming.h"
#include "core/lookups/template_files.h"
#include "data/forms/shared.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/office/merge.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/threads.h"

namespace rvdocuments {

using namespace rvdb;
using rv::ui::Icon;

namespace {

constexpr int kStack = 60000;

void stop(const std::string& text) { rv::ui::message(text, "MELDING", Icon::Stop, rv::ui::button::Ok); }

void openedInHandler(const rv::office::Outcome& o, const std::string& file) {
    using K = rv::office::Outcome::Kind;
    switch (o.kind) {
        case K::Started: break;
        case K::Desktop: rvint::RV_OPENFILE(file); break;
        case K::Missing: stop(o.text); break;
        default: stop(" Kan ikke åpne filen|" + (o.text.empty() ? file : o.text)); break;
    }
}

std::string line(const std::string& s) { return s + "\r"; }

}  // namespace

// ---- the context ----------------------------------------------------------------------------------

NewDocumentContext handedContext() {
    NewDocumentContext c;
    c.customer = rvframe::GLO_DokKunde;
    c.assignment = rvframe::GLO_Oppdrag;
    c.recipientSource = GLO.TMP_S2.clip();
    c.recipientId = GLO.TMP_ID;
    return c;
}

bool firmContext(NewDocumentContext& context) {
    rvint::TableUse use{Oppdrag_Vis};
    const long nr = GLOP.F.STD_OPPNR;
    if (nr == 0 || !readBy(Oppdrag_Vis, OPPDRAG_Fields::OPPDRAG_KEY, [&] { OPP1.OPPDRAGNR = rv::Dec(nr); })) {
        rv::ui::message("Ugyldig " + rv::shownTerm(GLO.Beoppdrag) + " for nytt dokument angitt|i Systemopplysninger",
                        "MELDING", Icon::Exclamation, rv::ui::button::Ok);
        return false;
    }
    context = {};
    context.customer = OPP1.OPPDRKND;
    context.assignment = OPP1.OPPDRAGNR;
    return true;
}

int startNewDocument(const NewDocumentContext& context) {
    return rv::ui::startThread([context] { FRMDOK(context); }, "FRMDOK", kStack);
}

void FRMDOK() {
    const NewDocumentContext c = handedContext();
    FRMDOK(c);
}

// ---- making the document --------------------------------------------------------------------------

std::string newFileExtension(const std::string& templateName, const std::string& fileType) {
    const size_t dot = templateName.rfind('.');
    if (dot != std::string::npos && dot + 1 < templateName.size()) {
        const std::string own = templateName.substr(dot + 1);
        if (!fileType.empty() && rv::upperText(own).rfind(rv::upperText(fileType), 0) == 0) return own;
    }
    return fileType;
}

std::string templateFile(const ChosenTemplate& t) {
    if (t.fileType.empty()) return inFolder(t.handler.templateFolder, t.name);
    return inFolder(officeTemplateFolder(t.supplier), t.name);
}

Made makeDocument(const ChosenTemplate& t, DocumentWindowValues& window, const ClipboardChoice& clipboard) {
    const bool merged = !t.fileType.empty();
    if (!merged && t.handlerCode.empty()) {
        stop(" Malen har verken filtype eller dokumentbehandler");
        return Made::Nothing;
    }
    if (!rv::office::plainFileName(t.name)) {
        acceptedTemplateName(t.name);
        return Made::Nothing;
    }
    rvint::TableUse use{DOKFIL, DOK_Oppslag, Mfkomm, DOKOPEN, Kun_oppslag};
    const std::string root = merged ? GLOP.F.FILMAPPE.clip() : t.handler.documentFolder;
    const std::string extension = merged ? newFileExtension(t.name, t.fileType) : t.extension;
    const std::string source = templateFile(t);

    auto file = reserveArchiveFile(root, namePrefix(DOK.KUNDE, DOK.OPPDRAG), extension, NewFolder::Announced);
    if (!file) return Made::Nothing;
    DOK.FILNAVN = file->path;
    GLO.TEMPFILE = file->path;
    window.shortName = file->shortName;

    // The file, onto the reservation (removed with it when anything fails).
    if (merged) {
        std::string why;
        const rv::office::MergeValues values = documentMergeValues(window);
        const rv::office::MergeCommand command = rvlookup::mergeCommandOf(t.fileType).value_or(rv::office::MergeCommand{});
        file->file.closeFile();  // the merge writes it by its path
        if (rv::office::mergeTemplate(rv::nativePath(source), rv::nativePath(file->path), command, values, &why) != 0) {
            stop(" Kan ikke lage dokumentet fra malen " + source + (why.empty() ? "" : "|" + why));
            return Made::Nothing;
        }
    } else if (file->file.copyFrom(rv::nativePath(source)) != 0) {
        stop(" Kan ikke lage dokumentet fra malen " + source);
        return Made::Nothing;
    }

    // Then the record, which registers the file.
    if (registerNewFile(&file->file, {&DOKFIL.table()}, [] {
            return rvint::addWithFreshId(DOKFIL.table(), DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = rvforms::newGuid(); });
        }) != 0) {
        const std::string error = rv::errorText();
        file->file.abandon();
        stop(error + " Feil i Dokumenter");
        return Made::Nothing;
    }
    SET_DOKOPEN(DOK.TELLER);
    const std::string text = clipboardText(clipboard, window.recipient);
    if (!text.empty()) rv::ui::setClipboard(text);
    if (merged) return Made::Merged;
    openedInHandler(rv::office::handlerPrograms().startNew(t.handler, t.name, file->path), file->path);
    return Made::InHandler;
}

std::string clipboardText(const ClipboardChoice& c, const Recipient& r) {
    rvint::TableUse use{KUNKART, Oppdrag_Vis};
    const long customer = DOK.KUNDE;
    readBy(KUNKART, KUNKART_Fields::KUNDENR_KEY, [&] { KUN.KUNDENUMMER = customer; });
    const rv::Dec assignment = DOK.OPPDRAG;
    readBy(Oppdrag_Vis, OPPDRAG_Fields::OPPDRAG_KEY, [&] { OPP1.OPPDRAGNR = assignment; });

    std::string s;
    if (c.name) s += line(KUN.KUNDENAVN.clip());
    if (c.visiting) s += line(KUN.KUNADR2.clip());
    if (c.postal) s += line(KUN.KUNADR1.clip());
    if (c.postal2) s += line(KUN.KUNADR3.clip());
    if (c.postalPlace) s += line(KUN.KUNPOSTNR.clip() + " " + KUN.KUNPOSSTED.clip());
    if (c.attention) s += line("Attn.: " + KUN.KUNREVISOR.clip());
    if (c.phone) s += line(KUN.KUNTLF.clip());
    if (c.fax) s += line(KUN.KUNFAX.clip());
    if (c.email) s += line(KUN.KUNDLEM.clip());
    if (c.assignment) s += line(assignment.toString());
    if (c.assignmentAttention) s += line("Attn.: " + OPP1.OPPATTN.clip());
    if (c.file) s += line(DOK.FILNAVN.clip());
    if (c.recipient) {
        const std::string postal = r.postalCode.empty() && r.place.empty() ? "" : r.postalCode + " " + r.place;
        for (const std::string* v : {&r.name, &r.attention, &r.address1, &r.address2, &r.address3, &postal, &r.phone, &r.fax,
                                     &r.mobile, &r.email})
            if (v->find_first_not_of(' ') != std::string::npos) s += line(*v);
    }
    return s;
}

// ---- the log of openings --------------------------------------------------------------------------

void SET_DOKOPEN(const rv::Dec& document) {
    GLO.TMP_ID = 0;
    if (document.isZero()) return;  // no document
    rvint::TableUse use{DOKOPEN};
    rv::storage::Table& t = DOKOPEN.table();
    const long user = GLO.LogAns;
    // One short transaction: a second station of the same user waits for the first, then finds its
    // record, so that their first opening at once gives one record. A failure is not told.
    if (rv::storage::beginTransaction({&t}) != 0) return;
    t.clearRecord();
    DOP.DOKTELLER = document;
    DOP.ENDRETAV = user;
    const bool known = t.get(DOKOPEN_Fields::Teller_AvKey_Unik) == 0;
    DOP.ENDRETDATO = rv::today();
    DOP.ENDRETKL = rv::clockNow();
    const int rc = known ? t.put() : rvint::addWithFreshId(t, DOKOPEN_Fields::DOP_IDKey, [] { DOP.ID = rvforms::newGuid(); });
    if (rc != 0 || rv::storage::commitTransaction() != 0) rv::storage::rollbackTransaction();
}

}  // namespace rvdocuments
