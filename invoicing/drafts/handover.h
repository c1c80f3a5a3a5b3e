#pragma once
// The process-wide values a window on a thread of its own takes when it is called by name (the
// draft form's KONTID and MOD_BELOP, MOD_GMLORDRE and its kin). The draft form itself starts
// such a window with its values as the thread's own argument, so that two windows started one
// after the other never take each other's.

#include <mutex>

namespace rvfakt {

template <class T>
class HandOver {
public:
    void set(const T& v) {
        std::lock_guard lock(m_);
        value_ = v;
    }
    T get() {
        std::lock_guard lock(m_);
        return value_;
    }

private:
    std::mutex m_;
    T value_{};
};

}  // namespace rvfakt
