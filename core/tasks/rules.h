#pragma once
// The task rules live below the registers (core/lookups/task_rules.h), so that the to-do list's
// windows share them with the task register's.
#include "core/lookups/task_rules.h"
