// The master switch a random driver's step must leave, by the master hold's rule: a change of
// several frames gives back the switch the user had, or on where the amplifier's own controls
// switched it on meanwhile; a switch-on of the amplifier's stays, held or not.
#pragma once

namespace r9test {

struct MasterStep {
    bool userOn = false;   // the master on, in the program and on the device, as the step began
    bool held = false;     // a master hold ran in the step
    bool turned = false;   // the amplifier turned its master switch in the step
    bool turnedOn = false; // to on
};

// 1 or 0: the switch the device and the program must hold once a step in which the user did not
// switch the master settled; -1 where the rule leaves it open (the amplifier's "off", which the
// program may have learned before its hold began).
int MasterAfterStep(const MasterStep& step);

} // namespace r9test
