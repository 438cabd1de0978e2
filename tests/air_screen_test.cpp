// The calculator with real air or the Colebrook-White factor: the screen
// says so on a line of its own, and sizes for them.
#include "calc_harness.hpp"
#include "karvo/rules.hpp"

#include <gtest/gtest.h>

namespace {
// Runs the calculator with scripted keys and a set of duct settings, then reads back the screen
// and the computed quantities. The settings take °F and feet even when the units are metric. One
// test holds the row under the table and the status line to literal text; the other holds the
// sizes to direct calls of the duct functions. Runs draw on the same console screen, so a picture
// to compare later is copied before the next run.
karvo::duct_settings settings_of(double t_f, double z_ft, karvo::duct_friction_model m, karvo::duct_units u = karvo::duct_units::ip) {
    karvo::duct_settings s;
    s.units = u;
    s.air_temp_f = t_f;
    s.altitude_ft = z_ft;
    s.model = m;
    return s;
}
std::string row13() { return calc_run::text(13, 1, 49); }
// Fills up to the 49 columns row13 reads, so that anything left to the right of the text fails the
// comparison. The text must not exceed 49 characters, since the subtraction is unsigned.
std::string padded(const std::string& s) { return s + std::string(49 - s.size(), ' '); }
}  // namespace

TEST(AirScreen, ALineUnderTheTableNamesTheAirAndTheModel) {
    // The literal breaks off after the degree sign (F8 in the PC character set) because a
    // following F or C would be read as another hex digit. 4921.26 ft is 1500 m, and 15000 ft is
    // 4572 m.
    const struct { karvo::duct_settings s; const char* line; const char* version; } cases[] = {
        {settings_of(95, 5000, karvo::duct_friction_model::altshul_tsal), "Air 95\xf8" "F at 5000 ft, 0.0595 lb/ft3",
         "KARVO 1.2, real air"},
        {settings_of(70, 0, karvo::duct_friction_model::colebrook), "Colebrook-White friction factor", "KARVO 1.2, Colebrook"},
        {settings_of(95, 4921.259842519685, karvo::duct_friction_model::colebrook, karvo::duct_units::si),
         "Air 35\xf8" "C at 1500 m, 0.9559 kg/m3, Colebrook", "KARVO 1.2, L/s, Colebrook, real air"},
        {settings_of(-40, 15000, karvo::duct_friction_model::colebrook, karvo::duct_units::si_m3h),
         "Air -40\xf8" "C at 4572 m, 0.8544 kg/m3, Colebrook", "KARVO 1.2, m3/h, Colebrook, real air"},
    };
    for (const auto& c : cases) {
        calc_run r;
        r.run({kw::alt_v}, c.s);
        EXPECT_EQ(row13(), padded(c.line));
        EXPECT_TRUE(calc_run::attrs(13, 1, static_cast<int>(std::string(c.line).size()), 0x03)) << c.line;
        const std::string v = c.version;
        // Centred in 38 columns: the 19 characters of "KARVO 1.2, real air" start at column 1 +
        // (38 - 19) / 2 = 10.
        EXPECT_EQ(status_line(), at_column(1 + (38 - static_cast<int>(v.size())) / 2, v));
    }
}

TEST(AirScreen, TheDuctIsSizedForTheAirAndTheModel) {
    calc_run standard;
    standard.run({});
    const pc_screen plain = console_screen();
    calc_run thin;
    thin.run({}, settings_of(70, 5000, karvo::duct_friction_model::altshul_tsal));
    // Thinner air loses less to friction: a smaller duct carries the flow.
    EXPECT_LT(thin.st.parm[1], standard.st.parm[1]);
    EXPECT_DOUBLE_EQ(thin.st.parm[1], duct_diameter_ff_in(1000, 0.1, 0.00075,
                                                          duct_air_conditions(70, 5000, karvo::duct_friction_model::altshul_tsal)));
    calc_run colebrook;
    colebrook.run(keys_script{kw::down}.text("12").key(kw::enter), settings_of(70, 0, karvo::duct_friction_model::colebrook));
    const double v = duct_velocity(1000, 12);
    // Friction loss is proportional to the friction factor, so the expected rate is the standard
    // one times the ratio of the two factors.
    EXPECT_DOUBLE_EQ(colebrook.st.parm[3], duct_friction_in(12, v, 0.00075, karvo::duct_standard_conditions) *
                                               duct_friction_factor(12, v, 0.00075, {1, 1, karvo::duct_friction_model::colebrook}) /
                                               duct_friction_factor(12, v, 0.00075, karvo::duct_standard_conditions));
    // Given explicitly, the defaults change not one cell.
    calc_run given;
    given.run({}, settings_of(70, 0, karvo::duct_friction_model::altshul_tsal));
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) ASSERT_EQ(console_screen().at(col, row), plain.at(col, row)) << col << "," << row;
}
