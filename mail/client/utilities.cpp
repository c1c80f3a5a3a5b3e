/*
 * Carries out four independent jobs: handing a telephone number to the desktop, listing the
 * machine's IPv4 addresses, stripping a text for use as a file name and renaming an attachment. A
 * call runs from the fixed-layout record through dialRequest() and telAddress() to an outside
 * program. The address list joins what getifaddrs() reports with the parsed routing table, by
 * interface name. Both windows create a CancelledWindow before anything else, so GlobalResponse is
 * 2 on their early returns too. The rename starts from AttachmentQ's current row, so the caller
 * must have read that row first.
 */
#include "mail/client/utilities.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvmail {

using namespace rvdb;
using rv::ui::Event;
using rv::ui::Icon;

namespace {

// A CSTRING field of the record: from `at`, at most `size` bytes, up to its first null.
std::string cstringAt(std::string_view record, size_t at, size_t size) {
    // substr() throws when `at` lies beyond the end, so a record cut short gives empty fields
    // instead: with 40 bytes, the field at 30 gets ten bytes and the one at 150 is empty.
    if (at >= record.size()) return {};
    std::string_view s = record.substr(at, size);
    return std::string(s.substr(0, s.find('\0')));
}

// Sets GlobalRequest to 0 now and leaves GlobalResponse 2 (cancelled) however the window ends.
struct CancelledWindow {
    CancelledWindow() { GlobalRequest = 0; }
    ~CancelledWindow() { GlobalResponse = 2; }
};

}  // namespace

// ---- TAPI_MAKECALL --------------------------------------------------------------------------------

DialRequest dialRequest(std::string_view record) {
    return {cstringAt(record, 0, 30), cstringAt(record, 30, 120), cstringAt(record, 150, 120)};
}

std::string telAddress(std::string_view number) {
    std::string out;
    bool digit = false;
    // Blanks alone are skipped here, so a "+" counts when it is the first other character; a later
    // one is dropped by the loop. " +47 (22) 33" gives "tel:+47(22)33", while "0+47" gives
    // "tel:047".
    size_t first = number.find_first_not_of(' ');
    if (first != std::string_view::npos && number[first] == '+') {
        out += '+';
        ++first;
    }
    for (size_t i = first == std::string_view::npos ? number.size() : first; i < number.size(); ++i) {
        const char c = number[i];
        if (c >= '0' && c <= '9') {
            out += c;
            digit = true;
        } else if (c == '-' || c == '.' || c == '(' || c == ')') {
            out += c;
        }
    }
    // Separators alone, such as "+-", make no number. TAPI_MAKECALL takes the empty result as a
    // failed call and starts no program.
    if (!digit) return {};
    return "tel:" + out;
}

void TAPI_MAKECALL(const std::string& request) {
    rv::ui::BusyCursor busy;
    const DialRequest call = dialRequest(request);
    const std::string address = telAddress(call.number);
    bool accepted = false;
    if (!address.empty()) {
        // The address is the opener's one argument and begins with "tel:": it cannot pass as an
        // option or a file, and no shell reads it.
        const rvint::ShellPrograms programs = rvint::shellPrograms();
        const rv::OutsideResult r = rv::runOutsideProgram(programs.open, {address}, programs.waitLimitMs);
        // The exit code counts only once the program has ended; one still running at the limit has
        // none to judge by.
        accepted = r.started && (!r.exited || r.exitCode == 0);
    }
    if (!accepted)
        rv::ui::message("Sorry, there was an error dialling.|Please try again or dial manually...", "Warning...", Icon::Exclamation);
}

// ---- IPLIST ---------------------------------------------------------------------------------------

namespace {

std::string ipv4(const sockaddr* a) {
    // An interface may come without a netmask or broadcast address, so a null pointer gives an
    // empty text and the column stays blank.
    if (!a || a->sa_family != AF_INET) return {};
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text)) return {};
    return text;
}

// The gateways of each interface in the routing table (hexadecimal addresses in the kernel's byte
// order), a default route's before the others, each once.
std::map<std::string, std::vector<std::string>> gatewaysByInterface(const std::string& routeFile) {
    // Default routes and the others are collected apart because the table may list them in either
    // order; the merge at the end then puts the defaults first.
    std::map<std::string, std::vector<std::string>> defaults, others, out;
    std::ifstream in(routeFile);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags;
        // The first four columns are enough; the rest of the line is not read. A line with fewer
        // is skipped.
        if (!(fields >> name >> destination >> gateway >> flags)) continue;
        uint32_t gw = 0, dest = 0, fl = 0;
        try {
            // On a little-endian machine "0102A8C0" becomes the number 0x0102A8C0, whose bytes in
            // memory are C0 A8 02 01, that is 192.168.2.1. Swapping the bytes here would turn the
            // address round.
            gw = static_cast<uint32_t>(std::stoul(gateway, nullptr, 16));
            dest = static_cast<uint32_t>(std::stoul(destination, nullptr, 16));
            fl = static_cast<uint32_t>(std::stoul(flags, nullptr, 16));
        } catch (...) {
            continue;
        }
        // A route to a directly connected network lacks RTF_GATEWAY and has no gateway to show.
        if (!(fl & RTF_UP) || !(fl & RTF_GATEWAY) || gw == 0) continue;
        in_addr a{};
        a.s_addr = gw;  // the table holds it as the kernel stores it: network order in memory
        char text[INET_ADDRSTRLEN] = {};
        if (!::inet_ntop(AF_INET, &a, text, sizeof text)) continue;
        (dest == 0 ? defaults : others)[name].push_back(text);
    }
    // The order of the two maps is what ranks the gateways. With the limit of five, an interface
    // with one default and six other gateways keeps the default and the first four others.
    for (auto* from : {&defaults, &others})
        for (auto& [name, list] : *from)
            for (const std::string& g : list) {
                std::vector<std::string>& to = out[name];
                if (to.size() < 5 && std::find(to.begin(), to.end(), g) == to.end()) to.push_back(g);
            }
    return out;
}

}  // namespace

std::vector<IpRow> localIpRows(const std::string& routeFile) {
    std::vector<IpRow> rows;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return rows;
    const auto gateways = gatewaysByInterface(routeFile);
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // The list has an entry per address, not per interface: an interface with two IPv4
        // addresses gives two rows, one with IPv6 alone gives none, and an entry may have no
        // address at all.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        IpRow r;
        r.address = ipv4(i->ifa_addr);
        r.mask = ipv4(i->ifa_netmask);
        // The broadcast address shares its storage with the peer address of a point-to-point link;
        // the flag tells which of them is held.
        if (i->ifa_flags & IFF_BROADCAST) r.broadcast = ipv4(i->ifa_broadaddr);
        const std::string name = i->ifa_name ? i->ifa_name : "";
        // Looked up by the full name, before the description is cut to 80 characters.
        if (const auto g = gateways.find(name); g != gateways.end()) r.gateways = g->second;
        r.description = rv::firstCharacters(name, 80);
        r.adapterName = r.description;
        r.adapterType = (i->ifa_flags & IFF_LOOPBACK) ? "Loopback" : "";
        // An index of 0 means the name was not found, and the column stays blank.
        if (const unsigned index = ::if_nametoindex(name.c_str())) r.adapterIndex = std::to_string(index);
        // Counted from the rows kept so far, so skipped entries leave no gap: the first row is
        // "1".
        r.ipIndex = std::to_string(rows.size() + 1);
        rows.push_back(std::move(r));
    }
    ::freeifaddrs(list);
    return rows;
}

void IPLIST() {
    // Declared before the window and therefore destroyed after it, so GlobalResponse is set last,
    // when the window is gone.
    CancelledWindow done;
    rv::ui::Window w("Lokale IP-adresser");
    auto& list = w.list();
    // The cells built on OpenWindow follow this column order; a column added or moved here needs
    // the same change there.
    list.column("IP Adresse", "@s15", 62)
        .column("Nettverksmaske", "@s15", 62)
        .column("Gateway 1", "@s15", 62)
        .column("DHCP Server", "@s15", 62)
        .column("DHCP Aktivert", "@s1", 51)
        .column("Beskrivelse", "@s80", 100);
    for (const Event& e : w.events()) {
        if (e.is(rv::ui::EventKind::OpenWindow)) {
            std::vector<rv::ui::ListRow> shown;
            for (const IpRow& r : localIpRows())
                shown.push_back({{r.address, r.mask, r.gateways.empty() ? std::string() : r.gateways.front(), r.dhcpServer,
                                  r.dhcpEnabled, r.description}});
            list.setRows(std::move(shown));
        }
    }
}

// ---- RV_CLEANFILENAME -----------------------------------------------------------------------------

std::string RV_CLEANFILENAME(std::string_view text) {
    // Cut before the removals, so characters beyond the 255th do not move up into the space that
    // removals free.
    std::string s = rv::firstCharacters(text, 255);
    const auto trim = [&s] {
        // For a text of blanks alone find_first_not_of() gives npos, which min() turns into the
        // whole length. In the next line npos + 1 wraps to 0, which erases everything from the
        // start.
        s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
        s.erase(s.find_last_not_of(' ') + 1);
    };
    // The inner loop ends only after a trim, so the result has no blank at either end. "Re: ?"
    // loses ":" and becomes "Re ?", then loses "?" and becomes "Re ", and the next trim leaves
    // "Re".
    for (const char c : std::string_view("\\/:*?\"<>,)(|")) {
        for (;;) {
            trim();
            const size_t at = s.find(c);
            if (s.empty() || at == std::string::npos) break;
            s.erase(at, 1);
        }
    }
    return s;
}

// ---- EDITATTACHWIN --------------------------------------------------------------------------------

void EDITATTACHWIN() {
    CancelledWindow done;
    rvint::TableUse use{AttachmentQ};
    if (!use.ok()) return;
    const std::string stored = AQ.NAME.clip();
    // The extension keeps its dot, so name and type join again without adding one:
    // "report.final.PDF" splits into "report.final" and ".pdf". Without a dot the type is empty;
    // ".txt" gives an empty name, which OK refuses until one is typed.
    const size_t dot = stored.rfind('.');
    std::string name = dot == std::string::npos ? stored : stored.substr(0, dot);
    std::string type = dot == std::string::npos ? std::string() : rv::lowerText(stored.substr(dot));

    rv::ui::Window w("Endre vedleggsinformasjon");
    w.setSize(219, 62);
    auto& entry = w.field("Navn:", name, "@s250");
    w.field("Type:", type, "@s20").setReadOnly();
    auto& ok = w.button("&OK").setIcon("save1.ico").isDefault();
    auto& cancel = w.button("&Avbryt").setIcon("cancel1.ico");
    for (const Event& e : w.events()) {
        // The entry edits a local text, so leaving here has changed nothing in AQ.
        if (e.accepted(cancel)) break;
        if (!e.accepted(ok)) continue;
        std::string given = name;
        given.erase(given.find_last_not_of(' ') + 1);
        const std::string full = given + type;
        // A name that safeFileName() would alter is refused, not stored in altered form. The check
        // covers name and extension together, as they are stored.
        if (given.empty() || rv::safeFileName(full) != full) {
            rv::ui::message("Gyldig filnavn må angis", "MELDING", Icon::Exclamation);
            w.select(entry);
            continue;
        }
        // The row as stored, so that the write goes to it whatever the thread read since.
        rv::storage::Table& t = AttachmentQ.table();
        // Kept aside because clearRecord() empties the buffer that holds it; the id is then put
        // back as the key for get().
        const rv::Dec id = AQ.ID;
        t.clearRecord();
        AQ.ID = id;
        int rc = t.get(AttachmentQ_Fields::AQ_IDKey);
        if (rc == 0) {
            // Set after the fetch, since get() fills the buffer and would overwrite a name set
            // earlier. The other fields are written back as just read.
            AQ.NAME = full;
            rc = t.put();
        }
        if (rc != 0) {
            rvint::STANDARDWARNING(31, "Put", "AttachmentQ");
            w.select(entry);
            continue;
        }
        break;
    }
}

}  // namespace rvmail
