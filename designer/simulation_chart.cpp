/*
 * Copies a simulated waveform into chart data: one time axis in seconds shared by two curves,
 * voltage first, each with its own unit.
 */
#include "designer/simulation_chart.h"

namespace quembrel::designer {

design::ChartData WaveformChartData(const design::Waveform& waveform, std::string title) {
  design::ChartData data;
  data.title = std::move(title);
  data.x_name = "t";
  data.x_unit = "s";
  data.linear = true;
  data.x = waveform.time;
  data.curves.push_back({"Vout", "V", waveform.voltage});
  data.curves.push_back({"IL", "A", waveform.current});
  return data;
}

}  // namespace quembrel::designer
