#include "viewer/chart_setup.h"

void SetUpChart(TChart& chart, const ChartSetup& setup) {
  chart.SetAlign(alClient);
  chart.SetBevelInner(bvRaised);
  chart.Title.Text.Clear();
  if (setup.Heading != nullptr)
    chart.Title.Text.Add(setup.Heading);
  if (setup.BottomAxis != nullptr)
    chart.BottomAxis.Title.SetCaption(setup.BottomAxis);
  if (setup.LeftAxis != nullptr)
    chart.LeftAxis.Title.SetCaption(setup.LeftAxis);
  chart.Legend.SetVisible(setup.Legend);
  chart.SetView3D(false);
  chart.BackWall.SetBrushStyle(TBrushStyle::bsClear);
  chart.Gradient.SetVisible(true);
}
