// One million random keystrokes through the calculator, seeded and so
// reproducible, with its invariants checked at every key.
#include "calc_harness.hpp"
#include "calc_invariants.hpp"
#include "headless_run.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {
// Keys a user (or a cat on the keyboard) would press, weighted towards the
// ones that do something.
std::uint16_t random_key(std::mt19937& rng) {
    static const std::uint16_t meaningful[] = {
        kw::enter, kw::enter, kw::up, kw::down, kw::down, kw::home, kw::end, kw::pgup, kw::pgdn, kw::left,
        kw::right, kw::bksp, kw::f1, kw::alt_h, kw::alt_v, kw::alt_p, kw::alt_s, kw::alt_d, kw::alt_f, kw::alt_l,
        kw::alt_r, kw::alt_e, kw::alt_e, kw::esc, kw::ctrl_left, kw::ctrl_right, kw::ctrl_pgup, kw::ctrl_pgdn,
        kw::ins, kw::del, kw::tab, 0x342E /* . */,
    };
    const auto pick = rng() % 100;
    if (pick < 45) return keys::ascii_word(static_cast<std::uint8_t>('0' + rng() % 10));
    if (pick < 92) return meaningful[rng() % (sizeof meaningful / sizeof meaningful[0])];
    if (pick < 99) return static_cast<std::uint16_t>(rng());  // any keystroke word at all
    const std::uint16_t exits[] = {kw::ctrl_c, kw::ctrl_z, kw::alt_q, kw::alt_x};
    return exits[rng() % 4];
}
}  // namespace

TEST(Soak, OneMillionRandomKeystrokes) {
    std::mt19937 rng(20261222);
    long keys = 0, runs = 0, checks = 0;
    std::string failure;
    // The runs go round the modes and the air: inch-pound at standard air,
    // metric in warm air at altitude, m3/h with the Colebrook factor,
    // inch-pound in cold air below sea level.
    const karvo::duct_settings modes[] = {
        {},
        {karvo::duct_units::si, 95, 4921, karvo::duct_friction_model::altshul_tsal},
        {karvo::duct_units::si_m3h, 70, 0, karvo::duct_friction_model::colebrook},
        {karvo::duct_units::ip, -40, -1000, karvo::duct_friction_model::colebrook},
    };
    while (keys < 1000000 && failure.empty()) {
        const karvo::duct_settings& mode = modes[runs % 4];
        headless_backend hb;
        static const duct_state* st = nullptr;
        st = nullptr;
        hb.on_wait = [&](const pc_screen& s) {
            if (st && failure.empty()) {
                ++checks;
                failure = calc_invariant_violation(*st, s);
            }
            if (!failure.empty()) hb.script.clear();
        };
        std::vector<std::uint16_t> words;
        for (int i = 0; i < 20000; ++i) words.push_back(random_key(rng));
        headless_result r = run_calculator(hb, words, [](const duct_state& s) { st = &s; }, mode);
        if (!r.script_ended) {
            EXPECT_EQ(r.exit_status, 0);
        }
        keys += static_cast<long>(words.size() - hb.script.size());
        ++runs;
    }
    EXPECT_EQ(failure, "") << "after " << keys << " keys in run " << runs << " (mode " << runs % 4 << ")";
    EXPECT_GE(keys, 1000000);
    RecordProperty("runs", static_cast<int>(runs));
    RecordProperty("checks", static_cast<int>(checks));
}
