/*
 * Turns a chart scene into SVG text by appending to one string from top to bottom. SVG paints
 * later elements over earlier ones, so the order of the loops is the stacking order: background,
 * grid, panel frames, curves, marks, texts. Numbers go through AppendNumber and titles,
 * descriptions and labels through XmlEscaped. Coordinates are written unchanged apart from
 * rounding, so the layout must be finished before ChartSvg is called.
 */
#include "design/chart/svg_writer.h"

#include <array>
#include <charconv>

#include "design/text/utf8.h"

namespace quembrel::design {
namespace {

// Two decimals are a hundredth of a pixel: plenty, and short.
void AppendNumber(std::string& out, double value) {
  std::array<char, 32> buffer{};
  // std::to_chars ignores the locale, so the decimal separator is a point everywhere; a comma
  // would split a number in two within a points list.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, 2);
  // The point stops the stripping of zeros, so 100.00 becomes 100 and not 1, 12.50 becomes 12.5,
  // and -0.004, rounded to -0.00, ends as 0.
  std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  while (text.ends_with('0')) text.remove_suffix(1);
  if (text.ends_with('.')) text.remove_suffix(1);
  if (text == "-0") text = "0";
  out += text;
}

void AppendAttribute(std::string& out, const char* name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendNumber(out, value);
  out += '"';
}

std::string Rgb(ChartColor c) {
  return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

const char* AnchorName(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::kStart:
      return "start";
    case TextAnchor::kMiddle:
      return "middle";
    case TextAnchor::kEnd:
      break;
  }
  return "end";
}

}  // namespace

// Walks the text by bytes: a valid multi-byte UTF-8 character is copied whole, and anything else
// is handled as one byte, which is escaped, copied or dropped. Stray high bytes thus never reach a
// document declared as UTF-8.
std::string XmlEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = ValidUtf8Length(text, i);
    if (length > 1) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    ++i;
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else if (c == '\'')
      out += "&apos;";
    else if (c >= 0x80) {  // a Latin-1 byte
      // Latin-1 codes equal the first 256 of Unicode, so the byte 0xE9 becomes a reference to
      // character 233, é.
      out += "&#";
      out += std::to_string(c);
      out += ';';
    } else if (c >= 0x20 || c == '\t' || c == '\n')
      out += static_cast<char>(c);
    // XML 1.0 allows no other control character, not even escaped.
  }
  return out;
}

std::string ChartSvg(const ChartScene& scene) { return ChartSvg(scene, SvgAbout{}); }

std::string ChartSvg(const ChartScene& scene, const SvgAbout& about) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "version=\"1.1\"";
  AppendAttribute(out, "width", scene.width);
  AppendAttribute(out, "height", scene.height);
  // The viewBox has the size of the picture, so one scene unit is one pixel at the natural size
  // and scaling keeps the proportions.
  out += " viewBox=\"0 0 ";
  AppendNumber(out, scene.width);
  out += ' ';
  AppendNumber(out, scene.height);
  out += "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, sans-serif\">\n";
  if (!about.title.empty()) out += "<title>" + XmlEscaped(about.title) + "</title>\n";
  if (!about.description.empty()) out += "<desc>" + XmlEscaped(about.description) + "</desc>\n";

  out += "<rect x=\"0\" y=\"0\"";
  AppendAttribute(out, "width", scene.width);
  AppendAttribute(out, "height", scene.height);
  out += " fill=\"";
  out += Rgb(scene.background);
  out += "\"/>\n";

  for (const ChartLine& line : scene.grid) {
    out += "<line";
    AppendAttribute(out, "x1", line.from.x);
    AppendAttribute(out, "y1", line.from.y);
    AppendAttribute(out, "x2", line.to.x);
    AppendAttribute(out, "y2", line.to.y);
    out += " stroke=\"";
    out += Rgb(line.color);
    out += '"';
    AppendAttribute(out, "stroke-width", line.width);
    out += "/>\n";
  }
  for (const ChartPanel& panel : scene.panels) {
    const ChartRect& frame = panel.frame;
    out += "<rect class=\"panel\"";
    AppendAttribute(out, "x", frame.x);
    AppendAttribute(out, "y", frame.y);
    AppendAttribute(out, "width", frame.width);
    AppendAttribute(out, "height", frame.height);
    // A rectangle without a fill attribute is painted black, which would hide the grid drawn
    // before it.
    out += " fill=\"none\" stroke=\"";
    out += Rgb(frame.stroke);
    out += "\"/>\n";
  }
  for (const ChartPolyline& curve : scene.curves) {
    // A curve with a dot radius is drawn as circles alone, with no line between them. The circles
    // inherit the fill from their group, so the colour is written once per curve.
    if (curve.dot_radius > 0) {
      out += "<g class=\"points\" data-curve=\"";
      out += std::to_string(curve.curve);
      out += "\" fill=\"";
      out += Rgb(curve.color);
      out += "\">\n";
      for (const ChartPoint& p : curve.points) {
        out += "<circle";
        AppendAttribute(out, "cx", p.x);
        AppendAttribute(out, "cy", p.y);
        AppendAttribute(out, "r", curve.dot_radius);
        out += "/>\n";
      }
      out += "</g>\n";
      continue;
    }
    out += "<polyline class=\"curve\" data-curve=\"";
    out += std::to_string(curve.curve);
    out += "\" points=\"";
    for (std::size_t k = 0; k < curve.points.size(); ++k) {
      if (k > 0) out += ' ';
      AppendNumber(out, curve.points[k].x);
      out += ',';
      AppendNumber(out, curve.points[k].y);
    }
    // Left to its default fill, a polyline would paint black the area between the curve and the
    // chord that joins its ends.
    out += "\" fill=\"none\" stroke=\"";
    out += Rgb(curve.color);
    out += '"';
    AppendAttribute(out, "stroke-width", curve.width);
    out += " stroke-linejoin=\"round\"/>\n";
  }
  for (const ChartMarker& marker : scene.markers) {
    out += "<circle class=\"mark\" data-curve=\"";
    out += std::to_string(marker.curve);
    out += '"';
    AppendAttribute(out, "cx", marker.center.x);
    AppendAttribute(out, "cy", marker.center.y);
    AppendAttribute(out, "r", marker.radius);
    out += " fill=\"";
    out += Rgb(marker.color);
    out += "\" stroke=\"rgb(0,0,0)\"/>\n";
  }
  for (const ChartText& text : scene.texts) {
    out += "<text";
    // y is the text's baseline, and x the point that text-anchor refers to.
    AppendAttribute(out, "x", text.at.x);
    AppendAttribute(out, "y", text.at.y);
    AppendAttribute(out, "font-size", text.size);
    out += " text-anchor=\"";
    out += AnchorName(text.anchor);
    out += "\" fill=\"";
    out += Rgb(text.color);
    out += '"';
    if (text.bold) out += " font-weight=\"bold\"";
    out += '>';
    out += XmlEscaped(text.text);
    out += "</text>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace quembrel::design
