// The picks' edit model, the session of shots, the snap points and the travel-time line,
// without windows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "viewer/state/pick_edits.h"
#include "viewer/state/pick_session.h"
#include "viewer/state/snap_point.h"
#include "viewer/state/travel_time_line.h"

namespace {

using picking::Pick;

Pick At(double t, float q = 1.0f) {
  return {true, t, q};
}

std::vector<double> Times(const PickEdits& e) {
  std::vector<double> out;
  for (const Pick& p : e.Picks())
    out.push_back(p.Picked ? p.Time : -1);
  return out;
}

TEST(PickEdits, EveryChangeIsOneStepThatUndoesAndRedoes) {
  PickEdits e(4);
  EXPECT_FALSE(e.Modified());
  EXPECT_TRUE(e.Set(1, At(0.1)));
  const PickEdits::Change drag[] = {{0, At(0.2)}, {1, At(0.3)}, {2, At(0.4)}, {9, At(1)}};
  EXPECT_TRUE(e.SetMany(drag)) << "a trace past the end is ignored, the rest is one step";
  EXPECT_TRUE(e.Remove(2));
  EXPECT_EQ(Times(e), (std::vector<double>{0.2, 0.3, -1, -1}));
  EXPECT_TRUE(e.Undo());
  EXPECT_EQ(Times(e), (std::vector<double>{0.2, 0.3, 0.4, -1}));
  EXPECT_TRUE(e.Undo());
  EXPECT_EQ(Times(e), (std::vector<double>{-1, 0.1, -1, -1}));
  EXPECT_TRUE(e.Undo());
  EXPECT_FALSE(e.Undo());
  EXPECT_FALSE(e.Modified()) << "back at the start";
  EXPECT_TRUE(e.Redo());
  EXPECT_TRUE(e.Redo());
  EXPECT_EQ(Times(e), (std::vector<double>{0.2, 0.3, 0.4, -1}));
  // A new change drops what was undone.
  EXPECT_TRUE(e.Set(3, At(0.5)));
  EXPECT_FALSE(e.CanRedo());
  EXPECT_TRUE(e.Undo());
  EXPECT_EQ(Times(e), (std::vector<double>{0.2, 0.3, 0.4, -1}));
}

TEST(PickEdits, ChangesThatChangeNothingAreNoSteps) {
  PickEdits e(3);
  EXPECT_FALSE(e.Remove(0)) << "nothing to remove";
  EXPECT_FALSE(e.Set(5, At(0.1)));
  EXPECT_TRUE(e.Set(0, At(0.1, 0.3f)));
  EXPECT_FALSE(e.Set(0, At(0.1, 0.3f)));
  // An unpicked pick with a stale time is no pick.
  EXPECT_FALSE(e.Set(1, Pick{false, 0.7, 1}));
  EXPECT_FALSE(e.ReplaceAll(e.Picks()));
  EXPECT_THROW((void)e.ReplaceAll(std::vector<Pick>(2)), std::invalid_argument);
  // A trace twice in one drag: the last pick stays, undo brings back the first state.
  const PickEdits::Change twice[] = {{1, At(0.2)}, {1, At(0.3)}};
  EXPECT_TRUE(e.SetMany(twice));
  EXPECT_EQ(e.Picks()[1].Time, 0.3);
  EXPECT_TRUE(e.Undo());
  EXPECT_FALSE(e.Picks()[1].Picked);
  EXPECT_TRUE(e.Undo());
  EXPECT_FALSE(e.CanUndo()) << "two changes, two steps";
}

TEST(PickEdits, ModifiedFollowsTheSavedPlaceInTheHistory) {
  PickEdits e(2);
  (void)e.Set(0, At(0.1));
  e.MarkSaved();
  EXPECT_FALSE(e.Modified());
  (void)e.Set(1, At(0.2));
  EXPECT_TRUE(e.Modified());
  (void)e.Undo();
  EXPECT_FALSE(e.Modified()) << "undone back to what was saved";
  (void)e.Undo();
  EXPECT_TRUE(e.Modified());
  // The saved state is dropped from the history by a new branch: modified for good.
  (void)e.Set(1, At(0.4));
  EXPECT_TRUE(e.Modified());
  (void)e.Undo();
  EXPECT_TRUE(e.Modified());
  // Growing is no edit; shrinking drops nothing.
  e.GrowTo(5);
  e.GrowTo(1);
  EXPECT_EQ(e.TraceCount(), 5u);
}

TEST(PickSession, SavesShotsWithPicksAndTakesThemBackUndoably) {
  PickSession session;
  int told = 0;
  const int id = session.Listen([&] { ++told; });
  PickedShot& a = session.Shot("a.sgy", 3);
  a.Fields = {{0, 0, 10, 0}, {0, 0, 20, 0}, {0, 0, 30, 0}};
  (void)a.Edits.Set(2, At(0.05, 0.2f));
  session.Shot("b.sgy", 2); // shown, never picked
  session.Changed();
  EXPECT_TRUE(session.Modified());
  std::vector<picking::ShotPicks> saved = session.ForSaving();
  ASSERT_EQ(saved.size(), 1u) << "a shot without picks is not written";
  EXPECT_EQ(saved[0].File, "a.sgy");
  ASSERT_EQ(saved[0].Geometry.size(), 3u);
  EXPECT_EQ(saved[0].Picks[2].Time, 0.05);
  session.MarkSaved();
  EXPECT_FALSE(session.Modified());

  saved[0].Picks[0] = At(0.01);
  saved.push_back({"c.sgy", {{5, 7, 2}}, {At(0.02)}, {}});
  session.Take(saved);
  EXPECT_FALSE(session.Modified()) << "what was read counts as saved";
  ASSERT_EQ(session.Shots().size(), 3u);
  EXPECT_TRUE(a.Edits.Picks()[0].Picked);
  const PickedShot* c = session.Find("c.sgy");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(session.Geometry(*c).at(0).ReceiverX, 7) << "geometry of the picks file";
  EXPECT_TRUE(a.Edits.Undo()) << "reading over picks is undoable";
  EXPECT_FALSE(a.Edits.Picks()[0].Picked);
  EXPECT_TRUE(session.Modified());

  session.SetSpacing(-1);
  session.SetSpacing(std::nan(""));
  EXPECT_EQ(session.Spacing(), 1.0);
  session.SetSpacing(2.5);
  EXPECT_EQ(told, 3) << "an edit told, shots taken, the spacing set";
  session.StopListening(id);
  session.Changed();
  EXPECT_EQ(told, 3);
}

TEST(TravelTimeLine, ReadsVelocityAndInterceptAtTheShotUnderIt) {
  const std::vector<TravelTimeShot> shots = {
      {0, {{10, 0.010}, {20, 0.020}, {30, 0.025}, {40, 0.030}}},
      {50, {{10, 0.040}, {20, 0.030}, {30, 0.020}, {40, 0.010}}},
  };
  struct Case {
    TravelTimeLine Line;
    bool HasVelocity;
    double Velocity;
    bool HasShot;
    std::size_t Shot;
    double Intercept;
  };
  const Case cases[] = {
      // Over shot 0's far picks: 2000 m/s, intercept 0.010 s at x = 0.
      {{20, 0.020, 40, 0.030}, true, 2000, true, 0, 0.010},
      // The same line drawn the other way.
      {{40, 0.030, 20, 0.020}, true, 2000, true, 0, 0.010},
      // Over shot 1, falling: velocity positive, intercept at x = 50.
      {{10, 0.040, 40, 0.010}, true, 1000, true, 1, 0.000},
      // Level: no velocity; beside every pick: the shot nearest its middle.
      {{45, 0.05, 60, 0.05}, false, 0, true, 1, 0.05},
      // Vertical: neither.
      {{30, 0.01, 30, 0.05}, false, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    const LineReading r = ReadTravelTimeLine(c.Line, shots);
    SCOPED_TRACE(c.Line.X0);
    EXPECT_EQ(r.HasVelocity, c.HasVelocity);
    if (c.HasVelocity) {
      EXPECT_NEAR(r.Velocity, c.Velocity, 1e-9);
    }
    EXPECT_EQ(r.HasShot, c.HasShot);
    if (c.HasShot) {
      EXPECT_EQ(r.Shot, c.Shot);
      EXPECT_NEAR(r.Intercept, c.Intercept, 1e-12);
    }
  }
  EXPECT_FALSE(ReadTravelTimeLine({0, 0, 10, 0.01}, {}).HasShot);
}

} // namespace

namespace {

// Two shots of one file, three traces each, receivers 10 m apart by their offsets.
GatherHeaders TwoShots() {
  GatherHeaders h;
  for (int t = 0; t < 6; ++t)
    h.Fields.push_back({0, 0, 0, 10 * (t % 3 + 1)});
  h.Dead.assign(6, false);
  h.Shots = {{0, 3, 7}, {3, 3, 8}};
  return h;
}

TEST(PickSession, AFileOfSeveralShotsIsSavedAsOneFilesPicksAndReadBackIntoItsShots) {
  PickSession session;
  const GatherHeaders h = TwoShots();
  session.KnowFile("line.sgy", h);
  PickedShot& second = session.Shot("line.sgy", 3, 3);
  EXPECT_EQ(second.Record, 8);
  EXPECT_EQ(session.ShotName(second), "line.sgy shot 2 (record 8)");
  second.Fields.assign(h.Fields.begin() + 3, h.Fields.end());
  (void)second.Edits.Set(1, At(0.04));
  std::vector<picking::ShotPicks> saved = session.ForSaving();
  ASSERT_EQ(saved.size(), 1u);
  ASSERT_EQ(saved[0].Picks.size(), 6u) << "every trace of the file";
  EXPECT_TRUE(saved[0].Picks[4].Picked) << "the file's trace number";
  EXPECT_FALSE(saved[0].Picks[1].Picked);
  EXPECT_EQ(saved[0].Geometry[1].ReceiverX, 20) << "an unpicked shot's traces placed too";

  // Read back before the file is shown again: one whole file, split once its shots are known.
  PickSession later;
  saved[0].Picks[0] = At(0.01);
  later.Take(saved);
  ASSERT_EQ(later.Shots().size(), 1u);
  EXPECT_EQ(later.ShotName(*later.Shots()[0]), "line.sgy") << "one shot until split";
  later.KnowFile("line.sgy", h);
  ASSERT_EQ(later.Shots().size(), 2u);
  const PickedShot* first = later.Find("line.sgy", 0);
  const PickedShot* back = later.Find("line.sgy", 3);
  ASSERT_TRUE(first != nullptr && back != nullptr);
  EXPECT_EQ(first->Edits.TraceCount(), 3u);
  EXPECT_TRUE(first->Edits.Picks()[0].Picked);
  EXPECT_EQ(back->Edits.Picks()[1].Time, 0.04);
  EXPECT_FALSE(later.Modified()) << "still as read";
  // Read again with its shots known: into the same shots.
  later.Take(saved);
  EXPECT_EQ(later.Shots().size(), 2u);
}

// Dead traces take no pick by any gesture, nor from a picks file: such picks are left out
// and counted, in a file of one shot and in a file of several.
TEST(PickSession, PicksReadOntoDeadTracesAreLeftOutAndCounted) {
  for (const bool several : {false, true}) {
    GatherHeaders h = TwoShots();
    if (!several)
      h.Shots = {{0, 6, 7}};
    h.Dead[1] = h.Dead[4] = true;
    PickSession session;
    session.KnowFile("line.sgy", h);
    picking::ShotPicks read{"line.sgy", {}, std::vector<picking::Pick>(6, At(0.02)), {}};
    read.Picks[4].Picked = false; // an unpicked dead trace is no pick left out
    EXPECT_EQ(session.Take({read}), 1u) << several;
    const std::vector<picking::ShotPicks> saved = session.ForSaving();
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_EQ(saved[0].Picks.size(), 6u);
    for (std::size_t t = 0; t < 6; ++t)
      EXPECT_EQ(saved[0].Picks[t].Picked, t != 1 && t != 4) << several << " trace " << t;
    EXPECT_EQ(session.Take({read}), 1u) << "read again: left out again";
  }
}

TEST(SnapTime, PeakTroughAndZeroCrossingNearTheClick) {
  // A 25 Hz sine sampled every 1 ms from t = 0.1 s: peaks at 0.11 + 0.04 k, troughs at
  // 0.13 + 0.04 k, zero crossings every 0.02 s from 0.1 s.
  std::vector<float> s(200);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = float(std::sin(2 * M_PI * 25 * 0.001 * double(i)));
  struct Case {
    SnapPoint Point;
    double Click, Half;
    bool Found;
    double Time;
  };
  const Case cases[] = {
      {SnapPoint::Peak, 0.1525, 0.01, true, 0.15},
      {SnapPoint::Trough, 0.165, 0.01, true, 0.17},
      {SnapPoint::ZeroCrossing, 0.1465, 0.01, true, 0.14},
      {SnapPoint::ZeroCrossing, 0.1535, 0.01, true, 0.16},
      {SnapPoint::Peak, 0.05, 0.01, false, 0},          // before the trace
      {SnapPoint::ZeroCrossing, 0.15, 0.002, false, 0}, // none that close
      {SnapPoint::Onset, 0.15, 0.01, false, 0},         // the picker's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Click);
    const std::optional<double> t = SnapTime(s, 0.1, 0.001, c.Click, c.Half, c.Point);
    ASSERT_EQ(t.has_value(), c.Found);
    if (c.Found) {
      EXPECT_NEAR(*t, c.Time, 2e-5);
    }
  }
  std::vector<float> nan = s;
  nan[50] = std::numeric_limits<float>::quiet_NaN(); // the peak at 0.15 s
  const std::optional<double> beside = SnapTime(nan, 0.1, 0.001, 0.15, 0.002, SnapPoint::Peak);
  ASSERT_TRUE(beside.has_value());
  EXPECT_NE(*beside, 0.15) << "a NaN is never the peak";
}

} // namespace
