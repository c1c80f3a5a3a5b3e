#include "reports/rvrap/run/run.h"

namespace rvrap {

rvforms::ReportRun viewRun() {
    rvforms::ReportRun run;
    run.estimate = 10000;
    run.perTick = 25;
    run.completedAnswers = true;
    run.zeroEstimateGivesZero = true;  // a fixed count of 0: "0% ferdig" throughout
    return run;
}

}  // namespace rvrap
