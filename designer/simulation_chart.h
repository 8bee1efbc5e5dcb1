// A simulated waveform as a chart of the same scene as the sweep: the output
// voltage and the choke current, each in its own panel, against time, on
// linear axes (a logarithmic one would bend the ripple out of shape).
#pragma once

#include <string>

#include "design/chart.h"
#include "design/simulation.h"

namespace quembrel::designer {

design::ChartData WaveformChartData(const design::Waveform& waveform, std::string title);

}  // namespace quembrel::designer
