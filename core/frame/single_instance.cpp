/*
 * Keeps the queue in GLO.Thread_QUE down to one entry per name. The functions search for the
 * position of a name, then read that entry into the queue's buffer, where its thread can be
 * compared before the entry is removed. Adding drops an older entry of the same name first, and a
 * lookup that meets an ended thread drops the entry and answers 0.
 */
#include "core/frame/single_instance.h"

#include "rvdb/dictionary.h"
#include "runtime/ui/threads.h"

namespace rvframe {

using namespace rvdb;

namespace {

// The position of the name's entry, 0 none.
int find(std::string_view name) {
    auto& q = GLO.Thread_QUE;
    for (int i = 1; i <= q.count(); ++i)
        if (q.get(i) && q.entry.TQUE_PROCEDURE == name) return i;
    return 0;
}

}  // namespace

int runningInstance(std::string_view name) {
    auto& q = GLO.Thread_QUE;
    const int at = find(name);
    if (!at) return 0;
    q.get(at);
    const int thread = q.entry.TQUE_THREAD;
    if (rv::ui::threadRunning(thread)) return thread;
    q.remove();
    return 0;
}

void addInstance(std::string_view name, int thread) {
    auto& q = GLO.Thread_QUE;
    if (const int at = find(name)) {
        q.get(at);
        q.remove();
    }
    q.entry.TQUE_PROCEDURE = name;
    q.entry.TQUE_THREAD = thread;
    q.add();
}

void removeInstance(std::string_view name) {
    auto& q = GLO.Thread_QUE;
    if (const int at = find(name)) {
        q.get(at);
        q.remove();
    }
}

void removeInstance(std::string_view name, int thread) {
    auto& q = GLO.Thread_QUE;
    if (const int at = find(name)) {
        q.get(at);
        if (q.entry.TQUE_THREAD == thread) q.remove();
    }
}

}  // namespace rvframe
