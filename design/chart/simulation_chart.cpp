/*
 * Copies a waveform's times, voltages and currents into chart data with linear axes, leaving the
 * design mark unset and the unit prefixes on.
 */
#include "design/chart/simulation_chart.h"

namespace quembrel::design {

ChartData WaveformChartData(const Waveform& waveform, std::string title) {
  ChartData data;
  data.title = std::move(title);
  data.x_name = "t";
  data.x_unit = "s";
  data.linear = true;
  data.x = waveform.time;
  data.curves.push_back({"Vout", "V", waveform.voltage});
  data.curves.push_back({"IL", "A", waveform.current});
  return data;
}

}  // namespace quembrel::design
