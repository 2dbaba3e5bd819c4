#include "model/layered_model.h"

#include <gtest/gtest.h>

namespace model {
namespace {

ModelPolyline Line(std::vector<double> x, std::vector<double> v) {
  return {std::move(x), std::move(v)};
}

// Two layers: a surface at 0, a boundary dipping from 10 m to 20 m over x = 0..100 that rises
// above the surface nowhere, a flat base at 30 m; layer 1 from 500 m/s at the top to 700 at
// the bottom at x = 0, laterally varying at its top.
LayeredModel TwoLayers() {
  LayeredModel m;
  m.Boundaries = {Line({0, 100}, {0, 0}), Line({0, 100}, {10, 20}), Line({0, 100}, {30, 30})};
  m.Layers = {{Line({0, 100}, {500, 600}), Line({0}, {700})},
              {Line({50}, {2000}), Line({50}, {2000})}};
  return m;
}

TEST(VelocityAtAPoint, InterpolatesAlongXAndThenInDepth) {
  const LayeredModel m = TwoLayers();
  struct Case {
    double X, Z, Velocity;
  } cases[] = {
      {0, 0, 500},     // top of layer 1
      {0, 5, 600},     // halfway down, 500..700
      {50, 0, 550},    // top velocity interpolated in x
      {50, 7.5, 625},  // boundary at 15 m: halfway between 550 and 700
      {-20, 0, 500},   // left of every node: the first node's values
      {200, 10, 650},  // right of every node: top 600, boundary at 20 m, bottom 700
      {0, 10, 2000},   // on boundary 2: the layer below
      {100, 30, 2000}, // the base belongs to the last layer
  };
  for (const Case& c : cases) {
    const auto v = VelocityAt(m, c.X, c.Z);
    ASSERT_TRUE(v.has_value()) << c.X << "," << c.Z;
    EXPECT_DOUBLE_EQ(*v, c.Velocity) << c.X << "," << c.Z;
  }
  EXPECT_FALSE(VelocityAt(m, 50, -0.1)); // above the surface
  EXPECT_FALSE(VelocityAt(m, 50, 30.1)); // below the base
}

TEST(VelocityAtAPoint, CrossingBoundariesPinchTheLayerBetween) {
  LayeredModel m = TwoLayers();
  m.Boundaries[1] = Line({0, 100}, {-10, 20}); // above the surface left of x = 33.3
  EXPECT_DOUBLE_EQ(BoundaryDepthAt(m, 1, 0), 0.0);
  EXPECT_EQ(LayerAt(m, 0, 0), 1u);
  EXPECT_DOUBLE_EQ(*VelocityAt(m, 0, 5), 2000.0);
  EXPECT_EQ(LayerAt(m, 100, 5), 0u);
}

TEST(VelocityAtAPoint, NodesSharingAnXMakeAStep) {
  const ModelPolyline step = Line({0, 50, 50, 100}, {10, 10, 20, 20});
  EXPECT_DOUBLE_EQ(ValueAt(step, 49.999), 10.0);
  EXPECT_DOUBLE_EQ(ValueAt(step, 50), 20.0);
  EXPECT_DOUBLE_EQ(ValueAt(step, 75), 20.0);
}

TEST(MakeLayeredModel, ScalesKilometresAndContinuesEmptyVelocityBlocks) {
  ModelBlocks blocks;
  blocks.Boundaries = {Line({0, 0.1}, {0, 0}), Line({0, 0.1}, {0.01, 0.01}),
                       Line({0, 0.1}, {0.02, 0.02})};
  blocks.Tops = {Line({0, 0.1}, {0.5, 0.5}), Line({}, {})};
  blocks.Bottoms = {Line({}, {}), Line({0.1}, {2.5})};
  LayeredModel m;
  ASSERT_EQ(MakeLayeredModel(blocks, ModelUnits::Kilometres, m).Status, ModelShapeStatus::Sound);
  EXPECT_DOUBLE_EQ(BoundaryDepthAt(m, 2, 100), 20.0);
  EXPECT_DOUBLE_EQ(*VelocityAt(m, 50, 9.9), 500.0); // bottom continues the top
  EXPECT_DOUBLE_EQ(*VelocityAt(m, 50, 10), 500.0);  // top of layer 2 continues layer 1
  EXPECT_DOUBLE_EQ(*VelocityAt(m, 50, 15), 1500.0);
}

TEST(MakeLayeredModel, RefusesWhatNoVelocityCanBeTakenFromAndLeavesTheModel) {
  const auto blocks = [](auto change) {
    ModelBlocks b;
    b.Boundaries = {Line({0, 100}, {0, 0}), Line({0, 100}, {10, 10})};
    b.Tops = {Line({0, 100}, {500, 500})};
    b.Bottoms = {Line({0, 100}, {800, 800})};
    change(b);
    return b;
  };
  struct Case {
    ModelBlocks Blocks;
    ModelShapeStatus Status;
    std::string Text;
  } cases[] = {
      {blocks([](ModelBlocks& b) { b.Tops[0] = Line({}, {}); }), ModelShapeStatus::FirstTopMissing,
       "the top velocity of layer 1 has no node"},
      {blocks([](ModelBlocks& b) { b.Bottoms[0].Value[1] = -800; }),
       ModelShapeStatus::VelocityNotPositive,
       "the bottom velocity of layer 1, node 2: the velocity -800 is not positive"},
      {blocks([](ModelBlocks& b) {
         b.Boundaries[1].X = {60, 50};
       }),
       ModelShapeStatus::XDecreasing, "boundary 2, node 2: x = 50 lies left of node 1"},
      {blocks([](ModelBlocks& b) {
         b.Tops.clear();
         b.Bottoms.clear();
         b.Boundaries.pop_back();
       }),
       ModelShapeStatus::NoLayer, "no layer"},
  };
  for (const Case& c : cases) {
    LayeredModel sentinel;
    sentinel.Boundaries = {Line({7}, {7})};
    const LayeredModel before = sentinel;
    const ModelShapeOutcome o = MakeLayeredModel(c.Blocks, ModelUnits::Metres, sentinel);
    EXPECT_EQ(o.Status, c.Status);
    EXPECT_NE(ModelShapeText(o).find(c.Text), std::string::npos) << ModelShapeText(o);
    EXPECT_EQ(sentinel, before);
  }
}

} // namespace
} // namespace model
