// A simulated waveform as a chart of the same scene as the sweep: the output
// voltage and the choke current, each in its own panel, against time, on
// linear axes (a logarithmic one would bend the ripple out of shape).
#pragma once

#include <string>

#include "design/chart/chart.h"
#include "design/spice/simulation.h"

namespace quembrel::design {

ChartData WaveformChartData(const Waveform& waveform, std::string title);

}  // namespace quembrel::design
