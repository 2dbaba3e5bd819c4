#include "converter/node_counts.h"

#include "converter/converter_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

namespace converter {
namespace {

using Model = VelocityModel<CurrentProfile.Limits>;

template <std::size_t N> void Fill(std::array<float, N>& slots, std::initializer_list<float> v) {
  std::copy(v.begin(), v.end(), slots.begin());
}

// A model of one layer whose blocks all end at 100.
std::unique_ptr<Model> OneLayer() {
  auto m = std::make_unique<Model>();
  m->BoundaryCount = 2;
  m->LayerCount = 1;
  Fill(m->BoundaryX[0], {0, 50, 100});
  Fill(m->BoundaryX[1], {0, 100});
  Fill(m->TopX[0], {0, 100});
  Fill(m->TopVelocity[0], {5, 5});
  Fill(m->BottomX[0], {100});
  Fill(m->BottomVelocity[0], {6});
  return m;
}

TEST(FindRightEnd, LargestMagnitudeOfTheFirstBoundary) {
  auto m = OneLayer();
  EXPECT_EQ(FindRightEnd(*m, CurrentProfile), 100.0f);
  Fill(m->BoundaryX[0], {-150, 0, 100});
  Fill(m->BoundaryX[1], {0, 500}); // other boundaries do not count
  EXPECT_EQ(FindRightEnd(*m, CurrentProfile), 150.0f);
  m->BoundaryX[0][399] = 160.0f; // every slot is scanned
  EXPECT_EQ(FindRightEnd(*m, CurrentProfile), 160.0f);
  EXPECT_EQ(FindRightEnd(*m, LegacyProfile), 140.0f);
}

TEST(CountNodes, WorkedExample) {
  const auto m = OneLayer();
  const auto counts = CountNodes(*m, 100.0f);
  EXPECT_EQ(counts.BoundaryNodeCount[0], 3);
  EXPECT_EQ(counts.BoundaryNodeCount[1], 2);
  EXPECT_EQ(counts.TopNodeCount[0], 2);
  EXPECT_EQ(counts.BottomNodeCount[0], 1);
}

TEST(CountNodes, StopsAtTheFirstNodeWithinTheTolerance) {
  const float tol = RightEndTolerance;
  struct Case {
    float X;
    float RightEnd;
    std::int32_t Count; // 1: the first node lies at the right end, 2: the second one does
  };
  const Case cases[] = {
      {100.0f, 100.0f, 1},
      {std::nextafter(100.0f, 200.0f), 100.0f, 1},
      {100.0f + 2 * tol, 100.0f, 2},
      {100.0f - 2 * tol, 100.0f, 2},
      // |x - RightEnd| equal to the float tolerance is not at the right end; below it is.
      // (Against the double 0.0001 the first would count as at the end.)
      {tol, 0.0f, 2},
      {std::nextafter(tol, 0.0f), 0.0f, 1},
      {-tol, 0.0f, 2},
  };
  for (const Case& c : cases) {
    auto m = OneLayer();
    m->BoundaryX[1].fill(0.0f);
    Fill(m->BoundaryX[1], {c.X, c.RightEnd});
    Fill(m->BoundaryX[0], {c.RightEnd});
    m->TopX[0].fill(c.RightEnd);
    m->BottomX[0].fill(c.RightEnd);
    const auto counts = CountNodes(*m, c.RightEnd);
    EXPECT_EQ(counts.BoundaryNodeCount[1], c.Count) << c.X << " against " << c.RightEnd;
  }
}

TEST(CountNodes, NodesAfterTheFirstAtTheRightEndAreNotCounted) {
  auto m = OneLayer();
  Fill(m->BoundaryX[1], {0, 60, 100, 100, 120});
  EXPECT_EQ(CountNodes(*m, 100.0f).BoundaryNodeCount[1], 3);
}

TEST(CountNodes, ZeroRuleForSingleNodeVelocityBlocksOnly) {
  auto m = OneLayer();
  Fill(m->TopX[0], {100});
  Fill(m->TopVelocity[0], {0});
  Fill(m->BottomVelocity[0], {-0.0f}); // equals 0.0 too
  Fill(m->BoundaryX[1], {100});
  Fill(m->BoundaryDepth[1], {0});
  auto counts = CountNodes(*m, 100.0f);
  EXPECT_EQ(counts.TopNodeCount[0], 0);
  EXPECT_EQ(counts.BottomNodeCount[0], 0);
  EXPECT_EQ(counts.BoundaryNodeCount[1], 1) << "a boundary keeps its single node";

  Fill(m->BottomVelocity[0], {0.5f});
  Fill(m->TopX[0], {0, 100});
  counts = CountNodes(*m, 100.0f);
  EXPECT_EQ(counts.TopNodeCount[0], 2) << "the rule applies to a count of 1 only";
  EXPECT_EQ(counts.BottomNodeCount[0], 1);
}

TEST(CountNodes, BlockThatNeverReachesTheRightEndIsRefused) {
  const auto expectRefused = [](const Model& m, float rightEnd, const std::string& block) {
    try {
      (void)CountNodes(m, rightEnd);
      FAIL() << "no error for " << block;
    } catch (const ModelLimitError& error) {
      const std::string report = error.what();
      EXPECT_EQ(report.rfind(block + " has no node at the right end x = ", 0), 0u) << report;
    }
  };
  auto m = OneLayer();
  Fill(m->BoundaryX[1], {0, 90});
  expectRefused(*m, 100.0f, "boundary 2");

  m = OneLayer();
  Fill(m->TopX[0], {0, 90});
  expectRefused(*m, 100.0f, "the top velocity of layer 1");

  m = OneLayer();
  Fill(m->BottomX[0], {99});
  expectRefused(*m, 100.0f, "the bottom velocity of layer 1");

  // The legacy right end of 140 for a model that stops at 100.
  expectRefused(*OneLayer(), FindRightEnd(*OneLayer(), LegacyProfile), "boundary 1");
}

} // namespace
} // namespace converter
