#include "practice/state.h"

#include "practice/practice.h"

namespace {

Practice_State gsPractice;

}  // namespace

Practice_State& Practice_State_Of_Program() {
    return gsPractice;
}

const History_Record& Practice_Run() {
    return gsPractice.lsRun.lsRecord;
}

void Practice_Reset() {
    gsPractice = Practice_State{};
    gsPractice.lsSetup.lbSeedEachRun = false;
}
