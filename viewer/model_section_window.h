#pragma once
// View > Model of the travel-time window: the model as a depth section under the survey.
// Boundaries as black lines, velocity as colour with a colour bar, sources (red) and
// receivers (green) on the surface, and, when asked, the first-arrival paths of one shot.
// Positions are the survey's (the model shifted back by the overlay's shift), depth runs
// downwards; Copy and Print as in the chart windows; zoom and move as on every chart.
#include <string>
#include <vector>

#include "platform/chart/chart.h"
#include "platform/forms/forms.h"
#include "viewer/state/model_overlay.h"

class TModelSectionForm : public TForm {
public:
  TModelSectionForm();
  ~TModelSectionForm() override;

  // What to show: the overlay's model, shift and shots (not owned; read at each Show()).
  void SetOverlay(const ModelOverlay* overlay, std::vector<std::string> shotNames);
  void ShowWindow();

  TPanel* Panel1;
  TButton* Button1; // UnZoom
  TButton* Button2; // Copy
  TRadioButton* rdbMetaFile;
  TRadioButton* RadioButton2;
  TButton* btPrint;
  TCheckBox* cbPaths;
  TComboBox* ShotBox;
  TChart* Chart1;
  TPrinterSetupDialog* PrinterSetupDialog1;

  void Button1Click();
  void Button2Click();
  void btPrintClick();
  void cbPathsClick();
  void ShotBoxChange();

  // The series of boundary b, the sources, the receivers and the paths drawn.
  TLineSeries* BoundarySeries(std::size_t b) const;
  TLineSeries* SourceSeries() const { return sources_; }
  TLineSeries* ReceiverSeries() const { return receivers_; }
  std::size_t PathCount() const { return pathsShown_; }

  // The image's size and the colours of its scale, slow to fast.
  static constexpr int ImageColumns = 320;
  static constexpr int ImageRows = 120;
  static TColor VelocityColor(double fraction);

private:
  void Refresh();
  void ShowPaths();

  const ModelOverlay* overlay_ = nullptr;
  std::vector<std::string> shotNames_;
  std::vector<TLineSeries*> boundaries_;
  std::vector<TLineSeries*> paths_;
  std::size_t pathsShown_ = 0;
  TLineSeries* sources_ = nullptr;
  TLineSeries* receivers_ = nullptr;
  bool placed_ = false;
  static constexpr int kFrameAllowance = 32; // screen pixels
};
