#pragma once
// Another process holding a lease: rv-lease-holder (beside the storage tests) started with the
// folder and the name; its take's code, and its end when killed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace rv::storage::testing {

class LeaseHolder {
public:
    // With `user`: the maintenance lease taken shared under that user (`name` "maintenance").
    LeaseHolder(const std::string& program, const std::string& folder, const std::string& name, const std::string& user = "") {
        int out[2], in[2];
        EXPECT_EQ(::pipe(out), 0);
        EXPECT_EQ(::pipe(in), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            if (user.empty()) ::execl(program.c_str(), program.c_str(), folder.c_str(), name.c_str(), static_cast<char*>(nullptr));
            else ::execl(program.c_str(), program.c_str(), folder.c_str(), name.c_str(), user.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        unsigned char rc = 255;
        EXPECT_EQ(::read(out[0], &rc, 1), 1) << program;
        ::close(out[0]);
        took_ = rc;
    }
    ~LeaseHolder() { kill(); }
    LeaseHolder(const LeaseHolder&) = delete;
    LeaseHolder& operator=(const LeaseHolder&) = delete;
    int took() const { return took_; }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(input_);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    int input_ = -1;
    int took_ = -1;
};

}  // namespace rv::storage::testing
