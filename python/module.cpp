// The Python module `quorvel`: sections of parallel conductors and both of
// their fields at numpy arrays of points.
#include <pybind11/complex.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "field_arrays.h"
#include "result_memory.h"
#include "section/conductor_phrase.h"
#include "section/section_file.h"
#include "section_value.h"
#include "values/diameter_slip.h"
#include "values/escaped_text.h"
#include "values/shortest_number.h"

namespace py = pybind11;
using quorvel::Conductor;
using quorvel::python::ConductorSource;
using quorvel::python::PointStatus;
using quorvel::python::SectionRefused;
using quorvel::python::SectionValue;

namespace {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Complexes = py::array_t<std::complex<double>, py::array::c_style>;
using Statuses = py::array_t<std::int8_t, py::array::c_style>;

// The arrays of one call of Section.fields, each of the points' shape: one
// per quantity of the table that the module gives (None for the others),
// the phasors and the status.
struct Fields {
  std::array<py::object, quorvel::profile::kQuantityCount> quantities;
  Complexes bx, by, ex, ey;
  Statuses status;
};

// A per-conductor argument: one value for every conductor, or one each.
std::vector<double> perConductor(const py::handle& values, const char* name, std::size_t count, double fallback) {
  std::vector<double> each(count, fallback);
  if (values.is_none()) {
    return each;
  }
  const Doubles array = Doubles::ensure(values);
  if (!array) {
    throw py::value_error(std::string(name) + ": expected numbers");
  }
  if (array.ndim() == 0) {
    each.assign(count, array.data()[0]);
    return each;
  }
  if (array.ndim() != 1 || static_cast<std::size_t>(array.size()) != count) {
    throw py::value_error(std::string(name) + ": " + std::to_string(array.size()) + " values for " +
                          std::to_string(count) + " conductors");
  }
  return {array.data(), array.data() + array.size()};
}

std::vector<std::string> perConductorText(const py::handle& values, const char* name, std::size_t count) {
  std::vector<std::string> texts(count);
  if (values.is_none()) {
    return texts;
  }
  if (py::isinstance<py::str>(values)) {
    texts.assign(count, values.cast<std::string>());
    return texts;
  }
  texts.clear();
  for (const py::handle item : values) {
    texts.push_back(py::str(item).cast<std::string>());
  }
  if (texts.size() != count) {
    throw py::value_error(std::string(name) + ": " + std::to_string(texts.size()) + " values for " +
                          std::to_string(count) + " conductors");
  }
  return texts;
}

SectionValue makeSection(const py::object& x, const py::object& y, const py::object& amps, const py::object& phase,
                         const py::object& kv, const py::object& diameter, const py::object& bundle,
                         const py::object& bundleDiameter, const py::object& names, const py::object& circuit,
                         const py::object& shielded, double radius) {
  const Doubles xs = Doubles::ensure(x);
  if (!xs || xs.ndim() > 1) {
    throw py::value_error("x: expected a sequence of numbers");
  }
  const auto n = static_cast<std::size_t>(xs.size());
  const std::vector<double> xv = perConductor(x, "x", n, 0);
  const std::vector<double> yv = perConductor(y, "y", n, 0);
  const std::vector<double> ampsV = perConductor(amps, "amps", n, 0);
  const std::vector<double> phaseV = perConductor(phase, "phase", n, 0);
  const std::vector<double> kvV = perConductor(kv, "kv", n, 0);
  const std::vector<double> diameterV = perConductor(diameter, "diameter", n, 0);
  const std::vector<double> bundleV = perConductor(bundle, "bundle", n, 1);
  const std::vector<double> bundleDiameterV = perConductor(bundleDiameter, "bundle_diameter", n, 0);
  const std::vector<double> shieldedV = perConductor(shielded, "shielded", n, 0);
  const std::vector<std::string> nameV = perConductorText(names, "names", n);
  const std::vector<std::string> circuitV = perConductorText(circuit, "circuit", n);
  std::vector<Conductor> conductors(n);
  std::vector<ConductorSource> sources(n);
  for (std::size_t i = 0; i < n; ++i) {
    Conductor& c = conductors[i];
    c.name = nameV[i];
    c.circuit = circuitV[i];
    c.xM = xv[i];
    c.yM = yv[i];
    c.amps = ampsV[i];
    c.phaseDeg = phaseV[i];
    c.kvLineToLine = kvV[i];
    c.diameterM = diameterV[i];
    const int most = quorvel::section::kMostSubconductors;
    if (!(bundleV[i] >= 1 && bundleV[i] <= most && bundleV[i] == std::floor(bundleV[i]))) {
      throw py::value_error("bundle: " + py::repr(py::float_(bundleV[i])).cast<std::string>() +
                            " is not a whole number of subconductors from 1 to " + std::to_string(most));
    }
    c.subconductors = static_cast<int>(bundleV[i]);
    c.bundleDiameterM = bundleDiameterV[i];
    // The rules a section file's cells keep: printable names, and
    // diameters of a plausible size (a slip of unit refused with a hint).
    for (const auto& [what, text] : {std::pair{"names", &c.name}, std::pair{"circuit", &c.circuit}}) {
      if (!quorvel::section::isPrintableText(*text)) {
        throw py::value_error(std::string(what) + ": " + quorvel::quotedText(*text) + " is not printable UTF-8 text");
      }
    }
    for (const auto& [what, value, largest, thing] :
         {std::tuple{"diameter", c.diameterM, quorvel::kLargestDiameterM, "conductor"},
          std::tuple{"bundle_diameter", c.bundleDiameterM, quorvel::kLargestBundleDiameterM, "bundle"}}) {
      if (const auto slip =
              quorvel::diameterSlip(quorvel::shortest(value), {value, quorvel::LengthUnit::Meters}, largest, thing)) {
        throw py::value_error(std::string(what) + " of conductor " + std::to_string(i + 1) + ": " + *slip);
      }
    }
    c.shielded = shieldedV[i] != 0;
    if (!c.name.empty()) {
      sources[i].phrase = quorvel::section::conductorPhrase(c, "");
    }
  }
  return {std::move(conductors), std::move(sources), radius};
}

// The arrays of one call, laid one after the other in one block of
// memory, left as they are until the solve writes each element once. The
// block goes back when the last of them is gone.
class ResultArrays {
 public:
  explicit ResultArrays(std::size_t count) : count_(count) {
    const std::size_t doubles = quorvel::python::moduleQuantityCount();
    const std::size_t bytes =
        doubles * aligned(count * sizeof(double)) + 4 * aligned(count * sizeof(std::complex<double>)) + aligned(count);
    void* block = quorvel::python::takeResultBlock(bytes);
    owner_ = py::capsule(block, [](void* given) { quorvel::python::giveBackResultBlock(given); });
    next_ = static_cast<std::byte*>(block);
  }

  template <typename T>
  py::array_t<T, py::array::c_style> array(const std::vector<py::ssize_t>& shape) {
    T* data = reinterpret_cast<T*>(next_);
    next_ += aligned(count_ * sizeof(T));
    return py::array_t<T, py::array::c_style>(shape, data, owner_);
  }

 private:
  static std::size_t aligned(std::size_t bytes) { return (bytes + 63) / 64 * 64; }

  std::size_t count_;
  py::capsule owner_;
  std::byte* next_ = nullptr;
};

Fields fieldsAt(const SectionValue& section, const py::object& x, const py::object& y, unsigned threads) {
  const py::module_ numpy = py::module_::import("numpy");
  const py::tuple both =
      numpy.attr("broadcast_arrays")(numpy.attr("asarray")(x, "float64"), numpy.attr("asarray")(y, "float64"));
  const py::array xBroadcast = both[0];
  std::vector<py::ssize_t> shape(xBroadcast.shape(), xBroadcast.shape() + xBroadcast.ndim());
  // Views of the points in C order, copies only where they are not already.
  const Doubles xs = numpy.attr("ascontiguousarray")(both[0]);
  const Doubles ys = numpy.attr("ascontiguousarray")(both[1]);
  const auto count = static_cast<std::size_t>(xs.size());
  ResultArrays result(count);
  Fields f{{},
           result.array<std::complex<double>>(shape),
           result.array<std::complex<double>>(shape),
           result.array<std::complex<double>>(shape),
           result.array<std::complex<double>>(shape),
           result.array<std::int8_t>(shape)};
  quorvel::python::FieldArrays arrays;
  arrays.count = count;
  arrays.x = xs.data();
  arrays.y = ys.data();
  for (std::size_t q = 0; q < quorvel::profile::kQuantityCount; ++q) {
    if (quorvel::python::inModule(quorvel::profile::kQuantities[q])) {
      Doubles values = result.array<double>(shape);
      arrays.quantities[q] = values.mutable_data();
      f.quantities[q] = std::move(values);
    }
  }
  arrays.bx = f.bx.mutable_data();
  arrays.by = f.by.mutable_data();
  arrays.ex = f.ex.mutable_data();
  arrays.ey = f.ey.mutable_data();
  arrays.status = f.status.mutable_data();
  {
    const py::gil_scoped_release unlocked;
    quorvel::python::solveFields(section.prepared(), arrays, threads);
  }
  return f;
}

py::list conductorNames(const SectionValue& section) {
  py::list names;
  for (std::size_t i = 0; i < section.size(); ++i) {
    const std::string& name = section.conductors()[i].name;
    names.append(name.empty() ? std::to_string(i + 1) : name);
  }
  return names;
}

// The conductors' values of one kind as a numpy array.
template <typename Get>
Doubles column(const SectionValue& section, Get get) {
  Doubles values(static_cast<py::ssize_t>(section.size()));
  for (std::size_t i = 0; i < section.size(); ++i) {
    values.mutable_data()[i] = get(section.conductors()[i]);
  }
  return values;
}

constexpr const char* kModuleDoc = R"(Magnetic and electric fields of power-line conductors.

A Section is a set of long straight parallel conductors, as a cross-section
of a line gives them: positions in metres (y the height above the ground,
negative underground), RMS currents in A, phase angles in degrees, circuit
voltages in kV line to line. Section.fields(x, y) gives both fields at numpy
arrays of points of any shape, broadcast together, computed in double
precision on every core with the interpreter's lock released:

    >>> import numpy as np, quorvel
    >>> s = quorvel.Section(x=[-5, 0, 5], y=[12, 12, 12], amps=400,
    ...                     phase=[0, 120, 240], kv=230, diameter=0.0281)
    >>> f = s.fields(np.linspace(-30, 30, 601), 1.0)
    >>> float(f.resultant_mG.max()) > 0
    True

The magnetic field is that of each current, 2 I / d milligauss at d metres,
the ground transparent to it; the electric field is that of the overhead
conductors' charges and their images in a flat, perfectly conducting ground.

Also: read_section(path) reads a section file (the CSV that quorvel-profile
--section reads), Section.pole(path) is the eleven-slot pole of the
interactive program, sections add with +. A refused value or file raises
ValueError with the message quorvel-profile prints.

Status codes, one a point in Fields.status: OK (both fields),
INSIDE_CONDUCTOR (within a conductor: every value NaN), NO_ELECTRIC_FIELD
(below the ground: the magnetic field alone, the electric values NaN),
BEYOND_RANGE (a field beyond the double range: every value NaN).)";

constexpr const char* kSectionDoc = R"(A cross-section of parallel conductors, checked and prepared once.

Section(x, y, amps=0, phase=0, kv=0, diameter=0, bundle=1,
        bundle_diameter=0, names=None, circuit=None, shielded=False,
        radius=0.01)

x, y: each conductor's position, metres; y the height (negative below
  the ground).
amps: the RMS current of the whole bundle, A.
phase: the phase angle of its current and voltage, degrees.
kv: its circuit's voltage, kV line to line RMS; 0 is grounded.
diameter: each subconductor's diameter, metres (needed above the ground).
bundle: the number of subconductors; bundle_diameter the circle through
  their centres, metres (0 where bundle is 1).
names, circuit: texts for each conductor (or one circuit for all).
shielded: true for a cable whose sheath keeps its electric field in.
radius: the radius of a conductor without a diameter, metres.

Every per-conductor argument takes one value each or one value for all.
Raises ValueError, with quorvel-profile's message, for a set it refuses
(touching conductors, a missing diameter, a value not finite, ...).)";

constexpr const char* kFieldsDoc = R"(Both fields at the points (x, y), in metres, y above the ground.

x and y are numbers or arrays of any shape, broadcast together; every
array of the result has the broadcast shape. threads=0 uses one thread per
core for large inputs; give a number to use at most that many.)";

// The class's docstring: each quantity's attribute with its row's
// description, then the phasors and the status.
std::string fieldsClassDoc() {
  std::string doc = "The fields at an array of points, each attribute an array of the points' shape.\n\n";
  for (const quorvel::profile::QuantityRow& entry : quorvel::profile::pointQuantities()) {
    if (quorvel::python::inModule(entry)) {
      doc += std::string(entry.csvName) + ": " + std::string(entry.description) + "\n";
    }
  }
  return doc + R"(bx, by: the magnetic field's complex RMS phasors, mG:
  resultant_mG == sqrt(|bx|^2 + |by|^2).
ex, ey: the electric field's complex RMS phasors, kV/m.
status: int8, quorvel.OK, INSIDE_CONDUCTOR, NO_ELECTRIC_FIELD or
  BEYOND_RANGE; NaN stands where a point has no value.
quantities: the names of the quantities' attributes, in the order of
  quorvel-profile's CSV columns.)";
}

}  // namespace

PYBIND11_MODULE(quorvel, m) {
  m.doc() = kModuleDoc;
  // pybind11 hands the translator the exception by value.
  py::register_exception_translator([](std::exception_ptr p) {  // NOLINT(performance-unnecessary-value-param)
    try {
      if (p) {
        std::rethrow_exception(p);
      }
    } catch (const SectionRefused& refused) {
      PyErr_SetString(PyExc_ValueError, refused.what());
    }
  });
  m.attr("OK") = static_cast<int>(PointStatus::Ok);
  m.attr("INSIDE_CONDUCTOR") = static_cast<int>(PointStatus::InsideConductor);
  m.attr("NO_ELECTRIC_FIELD") = static_cast<int>(PointStatus::NoElectricField);
  m.attr("BEYOND_RANGE") = static_cast<int>(PointStatus::BeyondRange);

  auto fields = py::class_<Fields>(m, "Fields", fieldsClassDoc().c_str());
  // An attribute per quantity of the table, named as its CSV column.
  py::list quantityNames;
  for (std::size_t q = 0; q < quorvel::profile::kQuantityCount; ++q) {
    const quorvel::profile::QuantityRow& entry = quorvel::profile::kQuantities[q];
    if (quorvel::python::inModule(entry)) {
      const std::string name(entry.csvName);
      fields.def_property_readonly(
          name.c_str(), [q](const Fields& f) { return f.quantities[q]; }, std::string(entry.description).c_str());
      quantityNames.append(name);
    }
  }
  fields.attr("quantities") = py::tuple(quantityNames);
  fields.def_readonly("bx", &Fields::bx, "Horizontal magnetic phasor (towards larger x), complex RMS mG.")
      .def_readonly("by", &Fields::by, "Vertical magnetic phasor (upwards), complex RMS mG.")
      .def_readonly("ex", &Fields::ex, "Horizontal electric phasor, complex RMS kV/m.")
      .def_readonly("ey", &Fields::ey, "Vertical electric phasor, complex RMS kV/m.")
      .def_readonly("status", &Fields::status, "What is known at each point (quorvel.OK, ...), int8.")
      .def_property_readonly(
          "shape", [](const Fields& f) { return py::tuple(f.status.attr("shape")); }, "The points' shape.")
      .def("__repr__", [](const Fields& f) {
        return "<quorvel.Fields of shape " + py::repr(f.status.attr("shape")).cast<std::string>() + ">";
      });

  py::class_<SectionValue>(m, "Section", kSectionDoc)
      .def(py::init(&makeSection), py::arg("x"), py::arg("y"), py::arg("amps") = py::none(),
           py::arg("phase") = py::none(), py::arg("kv") = py::none(), py::arg("diameter") = py::none(),
           py::arg("bundle") = py::none(), py::arg("bundle_diameter") = py::none(), py::arg("names") = py::none(),
           py::arg("circuit") = py::none(), py::arg("shielded") = py::none(),
           py::arg("radius") = quorvel::python::defaultRadiusM())
      .def_static(
          "pole",
          [](const std::optional<std::string>& path, double radius) {
            return quorvel::python::poleSection(path ? &*path : nullptr, radius);
          },
          py::arg("path") = py::none(), py::arg("radius") = quorvel::python::defaultRadiusM(),
          R"(The eleven slots of the interactive program's pole, as a Section.

path=None gives the default table with the default electric values; a
path reads that pole file onto it (its electric columns too). The
conductors are named pole-1 to pole-11, each at x = -arm. Raises
ValueError with the program's message for a refused file.)")
      .def("fields", &fieldsAt, py::arg("x"), py::arg("y"), py::kw_only(), py::arg("threads") = 0U, kFieldsDoc)
      .def("__len__", &SectionValue::size, "The number of conductors.")
      .def(
          "__add__", [](const SectionValue& a, const SectionValue& b) { return a + b; }, py::is_operator(),
          "The conductors of both sections, this one's first.")
      .def_property_readonly("names", &conductorNames,
                             "Each conductor's name, or its number in the set for one without.")
      .def_property_readonly(
          "x", [](const SectionValue& s) { return column(s, [](const Conductor& c) { return c.xM; }); },
          "Each conductor's horizontal position, m.")
      .def_property_readonly(
          "y", [](const SectionValue& s) { return column(s, [](const Conductor& c) { return c.yM; }); },
          "Each conductor's height, m.")
      .def_property_readonly(
          "amps", [](const SectionValue& s) { return column(s, [](const Conductor& c) { return c.amps; }); },
          "Each conductor's RMS current, A.")
      .def_property_readonly(
          "phase", [](const SectionValue& s) { return column(s, [](const Conductor& c) { return c.phaseDeg; }); },
          "Each conductor's phase angle, degrees.")
      .def_property_readonly(
          "kv", [](const SectionValue& s) { return column(s, [](const Conductor& c) { return c.kvLineToLine; }); },
          "Each conductor's circuit voltage, kV line to line.")
      .def_property_readonly("radius", &SectionValue::radiusM, "The radius of a conductor without a diameter, m.")
      .def("__repr__", [](const SectionValue& s) {
        return "<quorvel.Section of " + std::to_string(s.size()) + (s.size() == 1 ? " conductor>" : " conductors>");
      });

  m.def(
      "read_section",
      [](const std::string& path, double radius, double earthResistivity, double frequency) {
        return quorvel::python::readSectionFile(path, radius, {earthResistivity, frequency});
      },
      py::arg("path"), py::arg("radius") = quorvel::python::defaultRadiusM(), py::kw_only(),
      py::arg("earth_resistivity") = quorvel::EarthReturn{}.resistivityOhmM,
      py::arg("frequency") = quorvel::EarthReturn{}.frequencyHz,
      R"(The Section of a section file (the CSV that quorvel-profile --section reads).

A continuously grounded wire of the file (kv 0, a resistance and a gmr,
amps blank) carries the current the others induce in it, solved as
quorvel-profile solves it, through an earth of earth_resistivity ohm-m at
frequency Hz (quorvel-profile's --earth-resistivity and --frequency); the
Section's amps and phase give the induced currents. Raises ValueError with
the program's message, "PATH:LINE: ..." for a refused row.)");
}
