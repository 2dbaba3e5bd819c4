#include "picking/survey_geometry.h"

#include <gtest/gtest.h>

namespace picking {
namespace {

TEST(SurveyGeometry, CoordinatesTakeTheScalarsSign) {
  struct Case {
    std::int16_t Scalar;
    double Source, Receiver;
  };
  // Source X 250, group X 1000 in the headers.
  const Case cases[] = {{0, 250, 1000}, {1, 250, 1000}, {10, 2500, 10000},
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

TEST(SurveyGeometry, ElevationsOnlyWhereTheHeadersHaveThem) {
  TraceHeaderGeometryFields h[2] = {};
  EXPECT_TRUE(GatherElevations(h).empty()) << "all zero: unknown";
  h[0].ReceiverElevation = 10150;
  h[0].ElevationScalar = -100;
  h[1].ReceiverElevation = -3;
  h[1].ElevationScalar = 0;
  EXPECT_EQ(GatherElevations(h), (std::vector<double>{101.5, -3.0}));
}

}  // namespace
}  // namespace picking
