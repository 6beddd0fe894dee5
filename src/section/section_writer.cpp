#include "section/section_writer.h"

#include <algorithm>

#include "values/csv_cell.h"
#include "values/number_text.h"

namespace quorvel::section {

std::string sectionText(std::span<const Conductor> conductors) {
  const bool anyShielded =
      std::any_of(conductors.begin(), conductors.end(), [](const Conductor& c) { return c.shielded; });
  const bool anyEarthReturn = std::any_of(conductors.begin(), conductors.end(), [](const Conductor& c) {
    return c.resistanceOhmKm > 0 || c.gmrM > 0 || c.induced;
  });
  std::string text = "name,circuit,x,y,amps,phase,kv,diameter,bundle,bundle_diameter";
  text += anyShielded ? ",shielded" : "";
  text += anyEarthReturn ? ",resistance_ohm_km,gmr\n" : "\n";
  for (const Conductor& c : conductors) {
    text += csvCell(c.name) + "," + csvCell(c.circuit) + "," + shortest(c.xM) + "," + shortest(c.yM) + "," +
            // An induced current is left for the reader to induce again.
            (c.induced ? "" : shortest(c.amps)) + "," + (c.induced ? "" : shortest(c.phaseDeg)) + "," +
            shortest(c.kvLineToLine) + "," + (c.diameterM > 0 ? shortest(c.diameterM) : "") + "," +
            std::to_string(c.subconductors) + "," + (c.bundleDiameterM > 0 ? shortest(c.bundleDiameterM) : "");
    if (anyShielded) {
      text += c.shielded ? ",yes" : ",no";
    }
    if (anyEarthReturn) {
      text += "," + (c.resistanceOhmKm > 0 ? shortest(c.resistanceOhmKm) : std::string()) + "," +
              (c.gmrM > 0 ? shortest(c.gmrM) : std::string());
    }
    text += "\n";
  }
  return text;
}

}  // namespace quorvel::section
