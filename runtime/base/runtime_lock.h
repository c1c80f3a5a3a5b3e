#pragma once
// Procedure threads run one at a time: each holds the runtime lock while it runs its code and gives
// it up while it waits (for the user's next event, a message box, a started program, the network).
// So the process-wide globals, which several threads read and write, need no locks of their own.
//
//   RuntimeLock::Hold running;      // a procedure thread starts
//   { RuntimeLock::Yield waiting;    // ... blocks on something slow
//   }

namespace rv {

class RuntimeLock {
public:
    // Held by the calling thread for its lifetime; nested holds on one thread count.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
    // Given up by the calling thread for its lifetime (if it held it), taken back at the end.
    class Yield {
    public:
        Yield();
        ~Yield();
        Yield(const Yield&) = delete;
        Yield& operator=(const Yield&) = delete;

    private:
        int depth_;
    };
    static bool heldByThisThread();
};

}  // namespace rv
