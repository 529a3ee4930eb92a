// The layer converter's vertices: VertexConverter::Convert gives, for every pair of forms, exactly the
// numbers that the converter's texts of the target form's columns read back as (PointEngine::ConvertNumbers,
// each value through ParseNumberStrict), and the same reason where a vertex is refused; a vertex of a
// projected form takes its values from the conversion itself.
#include "gis/VertexConverter.h"
#include "base/NumberText.h"
#include "batch/Batch.h"
#include "tests/support/DemoGridSuite.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace hte::base;
using namespace hte::batch;
using namespace hte::engine;
using namespace hte::gis;

namespace hte::test {
namespace {

using VertexConverterTest = test::DemoGridSuite;

using Vertex = std::array<double, 3>; // x, y, z as a layer holds them: longitude before latitude

// The same bits: the sign of a zero and every digit count.
bool SameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What the converter's row texts give for the vertex: false with the reason, or the values read back.
bool ByRowTexts(PointEngine& engine, InputForm from, InputForm to, Vertex& v, std::string& reason) {
    const bool geographicIn = FormOf(from).Geodetic;
    const bool geographicOut = FormOf(to).Geodetic;
    const std::array<double, 3> numbers{geographicIn ? v[1] : v[0], geographicIn ? v[0] : v[1], v[2]};
    std::array<std::string, 3> texts;
    if (engine.ConvertNumbers(numbers, to, texts, reason) != PointStatus::Ok) {
        return false;
    }
    std::array<double, 3> read{};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::optional<double> number = ParseNumberStrict(texts[k]);
        if (!number) {
            reason = "no value";
            return false;
        }
        read[k] = *number;
    }
    v = {geographicOut ? read[1] : read[0], geographicOut ? read[0] : read[1], read[2]};
    return true;
}

TEST_F(VertexConverterTest, GivesTheNumbersOfTheConvertersTextsForEveryPairOfForms) {
    constexpr std::array<InputForm, 4> LayerForms{InputForm::Tm07, InputForm::Tm87, InputForm::Geo07,
                                                  InputForm::Geo87};
    // Vertices in TM07 over the demo grid's cover, with every count of decimals, and the refused ones:
    // outside the grid, too far for a cell, a first coordinate of 0, and heights of every size and sign.
    std::mt19937_64 random(20070101);
    std::uniform_real_distribution<double> east(150000.0, 850000.0);
    std::uniform_real_distribution<double> north(1900000.0, 2550000.0);
    std::uniform_real_distribution<double> height(-200.0, 3000.0);
    std::vector<Vertex> tm07{
        {480010.123, 2200010.456, 100.5}, {500000.0, 2000000.0, -0.0}, {480000.0, 2200000.0, -12345.678},
        {5000.0, 900000.0, 1.0},          {1e12, 2200000.0, 1.0},      {0.0, 2200000.0, 1.0},
        {480000.0, 2200000.0, 1e-7},      {480000.0, 2200000.0, 1e15}};
    for (int k = 0; k < 400; ++k) {
        const double scale = std::pow(10.0, k % 7);
        tm07.push_back({std::round(east(random) * scale) / scale, std::round(north(random) * scale) / scale,
                        std::round(height(random) * scale) / scale});
    }
    std::ostringstream err;
    for (const InputForm from : LayerForms) {
        // The same places in the form from, as the converter gives them (those it refuses stay as they are).
        std::vector<Vertex> inputs = tm07;
        if (from != InputForm::Tm07) {
            std::vector<std::unique_ptr<VertexConverter>> to =
                VertexConverter::Create(grid_, InputForm::Tm07, from, 1, "test", true, err);
            ASSERT_EQ(to.size(), 1U) << err.str();
            for (Vertex& v : inputs) {
                std::string reason;
                to[0]->Convert(v[0], v[1], v[2], reason);
            }
        }
        // Heights whose target values round to about 0 from either side, and a point that only the
        // millimetre decides.
        for (const InputForm to : LayerForms) {
            SCOPED_TRACE(std::string(FormOf(from).Name) + " to " + std::string(FormOf(to).Name));
            std::vector<std::unique_ptr<VertexConverter>> converters =
                VertexConverter::Create(grid_, from, to, 1, "test", true, err);
            ASSERT_EQ(converters.size(), 1U) << err.str();
            BatchOptions options;
            options.GridPath = grid_;
            options.From = from;
            options.Quiet = true;
            std::vector<std::unique_ptr<PointEngine>> engines = CreateEngines(options, err);
            ASSERT_EQ(engines.size(), 1U) << err.str();
            std::vector<Vertex> vertices = inputs;
            Vertex atZero = inputs[0];
            std::string reason;
            ASSERT_TRUE(converters[0]->Convert(atZero[0], atZero[1], atZero[2], reason)) << reason;
            for (const double off : {-0.0004, -0.0005, 0.0, 0.0004, 0.0006}) {
                vertices.push_back({inputs[0][0], inputs[0][1], inputs[0][2] - atZero[2] + off});
            }
            int converted = 0;
            for (const Vertex& given : vertices) {
                Vertex got = given;
                Vertex expected = given;
                std::string gotReason = "left from before";
                std::string expectedReason;
                const bool ok = converters[0]->Convert(got[0], got[1], got[2], gotReason);
                ASSERT_EQ(ok, ByRowTexts(*engines[0], from, to, expected, expectedReason))
                    << given[0] << " " << given[1] << " " << given[2] << ": " << gotReason;
                converted += ok ? 1 : 0;
                if (!ok) {
                    EXPECT_EQ(gotReason, expectedReason);
                }
                for (std::size_t k = 0; k < 3; ++k) {
                    EXPECT_TRUE(SameDouble(got[k], expected[k]))
                        << given[0] << " " << given[1] << " " << given[2] << ": " << k << " " << got[k]
                        << " against " << expected[k];
                }
            }
            // Nearly all are converted; the refused ones are among them.
            EXPECT_GT(converted, 400);
            EXPECT_LT(converted, static_cast<int>(vertices.size()));
        }
    }
}

} // namespace
} // namespace hte::test
