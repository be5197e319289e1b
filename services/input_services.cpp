// The program's only ways to the input devices: one mouse-driver request,
// one key read.
#include "platform/graphics.h"
#include "services/services.h"
#include "services/state.h"

void mouse_call(std::int16_t regax, std::int16_t regbx, std::int16_t regcx, std::int16_t regdx) {
    REGS inregs, outregs;
    inregs.x.ax = static_cast<std::uint16_t>(regax);
    inregs.x.bx = static_cast<std::uint16_t>(regbx);
    inregs.x.cx = static_cast<std::uint16_t>(regcx);
    inregs.x.dx = static_cast<std::uint16_t>(regdx);
    int86(0x33, &inregs, &outregs);
    // Copied after every request, whatever the function returned.
    globax = static_cast<std::int16_t>(outregs.x.ax);
    globbx = static_cast<std::int16_t>(outregs.x.bx);
    globcx = static_cast<std::int16_t>(outregs.x.cx);
    globdx = static_cast<std::int16_t>(outregs.x.dx);
}

void key_call() {
    REGS inregs, outregs;
    inregs.x.ax = 0;  // service 0: read a key, waiting for one
    int86(0x16, &inregs, &outregs);
    mat = static_cast<std::int16_t>(outregs.x.ax >> 8);  // the scan code; the character is dropped
}
