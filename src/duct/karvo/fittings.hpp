// Loss coefficients of duct fittings: the total-pressure loss of a fitting
// is K times a velocity pressure, dp = K Pv, the velocity pressure being
// that of the section named with each (its own, or the one upstream). K
// may be negative (the run of a tee can regain pressure); nothing is
// clamped. Angles in degrees; the relations take them in radians.
//
// Sources:
//   Rennels D. C. and Hudson H. M., Pipe Flow: A Practical and
//   Comprehensive Guide, Wiley 2012: the smooth bend (eq. 15.3), the
//   single miter (15.8), the sharp-edged entrance (K = 0.57) and the sharp
//   contraction (10.2); the abrupt expansion is Borda-Carnot's.
//   Crane Co., Flow of Fluids Through Valves, Fittings and Pipe, Technical
//   Paper No. 410, 2009 (with its errata): the branch and the run of a
//   diverging tee or wye.
#pragma once

namespace karvo {
// A sharp-edged entrance, on its section's velocity pressure.
inline constexpr double duct_entrance_sharp_k = 0.57;
// The air leaving at an outlet: its whole velocity pressure.
inline constexpr double duct_exit_k = 1.0;
}  // namespace karvo

// Velocity pressure (in. of water) of air at velocity v (ft/min), with the
// air's density ratio to standard air: (v / 4005)^2 rho / rho_s, the 4005
// of the friction relation.
double duct_velocity_pressure(double v, double density_ratio = 1.0);

// A smooth bend of angle_deg, its centre-line radius r_over_d diameters,
// with the Darcy friction factor f of its duct (Rennels):
//   K = f a r + (0.10 + 2.4 f) sin(a/2) + 6.6 f (sqrt(sin(a/2)) + sin(a/2)) / r^(4a/pi).
// On its section's velocity pressure. Meant for r_over_d >= 0.5 or so and
// angles up to 180.
double duct_elbow_k(double angle_deg, double r_over_d, double f);

// A single-joint miter bend of angle_deg (Rennels):
//   K = 0.42 sin(a/2) + 2.56 sin^3(a/2). On its section's velocity pressure.
double duct_miter_k(double angle_deg);

// A sharp contraction to area_ratio = A / A_up < 1 (Rennels), with
// beta^2 = area_ratio and lambda = 1 + 0.622 (1 - 0.215 beta^2 - 0.785 beta^5):
//   K = 0.0696 (1 - beta^5) lambda^2 + (lambda - 1)^2,
// on the smaller (downstream) section's velocity pressure.
double duct_contraction_k(double area_ratio);

// An abrupt expansion from A_up to A > A_up (Borda-Carnot), with
// up_ratio = A_up / A: K = (1 - up_ratio)^2, on the upstream section's
// velocity pressure.
double duct_expansion_k(double up_ratio);

// The branch of a diverging tee or wye of angle_deg (Crane), q = Q_branch
// / Q_combined and beta = D_branch / D_combined:
//   K = G [1 + H (q/beta^2)^2 - J (q/beta^2) cos theta],
//   H = 1, J = 2 when theta < 60 or beta <= 2/3, else H = 0.3, J = 0;
//   theta < 75: G = 1.1 - 0.7 q (beta^2 <= 0.35, q <= 0.4), 0.85
//   (beta^2 <= 0.35, q > 0.4), 1.0 - 0.6 q (beta^2 > 0.35, q <= 0.6), 0.6
//   (beta^2 > 0.35, q > 0.6); theta >= 75: G = 1 (beta^2 <= 2/3), else
//   1 + 0.3 q^2. On the combined (upstream) section's velocity pressure.
double duct_tee_branch_k(double q, double beta, double angle_deg);

// The run of a diverging tee or wye (Crane), q = Q_branch / Q_combined and
// beta = D_branch / D_combined: K = M q^2 with M = 0.4 when beta^2 <= 0.4,
// else 2 (2q - 1) when q <= 0.5, else 0.3 (2q - 1). On the combined
// (upstream) section's velocity pressure.
double duct_tee_run_k(double q, double beta);
