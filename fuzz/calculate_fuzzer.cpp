// The Calculate command on six texts cut from the fuzzer's bytes at newlines,
// against the MPFR model's ten Singles, its failure, and its domain error.
#include <array>
#include <cstdint>
#include <string>

#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/filter_calculation.h"
#include "calc/float_to_str.h"
#include "calc/math_error.h"
#include "fuzz_support.h"
#include "mpfr_model.h"

namespace {

// Tests the classes in turn, so the first one that matches decides; the catch block below holds
// the result against the model's outcome.
model::Outcome OutcomeOf(const quembrel::Exception& e) {
  if (dynamic_cast<const quembrel::EConvertError*>(&e)) return model::Outcome::ConvertError;
  if (dynamic_cast<const quembrel::EOverflow*>(&e)) return model::Outcome::Overflow;
  if (dynamic_cast<const quembrel::EZeroDivide*>(&e)) return model::Outcome::ZeroDivide;
  if (dynamic_cast<const quembrel::EInvalidOp*>(&e)) return model::Outcome::InvalidOp;
  return model::Outcome::Ok;
}

// Counts calls of the math-error box. It outlives a single input, so each run has to set it back
// to zero.
int g_reports = 0;

}  // namespace

// Runs once, before the first input. The box is replaced by a counter, so a domain error is
// recorded without a dialog, and the separator is fixed to the '.' that the model is given too.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quembrel::SetMathErrorBox([](const std::string&, const std::string&) { ++g_reports; });
  quembrel::SetDecimalSeparator('.');
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest = fuzz::Bytes(data, size);
  std::array<std::string, 6> texts;
  // Without a newline the whole remainder goes to the current text and the later ones stay empty:
  // "1\n2" gives "1", "2" and four empty texts. Anything after a sixth newline is ignored.
  for (auto& text : texts) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
      text = rest;
      rest = {};
    } else {
      text = rest.substr(0, end);
      rest.remove_prefix(end + 1);
    }
  }
  std::string description;
  for (const auto& t : texts) description += fuzz::Visible(t) + "; ";

  const model::Command expected = model::Calculate(texts, '.');
  // Reset right before the computation, so that only its own reports are counted.
  g_reports = 0;
  try {
    const quembrel::FilterQuantities q =
        quembrel::ComputeFilter({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
    // Disagree never returns, so the comparisons below run only when the model succeeded as well.
    if (expected.outcome != model::Outcome::Ok)
      fuzz::Disagree("computed, model fails: " + description);
    // The order must match the model's bits array; the captions below rely on it too, taking the
    // last four.
    const float stored[10] = {q.m, q.fc, q.Em1, q.Eo, q.q, q.In, q.Rn, q.L1, q.C1, q.Ff};
    for (int k = 0; k < 10; ++k) {
      // Comparing bit patterns rather than values tells 0 from -0 and lets a NaN equal an
      // identical NaN.
      if (quembrel::SingleBits(stored[k]) != expected.bits[k])
        fuzz::Disagree("quantity " + std::to_string(k) + " differs: " + description);
    }
    if (g_reports != (expected.domain_error ? 1 : 0))
      fuzz::Disagree("domain-error reports: " + description);
    const quembrel::FilterResultTexts captions = quembrel::FormatFilterResults(q);
    for (int k = 0; k < 4; ++k) {
      // Caption k belongs to quantity 6 + k: caption 0 shows Rn, caption 3 shows Ff.
      if (captions[k] != model::FloatToStrF92(expected.bits[6 + k], '.'))
        fuzz::Disagree("caption differs: " + description);
    }
  } catch (const quembrel::Exception& e) {
    if (OutcomeOf(e) != expected.outcome)
      fuzz::Disagree("failure differs (" + e.Message() + "): " + description);
    // Only a conversion failure has a failed input, whose index picks the text that the message
    // must quote.
    if (expected.outcome == model::Outcome::ConvertError &&
        e.Message() != "'" + texts[static_cast<std::size_t>(expected.failed_input)] +
                           "' is not a valid floating point value")
      fuzz::Disagree("message names another text: " + description);
  }
  return 0;
}
