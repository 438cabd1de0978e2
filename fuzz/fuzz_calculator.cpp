// The whole calculator on the headless screen, fed arbitrary keystrokes;
// its invariants are checked before every key. The first byte picks the
// units and the air it runs with; each later byte picks a key the
// calculator knows; 0xFF followed by two bytes is any keystroke word.
#include "calc_harness.hpp"
#include "calc_invariants.hpp"
#include "headless_run.hpp"

#include <cstdio>
#include <cstdlib>

namespace {
const std::uint16_t known[] = {
    0x0B30, 0x0231, 0x0332, 0x0433, 0x0534, 0x0635, 0x0736, 0x0837, 0x0938, 0x0A39, 0x342E,
    kw::enter, kw::esc, kw::bksp, kw::tab, kw::up, kw::down, kw::left, kw::right, kw::home, kw::end, kw::pgup,
    kw::pgdn, kw::f1, kw::f2, kw::ins, kw::del, kw::alt_h, kw::alt_v, kw::alt_p, kw::alt_s, kw::alt_d,
    kw::alt_f, kw::alt_l, kw::alt_r, kw::alt_e, kw::ctrl_left, kw::ctrl_right, kw::ctrl_pgup, kw::ctrl_pgdn,
    kw::ctrl_home, kw::ctrl_end, kw::ctrl_c, kw::ctrl_z, kw::alt_q, kw::alt_x, 0x0000, 0x1E61,
};
const duct_state* g_state = nullptr;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const karvo::duct_settings modes[] = {
        {},
        {karvo::duct_units::si, 95, 4921, karvo::duct_friction_model::altshul_tsal},
        {karvo::duct_units::si_m3h, 70, 0, karvo::duct_friction_model::colebrook},
        {karvo::duct_units::ip, -40, -1000, karvo::duct_friction_model::colebrook},
    };
    const karvo::duct_settings& mode = size > 0 ? modes[data[0] % 4] : modes[0];
    headless_backend hb;
    std::vector<std::uint16_t> words;
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            words.push_back(static_cast<std::uint16_t>(data[i + 1] << 8 | data[i + 2]));
            i += 2;
        } else {
            words.push_back(known[data[i] % (sizeof known / sizeof known[0])]);
        }
    }
    g_state = nullptr;
    hb.on_wait = [](const pc_screen& s) {
        if (!g_state) return;
        std::string broken = calc_invariant_violation(*g_state, s);
        if (!broken.empty()) {
            std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
            std::abort();
        }
    };
    run_calculator(hb, words, [](const duct_state& s) { g_state = &s; }, mode);
    return 0;
}
