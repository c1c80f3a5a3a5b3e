#include "runtime/net/pop3.h"

#include <utility>

namespace rv::net {

struct Pop3Session::State {
    Pop3Server server;
    std::string error;
    bool open = false;
};

namespace {
Result failed(const std::string& error) {
    Result r;
    r.error = error;
    return r;
}
}  // namespace

Pop3Session::Pop3Session(Pop3Server server) : state_(std::make_unique<State>()) { state_->server = std::move(server); }
Pop3Session::~Pop3Session() = default;

Result Pop3Session::open() { return failed(state_->error = "POP3 er ikke tilgjengelig"); }
Result Pop3Session::list(std::vector<Pop3Entry>&) { return failed(state_->error); }
Result Pop3Session::top(long, std::string&) { return failed(state_->error); }
Result Pop3Session::retrieve(long, std::string&) { return failed(state_->error); }
Result Pop3Session::remove(long) { return failed(state_->error); }
Result Pop3Session::quit() { return failed(state_->error); }
bool Pop3Session::isOpen() const { return state_->open; }
const std::string& Pop3Session::error() const { return state_->error; }

}  // namespace rv::net
