/*
 * Looks procedures and programs up by name and gives one shared notice when the lookup finds none.
 * The procedure routes all pass through procedureOrTell, so a missing name is told once and its
 * callers only test the result; the program routes pass through toldWhenMissing.
 */
#include "data/integrity/by_name.h"

#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"

namespace rvint {

void NOTAVAILABLEMESSAGE() { rv::ui::message(kNotAvailable, "MELDING", rv::ui::Icon::Information, rv::ui::button::Ok); }

rv::Procedure procedureOrTell(std::string_view name) {
    rv::Procedure p = rv::findProcedure(name);
    if (!p) NOTAVAILABLEMESSAGE();
    return p;
}

bool callByName(std::string_view name) {
    rv::Procedure p = procedureOrTell(name);
    if (p) p();
    return static_cast<bool>(p);
}

bool selectByName(std::string_view name) {
    rvdb::GlobalRequest = 4;
    // A list that runs must set GlobalResponse itself: nothing here clears an earlier value, and
    // the return reads whatever it holds.
    if (!callByName(name)) rvdb::GlobalResponse = 2;
    rvdb::GlobalRequest = 0;
    return rvdb::GlobalResponse == 1;
}

void startByName(std::string_view name, std::function<void()> prepare, int stackHint) {
    // Looked up on the caller's thread, so a missing name starts no thread and `prepare` never
    // runs.
    rv::Procedure p = procedureOrTell(name);
    if (!p) return;
    rv::ui::startThread(
        [p, prepare = std::move(prepare)] {
            if (prepare) prepare();
            p();
        },
        std::string(name), stackHint);
}

namespace {
// The result passes through unchanged, so a caller still sees the error after the notice.
rv::RunResult toldWhenMissing(const rv::RunResult& result) {
    if (result.error == rv::err::FileNotFound) NOTAVAILABLEMESSAGE();
    return result;
}
}  // namespace

rv::RunResult runSystemProgram(std::string_view commandLine) { return toldWhenMissing(rv::runProgram(commandLine, false)); }

rv::RunResult runSystemProgram(std::string_view program, const std::vector<std::string>& args) {
    return toldWhenMissing(rv::runProgram(program, args, false));
}

}  // namespace rvint
