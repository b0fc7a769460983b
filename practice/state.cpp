/*
 * Hands out the run's record by reference, valid while the state lives.
 */
#include "practice/state.h"

#include "practice/practice.h"

const History_Record& Practice_Run(const Practice_State& s) {
    return s.lsRun.lsRecord;
}
