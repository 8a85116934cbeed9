// Generates the two drift tables of the output stage (processor/dsp/DriftTables.cpp).
//
//   pikfold_drift_tables --write FILE   writes the table source
//   pikfold_drift_tables --check FILE   exit status 0 when FILE is what --write would write
//   pikfold_drift_tables                prints the table source
//
// Each table is one period (2048 values) of a slow random-like waveform:
//  - a smooth part made of harmonics 1 to 8 of the period, with amplitudes
//    falling as 1/h and phases from a fixed pseudo-random sequence, adjusted
//    (Gauss-Newton, minimum-norm steps on its 16 coefficients) until, scaled to
//    a largest value of exactly 1, its smallest value and RMS are the given
//    figures and its first six values sit at the level and slope of the given
//    leading values;
//  - a short correction around the start that makes the first six values
//    exactly the given ones: the zero-mean sequence with the least curvature
//    (sum of squared second differences) that meets them, non-zero only within
//    a few dozen samples of the start.
// So the table has zero mean, its largest value is exactly 1.0, and nearly all
// of its energy is in harmonics 1 to 8 (the correction carries a tiny rest).
// Everything is plain double arithmetic in a fixed order: the output is the
// same on every run.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    constexpr int tableSize = 2048;
    constexpr int harmonics = 8;
    constexpr int leading = 6;
    constexpr int halfWindow = 24; // correction reaches this far either side of the leading values
    constexpr double twoPi = 6.283185307179586476925;

    struct TableTarget
    {
        const char* name;
        std::array<double, leading> leadingValues;
        double minimum, rms;
        uint32_t seed;
    };

    const TableTarget targets[2] = {
        { "channel 0", { -0.737828, -0.743060, -0.746471, -0.747304, -0.744567, -0.737443 }, -0.8783, 0.421, 0x2545F491u },
        { "channel 1", { -0.640596, -0.643743, -0.644073, -0.641800, -0.636748, -0.628811 }, -0.7938, 0.435, 0x9E3779B9u },
    };

    using Coefficients = std::array<double, 2 * harmonics>; // cos and sin weight per harmonic
    using Table = std::vector<double>;

    double nextRandom (uint32_t& state) // 0 .. 1
    {
        state = state * 1664525u + 1013904223u;
        return (double) (state >> 8) / 16777216.0;
    }

    Table synthesise (const Coefficients& c)
    {
        Table t ((size_t) tableSize, 0.0);

        for (int i = 0; i < tableSize; ++i)
        {
            double v = 0.0;

            for (int h = 1; h <= harmonics; ++h)
            {
                const double w = twoPi * (double) ((h * i) % tableSize) / tableSize;
                v += c[(size_t) (2 * (h - 1))] * std::cos (w) + c[(size_t) (2 * (h - 1) + 1)] * std::sin (w);
            }

            t[(size_t) i] = v;
        }

        return t;
    }

    /** The smooth part scaled so that its largest value is exactly 1. */
    Table normalisedSmoothPart (const Coefficients& c)
    {
        auto t = synthesise (c);
        double peak = t[0];
        for (auto v : t)
            peak = std::max (peak, v);

        for (auto& v : t)
            v = v / peak;

        return t;
    }

    struct Figures { double minimum, rms, level, slope; };

    Figures measure (const Table& t)
    {
        Figures f { t[0], 0.0, 0.0, 0.0 };
        double sumSquares = 0.0;

        for (auto v : t)
        {
            f.minimum = std::min (f.minimum, v);
            sumSquares += v * v;
        }

        f.rms = std::sqrt (sumSquares / tableSize);

        for (int i = 0; i < leading; ++i)
            f.level += t[(size_t) i] / leading;

        f.slope = (t[leading - 1] - t[0]) / (leading - 1);
        return f;
    }

    std::array<double, 4> residuals (const Coefficients& c, const TableTarget& target)
    {
        const auto f = measure (normalisedSmoothPart (c));
        double level = 0.0;
        for (auto v : target.leadingValues)
            level += v / leading;

        const double slope = (target.leadingValues[leading - 1] - target.leadingValues[0]) / (leading - 1);
        return { f.minimum - target.minimum, f.rms - target.rms, f.level - level, (f.slope - slope) * 10.0 };
    }

    /** Solves a small dense system in place (Gaussian elimination, partial pivoting). */
    std::vector<double> solve (std::vector<std::vector<double>> a, std::vector<double> b)
    {
        const auto n = b.size();

        for (size_t col = 0; col < n; ++col)
        {
            size_t pivot = col;
            for (size_t r = col + 1; r < n; ++r)
                if (std::abs (a[r][col]) > std::abs (a[pivot][col]))
                    pivot = r;

            std::swap (a[col], a[pivot]);
            std::swap (b[col], b[pivot]);

            for (size_t r = col + 1; r < n; ++r)
            {
                const double factor = a[r][col] / a[col][col];
                for (size_t k = col; k < n; ++k)
                    a[r][k] -= factor * a[col][k];
                b[r] -= factor * b[col];
            }
        }

        std::vector<double> x (n, 0.0);
        for (size_t i = n; i-- > 0;)
        {
            double s = b[i];
            for (size_t k = i + 1; k < n; ++k)
                s -= a[i][k] * x[k];
            x[i] = s / a[i][i];
        }

        return x;
    }

    Coefficients fitSmoothPart (const TableTarget& target)
    {
        Coefficients c {};
        uint32_t state = target.seed;

        for (int h = 1; h <= harmonics; ++h)
        {
            const double phase = twoPi * nextRandom (state);
            const double amplitude = 1.0 / h;
            c[(size_t) (2 * (h - 1))] = amplitude * std::cos (phase);
            c[(size_t) (2 * (h - 1) + 1)] = amplitude * std::sin (phase);
        }

        for (int iteration = 0; iteration < 200; ++iteration)
        {
            const auto r = residuals (c, target);
            double norm = 0.0;
            for (auto v : r)
                norm += v * v;

            if (norm < 1.0e-24)
                break;

            // Jacobian by central differences.
            std::array<std::array<double, 2 * harmonics>, 4> jacobian {};
            for (size_t k = 0; k < c.size(); ++k)
            {
                auto plus = c, minus = c;
                plus[k] += 1.0e-7;
                minus[k] -= 1.0e-7;
                const auto rp = residuals (plus, target), rm = residuals (minus, target);
                for (size_t i = 0; i < 4; ++i)
                    jacobian[i][k] = (rp[i] - rm[i]) / 2.0e-7;
            }

            // Minimum-norm Gauss-Newton step: dc = -J^T (J J^T + lambda I)^-1 r.
            std::vector<std::vector<double>> jjt (4, std::vector<double> (4, 0.0));
            for (size_t i = 0; i < 4; ++i)
                for (size_t j = 0; j < 4; ++j)
                {
                    for (size_t k = 0; k < c.size(); ++k)
                        jjt[i][j] += jacobian[i][k] * jacobian[j][k];
                    if (i == j)
                        jjt[i][j] += 1.0e-12;
                }

            const auto y = solve (jjt, { r[0], r[1], r[2], r[3] });

            // Halve the step until it does not make things worse.
            for (double scale = 1.0; scale > 1.0e-4; scale *= 0.5)
            {
                auto next = c;
                for (size_t k = 0; k < c.size(); ++k)
                    for (size_t i = 0; i < 4; ++i)
                        next[k] -= scale * jacobian[i][k] * y[i];

                const auto rn = residuals (next, target);
                double nextNorm = 0.0;
                for (auto v : rn)
                    nextNorm += v * v;

                if (nextNorm < norm)
                {
                    c = next;
                    break;
                }
            }
        }

        return c;
    }

    /** The zero-mean correction with the least curvature that turns the first
        six values of `smooth` into the given ones; zero outside the window
        -halfWindow .. leading - 1 + halfWindow (taken around the period). */
    Table startCorrection (const Table& smooth, const TableTarget& target)
    {
        constexpr int count = leading + 2 * halfWindow;
        const auto indexOf = [] (int k) { return (k - halfWindow + tableSize) % tableSize; };

        // Unknowns: the `count` window values, then leading + 1 Lagrange multipliers.
        const int n = count + leading + 1;
        std::vector<std::vector<double>> a ((size_t) n, std::vector<double> ((size_t) n, 0.0));
        std::vector<double> b ((size_t) n, 0.0);

        // Curvature energy: sum over second differences of the window padded with zeros.
        for (int centre = -1; centre <= count; ++centre)
        {
            const int taps[3] = { centre - 1, centre, centre + 1 };
            const double weights[3] = { 1.0, -2.0, 1.0 };

            for (int p = 0; p < 3; ++p)
                for (int q = 0; q < 3; ++q)
                    if (taps[p] >= 0 && taps[p] < count && taps[q] >= 0 && taps[q] < count)
                        a[(size_t) taps[p]][(size_t) taps[q]] += 2.0 * weights[p] * weights[q];
        }

        // Constraints: the leading values, and a zero sum.
        for (int i = 0; i < leading; ++i)
        {
            const int k = i + halfWindow;
            a[(size_t) k][(size_t) (count + i)] = a[(size_t) (count + i)][(size_t) k] = 1.0;
            b[(size_t) (count + i)] = target.leadingValues[(size_t) i] - smooth[(size_t) i];
        }

        for (int k = 0; k < count; ++k)
            a[(size_t) k][(size_t) (count + leading)] = a[(size_t) (count + leading)][(size_t) k] = 1.0;

        const auto x = solve (a, b);

        Table correction ((size_t) tableSize, 0.0);
        for (int k = 0; k < count; ++k)
            correction[(size_t) indexOf (k)] = x[(size_t) k];

        return correction;
    }

    std::vector<float> makeTable (const TableTarget& target)
    {
        const auto smooth = normalisedSmoothPart (fitSmoothPart (target));
        const auto correction = startCorrection (smooth, target);

        std::vector<float> table ((size_t) tableSize);
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = (float) (smooth[i] + correction[i]);

        return table;
    }

    std::string formatSource()
    {
        std::ostringstream out;
        out << "// Generated by tools/drift-tables (pikfold_drift_tables --write); do not edit.\n\n"
               "#include \"DriftTables.h\"\n\n"
               "namespace pikfold::dsp\n{\n\n"
               "const std::array<DriftTable, 2> driftTables {{\n";

        for (const auto& target : targets)
        {
            const auto table = makeTable (target);
            out << "    // " << target.name << "\n    {{\n";

            for (size_t i = 0; i < table.size(); i += 8)
            {
                out << "       ";
                for (size_t k = i; k < i + 8; ++k)
                {
                    char text[32];
                    std::snprintf (text, sizeof (text), "%.9g", (double) table[k]);
                    std::string literal = text;
                    if (literal.find_first_of (".e") == std::string::npos)
                        literal += ".0";
                    out << " " << literal << "f,";
                }
                out << "\n";
            }

            out << "    }},\n";
        }

        out << "}};\n\n} // namespace pikfold::dsp\n";
        return out.str();
    }
}

int main (int argc, char** argv)
{
    const auto source = formatSource();

    if (argc == 1)
    {
        std::cout << source;
        return 0;
    }

    if (argc != 3)
    {
        std::cerr << "usage: pikfold_drift_tables [--write FILE | --check FILE]\n";
        return 2;
    }

    const std::string mode = argv[1], path = argv[2];

    if (mode == "--write")
    {
        std::ofstream file (path, std::ios::binary);
        file << source;
        return file.good() ? 0 : 1;
    }

    if (mode == "--check")
    {
        std::ifstream file (path, std::ios::binary);
        std::stringstream existing;
        existing << file.rdbuf();

        if (existing.str() == source)
            return 0;

        std::cerr << path << " differs from the generator's output; run pikfold_drift_tables --write " << path << "\n";
        return 1;
    }

    std::cerr << "usage: pikfold_drift_tables [--write FILE | --check FILE]\n";
    return 2;
}
