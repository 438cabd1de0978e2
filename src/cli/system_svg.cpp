/*
 * Draws a sized system as an SVG tree that runs from the fan on the left to the outlets on the
 * right. The texts of all sections are made and measured first, because the widest one sets the
 * length of every section's line. A walk from the fan then gives each section a depth, which is
 * its column, and a row, and from these come the size of the sheet and all coordinates. Only then
 * are the elements written, through a small class that gathers the markup and records the box each
 * text takes.
 */
#include "cli/system_svg.hpp"

#include "cli/numbers.hpp"
#include "cli/report.hpp"
#include "cli/system_report.hpp"
#include "karvo/rules.hpp"
#include "karvo/text.hpp"

#include <algorithm>
#include <cstdio>

namespace {
using karvo::cell_diameter, karvo::cell_flow, karvo::cell_pressure_drop;

// The drawing's measures, px. Texts are in a monospaced face of font_px,
// each character char_px wide; a row holds a text above its line and
// two below.
constexpr double font_px = 12, char_px = 7.3, line_px = 15, pad = 8;
// A row is 3 * 15 + 2 * 8 = 61 px high.
constexpr double row_px = 3 * line_px + 2 * pad, margin = 16, fan_px = 44;
constexpr const char* ink = "#333333";
constexpr const char* critical_ink = "#b03a2e";
constexpr const char* font_stack = "'DejaVu Sans Mono', Menlo, Consolas, 'Liberation Mono', monospace";

// Quotes are escaped as well, since the result also goes into an attribute. Bytes of UTF-8
// characters pass through unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : karvo::printable(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// One decimal is enough for a drawing and keeps the markup short.
std::string px(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// An estimate from the character count, with no font consulted: "12x20" takes 5 * 7.3 = 36.5 px.
// The text must already be in its printable form, or the count may differ from what is drawn.
double text_width(const std::string& s) { return static_cast<double>(columns(s)) * char_px; }


// Gathers the body apart from the header, because the sheet's size and title are given only at the
// end. Elements are painted in the order of the calls, later ones over earlier ones.
class drawing {
public:
    // A text with its left end at x and its baseline at y.
    void text(double x, double baseline, const std::string& s, const char* extra = "") {
        // The recorded box starts 0.8 of the font size above the baseline: for a baseline at 100
        // it runs from 90.4 to 102.4. The markup takes s and not this copy, as escaped() makes it
        // printable itself. The extra attributes are inserted as they are, so they need their own
        // leading space.
        const std::string shown = karvo::printable(s);
        out_.texts.push_back({x, baseline - font_px * 0.8, text_width(shown), font_px, shown});
        body_ += "<text x=\"" + px(x) + "\" y=\"" + px(baseline) + "\"" + extra + ">" + escaped(s) + "</text>\n";
    }
    void line(double x1, double y1, double x2, double y2, bool critical) {
        body_ += "<line x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" + px(y2) + "\"" +
                 (critical ? " class=\"heavy\"" : "") + "/>\n";
    }
    // Nothing is escaped here; the caller escapes names and closes each group it opens.
    void raw(const std::string& s) { body_ += s; }
    // The view box equals the width and height, so one unit is one pixel. The white background
    // comes before the body, or it would cover the drawing. Critical names get their colour from
    // the class on the group around them, not from one of their own.
    system_drawing finish(double width, double height, const std::string& title) {
        out_.svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(width) +
                   "\" height=\"" + px(height) + "\" viewBox=\"0 0 " + px(width) + " " + px(height) + "\">\n<title>" +
                   escaped(title) + "</title>\n<style>\ntext { font-family: " + font_stack + "; font-size: " + px(font_px) +
                   "px; fill: " + ink + "; }\nline { stroke: " + ink + "; stroke-width: 2; stroke-linecap: round; }\n" +
                   "line.heavy { stroke: " + critical_ink + "; stroke-width: 5; }\ncircle { fill: white; stroke: " + ink +
                   "; stroke-width: 2; }\ncircle.heavy { stroke: " + critical_ink + "; stroke-width: 3; }\n" +
                   ".critical text.name { fill: " + critical_ink + "; font-weight: bold; }\n</style>\n" +
                   "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n" + body_ + "</svg>\n";
        return out_;
    }

private:
    std::string body_;
    system_drawing out_;
};
}  // namespace

system_drawing draw_system(const system_input& in, const karvo::system_sizing& r, const karvo::duct_settings& s) {
    const karvo::duct_units u = s.units;
    const std::size_t n = r.sections.size();
    const std::string p_unit = duct_unit_name(cell_pressure_drop, u);
    // The texts of each section: above its line, and the two below.
    std::vector<std::string> above(n), below(n), outlet(n);
    double widest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const karvo::section_figures& f = r.sections[i];
        const std::string size = duct_size_text(f.duct);
        std::string duct = size;
        if (f.duct.shape != karvo::duct_shape::round) {
            // Opens "12x20" out to "12 x 20"; the two-sided form always has its "x".
            const std::size_t x = duct.find('x');
            duct = duct.substr(0, x) + " x " + duct.substr(x + 1);
        }
        duct += std::string(" ") + duct_unit_name(cell_diameter, u) +
                (f.duct.shape == karvo::duct_shape::oval ? " oval" : "");
        above[i] = in.names[i] + "  " + duct;
        below[i] = duct_shown_text(cell_flow, f.flow, u) + " " + duct_unit_name(cell_flow, u) + ", loss " + pressure_text(f.loss, u);
        if (f.outlet) outlet[i] = "total " + pressure_text(f.path_loss, u) + ", excess " + pressure_text(f.excess, u);
        widest = std::max({widest, text_width(karvo::printable(above[i])), text_width(below[i]), text_width(outlet[i])});
    }
    // The text starts one pad into the line, which leaves two pads, 16 px, free before the
    // junction or the outlet's circle.
    const double column = widest + 3 * pad;

    // Rows: in file order, depth first without recursion: a section's
    // first child continues on its row, every other section takes the next
    // row free, below all of the subtree drawn before it.
    std::vector<std::vector<int>> children(n);
    std::vector<int> roots;
    for (std::size_t i = 0; i < n; ++i) {
        // Sections are taken in file order, so the roots and each list of children keep that
        // order, which the rows below depend on.
        const int p = in.sections[i].parent;
        (p < 0 ? roots : children[static_cast<std::size_t>(p)]).push_back(static_cast<int>(i));
    }
    std::vector<int> row(n, -1), depth(n, 0);
    int next_row = 0;
    // Pushed in reverse, so that the first root is popped first and takes row 0.
    std::vector<int> stack(roots.rbegin(), roots.rend());
    // With A from the fan, B and C from A, and D from B, the order is A, B, D, C: A, B and D share
    // row 0, and C takes row 1.
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const auto at = static_cast<std::size_t>(i);
        const int p = in.sections[at].parent;
        // A section is pushed only when its parent has been popped, so the parent's depth and row
        // are already known here.
        depth[at] = p < 0 ? 0 : depth[static_cast<std::size_t>(p)] + 1;
        // The first child continues on its parent's row.
        if (p >= 0 && children[static_cast<std::size_t>(p)].front() == i && row[static_cast<std::size_t>(p)] >= 0)
            row[at] = row[static_cast<std::size_t>(p)];
        else
            row[at] = next_row++;
        // Reversed again, so the first child comes off next and its whole subtree is placed before
        // its sibling.
        for (auto c = children[at].rbegin(); c != children[at].rend(); ++c) stack.push_back(*c);
    }
    int max_depth = 0;
    for (std::size_t i = 0; i < n; ++i) max_depth = std::max(max_depth, depth[i]);

    // The legend's three baselines lie at 31, 46 and 61, and the rows begin at 84.
    const double top = margin + 4 * line_px + pad;  // below the legend
    const double left = margin + fan_px;
    // Leaves room for the text above the line: row 0 lies at 107 and row 1 at 168.
    auto y_of = [&](int rw) { return top + line_px + pad + rw * row_px; };
    auto x_of = [&](int d) { return left + d * column; };
    std::string path;
    for (int i : r.critical_path) path += " > " + in.names[static_cast<std::size_t>(i)];
    const std::string legend[3] = {
        "Critical path (heavy): fan" + path,
        "Fan " + duct_shown_text(cell_flow, r.fan_flow, u) + " " + duct_unit_name(cell_flow, u) + ", total pressure " +
            pressure_text(r.fan_total, u) + " " + p_unit + ", static " + pressure_text(r.fan_static, u) + " " + p_unit,
        std::string("Flows in ") + duct_unit_name(cell_flow, u) + ", ducts in " + duct_unit_name(cell_diameter, u) +
            ", losses, totals and excess in " + p_unit};
    // One column past the greatest depth is where the deepest line ends. A long critical path can
    // make the legend wider than the tree, so that is compared too.
    double width = x_of(max_depth + 1) + margin + pad;
    for (const std::string& l : legend) width = std::max(width, 2 * margin + text_width(karvo::printable(l)));
    const double height = y_of(next_row - 1) + 2 * line_px + pad + margin;

    drawing d;
    // The legend.
    for (int k = 0; k < 3; ++k) d.text(margin, margin + (k + 1) * line_px, legend[k]);
    // The fan, and the line down its sections' starts.
    const double fan_y = y_of(roots.empty() ? 0 : row[static_cast<std::size_t>(roots.front())]);
    // The box is 36 px wide and is centred on the first root's row; the short line below bridges
    // the 8 px from it to the sections' start.
    d.raw("<g data-fan=\"\">\n<rect x=\"" + px(margin) + "\" y=\"" + px(fan_y - 14) + "\" width=\"" + px(fan_px - 8) +
          "\" height=\"28\" rx=\"4\" fill=\"white\" stroke=\"" + ink + "\" stroke-width=\"2\"/>\n");
    d.text(margin + 5, fan_y + 4, "fan");
    d.raw("</g>\n");
    // Needed only when several sections leave the fan. It reaches the last root, whose row is the
    // lowest among the roots.
    if (roots.size() > 1) d.line(left, fan_y, left, y_of(row[static_cast<std::size_t>(roots.back())]), false);
    d.line(margin + fan_px - 8, fan_y, left, fan_y, r.sections[static_cast<std::size_t>(roots.front())].critical);

    for (std::size_t i = 0; i < n; ++i) {
        const karvo::section_figures& f = r.sections[i];
        // A line ends where the next column begins, so a section's children start exactly at its
        // end.
        const double x0 = x_of(depth[i]), x1 = x0 + column, y = y_of(row[i]);
        d.raw("<g data-section=\"" + escaped(in.names[i]) + "\"" + (f.critical ? " class=\"critical\"" : "") + ">\n");
        d.line(x0, y, x1, y, f.critical);
        // The junction: down to the last section leaving its end.
        if (children[i].size() > 1) {
            // The first child is on this row and the later ones lie further down, so a line to the
            // last child passes the start of each.
            const int last = children[i].back();
            d.line(x1, y, x1, y_of(row[static_cast<std::size_t>(last)]), false);
        }
        d.text(x0 + pad, y - pad, above[i], " class=\"name\"");
        d.text(x0 + pad, y + line_px + 1, below[i]);
        // Comes after the section's line, so that the white circle covers the line's end.
        if (f.outlet) {
            d.raw("<circle cx=\"" + px(x1) + "\" cy=\"" + px(y) + "\" r=\"5\"" + (f.critical ? " class=\"heavy\"" : "") + "/>\n");
            d.text(x0 + pad, y + 2 * line_px + 1, outlet[i]);
        }
        d.raw("</g>\n");
    }
    return d.finish(width, height, "Duct system: " + std::to_string(n) + " sections, fan total pressure " +
                                       pressure_text(r.fan_total, u) + " " + p_unit);
}
