#include "viewer/state/model_overlay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "files/testing/scratch_folder.h"
#include "model/testing/flat_model_text.h"

namespace {

// Two flat layers over 0..100 m: v1 down to 10 m, v2 to 30 m.
std::string TwoLayers(double v1, double v2) {
  return model::testing::FlatModelText({0, 10, 30}, {v1, v2});
}

double HeadTime(double x, double v1, double v2) {
  return std::min(x / v1, x / v2 + 20 * std::sqrt(1 / (v1 * v1) - 1 / (v2 * v2)));
}

// Written with a time stamp a second on, as an editor saving later would leave it.
void Save(const files::testing::ScratchFolder& folder, const std::string& text) {
  const auto path = folder / "v.in";
  const auto before = std::filesystem::exists(path) ? std::filesystem::last_write_time(path)
                                                    : std::filesystem::file_time_type::clock::now();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  std::filesystem::last_write_time(path, before + std::chrono::seconds(1));
}

TEST(ModelOverlay, FollowsTheFileThroughReloadsAndKeepsTheLastGoodModel) {
  const files::testing::ScratchFolder folder;
  Save(folder, TwoLayers(500, 2000));
  ModelOverlay overlay;
  // Shot at -10 m (so the model sits 10 m to the right), picks 1 ms late at 10..70 m.
  TravelTimeShot shot{-10, {}};
  for (double x = 10; x <= 70; x += 20)
    shot.Picks.emplace_back(x, HeadTime(x + 10, 500, 2000) + 1e-3);
  overlay.SetShots({shot});
  EXPECT_FALSE(overlay.RmsMisfit());
  ASSERT_EQ(overlay.Open(folder / "v.in", model::ModelUnits::Metres).Status,
            model::ModelFileStatus::Read);
  EXPECT_EQ(overlay.Shift(), 10.0);
  ASSERT_EQ(overlay.Shots().size(), 1u);
  const ModelledShot& m = overlay.Shots()[0];
  EXPECT_EQ(m.X, (std::vector<double>{-10, 10, 30, 50, 70}));
  EXPECT_EQ(m.Time[0], 0.0);
  for (std::size_t i = 1; i < m.X.size(); ++i)
    EXPECT_NEAR(m.Time[i], HeadTime(m.X[i] + 10, 500, 2000), 0.05e-3);
  ASSERT_TRUE(overlay.RmsMisfit());
  EXPECT_NEAR(*overlay.RmsMisfit(), 1e-3, 0.05e-3);
  EXPECT_EQ(overlay.PickCount(), 4u);
  EXPECT_FALSE(overlay.ChangedOnDisk());

  // The user makes the refractor faster in an editor.
  Save(folder, TwoLayers(500, 3000));
  ASSERT_TRUE(overlay.ChangedOnDisk());
  ASSERT_EQ(overlay.Reload().Status, model::ModelFileStatus::Read);
  EXPECT_FALSE(overlay.ChangedOnDisk());
  EXPECT_NEAR(overlay.Shots()[0].Time.back(), HeadTime(80, 500, 3000), 0.05e-3);

  // A half-saved file is refused; the lines stay those of the last good model.
  const std::vector<double> good = overlay.Shots()[0].Time;
  Save(folder, TwoLayers(500, 2000).substr(0, 40));
  ASSERT_TRUE(overlay.ChangedOnDisk());
  EXPECT_EQ(overlay.Reload().Status, model::ModelFileStatus::UnexpectedEnd);
  EXPECT_EQ(overlay.Shots()[0].Time, good);
  EXPECT_FALSE(overlay.ChangedOnDisk()) << "not offered again until it changes";

  // An edit of a pick moves the residual, not the line.
  shot.Picks[0].second += 1e-3;
  overlay.SetShots({shot});
  EXPECT_EQ(overlay.Shots()[0].Time, good);
  EXPECT_NEAR(overlay.Shots()[0].Residual[0], 2e-3, 0.05e-3);
}

// A shift given before the picks that it cannot keep to the millimetre, or positions so far
// apart that the chosen shift cannot, give no times at all rather than times of positions
// merged by rounding; a shift that keeps them gives the times again.
TEST(ModelOverlay, AShiftThatRoundsThePositionsGivesNoTimes) {
  const files::testing::ScratchFolder folder;
  Save(folder, TwoLayers(500, 2000));
  ModelOverlay overlay;
  ASSERT_EQ(overlay.Open(folder / "v.in", model::ModelUnits::Metres).Status,
            model::ModelFileStatus::Read);
  overlay.SetGivenShift(1e30);
  EXPECT_TRUE(overlay.ShiftKept()) << "no position to round yet";
  TravelTimeShot shot{0, {{5, 0.01}, {10, 0.02}}};
  overlay.SetShots({shot});
  EXPECT_FALSE(overlay.ShiftKept());
  EXPECT_TRUE(overlay.Shots().empty());
  EXPECT_FALSE(overlay.RmsMisfit());
  EXPECT_EQ(overlay.PickCount(), 0u);

  overlay.SetGivenShift(std::nullopt);
  EXPECT_TRUE(overlay.ShiftKept());
  ASSERT_EQ(overlay.Shots().size(), 1u);
  EXPECT_EQ(overlay.PickCount(), 2u);

  overlay.SetShots({TravelTimeShot{-1e17, {{5, 0.01}}}});
  EXPECT_EQ(overlay.Shift(), 1e17);
  EXPECT_FALSE(overlay.ShiftKept());
  EXPECT_TRUE(overlay.Shots().empty());
  EXPECT_EQ(overlay.Positions(), (std::vector<double>{-1e17, 5}));
}

} // namespace
