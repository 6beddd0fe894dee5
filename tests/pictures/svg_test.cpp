/*
 * Checks the SVG pictures both as text and as images: libxml2 parses each document, searches look
 * for labels in it, and rsvg-convert turns it into a PNG. The fields come from the conductors in
 * sample_field.h. The rendering tests need rsvg-convert on the search path and write their files
 * into GoogleTest's temporary directory.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "pictures/grid_svg.h"
#include "pictures/profile_svg.h"
#include "pictures/svg_writer.h"
#include "sample_field.h"

namespace quorvel::pictures {
namespace {

using testing::distributionCircuit;

// Parses a document as XML; on success, the name and namespace of its root.
std::string rootOf(const std::string& document) {
  // XML_PARSE_NONET keeps the parser off the network, and the other two flags silence its
  // messages; a malformed document shows as a null result.
  xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "picture.svg", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) {
    return "not XML";
  }
  const xmlNode* root = xmlDocGetRootElement(doc);
  // The root and its strings belong to the document, so they are copied before xmlFreeDoc releases
  // them.
  std::string name = reinterpret_cast<const char*>(root->name);
  if (root->ns != nullptr) {
    name = std::string(reinterpret_cast<const char*>(root->ns->href)) + " " + name;
  }
  xmlFreeDoc(doc);
  return name;
}

// Writes the picture and converts it to PNG with rsvg-convert; true when the
// PNG came out.
bool rendersToPng(const std::string& document, const std::string& name) {
  // The leading :: is needed: inside this namespace, plain testing means
  // quorvel::pictures::testing, not GoogleTest.
  const std::string svgPath = ::testing::TempDir() + name + ".svg";
  const std::string pngPath = ::testing::TempDir() + name + ".png";
  // The temporary stream closes at the end of this statement, so the whole picture is on disk
  // before the converter reads it.
  std::ofstream(svgPath) << document;
  // Without this, a PNG left by an earlier run could pass for the new one.
  std::remove(pngPath.c_str());
  const std::string command = "rsvg-convert -o '" + pngPath + "' '" + svgPath + "' 2>&1";
  if (std::system(command.c_str()) != 0) {
    return false;
  }
  std::ifstream png(pngPath, std::ios::binary);
  const std::string start(std::istreambuf_iterator<char>(png), {});
  // Looks at the first four bytes of the PNG signature; starting rfind at 0 lets it match at the
  // very beginning and nowhere else.
  return start.rfind("\x89PNG", 0) == 0;
}

GridPictureOptions mapOptions() {
  GridPictureOptions options;
  // The angle brackets and the ampersand are there to be escaped; written raw they would break the
  // XML.
  options.title = "Distribution circuit, 300 A <loaded> & neutral, heights 0 to 14 m";
  options.limit = 20;
  options.conductors = testing::marksOf(distributionCircuit());
  return options;
}

TEST(GridSvg, IsXmlThatRendersToPng) {
  const std::string svg = gridSvg(testing::resultantGrid(distributionCircuit(), -15, 15, -1, 14, 0.1), mapOptions());
  EXPECT_EQ(rootOf(svg), "http://www.w3.org/2000/svg svg");
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\"", 0), 0U);
  EXPECT_NE(svg.find("&lt;loaded&gt; &amp;"), std::string::npos);
  EXPECT_NE(svg.find("limit 20 mG"), std::string::npos);
  EXPECT_TRUE(rendersToPng(svg, "grid-map"));
}

TEST(GridSvg, InFeetTheTicksAreFeet) {
  GridPictureOptions options = mapOptions();
  // The grid stays in meters and the unit scales the labels: 14 m is 14 * 3.2808 = 45.9 ft, which
  // leaves room for a tick at 40.
  options.unit = {"ft", 3.2808};
  options.levels = {5, 10, 50, 100, 500};
  const std::string svg = gridSvg(testing::resultantGrid(distributionCircuit(), -15, 15, 0, 14, 0.1), options);
  EXPECT_EQ(rootOf(svg), "http://www.w3.org/2000/svg svg");
  EXPECT_NE(svg.find("height (ft)"), std::string::npos);
  EXPECT_NE(svg.find(">40</text>"), std::string::npos);  // 40 ft lies within 14 m
  EXPECT_TRUE(rendersToPng(svg, "grid-map-feet"));
}

TEST(SvgNumber, KeepsTwoDecimalsAtMost) {
  EXPECT_EQ(svgNumber(12.345), "12.35");
  EXPECT_EQ(svgNumber(3), "3");
  EXPECT_EQ(svgNumber(0.5), "0.5");
  // A small negative number must round to plain 0, without a minus sign.
  EXPECT_EQ(svgNumber(-0.001), "0");
}

TEST(ProfileSvg, LinearAndLogarithmicChartsAreXmlThatRenderToPng) {
  const ProfileCurves curves = testing::profileAt(distributionCircuit(), -30, 30, 0.25, 1);
  for (bool logarithmic : {false, true}) {
    SCOPED_TRACE(logarithmic);
    ProfilePictureOptions options;
    options.title = "Profile at 1 m above ground";
    options.logarithmic = logarithmic;
    options.limit = 20;
    options.rightOfWay = {{-12, 12}};
    const std::string svg = profileSvg(curves, options);
    EXPECT_EQ(rootOf(svg), "http://www.w3.org/2000/svg svg");
    EXPECT_NE(svg.find("highest 20.8 mG at -0.75 m"), std::string::npos);
    EXPECT_NE(svg.find("right-of-way edge"), std::string::npos);
    // Each scale gets a file name of its own, so the second picture does not overwrite the first.
    EXPECT_TRUE(rendersToPng(svg, logarithmic ? "profile-log" : "profile-linear"));
  }
}

// A title too long for the picture is written smaller, to end within it.
TEST(GridSvg, FitsALongTitleIntoThePicture) {
  EXPECT_EQ(fittedSize("short", 15, 800), 15);
  const std::string title(200, 'x');
  // A title that is too wide shrinks until it fills the 800 exactly, while the short one above
  // keeps its size of 15.
  EXPECT_DOUBLE_EQ(textWidth(title, fittedSize(title, 15, 800)), 800);
  ValueGrid grid(evenlySpaced(0, 10, 1), evenlySpaced(0, 10, 1));
  GridPictureOptions options;
  options.title = title;
  // The title is the only text of size 15; it is smaller now.
  EXPECT_NE(gridSvg(grid, GridPictureOptions{}).find("font-size=\"15\""), std::string::npos);
  // The check before this one finds size 15 under default options, so its absence here is the long
  // title's doing.
  EXPECT_EQ(gridSvg(grid, options).find("font-size=\"15\""), std::string::npos);
}

}  // namespace
}  // namespace quorvel::pictures
