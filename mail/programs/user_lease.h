#pragma once
// A lease of the data folder (rv::storage::takeLease) held by a mail program's run for the life of
// the object, waited for while another process holds it: one run of a kind per user at a time.

#include <chrono>
#include <string>
#include <thread>

#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/lease.h"

namespace rvmail {

class UserLease {
public:
    explicit UserLease(std::string name) : name_(std::move(name)) {
        int rc;
        while ((rc = rv::storage::takeLease(rv::workingFolder(), name_)) == 43) {
            rv::RuntimeLock::Yield yield;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        held_ = rc == 0;
    }
    ~UserLease() {
        if (held_) rv::storage::giveLeaseBack(rv::workingFolder(), name_);
    }
    UserLease(const UserLease&) = delete;
    UserLease& operator=(const UserLease&) = delete;
    bool held() const { return held_; }

private:
    std::string name_;
    bool held_ = false;
};

}  // namespace rvmail
