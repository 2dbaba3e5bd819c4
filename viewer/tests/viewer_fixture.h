#pragma once
// A fresh application with the four windows per test, the recording dialog provider installed, and
// a scratch folder for the SEG-Y files the test writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/testing/scratch_folder.h"
#include "platform/forms/forms.h"
#include "platform/forms/testing/recording_dialogs.h"
#include "segy/testing/segy_writer.h"
#include "viewer/about_box.h"
#include "viewer/spectrum_window.h"
#include "viewer/trace_window.h"
#include "viewer/wavoview.h"

using Points = std::vector<std::pair<double, double>>;

Points SeriesPoints(const TChartSeries& series);

// Traces whose samples tell them apart: sample i of trace t is 100 * t + i (t from 0).
segy_testing::File NumberedTraces(int traces, int samples);

// Trace t of NumberedTraces plotted whole: x = i * 1 ms, y = 100 t + i.
Points TracePoints(int t, int samples);

// The spectrum the window should show, from the loader and the set-up called directly.
Points ExpectedSpectrum(const std::string& path, int trace, float start, float end, int k);

// Times agree to rounding (the loader may form them in wider precision); amplitudes exactly.
void ExpectTrace(const Points& actual, const Points& expected, const std::string& what = "");

// The one line of a chart heading.
std::string Heading(const TChart& chart);

class ViewerTest : public ::testing::Test {
protected:
  ViewerTest();
  ~ViewerTest() override;

  // Writes the file into the scratch folder and returns its path.
  std::string Write(const std::string& name, const segy_testing::File& file);

  // File > Open... answered with path, then the deferred paints.
  void Open(const std::string& path);
  void Set() { Wavoview->btSet->Click(); }
  void Spectrum();
  // Runs what is due now, the deferred paints among it, as the event loop would.
  static void Settle() {
    for (int i = 0; i < 3; ++i)
      Application->ProcessMessages();
  }

  // The texts of the message boxes shown so far; clears the record.
  std::vector<std::string> TakeMessages();

  TRecordingDialogs dialogs;

private:
  TDialogProviderScope scope_{dialogs};
  std::unique_ptr<TApplication> application_;
  std::unique_ptr<files::testing::ScratchFolder> dir_;
};
