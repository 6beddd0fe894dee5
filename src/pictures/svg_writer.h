#pragma once

#include <string>
#include <string_view>

#include "pictures/drawing.h"

// A drawing as a plain SVG 1.1 document. Every number is written with a
// point and at most two decimals whatever the locale, and every text is
// escaped for XML.

namespace quorvel::pictures {

// A number in an attribute: two decimals at most, no trailing zeros.
[[nodiscard]] std::string svgNumber(double value);

// Text made safe for XML content and attribute values.
[[nodiscard]] std::string xmlEscaped(std::string_view text);

[[nodiscard]] std::string svgDocument(const Drawing& drawing);

}  // namespace quorvel::pictures
