// The IBM-or-IEEE test on samples: IEEE data of every kind a survey holds stays IEEE or
// undecided, IBM recordings are recognised, and the gain model's share is what its circle
// of gaps says.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "segy/ibm_evidence.h"

namespace {

using namespace segy_standard;

// The IBM word nearest to v, as an IBM writer rounds it.
std::uint32_t EncodeIbm(double v) {
  if (v == 0.0) {
    return 0;
  }
  const std::uint32_t sign = v < 0 ? 0x80000000u : 0;
  v = std::fabs(v);
  int exponent = 64;
  while (v >= 1.0) {
    v /= 16.0, ++exponent;
  }
  while (v < 1.0 / 16.0) {
    v *= 16.0, --exponent;
  }
  auto fraction = static_cast<std::uint32_t>(std::lround(v * 16777216.0));
  if (fraction >= 0x1000000u) {
    fraction >>= 4, ++exponent;
  }
  return sign | (static_cast<std::uint32_t>(exponent) << 24) | fraction;
}

std::uint32_t EncodeIeee(double v) {
  return std::bit_cast<std::uint32_t>(static_cast<float>(v));
}

using Trace = std::vector<double>;

// A shot record's trace: a Ricker wavelet over sparse reflections after the first break,
// spherical spreading, the shot's own noise at time zero, and a noise floor; `clip` cuts the
// near traces as a saturated channel does.
Trace Recording(std::mt19937& random, int samples, double clip = 0.0) {
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> uniform;
  Trace reflectivity(static_cast<std::size_t>(samples), 0.0);
  const int firstBreak = 20 + static_cast<int>(uniform(random) * samples / 4);
  for (int i = firstBreak; i < samples; ++i) {
    if (uniform(random) < 0.08) {
      reflectivity[static_cast<std::size_t>(i)] = normal(random);
    }
  }
  const double f = 0.05 + 0.05 * uniform(random); // cycles per sample
  Trace trace(static_cast<std::size_t>(samples), 0.0);
  for (int i = 0; i < samples; ++i) {
    double sum = 0.0;
    for (int k = -12; k <= 12; ++k) {
      const int j = i - k;
      if (j >= 0 && j < samples) {
        const double a = M_PI * f * k;
        sum += reflectivity[static_cast<std::size_t>(j)] * (1 - 2 * a * a) * std::exp(-a * a);
      }
    }
    const double spreading = 1.0 / (1.0 + 0.02 * i);
    const double shotNoise = i < 8 ? 5.0 * normal(random) : 0.0;
    trace[static_cast<std::size_t>(i)] = sum * spreading + shotNoise + 1e-3 * normal(random);
    if (clip > 0.0) {
      trace[static_cast<std::size_t>(i)] =
          std::clamp(trace[static_cast<std::size_t>(i)], -clip, clip);
    }
  }
  return trace;
}

// A kind of data: traces of values as a writer holds them before encoding.
struct Kind {
  const char* Name;
  std::function<Trace(std::mt19937&, int trace)> Make;
};

std::vector<Kind> Kinds() {
  const auto gain = [](std::mt19937& r) {
    return std::pow(10.0, std::uniform_real_distribution<double>(-4.0, 6.0)(r));
  };
  return {
      {"seismic",
       [=](std::mt19937& r, int) {
         const double g = gain(r);
         Trace t = Recording(r, 1000);
         for (double& v : t)
           v *= g;
         return t;
       }},
      {"clipped near traces",
       [=](std::mt19937& r, int trace) {
         Trace t = Recording(r, 1000, trace < 3 ? 0.05 : 0.0);
         for (double& v : t)
           v *= 3000.0;
         return t;
       }},
      {"constant", [](std::mt19937&, int) { return Trace(1000, 1500.0); }},
      {"DC offset",
       [](std::mt19937& r, int) {
         Trace t = Recording(r, 1000);
         double peak = 1e-30;
         for (const double v : t)
           peak = std::max(peak, std::fabs(v));
         for (double& v : t)
           v = 1000.0 + 350.0 * v / peak;
         return t;
       }},
      {"positive only",
       [=](std::mt19937& r, int) {
         const double g = gain(r);
         Trace t = Recording(r, 1000);
         for (double& v : t)
           v = g * std::fabs(v);
         return t;
       }},
      {"quantised",
       [](std::mt19937& r, int) {
         Trace t = Recording(r, 1000);
         for (double& v : t)
           v = std::round(v * 30000.0); // counts of a 24-bit recorder
         return t;
       }},
      {"velocity grid",
       [](std::mt19937&, int trace) {
         Trace t(1000);
         for (int i = 0; i < 1000; ++i)
           t[static_cast<std::size_t>(i)] = 1500.0 + 0.5 * i + trace;
         return t;
       }},
      {"layered model",
       [](std::mt19937&, int trace) {
         Trace t(1000);
         for (int i = 0; i < 1000; ++i) {
           t[static_cast<std::size_t>(i)] = i < 100   ? 340.0 + trace
                                            : i < 400 ? 600.0 + 4.0 * (i - 100)
                                                      : 2400.0 + 6.0 * (i - 400);
         }
         return t;
       }},
      {"values in [1, 2)",
       [](std::mt19937& r, int) {
         Trace t(1000);
         for (double& v : t)
           v = std::uniform_real_distribution<double>(1.0, 2.0)(r);
         return t;
       }},
      {"values in [4, 8)",
       [](std::mt19937& r, int) {
         Trace t(1000);
         for (double& v : t)
           v = std::uniform_real_distribution<double>(4.0, 8.0)(r);
         return t;
       }},
      {"322 distinct values in [1, 2)",
       [](std::mt19937&, int trace) {
         Trace t(1000);
         for (int i = 0; i < 1000; ++i) {
           t[static_cast<std::size_t>(i)] = 1.0 + ((i + 7 * trace) % 322) / 322.0;
         }
         return t;
       }},
  };
}

IbmEvidence Weigh(const Kind& kind, std::uint32_t seed, int traces,
                  std::uint32_t (*encode)(double)) {
  std::mt19937 random(seed);
  IbmSampleTest test;
  for (int t = 0; t < traces; ++t) {
    const Trace values = kind.Make(random, t);
    std::vector<unsigned char> bytes(4 * values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      StoreUnsigned(bytes.data() + 4 * i, 4, ByteOrder::LittleEndian, encode(values[i]));
    }
    test.Add(bytes.data(), values.size(), ByteOrder::LittleEndian);
  }
  return test.Evidence();
}

const Kind& KindNamed(const std::vector<Kind>& kinds, const std::string& name) {
  for (const Kind& kind : kinds) {
    if (name == kind.Name) {
      return kind;
    }
  }
  throw std::invalid_argument(name);
}

TEST(IbmEvidence, IeeeDataOfEveryKindIsNeverTakenForIbm) {
  for (const Kind& kind : Kinds()) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      const IbmEvidence e = Weigh(kind, seed, 24, EncodeIeee);
      EXPECT_NE(JudgeIbmEvidence(e), IbmVerdict::Ibm)
          << kind.Name << " seed " << seed << ": chance " << e.IeeeChance;
    }
  }
}

// As the sample test reads a file: up to 64 traces of up to 1024 samples.
TEST(IbmEvidence, IbmRecordingsAreRecognised) {
  const std::vector<Kind> kinds = Kinds();
  for (const char* name : {"seismic", "clipped near traces", "quantised"}) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      const IbmEvidence e = Weigh(KindNamed(kinds, name), seed, 64, EncodeIbm);
      EXPECT_EQ(e.Unnormalised, 0U);
      EXPECT_EQ(JudgeIbmEvidence(e), IbmVerdict::Ibm)
          << name << " seed " << seed << ": chance " << e.IeeeChance;
    }
  }
}

// The model's claim checked against what it models: the same IEEE data under random gains
// pass the digit test as often as the chance says, whatever the data's shape.
TEST(IbmEvidence, TheChanceIsTheShareOfGainsUnderWhichIeeeDataPass) {
  const std::vector<Kind> kinds = Kinds();
  for (const char* name : {"DC offset", "layered model", "values in [1, 2)", "velocity grid"}) {
    std::mt19937 random(7);
    std::vector<Trace> traces;
    for (int t = 0; t < 2; ++t) {
      traces.push_back(KindNamed(kinds, name).Make(random, t));
    }
    const auto weigh = [&](double gain) {
      IbmSampleTest test;
      for (const Trace& trace : traces) {
        std::vector<unsigned char> bytes(4 * trace.size());
        for (std::size_t i = 0; i < trace.size(); ++i) {
          StoreUnsigned(bytes.data() + 4 * i, 4, ByteOrder::LittleEndian,
                        EncodeIeee(gain * trace[i]));
        }
        test.Add(bytes.data(), trace.size(), ByteOrder::LittleEndian);
      }
      return test.Evidence();
    };
    const double chance = weigh(1.0).IeeeChance;
    constexpr int Gains = 300;
    int passed = 0;
    for (int k = 0; k < Gains; ++k) {
      passed += weigh(std::exp2(2.0 * (k + 0.5) / Gains)).Unnormalised == 0 ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<double>(passed) / Gains, chance, 0.02) << name;
  }
}

TEST(IbmEvidence, GainChanceOnWorkedCircles) {
  const double band = std::log2(1.125);
  EXPECT_DOUBLE_EQ(GainChance({}), 1.0);
  EXPECT_DOUBLE_EQ(GainChance({0.3}), (2.0 - band) / 2.0);
  // Two places: the gaps around the circle are 0.5 and 1.5.
  EXPECT_DOUBLE_EQ(GainChance({1.7, 0.2}), (0.5 - band + 1.5 - band) / 2.0);
  // Places no further apart than the band: no gain lets them all miss it.
  std::vector<double> dense;
  for (int i = 0; i < 20; ++i) {
    dense.push_back(0.1 * i);
  }
  EXPECT_EQ(GainChance(dense), 0.0);
}

TEST(IbmEvidence, VerdictsOnRepeatsZerosAndOneMisfit) {
  // IBM words of a recording, then what adds no evidence, then one word IBM never writes.
  const std::vector<Kind> kinds = Kinds();
  const Kind& seismic = KindNamed(kinds, "seismic");
  std::mt19937 random(3);
  std::vector<std::uint32_t> words;
  for (int t = 0; t < 64; ++t) {
    for (const double v : seismic.Make(random, t)) {
      words.push_back(EncodeIbm(v));
    }
  }
  const auto weigh = [](const std::vector<std::uint32_t>& w) {
    std::vector<unsigned char> bytes(4 * w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
      StoreUnsigned(bytes.data() + 4 * i, 4, ByteOrder::BigEndian, w[i]);
    }
    IbmSampleTest test;
    test.Add(bytes.data(), w.size(), ByteOrder::BigEndian);
    return test.Evidence();
  };
  const IbmEvidence ibm = weigh(words);
  EXPECT_EQ(JudgeIbmEvidence(ibm), IbmVerdict::Ibm);
  std::vector<std::uint32_t> padded = words;
  padded.insert(padded.end(), {0u, 0xC1000000u, words.front(), words.back()});
  const IbmEvidence same = weigh(padded);
  EXPECT_EQ(same.Samples, ibm.Samples + 4);
  EXPECT_EQ(same.Distinct, ibm.Distinct);
  EXPECT_EQ(same.IeeeChance, ibm.IeeeChance);
  padded.push_back(0x420FFFFFu);
  const IbmEvidence ieee = weigh(padded);
  EXPECT_EQ(ieee.Unnormalised, 1U);
  EXPECT_EQ(JudgeIbmEvidence(ieee), IbmVerdict::Ieee);
  // Too few values to weigh, however well they fit.
  const IbmEvidence few = weigh(std::vector<std::uint32_t>(words.begin(), words.begin() + 200));
  EXPECT_LT(few.Distinct, IbmDistinctNeeded);
  EXPECT_EQ(JudgeIbmEvidence(few), IbmVerdict::Undecided);
}

} // namespace
