// What must hold of the calculator between any two keys, whatever was
// typed: the soak test and the fuzzer check it at every key wait.
#pragma once

#include "calc/calc.hpp"
#include "console/screen.hpp"
#include "karvo/duct.hpp"
#include "karvo/rules.hpp"

#include <cmath>
#include <cstring>
#include <string>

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
    // The panel's rows for the current diameter in the mode: sides of 1 to
    // 999 in (or of 50 to 9999 mm), short first, ratios that are numbers.
    const bool metric = st.settings.units != karvo::duct_units::ip;
    karvo::duct_rect_rows rows = duct_rect_list_for(st.parm[1], st.aspect, st.settings.units);
    for (int i = 0; i < rows.count; ++i) {
        const karvo::duct_rect_row& r = rows.rows[i];
        if (r.shorter < (metric ? 50 : 1) || r.longer < r.shorter || r.longer > (metric ? 9999 : 999) || !(r.ratio >= 1.0f))
            return "panel row " + std::to_string(i) + " is " + std::to_string(r.shorter) + " x " +
                   std::to_string(r.longer);
    }
    return "";
}
