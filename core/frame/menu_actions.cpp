#include "core/frame/menu_actions.h"

#include "rvdb/dictionary.h"

namespace rvframe {

namespace {
using K = ActionKind;
using H = HandOver;
}  // namespace

const std::vector<MenuAction>& menuActions() {
    static const std::vector<MenuAction> table{
        {-3, K::Thread, "TBLOBJEKT"},
        {-4, K::Thread, "TBLANSATT"},
        {-5, K::Thread, "TBLKUNDE"},
        {-6, K::Single, "TBL_UTVALGSHODE", "TBL_Utvalgshode", 0, H::None, 2},
        {-7, K::Thread, "TBLOPPDRAG"},
        {-8, K::Thread, "TBLDOK"},
        {-9, K::Single, "DDOWIN", "DDOWin", 0, H::None, 1},
        {-11, K::Thread, "BROWSEITKON", nullptr, 0, H::None, 2},
        {-12, K::Thread, "BROWSEITEMS"},
        {-13, K::Thread, "BROWSEITEMSGROUP"},
        {-14, K::Thread, "TBLAKT"},
        {-15, K::Thread, "TBLUTLAKT"},
        {-16, K::Thread, "TBLBRUDD"},
        {-17, K::Thread, "TBLBRANSJE"},
        {-18, K::FrameThread, "TBLDISTRIKT"},
        {-19, K::FrameThread, "TPLPOSTSTED"},
        {-20, K::Thread, "TBLLAND"},
        {-21, K::Thread, "TBLKUNTYPE"},
        {-22, K::Thread, "TBLOBJKAT"},
        {-23, K::Thread, "TBLKAKU"},
        {-24, K::Thread, "TBLJOURNALKATEGORI"},
        {-25, K::Thread, "GRPTABELL"},
        {-26, K::Thread, "TBLOPPSTAT"},
        {-27, K::FrameThread, "TBLOPPTYPE"},
        {-28, K::FrameThread, "TBLOPPKAT"},
        {-29, K::Thread, "TBL_OKO_KONTO"},
        {-30, K::Thread, "TBLSTIKART"},
        {-31, K::Thread, "TBLROLLE"},
        {-33, K::Thread, "TBLARKTYPE"},
        {-34, K::Thread, "TBLLOKASJON"},
        {-36, K::Thread, "TBLKURSTYPE"},
        {-37, K::Thread, "TBLKURS"},
        {-39, K::Special, "TBLTASK"},  // the task hand-over emptied, the origin mark "E"
        {-40, K::Thread, "TBLMETKAT"},
        {-41, K::Thread, "TBLTASKKAT"},
        {-42, K::Thread, "TBL_TASKTYP1"},
        {-43, K::Thread, "TBL_TASKTYP2"},
        {-44, K::Thread, "TBL_TASKTYP3"},
        {-46, K::Thread, "TBL_BIBLIOTEK"},
        {-49, K::Special, "IMPORTOBJWIN"},  // GLO.TMP_S2 "DI" first
        {-50, K::Thread, "OBJKLADDWIN"},
        {-51, K::Special, "rvtm.exe user={user} action=UpdateFromDBOBJWin", nullptr, 0, H::Rvtm},  // two questions first
        {-52, K::Thread, "IMPORTKUNWIN"},
        {-53, K::Thread, "DOKKLADDWIN"},
        {-55, K::Thread, "EKSPORTOBJWIN"},
        {-56, K::Run, "rvtm.exe user={user} action=ExportKunWin", nullptr, 0, H::Rvtm},
        {-57, K::Run, "rvtm.exe user={user} action=ExportOppWin", nullptr, 0, H::Rvtm},
        {-58, K::Run, "rvtm.exe user={user} action=ExportTraWin", nullptr, 0, H::Rvtm},
        {-59, K::Special},  // RvEasy or RvUni by the accounting system
        {-64, K::Thread, "TBL_KAT"},
        {-65, K::Thread, "TBLMALER"},
        {-66, K::Thread, "TBL_MFKOMM"},
        {-62, K::Thread, "TBL_MFELT"},
        {-67, K::Thread, "TBLDOKBEH"},
        {-69, K::Thread, "OBJKOBLWIN"},
        {-70, K::FrameThread, "ENDREOBJWIN"},
        {-71, K::FrameThread, "ENDREDOKWIN"},
        {-72, K::FrameThread, "ENDREOPPWIN"},
        {-73, K::Special},  // the invoice-number switch
        {-74, K::Thread, "WINSYST"},
        {-76, K::Thread, "BRUKERWIN"},
        {-84, K::Thread, "TBLGJOREMAAL"},
        {-85, K::Single, "TBLJOURNAL", "TBLJournal", 0, H::None, 2},
        {-86, K::Thread, "TBL_INNGDOK"},
        {-87, K::Special, "GETOUTMAILWIN"},  // refused for a read-only user
        {-88, K::Special, "MAILBOXWIN", "MailBoxWin", 0, H::MailInbox, 2},  // the mailbox, or rv-mail
        {-89, K::Thread, "BIBLIOTEKW"},
        {-90, K::Thread, "TBLOPPDRAG_ERFA"},
        {-91, K::Run, "rvfind.exe", nullptr, 0, H::RvFind},
        {-92, K::Special, "METODIKKWIN"},  // the task hand-over emptied, the methodology mark "G"
        {-93, K::Run, "rv-time.exe", nullptr, 0, H::Time},
        {-94, K::Run, "rv-fakt.exe", nullptr, 0, H::Fakt},
        {-95, K::Special, "rvrap.exe ", nullptr, 0, H::Rvrap},  // told when the program is missing
        {-96, K::Run, "rapp.exe ", nullptr, 0, H::Rapp},
        {-97, K::Thread, "TBLBUDVER"},
        {-98, K::Run, "rv-selv.exe ", nullptr, 0, H::RvSelv},  // the user and the read-only right handed over
        {-109, K::Special},  // the first help file that opens
        {-110, K::FrameThread, "OMWIN"},
        // Toolbar buttons.
        {-111, K::Thread, "TBLKUNDE"},
        {-127, K::Thread, "TBLOBJEKT"},
        {-124, K::Thread, "TBLOPPDRAG"},
        {-113, K::Thread, "TBLDOK"},
        {-112, K::Post, nullptr, nullptr, -84},
        {-116, K::Post, nullptr, nullptr, -85},
        {-120, K::Post, nullptr, nullptr, -88},
        {-125, K::Post, nullptr, nullptr, -89},
    };
    return table;
}

const MenuAction* menuAction(int id) {
    for (const MenuAction& a : menuActions())
        if (a.id == id) return &a;
    return nullptr;
}

std::string commandLine(const MenuAction& a) {
    std::string line = a.target ? a.target : "";
    const std::string user = std::to_string(static_cast<long>(rvdb::GLO.LogAns));
    for (size_t at = line.find("{user}"); at != std::string::npos; at = line.find("{user}", at + user.size()))
        line.replace(at, 6, user);
    return line;
}

}  // namespace rvframe
