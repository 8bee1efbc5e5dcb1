/*
 * Supplies the help on the inputs, the rectifier choices, the design and its ratings as one fixed
 * rich-text string, which reads nothing from the current design, so a change to a formula or a
 * label has to be made here as well.
 */
#include "designer/numbers_help.h"

#include <QObject>

namespace quembrel::designer {

// The adjacent literals join into a single string, so a piece that ends in mid-sentence needs its
// own trailing space. Qt looks a translation up by the whole source text: after a change to any
// word, an existing translation no longer matches and the English shows. A bare < would be read as
// the start of a tag.
QString NumbersHelpHtml() {
  // The formulas by numbers: m = 6 on 50 Hz gives fc = 300 Hz and Em1 = 2/35 of Eo, 5.7 V at 100
  // V. For m = 1 the divisor m² − 1 is zero, hence its separate π·Eo/2. For q, take Rn = 10 Ohm,
  // ωL1 = 10 Ohm and ωC1 = 1.1 S: the real part is 1 − 11 = −10, the load adds an imaginary part
  // of 1, and q = √101, about 10.05.
  return QObject::tr(
      "<p><b>The inputs.</b> The filter is an L-section: a choke in series, then a capacitor "
      "across the load, behind a rectifier.</p>"
      "<ul>"
      "<li><b>m</b>, the rectifier's pulse count: ripple periods per mains period. 1 half-wave, "
      "2 single-phase full-wave (bridge or centre-tapped), 3 three-phase star, 6 three-phase "
      "bridge, 12 twelve-pulse.</li>"
      "<li><b>fc</b>, in Hz: the frequency of the ripple's fundamental, m times the mains "
      "frequency.</li>"
      "<li><b>Em1</b>, in V: the amplitude of that fundamental at the filter's input.</li>"
      "<li><b>Eo</b>, in V: the direct voltage the rectifier gives.</li>"
      "<li><b>q</b>: the smoothing factor, the ripple's fundamental at the input over that at "
      "the output. It must be greater than 1: a filter with q \u2264 1 does not smooth.</li>"
      "<li><b>In</b>, in A: the load current, the lightest load the filter must smooth at. "
      "Below it the choke's current stops flowing for part of each period and the output "
      "rises.</li>"
      "</ul>"
      "<p><b>The ideal rectifier.</b> Choose \u201cIdeal rectifier on mains of\u201d and an ideal "
      "m-pulse rectifier on that mains frequency gives fc = m\u00b7mains and "
      "Em1 = 2\u00b7Eo/(m\u00b2 \u2212 1), or \u03c0\u00b7Eo/2 for m = 1 (for m = 2 on 50 Hz: "
      "100 Hz and 2/3 of Eo). The fields fc and Em1 then show the values used.</p>"
      "<p><b>A real rectifier.</b> Choose a kind (“Bridge on mains of” and the "
      "others) and the design is for that source as it is built: each winding's resistance "
      "and leakage inductance, each diode's drop and resistance and the choke's resistance, "
      "with the diodes' commutation overlap. The kind gives m, and Eo is the DC wanted at the "
      "load; “Transformer and diodes” then says what the secondary must give and what "
      "the diodes must stand.</p>"
      "<p><b>The design</b>, in SI units with \u03c9 = 2\u03c0\u00b7fc and Rn = Eo/In, works "
      "with the filter as built: the rectifier's voltage is Eo plus its harmonics, each driven "
      "through the choke and the capacitor in parallel with the load. "
      "<b>L1</b> is the critical inductance with the capacitor in place, the least at which "
      "the choke's current never falls to zero at In. "
      "<b>C1</b> gives exactly the asked q with the load: "
      "q = |1 + j\u03c9L1\u00b7(1/Rn + j\u03c9C1)|. "
      "<b>Ff</b> = 1/(2\u03c0\u00b7\u221a(L1\u00b7C1)). With a series of standard parts, the "
      "ratings are those of the parts.</p>"
      "<p><b>Ratings and checks</b> say what to order the parts by: the choke's peak, RMS and "
      "power-on currents and its energy, the capacitor's ripple current, highest voltage and "
      "the standard rating above it, the lightest load that keeps the current flowing and a "
      "bleeder for no load, and the filter's resonance peak. Where that peak exceeds the "
      "damping peak target, a damping branch Rd in series with Cd across C is proposed "
      "(the optimal damping of an L-section after Middlebrook).</p>"
      "<p>The line \u201cQuembrel window\u201d shows what the Quembrel window computes for the "
      "same inputs, digit for digit. That window takes m\u00b7fc where the physics takes "
      "2\u03c0\u00b7fc, leaves the capacitor out of L1 and the load out of q, and its C1 and Ff "
      "are in farads and hertz, not in the \u00b5F and kHz of its labels.</p>");
}

}  // namespace quembrel::designer
