#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "pictures/cairo_output.h"
#include "pictures/contour_map.h"
#include "pictures/edges_chart.h"
#include "pictures/plan_map.h"
#include "pictures/profile_chart.h"
#include "pictures/svg_writer.h"
#include "pictures/two_field_chart.h"
#include "sample_field.h"

namespace quorvel::pictures {
namespace {

using testing::distributionCircuit;

// Parses a document as XML; on success, the name and namespace of its root.
std::string rootOf(const std::string& document) {
  xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "picture.svg", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) {
    return "not XML";
  }
  const xmlNode* root = xmlDocGetRootElement(doc);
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
  const std::string svgPath = ::testing::TempDir() + name + ".svg";
  const std::string pngPath = ::testing::TempDir() + name + ".png";
  std::ofstream(svgPath) << document;
  std::remove(pngPath.c_str());
  const std::string command = "rsvg-convert -o '" + pngPath + "' '" + svgPath + "' 2>&1";
  if (std::system(command.c_str()) != 0) {
    return false;
  }
  std::ifstream png(pngPath, std::ios::binary);
  const std::string start(std::istreambuf_iterator<char>(png), {});
  return start.rfind("\x89PNG", 0) == 0;
}

// A PNG file's bytes decoded: its size and its pixels.
class DecodedPng {
 public:
  explicit DecodedPng(const std::string& bytes) {
    struct Reader {
      const std::string* bytes;
      std::size_t at = 0;
    } reader{&bytes};
    surface_ = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
          auto* r = static_cast<Reader*>(closure);
          if (r->at + length > r->bytes->size()) {
            return CAIRO_STATUS_READ_ERROR;
          }
          r->bytes->copy(reinterpret_cast<char*>(data), length, r->at);
          r->at += length;
          return CAIRO_STATUS_SUCCESS;
        },
        &reader);
  }
  DecodedPng(const DecodedPng&) = delete;
  DecodedPng& operator=(const DecodedPng&) = delete;
  ~DecodedPng() { cairo_surface_destroy(surface_); }

  [[nodiscard]] bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  [[nodiscard]] int width() const { return cairo_image_surface_get_width(surface_); }
  [[nodiscard]] int height() const { return cairo_image_surface_get_height(surface_); }
  [[nodiscard]] Rgb at(double x, double y) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const auto* pixel =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(y) * stride) + static_cast<int>(x);
    return {static_cast<std::uint8_t>(*pixel >> 16), static_cast<std::uint8_t>(*pixel >> 8),
            static_cast<std::uint8_t>(*pixel)};
  }

 private:
  cairo_surface_t* surface_;
};

void expectLabelsApart(const Drawing& drawing);

// The text pdftotext finds in a PDF document, and the fonts pdffonts lists.
std::string pdfTool(const std::string& document, const std::string& name, const std::string& tool) {
  const std::string pdfPath = ::testing::TempDir() + name + ".pdf";
  const std::string outPath = ::testing::TempDir() + name + "." + tool + ".txt";
  std::ofstream(pdfPath, std::ios::binary) << document;
  const std::string command = tool == "pdftotext" ? "pdftotext -raw '" + pdfPath + "' '" + outPath + "'"
                                                  : "pdffonts '" + pdfPath + "' > '" + outPath + "'";
  if (std::system(command.c_str()) != 0) {
    return "(" + tool + " failed)";
  }
  std::ifstream out(outPath);
  return {std::istreambuf_iterator<char>(out), {}};
}

bool near(Rgb a, Rgb b, int tolerance = 40) {
  return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) <= tolerance;
}

// Whether a pixel next to (x, y), or that pixel, is of the colour: a line
// one pixel off after rounding is still where it must be.
bool nearAround(const DecodedPng& png, double x, double y, Rgb colour) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (near(png.at(x + dx, y + dy), colour)) {
        return true;
      }
    }
  }
  return false;
}

GridPictureOptions mapOptions() {
  GridPictureOptions options;
  options.title = "Distribution circuit, 300 A <loaded> & neutral, heights 0 to 14 m";
  options.limit = 20;
  options.conductors = testing::marksOf(distributionCircuit());
  return options;
}

ValueGrid circuitGrid() { return testing::resultantGrid(distributionCircuit(), -15, 15, -1, 14, 0.1); }

TEST(ContourMap, IsXmlThatRendersToPng) {
  const std::string svg = svgDocument(contourMap(circuitGrid(), mapOptions()));
  EXPECT_EQ(rootOf(svg), "http://www.w3.org/2000/svg svg");
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\"", 0), 0U);
  EXPECT_NE(svg.find("&lt;loaded&gt; &amp;"), std::string::npos);
  EXPECT_NE(svg.find("limit 20 mG"), std::string::npos);
  EXPECT_TRUE(rendersToPng(svg, "grid-map"));
}

TEST(ContourMap, InFeetTheTicksAreFeet) {
  GridPictureOptions options = mapOptions();
  options.unit = {"ft", 3.2808};
  options.levels = {5, 10, 50, 100, 500};
  const std::string svg = svgDocument(contourMap(circuitGrid(), options));
  EXPECT_EQ(rootOf(svg), "http://www.w3.org/2000/svg svg");
  EXPECT_NE(svg.find("height (ft)"), std::string::npos);
  EXPECT_NE(svg.find(">40</text>"), std::string::npos);  // 40 ft lies within 14 m
  EXPECT_TRUE(rendersToPng(svg, "grid-map-feet"));
}

// The colour bar's limit mark stands where the limit is on the bar's
// scale: on a level's tick when it is that level, the highest one included,
// and between two ticks otherwise.
TEST(ContourMap, TheColourBarMarksTheLimitAtItsLevel) {
  const auto lineYs = [](const std::string& svg, const std::string& attributes) {
    std::vector<double> ys;
    const std::regex line("<line x1=\"[0-9.]+\" y1=\"([0-9.]+)\" [^>]*" + attributes + "\"/>");
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), line); m != std::sregex_iterator(); ++m) {
      ys.push_back(std::stod((*m)[1]));
    }
    return ys;
  };
  for (const double limit : {20.0, 10.0, 7.0}) {
    GridPictureOptions options = mapOptions();
    options.levels = {5, 10, 20};
    options.limit = limit;
    const std::string svg = svgDocument(contourMap(circuitGrid(), options));
    // The bar's ticks, lowest level first (lowest on the page last).
    std::vector<double> ticks = lineYs(svg, "stroke=\"#444444\" stroke-width=\"1");
    ASSERT_GE(ticks.size(), 3U);
    ticks.erase(ticks.begin(), ticks.end() - 3);
    const std::vector<double> marks = lineYs(svg, "stroke=\"#e41a1c\" stroke-width=\"2.5");
    ASSERT_EQ(marks.size(), 1U) << limit;
    if (limit == 20) {
      EXPECT_NEAR(marks[0], ticks[2], 0.01);
    } else if (limit == 10) {
      EXPECT_NEAR(marks[0], ticks[1], 0.01);
    } else {
      EXPECT_LT(marks[0], ticks[0]);
      EXPECT_GT(marks[0], ticks[1]);
    }
  }
}

TEST(SvgNumber, KeepsTwoDecimalsAtMost) {
  EXPECT_EQ(svgNumber(12.345), "12.35");
  EXPECT_EQ(svgNumber(3), "3");
  EXPECT_EQ(svgNumber(0.5), "0.5");
  EXPECT_EQ(svgNumber(-0.001), "0");
}

TEST(ProfileChart, LinearAndLogarithmicChartsAreXmlThatRenderToPng) {
  const ProfileCurves curves = testing::profileAt(distributionCircuit(), -30, 30, 0.25, 1);
  for (bool logarithmic : {false, true}) {
    SCOPED_TRACE(logarithmic);
    ProfilePictureOptions options;
    options.title = "Profile at 1 m above ground";
    options.logarithmic = logarithmic;
    options.limit = 20;
    options.rightOfWay = {{-12, 12}};
    const std::string svg = svgDocument(profileChart(curves, options));
    EXPECT_EQ(rootOf(svg), "http://www.w3.org/2000/svg svg");
    EXPECT_NE(svg.find("highest 20.8 mG at -0.75 m"), std::string::npos);
    EXPECT_NE(svg.find("right-of-way edge"), std::string::npos);
    EXPECT_TRUE(rendersToPng(svg, logarithmic ? "profile-log" : "profile-linear"));
  }
}

// The texts of a chart's value axis, from the bottom up.
std::vector<std::string> valueTicks(const Drawing& drawing) {
  std::vector<std::string> ticks;
  for (const TextShape* t : drawing.texts()) {
    if (t->style.anchor == TextAnchor::end && t->style.size == 11 && !t->style.bold) {
      ticks.push_back(t->content);
    }
  }
  return ticks;
}

// A field of a few mG under a limit of 2,000 mG: the axis ends at a round
// value just above the data, and the legend says the limit is off it.
TEST(ProfileChart, ALinearAxisIsScaledToTheDataNotToALimitFarAbove) {
  ProfileCurves curves = testing::profileAt(distributionCircuit(), -30, 30, 0.5, 1);
  for (ProfileCurve& curve : curves.curves) {
    for (double& v : curve.values) {
      v *= 5.78 / 20.8;
    }
  }
  ProfilePictureOptions options;
  options.limit = 2000;
  const Drawing chart = profileChart(curves, options);
  EXPECT_THAT(valueTicks(chart), ::testing::ElementsAre("0", "2", "4", "6"));
  const std::string svg = svgDocument(chart);
  EXPECT_THAT(svg, ::testing::HasSubstr("limit 2,000 mG, off the scale"));
  EXPECT_THAT(svg, ::testing::Not(::testing::HasSubstr("stroke-dasharray=\"8 4\"/>\n<path")));
  options.limit = 5;
  EXPECT_THAT(svgDocument(profileChart(curves, options)), ::testing::HasSubstr("limit 5 mG</text>"));
}

// A field of some ten-millionths of a mG on a logarithmic axis: every tick
// and the peak are written in the digits they need, none as "0".
TEST(ProfileChart, ALogarithmicAxisOfTinyValuesWritesTheirDigits) {
  ProfileCurves curves = testing::profileAt(distributionCircuit(), -30, 30, 0.5, 1);
  for (ProfileCurve& curve : curves.curves) {
    for (double& v : curve.values) {
      v *= 3e-7 / 20.8;
    }
  }
  ProfilePictureOptions options;
  options.logarithmic = true;
  const Drawing chart = profileChart(curves, options);
  const std::vector<std::string> ticks = valueTicks(chart);
  ASSERT_FALSE(ticks.empty());
  for (const std::string& tick : ticks) {
    EXPECT_NE(tick, "0");
  }
  EXPECT_THAT(ticks, ::testing::Contains("1e-7"));
  const std::string svg = svgDocument(chart);
  EXPECT_THAT(svg, ::testing::HasSubstr("highest 3e-7 mG at -0.5 m"));
  EXPECT_THAT(svg, ::testing::Not(::testing::HasSubstr(">0 mG")));
}

// A right-of-way edge beyond the distances drawn has no line in the plot:
// the legend says it is off the chart, as it says of a limit off the scale.
TEST(ProfileChart, TheLegendSaysWhichRightOfWayEdgeIsOffTheChart) {
  const ProfileCurves curves = testing::profileAt(distributionCircuit(), -30, 30, 0.5, 1);
  struct EdgeCase {
    double a, b;
    const char* legend;
  };
  for (const EdgeCase& c : {EdgeCase{-15, 15, "right-of-way edges at -15 and 15 m<"},
                            EdgeCase{-15, 45, "right-of-way edges at -15 and 45 m, 45 off the chart<"},
                            EdgeCase{-60, 15, "right-of-way edges at -60 and 15 m, -60 off the chart<"},
                            EdgeCase{-60, 60, "right-of-way edges at -60 and 60 m, both off the chart<"}}) {
    ProfilePictureOptions options;
    options.rightOfWay = {{c.a, c.b}};
    const Drawing chart = profileChart(curves, options);
    EXPECT_THAT(svgDocument(chart), ::testing::HasSubstr(c.legend));
    expectLabelsApart(chart);
  }
}

// A title too long for the picture is written smaller, to end within it.
TEST(ContourMap, FitsALongTitleIntoThePicture) {
  EXPECT_EQ(fittedSize("short", 15, 800, true), 15);
  const std::string title(200, 'x');
  EXPECT_NEAR(textWidth(title, fittedSize(title, 15, 800, true), true), 800, 16);
  ValueGrid grid(evenlySpaced(0, 10, 1), evenlySpaced(0, 10, 1));
  GridPictureOptions options;
  options.title = title;
  const Drawing drawing = contourMap(grid, options);
  EXPECT_LT(drawing.texts().front()->style.size, 15);
  EXPECT_LE(drawing.texts().front()->box.right, drawing.width());
}

// The PNG image is of the drawing's size times dpi / 96; the limit's contour
// is red where the drawing puts it, and a conductor carrying current a black
// dot, one without current a hollow ring.
TEST(ContourMap, PngShowsTheLimitContourAndTheConductorsWhereTheDrawingPutsThem) {
  GridPictureOptions options = mapOptions();
  options.conductors.push_back({-8, 4, "D", "0 A", false});
  const Drawing drawing = contourMap(circuitGrid(), options);
  for (double dpi : {96.0, 192.0}) {
    SCOPED_TRACE(dpi);
    const double scale = dpi / 96;
    const DecodedPng png(pngImage(drawing, dpi));
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), std::lround(drawing.width() * scale));
    EXPECT_EQ(png.height(), std::lround(drawing.height() * scale));
    int limitPaths = 0;
    int filledDots = 0;
    int hollowRings = 0;
    for (const Shape& shape : drawing.shapes()) {
      if (const auto* path = std::get_if<PathShape>(&shape)) {
        if (path->paint.stroke == Rgb{0xe4, 0x1a, 0x1c} && !path->paint.fill) {
          ++limitPaths;
          const Point p = path->lines.front().points[path->lines.front().points.size() / 2];
          EXPECT_TRUE(near(png.at(p.x * scale, p.y * scale), {0xe4, 0x1a, 0x1c}));
        }
      } else if (const auto* circle = std::get_if<CircleShape>(&shape)) {
        const Rgb centre = png.at(circle->centre.x * scale, circle->centre.y * scale);
        if (circle->paint.fill == Rgb{0, 0, 0}) {
          ++filledDots;
          EXPECT_TRUE(near(centre, {0, 0, 0}));
        } else if (circle->paint.fill == Rgb{0xff, 0xff, 0xff}) {
          ++hollowRings;
          EXPECT_TRUE(near(centre, {0xff, 0xff, 0xff}));
          EXPECT_TRUE(
              near(png.at((circle->centre.x + circle->radius) * scale, circle->centre.y * scale), {0, 0, 0}, 150));
        }
      }
    }
    EXPECT_EQ(limitPaths, 1);
    EXPECT_EQ(filledDots, 4);
    EXPECT_EQ(hollowRings, 1);
  }
}

// The PDF, rendered by pdftoppm at the drawing's 96 dots per inch, is the
// drawing's size, with the limit's contour where the drawing puts it.
TEST(ContourMap, PdfRendersAtTheDrawingsSizeWithTheLimitContour) {
  const Drawing drawing = contourMap(circuitGrid(), mapOptions());
  const std::string pdfPath = ::testing::TempDir() + "map.pdf";
  const std::string stem = ::testing::TempDir() + "map-pdf";
  {
    std::ofstream pdf(pdfPath, std::ios::binary);
    const std::string bytes = pdfDocument(drawing);
    ASSERT_EQ(bytes.rfind("%PDF-", 0), 0U);
    pdf << bytes;
  }
  std::remove((stem + ".png").c_str());
  ASSERT_EQ(std::system(("pdftoppm -png -r 96 -singlefile '" + pdfPath + "' '" + stem + "'").c_str()), 0);
  std::ifstream file(stem + ".png", std::ios::binary);
  const DecodedPng png(std::string(std::istreambuf_iterator<char>(file), {}));
  ASSERT_TRUE(png.ok());
  EXPECT_NEAR(png.width(), drawing.width(), 1);
  EXPECT_NEAR(png.height(), drawing.height(), 1);
  for (const Shape& shape : drawing.shapes()) {
    if (const auto* path = std::get_if<PathShape>(&shape); path && path->paint.stroke == Rgb{0xe4, 0x1a, 0x1c}) {
      const Point p = path->lines.front().points[path->lines.front().points.size() / 2];
      EXPECT_TRUE(nearAround(png, p.x, p.y, {0xe4, 0x1a, 0x1c}));
    }
  }
}

// Every text of a PDF is text in the embedded DejaVu font: pdftotext finds
// the title, the labels and the ticks of a map and of a chart.
TEST(PdfDocument, CarriesItsLabelsAsTextInAnEmbeddedFont) {
  const Drawing map = contourMap(circuitGrid(), mapOptions());
  const std::string mapText = pdfTool(pdfDocument(map), "text-map", "pdftotext");
  EXPECT_THAT(mapText, ::testing::HasSubstr("Distribution circuit, 300 A <loaded> & neutral"));
  EXPECT_THAT(mapText, ::testing::HasSubstr("distance across the line (m)"));
  EXPECT_THAT(mapText, ::testing::HasSubstr("limit 20 mG"));
  const std::string fonts = pdfTool(pdfDocument(map), "fonts-map", "pdffonts");
  EXPECT_THAT(fonts, ::testing::HasSubstr("DejaVuSans"));
  EXPECT_THAT(fonts, ::testing::ContainsRegex("DejaVuSans[^\n]* yes "));  // embedded
  ProfilePictureOptions options;
  options.title = "Profile of the distribution circuit";
  options.rightOfWay = {{-12, 12}};
  const std::string chartText =
      pdfTool(pdfDocument(profileChart(testing::profileAt(distributionCircuit(), -30, 30, 0.25, 1), options)),
              "text-chart", "pdftotext");
  EXPECT_THAT(chartText, ::testing::HasSubstr("Profile of the distribution circuit"));
  EXPECT_THAT(chartText, ::testing::HasSubstr("highest 20.8 mG at -0.75 m"));
  EXPECT_THAT(chartText, ::testing::HasSubstr("right-of-way edges at -12 and 12 m"));
}

// Every text of a picture: no two boxes overlap, and each lies within the
// picture.
void expectLabelsApart(const Drawing& drawing) {
  const std::vector<const TextShape*> texts = drawing.texts();
  ASSERT_FALSE(texts.empty());
  for (std::size_t a = 0; a < texts.size(); ++a) {
    EXPECT_TRUE(texts[a]->box.within({0, 0, drawing.width(), drawing.height()})) << texts[a]->content;
    for (std::size_t b = a + 1; b < texts.size(); ++b) {
      EXPECT_FALSE(texts[a]->box.overlaps(texts[b]->box))
          << "\"" << texts[a]->content << "\" and \"" << texts[b]->content << "\"";
    }
  }
}

struct ChartCase {
  const char* name;
  double from, to, height;
  double width, pictureHeight;
  std::optional<double> limit;
  bool logarithmic;
  double rowReach = 0.5;  // the right-of-way edges as a share of the distances
};

class ChartLabels : public ::testing::TestWithParam<ChartCase> {};

TEST_P(ChartLabels, NeverOverlap) {
  const ChartCase& c = GetParam();
  ProfileCurves curves = testing::profileAt(distributionCircuit(), c.from, c.to, (c.to - c.from) / 200, c.height);
  curves.curves.push_back({"third", curves.curves[0].values});
  for (double& v : curves.curves[2].values) {
    v *= 0.7;
  }
  ProfilePictureOptions options;
  options.title = "A chart of the distribution circuit with a title of some length, 300 A, height 1 m";
  options.limit = c.limit;
  options.logarithmic = c.logarithmic;
  options.rightOfWay = {{c.from * c.rowReach, c.to * c.rowReach}};
  options.width = c.width;
  options.height = c.pictureHeight;
  expectLabelsApart(profileChart(curves, options));
}

INSTANTIATE_TEST_SUITE_P(Profiles, ChartLabels,
                         ::testing::Values(ChartCase{"Wide", -30, 30, 1, 1600, 480, 20, false},
                                           ChartCase{"Narrow", -30, 30, 1, 320, 300, 20, false},
                                           ChartCase{"Tall", -30, 30, 1, 500, 1200, 20, false},
                                           ChartCase{"OffScaleLimit", -30, 30, 1, 900, 480, 2000, false},
                                           ChartCase{"Logarithmic", -30, 30, 1, 900, 480, 2000, true},
                                           ChartCase{"CloseToTheWires", -3, 3, 8, 900, 480, 200, false},
                                           ChartCase{"NoLimit", -100, 100, 1, 600, 400, std::nullopt, false},
                                           ChartCase{"RowBeyondTheChart", -30, 30, 1, 600, 400, 20, false, 3},
                                           ChartCase{"RowBeyondANarrowChart", -30, 30, 1, 320, 300, 2000, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Scenarios side by side: a curve each, named in the legend, their peaks
// near one another, and the labels still apart at every size.
struct ScenarioChartCase {
  int width, height, scenarios;
};

class ScenarioChartLabels : public ::testing::TestWithParam<ScenarioChartCase> {};

ProfileCurves scenarioCurves(int count) {
  const ProfileCurves one = testing::profileAt(distributionCircuit(), -30, 30, 0.3, 1);
  ProfileCurves curves{one.xs, {}};
  for (int k = 0; k < count; ++k) {
    std::vector<double> values = one.curves[0].values;
    // Each scenario a little lower than the one before and its peak moved
    // a step along.
    std::rotate(values.begin(), values.begin() + k * 3, values.end());
    for (double& v : values) {
      v /= 1 + 0.1 * k;
    }
    curves.curves.push_back({"scenario " + std::string(1, static_cast<char>('A' + k)) + " as proposed", values});
  }
  return curves;
}

TEST_P(ScenarioChartLabels, NeverOverlap) {
  const ScenarioChartCase& c = GetParam();
  ProfilePictureOptions options;
  options.title = "resultant (mG) of the scenarios A, B, C, D, E and F as proposed; height 1 m";
  options.limit = 20;
  options.rightOfWay = {{-15, 15}};
  options.width = c.width;
  options.height = c.height;
  const Drawing drawing = profileChart(scenarioCurves(c.scenarios), options);
  expectLabelsApart(drawing);
  const std::vector<const TextShape*> texts = drawing.texts();
  for (int k = 0; k < c.scenarios; ++k) {
    const std::string name = "scenario " + std::string(1, static_cast<char>('A' + k));
    EXPECT_TRUE(
        std::any_of(texts.begin(), texts.end(), [&](const TextShape* t) { return t->content.starts_with(name); }))
        << name << " in the legend";
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioChartLabels,
                         ::testing::Values(ScenarioChartCase{900, 480, 6}, ScenarioChartCase{600, 400, 6},
                                           ScenarioChartCase{1600, 900, 6}, ScenarioChartCase{320, 300, 3},
                                           ScenarioChartCase{900, 480, 12}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "With" +
                                  std::to_string(info.param.scenarios);
                         });

// However many scenarios, no two curves look alike: each pair of colour
// and dash is its own.
TEST(ProfileChart, TwentyCurvesEachLookTheirOwn) {
  const Drawing drawing = profileChart(scenarioCurves(20), ProfilePictureOptions{});
  std::vector<std::pair<Rgb, std::vector<double>>> looks;
  for (const Shape& shape : drawing.shapes()) {
    if (const auto* path = std::get_if<PathShape>(&shape); path && path->paint.stroke && path->paint.strokeWidth == 2) {
      looks.emplace_back(*path->paint.stroke, path->paint.dash);
    }
  }
  ASSERT_EQ(looks.size(), 20U);
  for (std::size_t a = 0; a < looks.size(); ++a) {
    for (std::size_t b = a + 1; b < looks.size(); ++b) {
      EXPECT_FALSE(looks[a] == looks[b]) << "curves " << a << " and " << b;
    }
  }
}

struct MapCase {
  const char* name;
  double x0, x1, y0, y1;
  double width;
  std::optional<double> height;
  int extraConductors;  // a row of unloaded conductors, close together
};

class MapLabels : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapLabels, NeverOverlap) {
  const MapCase& c = GetParam();
  const double step = std::max(c.x1 - c.x0, c.y1 - c.y0) / 150;
  GridPictureOptions options = mapOptions();
  options.viewNote = "Seen looking along the line, with its left side on the right.";
  for (int k = 0; k < c.extraConductors; ++k) {
    options.conductors.push_back({-3 + 0.3 * k, 11, std::to_string(k + 5), "120°, 0 A", false});
  }
  options.width = c.width;
  options.height = c.height;
  expectLabelsApart(contourMap(testing::resultantGrid(distributionCircuit(), c.x0, c.x1, c.y0, c.y1, step), options));
}

INSTANTIATE_TEST_SUITE_P(Grids, MapLabels,
                         ::testing::Values(MapCase{"Usual", -15, 15, -1, 14, 900, std::nullopt, 0},
                                           MapCase{"Narrow", -15, 15, -1, 14, 420, std::nullopt, 0},
                                           MapCase{"Wide", -60, 60, -1, 14, 1400, std::nullopt, 0},
                                           MapCase{"Tall", -4, 4, -1, 30, 900, std::nullopt, 0},
                                           MapCase{"GivenSize", -15, 15, -1, 14, 800, 800.0, 0},
                                           MapCase{"ManyConductors", -15, 15, -1, 14, 900, std::nullopt, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// The figures of a report: the chart of both fields, a chart with the
// section sketched above it, and the scenarios' edge values as bars.

// The distribution circuit's profile as both fields: its resultant, and an
// electric field made of the same shape at a thousandth, NaN below 0.5 m
// from the left end to break the curve as the ground does.
TwoFieldCurves bothFields(double from, double to) {
  const ProfileCurves one = testing::profileAt(distributionCircuit(), from, to, (to - from) / 200, 1);
  TwoFieldCurves curves{one.xs, {one.curves[0].values, {}, 2000}, {{}, {"kV/m", "", 0}, 4.17}};
  for (std::size_t k = 0; k < one.xs.size(); ++k) {
    curves.electric.values.push_back(k < 3 ? NAN : one.curves[1].values[k] / 1000 * (1 + 0.2 * (k % 7)));
  }
  return curves;
}

TwoFieldOptions bothFieldsOptions(double from, double to, double width, double height, bool section) {
  TwoFieldOptions options;
  options.title = "magnetic (mG) and electric (kV/m) field, resultant, distribution circuit; height 1 m";
  options.edges = {{from / 2, 12.34, 0.0567}, {to / 2, 23.46, 0.0789}};
  if (section) {
    options.section = testing::marksOf(distributionCircuit());
  }
  options.width = width;
  options.height = height;
  return options;
}

EdgeBars scenarioBars(int scenarios) {
  EdgeBars bars{{"edge at -15 m", "edge at 15 m"}, {}, {}};
  for (int k = 0; k < scenarios; ++k) {
    bars.scenarios.push_back("scenario " + std::string(1, static_cast<char>('A' + k)) + " as proposed");
    bars.values.push_back({10.0 + 3.25 * k, 12.5 - 1.5 * k});
  }
  return bars;
}

EdgesChartOptions barOptions(double width, double height, double limit) {
  EdgesChartOptions options;
  options.title = "resultant (mG) at the right-of-way edges of each scenario";
  options.limit = limit;
  options.width = width;
  options.height = height;
  return options;
}

// Every new kind of figure is SVG that renders, and a PNG of its size
// that cairo decodes; its values are text in the SVG.
struct FigureCase {
  std::string name;
  std::function<Drawing()> draw;
  std::vector<std::string> texts;  // each the content of a <text>
};

class ReportFigure : public ::testing::TestWithParam<FigureCase> {};

TEST_P(ReportFigure, RendersWithItsTextAsText) {
  const Drawing drawing = GetParam().draw();
  const std::string svg = svgDocument(drawing);
  EXPECT_EQ(rootOf(svg), "http://www.w3.org/2000/svg svg");
  EXPECT_TRUE(rendersToPng(svg, "figure-" + GetParam().name));
  for (const std::string& text : GetParam().texts) {
    EXPECT_THAT(svg, ::testing::HasSubstr(">" + xmlEscaped(text) + "</text>"));
  }
  const DecodedPng png(pngImage(drawing));
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), static_cast<int>(drawing.width()));
  EXPECT_EQ(png.height(), static_cast<int>(drawing.height()));
  EXPECT_TRUE(pdfDocument(drawing).starts_with("%PDF-"));
}

INSTANTIATE_TEST_SUITE_P(
    Figures, ReportFigure,
    ::testing::Values(
        FigureCase{"BothFields",
                   [] { return twoFieldChart(bothFields(-30, 30), bothFieldsOptions(-30, 30, 900, 480, false)); },
                   {"12.3 mG", "0.0567 kV/m", "23.5 mG", "0.0789 kV/m", "magnetic field (mG)", "electric field (kV/m)",
                    "electric field, resultant (kV/m, right)"}},
        // A peak of 0.578: the axis ticks every 0.2 up to 0.6, not at 0.5 alone.
        FigureCase{"BothFieldsOfAWeakMagneticField",
                   [] {
                     TwoFieldCurves curves = bothFields(-30, 30);
                     const double peak =
                         *std::max_element(curves.magnetic.values.begin(), curves.magnetic.values.end());
                     for (double& v : curves.magnetic.values) {
                       v *= 0.578 / peak;
                     }
                     return twoFieldChart(curves, bothFieldsOptions(-30, 30, 900, 480, false));
                   },
                   {"0.2", "0.4", "0.6"}},
        FigureCase{"BothFieldsWithTheSection",
                   [] { return twoFieldChart(bothFields(-30, 30), bothFieldsOptions(-30, 30, 900, 600, true)); },
                   {"A", "B", "cross-section, to the chart's scale above its distances"}},
        FigureCase{"ChartWithTheSection",
                   [] {
                     ProfilePictureOptions options;
                     options.section = testing::marksOf(distributionCircuit());
                     options.section[0].detail = "0°, 300 A";
                     return profileChart(testing::profileAt(distributionCircuit(), -30, 30, 0.3, 1), options);
                   },
                   {"A: 0°, 300 A", "N"}},
        FigureCase{
            "EdgeBars",
            [] { return edgesChart(scenarioBars(3), barOptions(900, 480, 20)); },
            {"10 mG", "16.5 mG", "9.5 mG", "edge at -15 m", "edge at 15 m", "scenario C as proposed", "limit 20 mG"}},
        FigureCase{"EdgeBarsBelowAFarLimit",
                   [] { return edgesChart(scenarioBars(2), barOptions(900, 480, 2000)); },
                   {"limit 2,000 mG, off the scale"}}),
    [](const auto& info) { return info.param.name; });

// Where the conductors fit at the chart's scale, the sketch stands each
// above its distance on the chart: a marker's x is the x the distance
// axis gives its X.
TEST(SectionSketch, StandsEachConductorAboveItsDistance) {
  ProfilePictureOptions options;
  options.section = testing::marksOf(distributionCircuit());
  options.height = 900;
  // The chart off-centre, so that the sketch centred over it would not pass.
  const Drawing drawing = profileChart(testing::profileAt(distributionCircuit(), -20, 40, 0.3, 1), options);
  std::optional<double> zero;
  std::optional<double> ten;
  for (const TextShape* text : drawing.texts()) {
    if (text->style.anchor == TextAnchor::middle && text->content == "0") {
      zero = text->at.x;
    } else if (text->style.anchor == TextAnchor::middle && text->content == "10") {
      ten = text->at.x;
    }
  }
  ASSERT_TRUE(zero && ten);
  std::vector<double> markers;
  for (const Shape& shape : drawing.shapes()) {
    if (const auto* circle = std::get_if<CircleShape>(&shape); circle && circle->radius == 3.5) {
      markers.push_back(circle->centre.x);
    }
  }
  ASSERT_EQ(markers.size(), options.section.size());
  for (std::size_t k = 0; k < markers.size(); ++k) {
    EXPECT_NEAR(markers[k], *zero + options.section[k].x * (*ten - *zero) / 10, 0.01) << options.section[k].name;
  }
}

// The new kinds at sizes from the least to a wide one: no two labels
// overlap, and each is within the picture.
struct FigureSizeCase {
  std::string name;
  double width, height;
  int scenarios;
};

class ReportFigureLabels : public ::testing::TestWithParam<FigureSizeCase> {};

TEST_P(ReportFigureLabels, NeverOverlap) {
  const FigureSizeCase& c = GetParam();
  expectLabelsApart(twoFieldChart(bothFields(-30, 30), bothFieldsOptions(-30, 30, c.width, c.height, false)));
  expectLabelsApart(twoFieldChart(bothFields(-12, 12), bothFieldsOptions(-12, 12, c.width, c.height, true)));
  ProfilePictureOptions sectioned;
  sectioned.rightOfWay = {{-15, 15}};
  sectioned.limit = 20;
  sectioned.section = testing::marksOf(distributionCircuit());
  sectioned.width = c.width;
  sectioned.height = c.height;
  expectLabelsApart(profileChart(testing::profileAt(distributionCircuit(), -30, 30, 0.3, 1), sectioned));
  expectLabelsApart(edgesChart(scenarioBars(c.scenarios), barOptions(c.width, c.height, 14)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReportFigureLabels,
                         ::testing::Values(FigureSizeCase{"Usual", 900, 480, 3}, FigureSizeCase{"Least", 320, 300, 2},
                                           FigureSizeCase{"Narrow", 420, 400, 6}, FigureSizeCase{"Wide", 1600, 480, 12},
                                           FigureSizeCase{"Tall", 500, 1200, 4}),
                         [](const auto& info) { return info.param.name; });

// The frame of a map: the box of its outline.
Box mapFrame(const Drawing& drawing) {
  for (const Shape& shape : drawing.shapes()) {
    if (const auto* rect = std::get_if<RectShape>(&shape);
        rect && rect->paint.stroke == Rgb{0x44, 0x44, 0x44} && !rect->paint.fill) {
      return rect->box;
    }
  }
  return {};
}

// A map draws a meter as long up as across, with a size given or not, and
// for a grid much wider than high too; --vertical-scale K makes a meter up
// K times as long.
struct ScaleCase {
  std::string name;
  double x0, x1, y0, y1;
  double width;
  std::optional<double> height;
  double verticalScale;
};

class MapScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(MapScale, IsTheSameAcrossAndUpUnlessEnlarged) {
  const ScaleCase& c = GetParam();
  GridPictureOptions options = mapOptions();
  options.width = c.width;
  options.height = c.height;
  options.verticalScale = c.verticalScale;
  const Drawing drawing =
      contourMap(testing::resultantGrid(distributionCircuit(), c.x0, c.x1, c.y0, c.y1, 0.5), options);
  const Box frame = mapFrame(drawing);
  const double width = frame.right - frame.left;
  ASSERT_GT(width, 0);
  const double across = width / (c.x1 - c.x0);
  const double up = (frame.bottom - frame.top) / (c.y1 - c.y0);
  EXPECT_NEAR(up / across, c.verticalScale, 1e-9);
  // The room a size leaves beside the map is shared on both sides: the map
  // and its colour bar (160 pixels beside it, the height axis 72 before)
  // stand in the middle.
  EXPECT_NEAR((frame.left - 72 + frame.right + 160) / 2, drawing.width() / 2, 1);
  expectLabelsApart(drawing);
}

INSTANTIATE_TEST_SUITE_P(Grids, MapScale,
                         ::testing::Values(ScaleCase{"Usual", -15, 15, -1, 14, 900, std::nullopt, 1},
                                           ScaleCase{"WideGrid", -100, 100, 0, 14, 900, std::nullopt, 1},
                                           ScaleCase{"WideSize", -15, 15, -1, 14, 1800, 500.0, 1},
                                           ScaleCase{"WideGridEnlarged", -100, 100, 0, 14, 900, std::nullopt, 4},
                                           ScaleCase{"EnlargedInAGivenSize", -60, 60, 0, 20, 1200, 600.0, 2.5}),
                         [](const auto& info) { return info.param.name; });

// A plan: line L1 turning at its second tower, its two conductors 8 m either
// side of the towers' centres, a bus on from its last tower, a house and a
// concave school yard beside it; the field falls off with the distance to
// the nearest conductor as that of a line 12 m up.
struct PlanScene {
  PlanFeatures features;
  ValueGrid grid;
};

double distanceToPath(const std::vector<Point>& path, Point p) {
  double nearest = 1e300;
  for (std::size_t k = 0; k + 1 < path.size(); ++k) {
    const Point a = path[k];
    const Point b = path[k + 1];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    nearest = std::min(nearest, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
  }
  return nearest;
}

PlanScene planScene() {
  PlanScene scene;
  const std::vector<Point> towers{{-200, -150}, {0, 0}, {250, 60}};
  for (std::size_t k = 0; k < towers.size(); ++k) {
    scene.features.towers.push_back({towers[k], "L1 T" + std::to_string(k + 1)});
  }
  for (const double offset : {-8.0, 8.0}) {
    // Across the line: the first span runs to the north-east, the second
    // to the east-north-east; at the middle tower half way between.
    scene.features.paths.push_back(
        {{{-200 - 0.6 * offset, -150 + 0.8 * offset}, {0 - 0.4 * offset, 0 + 0.9 * offset}, {250, 60 + offset}},
         "",
         true});
  }
  scene.features.paths.push_back({{{250, 60}, {300, 160}}, "bus", true});
  scene.features.footprints.push_back({{{60, 80}, {90, 80}, {90, 110}, {60, 110}}, "house 12"});
  scene.features.footprints.push_back(
      {{{-150, 20}, {-60, 20}, {-60, 50}, {-120, 50}, {-120, 110}, {-150, 110}}, "school"});
  scene.grid = ValueGrid(evenlySpaced(-300, 350, 5), evenlySpaced(-200, 200, 5));
  for (std::size_t j = 0; j < scene.grid.rows(); ++j) {
    for (std::size_t i = 0; i < scene.grid.columns(); ++i) {
      const Point p{scene.grid.xs()[i], scene.grid.ys()[j]};
      double value = 0;
      for (const PlanPath& path : scene.features.paths) {
        const double d = distanceToPath(path.points, p);
        value += 2 * 500 / std::sqrt(d * d + 144);
      }
      scene.grid.at(i, j) = value;
    }
  }
  return scene;
}

GridPictureOptions planOptions(const PlanScene& scene) {
  GridPictureOptions options;
  options.title = "Line L1 in plan, 1 m above the ground";
  options.limit = 20;
  options.viewNote = "seen from above, north up";
  options.plan = scene.features;
  return options;
}

// The centres of the towers' square markers, in the order drawn.
std::vector<Point> towerMarkers(const Drawing& drawing) {
  std::vector<Point> centres;
  for (const Shape& shape : drawing.shapes()) {
    if (const auto* rect = std::get_if<RectShape>(&shape)) {
      const Box& b = rect->box;
      if (b.right - b.left == 8 && b.bottom - b.top == 8 && rect->paint.stroke) {
        centres.push_back({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
      }
    }
  }
  return centres;
}

TEST(PlanMap, DrawsTheLinesTowersAndFootprintsNamedInEachFormat) {
  const PlanScene scene = planScene();
  const Drawing map = contourMap(scene.grid, planOptions(scene));
  expectLabelsApart(map);
  const std::vector<std::string> named{
      "L1 T1", "L1 T2", "L1 T3", "bus", "house 12", "school", "N", "limit 20 mG", "x, to the east (m)"};
  const std::string svg = svgDocument(map);
  EXPECT_EQ(rootOf(svg), "http://www.w3.org/2000/svg svg");
  EXPECT_TRUE(rendersToPng(svg, "plan-map"));
  const std::string pdfText = pdfTool(pdfDocument(map), "text-plan-map", "pdftotext");
  for (const std::string& text : named) {
    EXPECT_NE(svg.find(">" + text + "</text>"), std::string::npos) << text;
    EXPECT_THAT(pdfText, ::testing::HasSubstr(text));
  }
  EXPECT_NE(svg.find(">y, to the north (m)</text>"), std::string::npos);
  EXPECT_EQ(svg.find(">ground</text>"), std::string::npos);
  EXPECT_EQ(svg.find("not labelled"), std::string::npos);
  const DecodedPng png(pngImage(map));
  EXPECT_EQ(png.width(), static_cast<int>(map.width()));
  // Each tower's marker is white inside a black square where it stands.
  const std::vector<Point> markers = towerMarkers(map);
  ASSERT_EQ(markers.size(), 3U);
  for (const Point& p : markers) {
    EXPECT_TRUE(nearAround(png, p.x, p.y, {0xff, 0xff, 0xff})) << p.x << ", " << p.y;
    EXPECT_TRUE(nearAround(png, p.x + 4, p.y, {0x00, 0x00, 0x00})) << p.x << ", " << p.y;
  }
}

// A meter is as long to the east as to the north, and the north is up.
TEST(PlanMap, KeepsEqualScalesWithTheNorthUp) {
  const PlanScene scene = planScene();
  const std::vector<Point> markers = towerMarkers(contourMap(scene.grid, planOptions(scene)));
  ASSERT_EQ(markers.size(), 3U);
  const Point a = scene.features.towers[0].at;
  const Point c = scene.features.towers[2].at;
  const double east = (markers[2].x - markers[0].x) / (c.x - a.x);
  const double north = -(markers[2].y - markers[0].y) / (c.y - a.y);
  EXPECT_GT(east, 0.5);
  EXPECT_NEAR(east, north, 1e-9 * east);
}

// A line running north makes a narrow map: the picture keeps its width,
// and the title its size.
TEST(PlanMap, KeepsThePicturesWidthForANarrowMap) {
  PlanScene scene = planScene();
  ValueGrid narrow(evenlySpaced(-50, 50, 5), evenlySpaced(-600, 600, 10));
  for (std::size_t j = 0; j < narrow.rows(); ++j) {
    for (std::size_t i = 0; i < narrow.columns(); ++i) {
      narrow.at(i, j) = 100 / (1 + std::abs(narrow.xs()[i]));
    }
  }
  scene.features.paths = {{{{0, -600}, {0, 600}}, "", true}};
  scene.features.towers = {{{0, -300}, "N1 T1"}, {{0, 300}, "N1 T2"}};
  scene.features.footprints.clear();
  const Drawing map = contourMap(narrow, planOptions(scene));
  EXPECT_EQ(map.width(), 900);
  const std::vector<const TextShape*> texts = map.texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front()->content, "Line L1 in plan, 1 m above the ground");
  EXPECT_GE(texts.front()->style.size, 14);
  expectLabelsApart(map);
}

// A label with no free place is named below the map, not drawn over
// another: towers a meter apart leave no room for all their names.
TEST(PlanMap, NamesBelowTheMapTheLabelsItHasNoRoomFor) {
  PlanScene scene = planScene();
  for (int k = 0; k < 12; ++k) {
    scene.features.towers.push_back({{100 + 0.5 * k, -100}, "L2 T" + std::to_string(k + 1)});
  }
  scene.features.towers.push_back({{900, 0}, "L3 T1"});
  const Drawing map = contourMap(scene.grid, planOptions(scene));
  expectLabelsApart(map);
  const std::string svg = svgDocument(map);
  EXPECT_NE(svg.find("not labelled in the map: "), std::string::npos);
  EXPECT_NE(svg.find("L3 T1 (outside the map)"), std::string::npos);
  EXPECT_NE(svg.find(">L2 T1</text>"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::pictures
