// What must hold of the calculator between any two keys, whatever was
// typed: the soak test and the fuzzer check it at every key wait.
#pragma once

#include "calc/calc.hpp"
#include "console/screen.hpp"

#include <cmath>
#include <cstring>
#include <string>

// Counts calls of the rectangle relation with a side below 1 inch; the
// test programs that check it wrap duct_rect at link time.
inline int& short_rect_sides() {
    static int n = 0;
    return n;
}

// Empty when everything holds, else what did not.
inline std::string calc_invariant_violation(const duct_state& st, const pc_screen& s) {
    if (st.cell < 1 || st.cell > 5) return "current cell " + std::to_string(st.cell);
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(st.parm[i])) return "quantity " + std::to_string(i) + " not finite";
    if (!std::isfinite(st.epsi)) return "roughness not finite";
    if (st.parm[5] != st.parm[4] * st.parm[3] / 100) return "pressure drop is not length x friction rate / 100";
    if (std::memchr(st.string, 0, sizeof st.string) == nullptr) return "entry text runs past its buffer";
    if (std::strlen(st.string) > 10) return "entry text longer than its field";
    if (s.stray_write) return "a write landed outside the screen";
    if (short_rect_sides() > 0) return "the rectangle relation was asked for a side below 1 inch";
    return "";
}

// Linked with -Wl,--wrap=_Z9duct_rectdd, the calculator's calls of
// duct_rect come through here.
#define KARVO_WRAP_DUCT_RECT                                                            \
    extern "C" double __real__Z9duct_rectdd(double d, double a);                        \
    extern "C" double __wrap__Z9duct_rectdd(double d, double a) {                       \
        if (!(a >= 1.0)) ++short_rect_sides();                                          \
        return __real__Z9duct_rectdd(d, a);                                             \
    }
