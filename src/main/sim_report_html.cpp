// report.html: one self-contained page (inline SVG and CSS, nothing fetched) drawn from the
// report's JSON, so a merged report draws the same as a single run.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "main/sim_report.h"

namespace ps {

namespace {

using Json = nlohmann::ordered_json;

// Series take these by a running index modulo the array size, so an eleventh series starts again
// at the first colour. Legends keep the raw pointers, which is fine for string literals.
const char* const kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};

// Each input character is looked at once, so the ampersands of the replacements are not escaped
// again: "a<b&c" becomes "a&lt;b&amp;c". Bytes of multi-byte UTF-8 characters take the default
// branch and pass through unchanged.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A null or any other non-number gives the fallback instead of the exception that get would throw.
double Num(const Json& j, double fallback = 0.0) {
    return j.is_number() ? j.get<double>() : fallback;
}

// A plot area with axes: x over `xs` labels, y from 0 to yMax.
struct Plot {
    // The margins hold the tick labels and the axis title. With these defaults the area left for
    // data is 500 wide and 212 high.
    double w = 560, h = 260, left = 48, right = 12, top = 14, bottom = 34;
    std::vector<std::string> xs;
    // Y divides by this, so it must not be zero, and it has to be set before Axes, which prints
    // the tick values from it.
    double yMax = 1.0;
    std::string yUnit;
    // Markup is appended in drawing order, and SVG paints later elements over earlier ones, so the
    // order of calls decides what covers what.
    std::string svg;

    // Maps an index into xs to a horizontal position. With five labels the step is 500 / 4 = 125,
    // so index 1 lands at 173; a single label has no step and sits in the middle, at 298.
    double X(double i) const {
        const double n = xs.size() > 1 ? static_cast<double>(xs.size() - 1) : 1.0;
        return left + (w - left - right) * (xs.size() > 1 ? i / n : 0.5);
    }
    // SVG y grows downwards, hence the 1 - v / yMax: zero lies at 226, yMax at 14 and half of yMax
    // at 120. Nothing is clamped, so a value above yMax lands above the plot area.
    double Y(double v) const { return top + (h - top - bottom) * (1.0 - v / yMax); }
    // Opens the svg element that Done closes, so it comes before any drawing call and after xs,
    // yMax and yUnit are set. Drawing the grid first also keeps it beneath the data.
    void Axes(const std::string& xLabel) {
        svg += fmt::format("<svg viewBox='0 0 {} {}' width='{}' height='{}'>", w, h, w, h);
        // Five grid lines at the quarters of yMax. With the unit "%" the data are fractions and
        // only the label is multiplied by 100, so a yMax of 1 gives 0%, 25%, 50%, 75% and 100%.
        for (int t = 0; t <= 4; ++t) {
            const double v = yMax * t / 4.0;
            svg += fmt::format(
                "<line x1='{:.1f}' x2='{:.1f}' y1='{:.1f}' y2='{:.1f}' class='grid'/>"
                "<text x='{:.1f}' y='{:.1f}' class='yl'>{:.4g}{}</text>",
                left, w - right, Y(v), Y(v), left - 4, Y(v) + 4, yUnit == "%" ? v * 100 : v, yUnit);
        }
        for (std::size_t i = 0; i < xs.size(); ++i)
            svg += fmt::format("<text x='{:.1f}' y='{:.1f}' class='xl'>{}</text>", X(i), h - 18,
                               Escape(xs[i]));
        svg += fmt::format("<text x='{:.1f}' y='{:.1f}' class='xl'>{}</text>", (left + w) / 2,
                           h - 3, Escape(xLabel));
    }
    void Line(const std::vector<double>& ys, const char* colour, bool dashed = false) {
        std::string points;
        for (std::size_t i = 0; i < ys.size(); ++i) {
            // Only NaN differs from itself. A NaN marks a missing value: its point is left out and
            // the line joins the neighbours on either side directly.
            if (ys[i] != ys[i]) continue;
            points += fmt::format("{:.1f},{:.1f} ", X(i), Y(ys[i]));
        }
        svg += fmt::format("<polyline points='{}' fill='none' stroke='{}' stroke-width='2'{}/>",
                           points, colour, dashed ? " stroke-dasharray='5 3'" : "");
        // The dots go on top of the line. They are also what makes a series with a single point
        // visible, since a polyline of one point has no segment to stroke.
        for (std::size_t i = 0; i < ys.size(); ++i) {
            if (ys[i] == ys[i])
                svg += fmt::format("<circle cx='{:.1f}' cy='{:.1f}' r='2.5' fill='{}'/>", X(i),
                                   Y(ys[i]), colour);
        }
    }
    // Takes lo and hi in data units. The numbered placeholders let one x serve both ends, which
    // keeps the bar vertical.
    void ErrorBar(double i, double lo, double hi, const char* colour) {
        svg += fmt::format(
            "<line x1='{0:.1f}' x2='{0:.1f}' y1='{1:.1f}' y2='{2:.1f}' stroke='{3}' "
            "stroke-width='1'/>",
            X(i), Y(lo), Y(hi), colour);
    }
    // An SVG rect is placed by its top edge, so y comes from the larger value, `to`. A negative
    // height is invalid in SVG, so a share that rounding leaves just under zero is drawn with
    // height 0.
    void Bar(double i, double from, double to, double width, const char* colour) {
        svg += fmt::format("<rect x='{:.1f}' y='{:.1f}' width='{:.1f}' height='{:.1f}' fill='{}'/>",
                           X(i) - width / 2, Y(to), width, std::max(0.0, Y(from) - Y(to)), colour);
    }
    // Returns a closed copy and leaves the member without its end tag.
    std::string Done() { return svg + "</svg>"; }
};

std::string Legend(const std::vector<std::pair<std::string, const char*>>& entries) {
    std::string out = "<div class='legend'>";
    for (const auto& [name, colour] : entries)
        out += fmt::format("<span><i style='background:{}'></i>{}</span>", colour, Escape(name));
    return out + "</div>";
}

// The position of a label matches the position of its level in the report, and the charts rely on
// that when they pass a level's index to X.
std::vector<std::string> LevelLabels(const Json& report) {
    std::vector<std::string> xs;
    for (const auto& level : report["levels"])
        xs.push_back(std::to_string(level.get<int>()));
    return xs;
}

// by_level is keyed by the level number written as text, so level 7 is looked up under "7".
// Indexing a const Json creates no entries, so both the level and the policy must exist in the
// report. The reference points into the report and lives as long as it does.
const Json& Figures(const Json& report, const Json& level, const std::string& policy) {
    return report["by_level"][std::to_string(level.get<int>())][policy];
}

// Draws one line per policy over all levels. The rates are fractions, so yMax keeps its default of
// 1.
std::string WinRateChart(const Json& report) {
    Plot plot;
    plot.xs = LevelLabels(report);
    plot.yUnit = "%";
    plot.Axes("level");
    std::vector<std::pair<std::string, const char*>> legend;
    std::size_t p = 0;
    for (const auto& policyJson : report["policies"]) {
        const std::string policy = policyJson.get<std::string>();
        const char* colour = kColours[p++ % std::size(kColours)];
        std::vector<double> ys;
        std::size_t i = 0;
        for (const auto& level : report["levels"]) {
            const Json& f = Figures(report, level, policy);
            // A rate that is not a number becomes NaN, which Line skips; passing it through Num
            // would draw it as a real 0 %.
            ys.push_back(f["win_rate"].is_number() ? f["win_rate"].get<double>()
                                                   : std::numeric_limits<double>::quiet_NaN());
            // A level without matches gets no interval. The bars are added before the policy's
            // line, so the line and its dots stay on top.
            if (f["matches"].get<int>() > 0)
                plot.ErrorBar(static_cast<double>(i), Num(f["ci95"][0]), Num(f["ci95"][1]), colour);
            ++i;
        }
        plot.Line(ys, colour);
        legend.emplace_back(policy, colour);
    }
    return plot.Done() + Legend(legend);
}

std::string EndsChart(const Json& report, const std::string& policy) {
    Plot plot;
    plot.xs = LevelLabels(report);
    plot.yUnit = "%";
    plot.Axes("level");
    // Dividing by one more than the number of levels and taking 70 % keeps neighbouring bars
    // apart: ten levels give bars about 32 wide with centres about 56 apart.
    const double width = (plot.w - plot.left - plot.right) / (plot.xs.size() + 1) * 0.7;
    std::size_t i = 0;
    for (const auto& level : report["levels"]) {
        const Json& f = Figures(report, level, policy);
        // The floor of 1 avoids a division by zero at a level with no matches, and the double
        // makes the integer counts below divide into fractions.
        const double n = std::max(1, f["matches"].get<int>());
        const double enemy = f["enemy_base_fell"].get<int>() / n;
        const double player = f["player_base_fell"].get<int>() / n;
        const double ties = f["ties"].get<int>() / n;
        const double unfinished = f["unfinished"].get<int>() / n;
        // What is left after the other endings was decided by the clock, ties included. With 200
        // matches, 90 and 60 fallen bases and 10 unfinished, clock is 0.2; 10 ties take 0.05 of
        // that, so 0.15 is drawn as plain clock.
        const double clock = 1.0 - enemy - player - unfinished;
        // The running top of the stack: each segment starts where the one before ended, and the
        // five shares add up to 1.
        double at = 0.0;
        for (auto [share, colour] : {std::pair{enemy, "#2ca02c"},
                                     {player, "#d62728"},
                                     {clock - ties, "#9ecae1"},
                                     {ties, "#636363"},
                                     {unfinished, "#ffbf00"}}) {
            plot.Bar(static_cast<double>(i), at, at + share, width, colour);
            at += share;
        }
        ++i;
    }
    // These colours repeat the ones in the loop above by hand, so the two lists have to change
    // together.
    return plot.Done() + Legend({{"the opponent's base fell", "#2ca02c"},
                                 {"the player's base fell", "#d62728"},
                                 {"the clock", "#9ecae1"},
                                 {"the clock, a tie", "#636363"},
                                 {"unfinished", "#ffbf00"}});
}

// Draws one line for each pair of policy and field. The caller picks yMax, which must be above
// zero, and passes fractions when the unit is "%".
std::string ByLevelChart(const Json& report, const std::vector<std::string>& fields,
                         const std::vector<std::string>& policies, double yMax,
                         const std::string& unit) {
    Plot plot;
    plot.xs = LevelLabels(report);
    plot.yMax = yMax;
    plot.yUnit = unit;
    plot.Axes("level");
    std::vector<std::pair<std::string, const char*>> legend;
    // Counts across both loops, so two policies with two fields get four different colours.
    std::size_t c = 0;
    for (const std::string& policy : policies) {
        for (const std::string& field : fields) {
            const char* colour = kColours[c++ % std::size(kColours)];
            std::vector<double> ys;
            // Unlike in the win rate chart, a figure that is not a number is drawn at 0 here and
            // leaves no gap.
            for (const auto& level : report["levels"])
                ys.push_back(Num(Figures(report, level, policy)[field]));
            plot.Line(ys, colour);
            legend.emplace_back(policy + ": " + field, colour);
        }
    }
    return plot.Done() + Legend(legend);
}

// Goes over the levels twice: first for the longest series and the highest value, which fix the
// axes, then to draw the lines.
std::string LiveUnitsChart(const Json& report, const std::string& policy) {
    Plot plot;
    const int step = report["unit_sample_seconds"].get<int>();
    std::size_t samples = 0;
    // Starting at 1 keeps yMax above zero even when every sample is 0.
    double most = 1.0;
    for (const auto& level : report["levels"]) {
        const Json& live = Figures(report, level, policy)["live_units"];
        samples = std::max(samples, live.size());
        for (const auto& v : live)
            most = std::max(most, v.get<double>());
    }
    // Samples are step seconds apart, so a step of 10 gives the labels 0, 10, 20. The axis fits
    // the longest series, and a shorter one simply ends earlier.
    for (std::size_t i = 0; i < samples; ++i)
        plot.xs.push_back(std::to_string(static_cast<int>(i) * step));
    plot.yMax = std::ceil(most);
    plot.Axes("seconds into the match");
    std::vector<std::pair<std::string, const char*>> legend;
    const std::size_t levels = report["levels"].size();
    std::size_t c = 0;
    // Five levels spread over the table keep the chart readable.
    for (std::size_t k = 0; k < std::min<std::size_t>(5, levels); ++k) {
        // Integer division spreads the picks and includes the first and the last level: twelve
        // levels give the indices 0, 2, 5, 8 and 11. With five levels or fewer each one is drawn.
        const std::size_t li = levels <= 5 ? k : k * (levels - 1) / 4;
        const Json& level = report["levels"][li];
        const char* colour = kColours[c++ % std::size(kColours)];
        std::vector<double> ys;
        for (const auto& v : Figures(report, level, policy)["live_units"])
            ys.push_back(v.get<double>());
        plot.Line(ys, colour);
        legend.emplace_back("level " + std::to_string(level.get<int>()), colour);
    }
    return plot.Done() + Legend(legend);
}

// Takes a fraction, so 0.4567 prints as "45.7 %". A value that is not a number prints as a dash,
// which keeps "no data" apart from a true 0.
std::string Percent(const Json& v) {
    return v.is_number() ? fmt::format("{:.1f} %", 100.0 * v.get<double>()) : "–";
}

std::string CardTable(const Json& report) {
    std::string out =
        "<table><tr><th>card</th><th>use rate</th><th>win with</th><th>win without</th>"
        "<th>with / (with + without)</th><th>without from</th><th>levels outside the band</th>"
        "</tr>";
    // ordered_json iterates in insertion order, so the rows follow the order of the cards in the
    // report.
    for (const auto& [name, card] : report["cards"].items()) {
        // Holds the flagged levels as text such as "3, 7". Staying empty also means the card is
        // not flagged, which decides both the row's class and the word "none".
        std::string flagged;
        for (const auto& level : card["flagged_levels"])
            flagged += (flagged.empty() ? "" : ", ") + std::to_string(level.get<int>());
        out += fmt::format(
            "<tr{}><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td>"
            "</tr>",
            flagged.empty() ? "" : " class='flag'", Escape(name), Percent(card["use_rate"]),
            Percent(card["win_with"]), Percent(card["win_without"]), Percent(card["share"]),
            Escape(card["without_from"].get<std::string>()), flagged.empty() ? "none" : flagged);
    }
    return out + "</table>";
}

std::string FirstCardTable(const Json& report) {
    std::string out =
        "<table><tr><th>first card</th><th>matches</th><th>win rate</th>"
        "<th>95 % interval</th></tr>";
    for (const auto& [name, card] : report["first_card"]["cards"].items())
        out += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{} to {}</td></tr>",
                           Escape(name), card["matches"].get<int>(), Percent(card["win_rate"]),
                           Percent(card["ci95"][0]), Percent(card["ci95"][1]));
    // The gap is printed as it stands, already in points, while the shares above are fractions
    // that Percent multiplies by 100.
    return out + fmt::format("</table><p>Gap between first cards: {:.1f} points.</p>",
                             Num(report["first_card"]["gap_points"]));
}

// Levels form the outer loop, so the policies played at one level stand next to each other. A
// median that is not a number prints as 0 s, whereas missing rates print as a dash.
std::string LevelTable(const Json& report) {
    std::string out =
        "<table><tr><th>level</th><th>policy</th><th>matches</th><th>wins</th>"
        "<th>win rate (95 %)</th><th>a base fell</th><th>ties</th>"
        "<th>unfinished</th><th>median length</th><th>unspent: player / opponent</th>"
        "</tr>";
    for (const auto& level : report["levels"]) {
        for (const auto& policy : report["policies"]) {
            const Json& f = Figures(report, level, policy.get<std::string>());
            out += fmt::format(
                "<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{} ({} to {})</td><td>{}</td>"
                "<td>{}</td><td>{}</td><td>{:.0f} s</td><td>{} / {}</td></tr>",
                level.get<int>(), Escape(policy.get<std::string>()), f["matches"].get<int>(),
                f["player_wins"].get<int>(), Percent(f["win_rate"]), Percent(f["ci95"][0]),
                Percent(f["ci95"][1]), f["base_fell"].get<int>(), f["ties"].get<int>(),
                f["unfinished"].get<int>(), Num(f["median_seconds"]), Percent(f["unspent_share"]),
                Percent(f["enemy_unspent_share"]));
        }
    }
    return out + "</table>";
}

}  // namespace

std::string ReportHtml(const Json& report) {
    std::vector<std::string> policies;
    for (const auto& p : report["policies"])
        policies.push_back(p.get<std::string>());
    // Picks the policy for the charts that show only one: "mirror" when the report has it, else
    // the first listed. An empty policy list makes at(0) throw.
    const std::string main = std::find(policies.begin(), policies.end(), "mirror") != policies.end()
                                 ? "mirror"
                                 : policies.at(0);
    // The floor of 60 gives the match length chart a usable axis even when the medians are tiny or
    // missing.
    double longest = 60.0;
    for (const auto& level : report["levels"]) {
        for (const std::string& policy : policies)
            longest = std::max(longest, Num(Figures(report, level, policy)["median_seconds"]));
    }
    // This text is appended as it is and never goes through fmt, so the CSS braces need no
    // doubling. The class names must match those written by Plot, Legend and CardTable.
    std::string html = R"(<!doctype html><html><head><meta charset="utf-8">
<title>Pantry Siege: balance report</title><style>
body{font:14px/1.4 system-ui,sans-serif;margin:24px;color:#222;max-width:1180px}
h1{font-size:22px;margin:0 0 4px}h2{font-size:16px;margin:22px 0 6px}
.grid{stroke:#e3e3e3}.xl{font-size:10px;text-anchor:middle;fill:#555}
.yl{font-size:10px;text-anchor:end;fill:#555}
.charts{display:flex;flex-wrap:wrap;gap:8px 28px}.charts>div{flex:0 0 560px}
.legend span{margin-right:12px;font-size:12px;white-space:nowrap}
.legend i{display:inline-block;width:10px;height:10px;margin-right:4px;border-radius:2px}
table{border-collapse:collapse;font-size:12px}td,th{border:1px solid #ddd;padding:2px 6px;
text-align:right}th{background:#f4f4f4}td:first-child,th:first-child{text-align:left}
tr.flag td{background:#fde0dc}.meta{color:#555}
</style></head><body>
)";
    // The level range shows the first and last entries as stored, not a computed minimum and
    // maximum. Seeds are read as 64-bit values so that large ones keep all their digits.
    html += fmt::format(
        "<h1>Pantry Siege: balance report</h1><p class='meta'>{} matches · seeds {} to {} · "
        "levels {} to {} · policies: {} · content {}</p>",
        report["matches"].get<int>(), report["seeds"][0].get<std::uint64_t>(),
        report["seeds"][1].get<std::uint64_t>(), report["levels"].front().get<int>(),
        report["levels"].back().get<int>(), Escape(fmt::format("{}", fmt::join(policies, ", "))),
        Escape(report["content"].get<std::string>()));
    html += "<div class='charts'>";
    html +=
        "<div><h2>Win rate by level, with 95 % intervals</h2>" + WinRateChart(report) + "</div>";
    html +=
        "<div><h2>How " + Escape(main) + " matches end</h2>" + EndsChart(report, main) + "</div>";
    // The top of the axis is rounded up to a multiple of 30 seconds: a longest median of 95 gives
    // 120, with grid lines every 30.
    html += "<div><h2>Match length (median seconds)</h2>" +
            ByLevelChart(report, {"median_seconds"}, policies, std::ceil(longest / 30) * 30, "") +
            "</div>";
    html += "<div><h2>Money left unspent (median share of what the side earned)</h2>" +
            ByLevelChart(report, {"unspent_share", "enemy_unspent_share"}, {main}, 1.0, "%") +
            "</div>";
    html += "<div><h2>Live units over time (" + Escape(main) + ", both sides, mean)</h2>" +
            LiveUnitsChart(report, main) + "</div>";
    html += "</div>";
    // The band is stored as fractions, so 0.45 and 0.55 would read as 45 to 55 %.
    html += fmt::format(
        "<h2>Cards (the {} matches; outside {:.0f} to {:.0f} % at a level where offered is "
        "flagged)</h2>",
        "mirror", 100 * report["card_band"][0].get<double>(),
        100 * report["card_band"][1].get<double>());
    html += CardTable(report);
    html += "<h2>The first card played</h2>" + FirstCardTable(report);
    html += "<h2>By level and policy</h2>" + LevelTable(report);
    html += "</body></html>\n";
    return html;
}

}  // namespace ps
