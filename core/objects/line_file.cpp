// What the imports of persons and companies share: the positions of a line, the cleaned telephone
// numbers, the link lookup of a new draft, the run over a line file with its progress window.

#include "core/objects/line_file.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <string>

#include "core/objects/objects.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/report/run.h"
#include "runtime/ui/backend.h"

namespace rvobjects {

using namespace rvdb;

std::string VASK_TLFNR(std::string_view number) {
    std::string digits;
    for (char c : number)
        if (c >= '0' && c <= '9' && digits.size() < 20) digits += c;
    return digits;
}

std::string_view linePart(std::string_view line, size_t from, size_t width) {
    if (from == 0 || line.size() < from) return {};
    return line.substr(from - 1, width);
}

long lineNumber(std::string_view text) {
    bool negative = false, digits = false;
    long long value = 0;
    for (char c : text) {
        if (c == '-' && !digits) negative = true;
        if (c < '0' || c > '9') continue;
        digits = true;
        if (value <= LONG_MAX) value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<long>(value);
}

long wholeNumber(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    const auto value = rv::Dec::parse(text.substr(first, text.find_last_not_of(' ') - first + 1));
    if (!value) return 0;
    const int64_t whole = value->toInt();
    return static_cast<long>(std::clamp<int64_t>(whole, INT32_MIN, INT32_MAX));
}

std::string cleanedPhone(std::string_view number) {
    std::string digits = VASK_TLFNR(number);
    return digits == "0" ? std::string() : digits;
}

void cleanDraftPhones() {
    OIK.TLF_VASKET.setAnsi(cleanedPhone(OIK.TLF.ansi()));
    OIK.FAX_VASKET.setAnsi(cleanedPhone(OIK.FAX.ansi()));
    OIK.MOBTLF_VASKET.setAnsi(cleanedPhone(OIK.MOBTLF.ansi()));
}

void lookUpDraftLink(std::initializer_list<MatchKey> order) {
    if (!rv::Dec(OIK.OBJ_ID).isZero()) return;
    const MatchValues values = MatchValues::of(OIK);
    for (MatchKey k : order)
        if (const auto id = firstHolding(Objekt_Vis.table(), OBJ2, k, values)) {
            OIK.OBJ_ID = *id;
            return;
        }
}

void tellFailedWrites(long failed) {
    if (failed <= 0) return;
    rv::ui::message(" " + std::to_string(failed) + (failed == 1 ? " post" : " poster") + " kunne ikke lagres.", "MELDING",
                    rv::ui::Icon::Exclamation);
}

bool mayImport() {
    if (GLO.ReadOnly != 1) return true;
    rvint::READONLYMESSAGE();
    return false;
}

void runLineImport(rvint::BatchedWrites& writes, bool oem, const std::function<void(std::string_view line)>& line) {
    rv::storage::Table& file = EXTFil.table();
    file.setLineEncoding(oem ? rv::storage::LineEncoding::Oem : rv::storage::LineEncoding::Ansi);
    std::error_code ec;
    const auto size = std::filesystem::file_size(rv::nativePath(GLO.EXT_Filnavn.clip()), ec);
    int64_t bytes = 0, slice = 0;
    file.set();
    rv::report::RecordFeed feed;
    feed.read = [&] {
        const int rc = file.next();
        if (rc == 0) {
            const auto read = static_cast<int64_t>(file.lastReadBytes()) + 2;  // with its CR LF
            bytes += read;
            slice += read;
        }
        return rc;
    };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "EXTFil"); };
    feed.print = [&] { line(EXT.F.ansi()); };
    rv::report::RunOptions options;
    options.caption = "Processing Records";
    options.startText = "0% Completed";
    options.endText = "Process Completed";
    options.estimate = ec ? 0 : static_cast<int64_t>(size);
    options.progress = [&] { return bytes; };
    options.sliceFull = [&] {
        if (slice < 1000) return false;
        slice = 0;
        writes.tick();
        return true;
    };
    rv::report::run(feed, options);
    writes.flush();
    file.setLineEncoding(rv::storage::LineEncoding::Ansi);
    tellFailedWrites(writes.failed());
}

}  // namespace rvobjects
