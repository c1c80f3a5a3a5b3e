#pragma once
// A methodology's tree for the benchmarks of the task register: level-1 headings, each with the
// same number of level-2 headings below it, and tasks at the methodology, a level-1 and a level-2
// heading in turn, added by the storage layer in the caller's transaction.

#include <functional>
#include <string>

#include "bench/setup_checks.h"
#include "rvdb/dictionary.h"

namespace rvbench {

struct MethodologyTree {
    int level1, level2;

    long level1Id(int h) const { return 1000L + h; }
    long level2Id(int h, int k) const { return 100000L + h * 100L + k; }
    long taskId(int n) const { return 10000000L + n; }
    // Task n's node: the methodology, a level-1 or a level-2 heading in turn.
    void nodeOf(int n, long& tn1, long& tn2) const {
        const int h = 1 + n % level1, k = 1 + (n / level1) % level2;
        tn1 = n % 3 == 0 ? 0 : level1Id(h);
        tn2 = n % 3 == 2 ? level2Id(h, k) : 0;
    }
    // The headings of methodology `met`, "Nivå h" and "Undernivå k", sorted by `sort` of their
    // number (nothing: no sort text).
    void addHeadings(long met, const std::function<std::string(int)>& sort = {}) const {
        using namespace rvdb;
        for (int h = 1; h <= level1; ++h) {
            TaskN1.clearRecord();
            TN1.ID = level1Id(h);
            TN1.MET_ID = met;
            TN1.NAVN = "Nivå " + std::to_string(h);
            if (sort) TN1.SORT = sort(h);
            check(TaskN1.add() == 0, "add heading 1");
            for (int k = 1; k <= level2; ++k) {
                TaskN2.clearRecord();
                TN2.ID = level2Id(h, k);
                TN2.MET_ID = met;
                TN2.TN1_ID = level1Id(h);
                TN2.NAVN = "Undernivå " + std::to_string(k);
                if (sort) TN2.SORT = sort(k);
                check(TaskN2.add() == 0, "add heading 2");
            }
        }
    }
    // Tasks 0 to rows - 1 of methodology `met`, "Oppgave n" at their nodes; `more` sets the rest.
    void addTasks(long met, int rows, const std::function<void(int)>& more) const {
        using namespace rvdb;
        for (int n = 0; n < rows; ++n) {
            long tn1, tn2;
            nodeOf(n, tn1, tn2);
            Task.clearRecord();
            TAS.ID = taskId(n);
            TAS.MET_ID = met;
            TAS.TN1_ID = tn1;
            TAS.TN2_ID = tn2;
            TAS.NAVN = "Oppgave " + std::to_string(n);
            more(n);
            check(Task.add() == 0, "add task");
        }
    }
};

}  // namespace rvbench
