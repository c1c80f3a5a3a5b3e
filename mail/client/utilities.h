#pragma once
// The mail library's small procedures that other windows call: a telephone call handed to the
// desktop (TAPI_MAKECALL), the workstation's IP addresses (IPLIST), a text made fit for a file name
// (RV_CLEANFILENAME) and the name an attachment is shown and sent under (EDITATTACHWIN).

#include <string>
#include <string_view>
#include <vector>

namespace rvmail {

// ---- TAPI_MAKECALL --------------------------------------------------------------------------------

// The dial request (rvhandover::TapiMakeCall): the number (CSTRING(30) at 1-30), the party called
// (CSTRING(120) at 31-150), the requesting application (CSTRING(120) at 151-270) and the result
// (LONG at 271-274); each text ends at its first null.
struct DialRequest {
    std::string number, shownName, appName;
};
DialRequest dialRequest(std::string_view record);

// The tel: address of a number (RFC 3966): its digits with the visual separators "-", ".", "(" and
// ")", and a "+" when the number begins with one; every other character (blanks, letters) left
// out. Empty when the number has no digit.
std::string telAddress(std::string_view number);

// Hands the number's tel: address to the desktop's opener (rvint::shellPrograms().open, xdg-open)
// as its one argument, started without a shell. No handler, a failed start or an exit code other
// than 0 show "Sorry, there was an error dialling." and "Please try again or dial manually..." on
// two lines ("Warning...", exclamation); an opener still running after the routines' wait counts
// as accepted. No window, no result.
void TAPI_MAKECALL(const std::string& request);

// ---- IPLIST ---------------------------------------------------------------------------------------

// One IPv4 address of the workstation with every column of the list (texts as shown). DHCP, WINS
// and lease values are not known here and stay blank.
struct IpRow {
    std::string address, mask, broadcast;
    std::vector<std::string> gateways;  // at most five, the default route's first
    std::string dhcpServer, primaryWins, secondaryWins, dhcpEnabled, winsEnabled, leaseObtained, leaseExpires;
    std::string description, adapterName, adapterType, adapterIndex, ipIndex;
};
// The IPv4 addresses of the interfaces (getifaddrs), in their order, with the gateways of each
// interface from the kernel's routing table (`routeFile`, the format of /proc/net/route).
std::vector<IpRow> localIpRows(const std::string& routeFile = "/proc/net/route");

// "Lokale IP-adresser": the list filled once as the window opens; no buttons, closed by its close
// box. GlobalRequest 0 at the start, GlobalResponse 2 at the end.
void IPLIST();

// ---- RV_CLEANFILENAME -----------------------------------------------------------------------------

// The text (at most 255 characters, its trailing blanks gone) without the twelve characters
// \ / : * ? " < > , ) ( |, taken in that order, each occurrence cut out in turn with the blanks at
// both ends taken off before each look: blanks inside stay, blanks a removal brings to an end go.
std::string RV_CLEANFILENAME(std::string_view text);

// ---- EDITATTACHWIN --------------------------------------------------------------------------------

// "Endre vedleggsinformasjon" on the AttachmentQ row in the thread's buffer (the caller has read
// it): AQ:NAME split at its last "." into the name (the entry "Navn:") and the extension (after
// "Type:", in lower case, not editable). "&OK" stores the name without its trailing blanks and the
// lower-case extension in AQ:NAME and writes the row; a blank name, or one that would not stand as
// the name of a file (rv::safeFileName: a folder, a control character, "." or "..", too long), is
// refused with "Gyldig filnavn må angis" and the window stays; a row that cannot be written is told
// (message 31) and the window stays. AQ:FILENAME, the stored copy's name, never changes.
// GlobalRequest 0 at the start, GlobalResponse 2 at the end.
void EDITATTACHWIN();

}  // namespace rvmail
