/*
 * Runs duct_main on scripted keys and turns the exception that ends it into a result.
 */
#include "headless_run.hpp"

#include "console/conio.hpp"

headless_result run_calculator(headless_backend& hb, const std::vector<std::uint16_t>& words,
                               void (*observe)(const duct_state&), const karvo::duct_settings& settings) {
    // Must come before the typing, since attaching empties the type-ahead buffer.
    console_attach(&hb);
    for (std::uint16_t w : words) hb.type(w);
    headless_result r;
    try {
        duct_main(observe, settings);
    } catch (const headless_script_end&) {
        r.script_ended = true;
    } catch (const headless_exit& e) {
        r.exit_status = e.status;
    }
    // Still false and -1 if duct_main simply returned.
    return r;
}
