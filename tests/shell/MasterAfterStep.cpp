#include "MasterAfterStep.h"

namespace r9test {

int MasterAfterStep(const MasterStep& step) {
    // The amplifier's switch-on stays: the hold's read or its return's read sees it and the return
    // gives it back; one after the hold's end the state report shows. A switch-on can only come
    // while the device's master is off, so also in the middle of a hold.
    if (step.turned && step.turnedOn)
        return 1;
    // Its "off" comes while the device plays: before a hold (the program may have learned it
    // before the hold began, and then it is the user's) or after its end, where it stands.
    if (step.turned)
        return -1;
    return step.userOn && step.held ? 1 : -1;
}

} // namespace r9test
