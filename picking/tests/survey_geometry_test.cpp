#include "picking/survey_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace picking {
namespace {

TEST(SurveyGeometry, CoordinatesTakeTheScalarsSign) {
  struct Case {
    std::int16_t Scalar;
    double Source, Receiver;
  };
  // Source X 250, group X 1000 in the headers.
  const Case cases[] = {{0, 250, 1000},  {1, 250, 1000},  {10, 2500, 10000},
                        {-1, 250, 1000}, {-100, 2.5, 10}, {-3, 250.0 / 3, 1000.0 / 3}};
  for (const Case& c : cases) {
    const TraceHeaderGeometryFields h[] = {{c.Scalar, 250, 1000, 7}};
    GeometrySource used = GeometrySource::Spacing;
    const auto g = GatherGeometry(h, 5.0, &used);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(used, GeometrySource::Coordinates);
    EXPECT_DOUBLE_EQ(g[0].SourceX, c.Source) << c.Scalar;
    EXPECT_DOUBLE_EQ(g[0].ReceiverX, c.Receiver) << c.Scalar;
    EXPECT_DOUBLE_EQ(g[0].Offset, c.Receiver - c.Source) << "offset from the coordinates";
  }
}

TEST(SurveyGeometry, FallsBackToOffsetsThenSpacingForTheWholeGather) {
  // One trace with a coordinate makes the whole gather use coordinates, zeros included.
  const TraceHeaderGeometryFields mixed[] = {{-10, 0, 0, 40}, {-10, 0, 55, 50}};
  GeometrySource used{};
  auto g = GatherGeometry(mixed, 2.0, &used);
  EXPECT_EQ(used, GeometrySource::Coordinates);
  EXPECT_EQ(g[0], (TraceGeometry{0, 0, 0}));
  EXPECT_EQ(g[1], (TraceGeometry{0, 5.5, 5.5}));

  // Offsets are not scaled and may be negative (receivers behind the source).
  const TraceHeaderGeometryFields offsets[] = {{-10, 0, 0, -20}, {-10, 0, 0, 0}, {-10, 0, 0, 30}};
  g = GatherGeometry(offsets, 2.0, &used);
  EXPECT_EQ(used, GeometrySource::Offsets);
  EXPECT_EQ(g[0], (TraceGeometry{0, -20, -20}));
  EXPECT_EQ(g[1], (TraceGeometry{0, 0, 0}));
  EXPECT_EQ(g[2], (TraceGeometry{0, 30, 30}));

  const TraceHeaderGeometryFields none[3] = {};
  g = GatherGeometry(none, 2.5, &used);
  EXPECT_EQ(used, GeometrySource::Spacing);
  EXPECT_EQ(g[2], (TraceGeometry{0, 5.0, 5.0}));

  EXPECT_TRUE(GatherGeometry({}, 1.0).empty());
}

TEST(SurveyGeometry, PositionsThatPutEveryReceiverAtOnePlaceGiveWay) {
  GeometrySource used{};
  // Source X 11.5 m on every trace, group X zero: the offsets from the source place them.
  const TraceHeaderGeometryFields copied[] = {
      {-10, 115, 0, 5}, {-10, 115, 0, 10}, {-10, 115, 0, -20}};
  auto g = GatherGeometry(copied, 2.0, &used);
  EXPECT_EQ(used, GeometrySource::SourceAndOffsets);
  EXPECT_EQ(g[1], (TraceGeometry{11.5, 21.5, 10}));
  EXPECT_EQ(g[2], (TraceGeometry{11.5, -8.5, -20}));
  // Group X all alike (not zero) tells as little.
  const TraceHeaderGeometryFields same[] = {{1, 10, 50, 5}, {1, 10, 50, 7}};
  EXPECT_EQ(GatherGeometry(same, 2.0, &used)[1], (TraceGeometry{10, 17, 7}));
  EXPECT_EQ(used, GeometrySource::SourceAndOffsets);
  // And where the offsets are alike too, only the spacing is left.
  const TraceHeaderGeometryFields nothing[] = {{-10, 115, 0, 30}, {-10, 115, 0, 30}};
  g = GatherGeometry(nothing, 2.0, &used);
  EXPECT_EQ(used, GeometrySource::Spacing);
  EXPECT_EQ(g[1], (TraceGeometry{0, 2, 2}));
  // One trace is never degenerate.
  EXPECT_EQ(GatherGeometry({copied, 1}, 2.0, &used)[0], (TraceGeometry{11.5, 0, -11.5}));
  EXPECT_EQ(used, GeometrySource::Coordinates);

  EXPECT_TRUE(FiniteGeometry(g));
  EXPECT_FALSE(FiniteGeometry(GatherGeometry(std::vector<TraceHeaderGeometryFields>(3), 1e308)));
}

TEST(SurveyGeometry, ElevationsOnlyWhereTheHeadersHaveThem) {
  TraceHeaderGeometryFields h[2] = {};
  EXPECT_TRUE(GatherElevations(h).empty()) << "all zero: unknown";
  h[0].ReceiverElevation = 10150;
  h[0].ElevationScalar = -100;
  h[1].ReceiverElevation = -3;
  h[1].ElevationScalar = 0;
  EXPECT_EQ(GatherElevations(h), (std::vector<double>{101.5, -3.0}));
  EXPECT_TRUE(GatherSourceElevations(h).empty());
  h[1].SourceElevation = 99;
  EXPECT_EQ(GatherSourceElevations(h), (std::vector<double>{0.0, 99.0}));
}

} // namespace
} // namespace picking
