// How design/ reports a failure at its boundary: one type, its kind, and
// the reason as the user reads it ("q must be greater than 0"). It is
// thrown where the caller cannot go on (ComputeDesign, ReadDesignNumber,
// ParseSweep, DesignNetlist) and returned as a std::optional where failing
// is an answer like any other (CheckInput, SweepRangeProblem,
// SimulationRefusal, WriteFileWhole). The design session turns each into
// the reason a front end shows; quembrel-calc decides its exit status by
// the kind.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "design/model/input.h"

namespace quembrel::design {

class DesignError : public std::runtime_error {
 public:
  enum class Kind {
    kInput,       // a number typed or chosen has no meaning; input() names which of the six
    kDesign,      // the inputs are fine, but no design follows from them
    kRange,       // a sweep or a chart's range that cannot be used
    kSimulation,  // the design cannot be simulated
    kFile,        // a file cannot be written; error_number() is the system's
  };

  // kInput naming input, or kDesign without one.
  DesignError(std::optional<Input> input, const std::string& message)
      : DesignError(input ? Kind::kInput : Kind::kDesign, message, input) {}
  DesignError(Kind kind, const std::string& message, std::optional<Input> input = std::nullopt,
              int error_number = 0)
      : std::runtime_error(message), kind_(kind), input_(input), error_number_(error_number) {}

  Kind kind() const { return kind_; }
  // The offending input, or none when the inputs are fine but a result is not.
  std::optional<Input> input() const { return input_; }
  int error_number() const { return error_number_; }

 private:
  Kind kind_;
  std::optional<Input> input_;
  int error_number_;
};

}  // namespace quembrel::design
