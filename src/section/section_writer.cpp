#include "section/section_writer.h"

#include <algorithm>

#include "values/shortest_number.h"

namespace quorvel::section {

namespace {

std::string cellOf(const std::string& text) {
  const bool plain = text.find_first_of(",\"\r\n") == std::string::npos &&
                     (text.empty() || (text.front() != ' ' && text.back() != ' ' && text.front() != '\t' &&
                                       text.back() != '\t' && text.front() != '#'));
  if (plain) {
    return text;
  }
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

}  // namespace

std::string sectionText(std::span<const Conductor> conductors) {
  const bool anyShielded =
      std::any_of(conductors.begin(), conductors.end(), [](const Conductor& c) { return c.shielded; });
  std::string text = "name,circuit,x,y,amps,phase,kv,diameter,bundle,bundle_diameter";
  text += anyShielded ? ",shielded\n" : "\n";
  for (const Conductor& c : conductors) {
    text += cellOf(c.name) + "," + cellOf(c.circuit) + "," + shortest(c.xM) + "," + shortest(c.yM) + "," +
            shortest(c.amps) + "," + shortest(c.phaseDeg) + "," + shortest(c.kvLineToLine) + "," +
            (c.diameterM > 0 ? shortest(c.diameterM) : "") + "," + std::to_string(c.subconductors) + "," +
            (c.bundleDiameterM > 0 ? shortest(c.bundleDiameterM) : "");
    if (anyShielded) {
      text += c.shielded ? ",yes" : ",no";
    }
    text += "\n";
  }
  return text;
}

}  // namespace quorvel::section
