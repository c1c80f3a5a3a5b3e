#pragma once
// The office the draft tests run in: the login's office with Kari (12) logged in, the customers 100
// ("Bra Bygg", prefix as typed "Bra") and 200 ("østfold", "OST"), an archive root, an import folder
// and a scan folder on a temporary tree; drafts added as the fetch adds them; the registration run
// on a thread of its own with its messages answered and recorded.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/lookups/naming.h"
#include "core/templates/drafts.h"
#include "core/templates/tests/templates_office.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtemplates::testing {

using namespace rvdb;
using rv::ui::Robot;
using rv::ui::testing::Told;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

inline const int32_t kJuly3 = rv::makeDate(3, 7, 2026);

class DraftOffice : public rvframe::testing::Office {
public:
    DraftOffice() {
        GLO.LogAns = 12;
        GLO.ReadOnly = 0;
        archive_ = path("Dok") + "/";
        imports_ = path("Import") + "/";
        scans_ = path("Skann");
        for (const std::string& f : {archive_, imports_, scans_}) fs::create_directories(f);
        GLOP.F.FILMAPPE = archive_;
        for (auto [nr, sort] : {std::pair{100L, "Bra Bygg"}, std::pair{200L, "østfold"}})
            rvframe::testing::addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = nr;
                KUN.KUNDENAVN = std::string(sort) + " AS";
                KUN.KUNDESORT = sort;
            });
    }

    const std::string& archive() const { return archive_; }
    const std::string& imports() const { return imports_; }
    const std::string& scans() const { return scans_; }
    std::string folder() const { return archive_ + rvdocuments::halfYear(rv::today()); }

    // A file of the tree with its content.
    static std::string file(const std::string& at, const std::string& text = "innhold") {
        fs::create_directories(fs::path(at).parent_path());
        std::ofstream(at, std::ios::binary) << text;
        return at;
    }
    // The values of a completed draft: customer 100, assignment 4711, Kari responsible, code 10.
    static DraftValues completed(bool deleteSource = true) {
        DraftValues v;
        v.date = rv::makeDate(3, 7, 2026);
        v.description = "Brev fra banken";
        v.customer = 100;
        v.employee = 12;
        v.assignment = rv::Dec(4711);
        v.category = "10";
        v.deadline = rv::makeDate(1, 8, 2026);
        v.note = "Svar";
        v.senderObject = rv::Dec(8);
        v.sender = "Banken";
        v.recipientObject = rv::Dec(9);
        v.recipient = "Kari";
        v.documentCode = "I";
        v.kind = "X";
        v.activeFor = 12;
        v.deleteSource = deleteSource;
        return v;
    }
    // A draft of `user` added as the fetch adds it.
    DraftAdd draft(const std::string& source, const DraftValues& v = completed(), long user = 12) {
        GLO.LogAns = user;
        const DraftAdd a = addDraft(source, v);
        GLO.LogAns = 12;
        return a;
    }
    // The drafts' sources, with their user, in the order of the user key.
    static V drafts() {
        return rvframe::testing::records<std::string>(DokKladd, DokKladd_Fields::ImpAvKey, [] {
            return std::to_string(long(DIK.IMPAV)) + "|" + DIK.IMPFILNAVN.clip();
        });
    }
    // Every document: its file, then the fields the registration sets.
    static V documents() {
        return rvframe::testing::records<std::string>(DOKFIL, DOKFIL_Fields::KeyTeller, [] {
            return DOK.FILNAVN.clip() + "|" + rv::Dec(DOK.DATO).toString() + "|" + DOK.BESKRIVELSE.clip() + "|" +
                   std::to_string(long(DOK.KUNDE)) + "|" + std::to_string(long(DOK.ANSATT)) + "|" + rv::Dec(DOK.OPPDRAG).toString() +
                   "|" + DOK.KATEGORI.clip() + "|" + rv::Dec(DOK.FRISTDATO).toString() + "|" + rv::Dec(DOK.M_OBJ_ID).toString() + "|" +
                   DOK.MOTTAKER.clip() + "|" + rv::Dec(DOK.A_OBJ_ID).toString() + "|" + DOK.AVSENDER.clip() + "|" + DOK.NOTAT.clip() +
                   "|" + DOK.DOKUMENT_KODE.clip() + "|" + DOK.DOK_TYPE.clip() + "|" + std::to_string(long(DOK.REGAV)) + "|" +
                   std::to_string(long(DOK.REGDATO)) + "|" + std::to_string(long(DOK.AKTIV_ANSATT)) + "|" + DOK.PROG.clip() + "|" +
                   std::to_string(long(DOK.DOKNR));
        });
    }
    // The names of the files below the archive root, hidden ones too, relative to it.
    V archived() const {
        V out;
        for (const auto& e : fs::recursive_directory_iterator(archive_))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), archive_).string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::string archive_, imports_, scans_;
};

// A registration run as the draft list starts it: on a thread of its own, each message answered
// with OK and recorded.
struct RunResult {
    Registration result;
    std::vector<Told> told;
};
inline RunResult registerDrafts() {
    Robot r;
    RunResult run;
    std::atomic<bool> done{false};
    r.start([&] {
        run.result = OPPDATER_DOKKLADD();
        done = true;
    });
    while (r.messagePending()) {
        auto m = r.nextMessage();
        if (!m.ok()) break;
        run.told.push_back({m.caption(), m.text()});
        m.answer(rv::ui::button::Ok);
    }
    r.settle();
    EXPECT_TRUE(done.load());
    return run;
}

}  // namespace rvtemplates::testing
