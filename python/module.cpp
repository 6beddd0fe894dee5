// The Python module `quorvel`: sections of parallel conductors and both of
// their fields at numpy arrays of points.
#include <pybind11/complex.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "corona_arrays.h"
#include "field_arrays.h"
#include "lines_value.h"
#include "load_statistics.h"
#include "result_memory.h"
#include "section/conductor_phrase.h"
#include "section/section_columns.h"
#include "section_value.h"
#include "solve/corona_line.h"
#include "space_arrays.h"
#include "values/number_text.h"
#include "values/profile_error.h"

namespace py = pybind11;
using quorvel::Conductor;
using quorvel::python::ConductorSource;
using quorvel::python::LinesValue;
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
  // Entries for quantities the module does not give stay unset. No attribute reads them, since
  // bindQuantities picks its rows by the same inModule test as addQuantityArrays.
  std::array<py::object, quorvel::profile::kQuantityCount> quantities;
  Complexes bx, by, ex, ey;
  Statuses status;
};

// The UTF-8 of a str, or a ValueError naming it when it is not valid text
// (a lone surrogate has no UTF-8).
std::string utf8Text(const py::handle& text, const std::string& what) {
  // The length comes back with the pointer, so a NUL inside the text is kept rather than ending
  // it; pathText relies on that to find one. The buffer belongs to the str object, hence the copy
  // into a std::string.
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
  if (data == nullptr) {
    // The failed call leaves a Python error pending; it is cleared so that the ValueError thrown
    // next is the one the caller sees.
    PyErr_Clear();
    throw py::value_error(what + ": is not valid text (it has no UTF-8 form)");
  }
  return {data, static_cast<std::size_t>(size)};
}

// A path given as a str, bytes or os.PathLike: its bytes, refused with a
// ValueError when it is not valid text or holds a NUL, which would end it
// early at the system's call.
std::string pathText(const py::object& path) {
  // os.fspath gives back a str or bytes and raises TypeError for anything else. Bytes are then
  // taken as they stand, with no UTF-8 check, as a file name on POSIX need not be UTF-8; a str
  // goes through utf8Text.
  const py::object given = py::module_::import("os").attr("fspath")(path);
  std::string text = py::isinstance<py::bytes>(given) ? given.cast<std::string>() : utf8Text(given, "path");
  if (text.find('\0') != std::string::npos) {
    throw py::value_error("path: holds a NUL character, which no file name can");
  }
  return text;
}

// A per-conductor argument: one value for every conductor, or one each.
std::vector<double> perConductor(const py::handle& values, const char* name, std::size_t count, double fallback) {
  std::vector<double> each(count, fallback);
  if (values.is_none()) {
    return each;
  }
  // ensure gives a null array instead of throwing when the values do not convert, and forcecast
  // lets integers or a plain list through as doubles. The C-style flag makes the elements
  // contiguous, which the pointer range at the end depends on.
  const Doubles array = Doubles::ensure(values);
  if (!array) {
    throw py::value_error(std::string(name) + ": expected numbers");
  }
  // A bare number has no dimensions and is repeated: 400 for three conductors gives 400, 400, 400.
  if (array.ndim() == 0) {
    each.assign(count, array.data()[0]);
    return each;
  }
  // A sequence must match exactly. One element is not stretched over the set: [400] for three
  // conductors is refused as "1 values for 3 conductors". A two-dimensional array is refused even
  // when its size would fit.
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
  // A str is itself a sequence, so it has to be caught before the loop below: "abc" for three
  // conductors means that text three times, not a, b and c.
  if (py::isinstance<py::str>(values)) {
    texts.assign(count, utf8Text(values, name));
    return texts;
  }
  // Bytes would be taken a number per byte.
  if (py::isinstance<py::bytes>(values) || py::isinstance<py::bytearray>(values)) {
    throw py::value_error(std::string(name) + ": expected text (str), not bytes");
  }
  // Emptied so that the size counts the items read so far, which gives the message its index,
  // name[2] for the third.
  texts.clear();
  for (const py::handle item : values) {
    // The item goes through str() first, so a number is taken too: 7 becomes "7".
    texts.push_back(utf8Text(py::str(item), std::string(name) + "[" + std::to_string(texts.size()) + "]"));
  }
  if (texts.size() != count) {
    throw py::value_error(std::string(name) + ": " + std::to_string(texts.size()) + " values for " +
                          std::to_string(count) + " conductors");
  }
  return texts;
}

// The Section's keywords beyond the columns.
constexpr const char* kRadius = "radius";
constexpr const char* kEarthResistivity = "earth_resistivity";
constexpr const char* kFrequency = "frequency";

// The values of the name column may also be given as `names`, as the
// property that names every conductor is called.
std::string_view keywordOf(std::string_view key) { return key == "names" ? "name" : key; }

// The table's size stands for a name that is not a column, so a caller that looks up text from
// outside must compare before it indexes. The look-ups of "x" and "y" index straight away and
// count on both being in the table.
std::size_t columnIndex(std::string_view name) {
  const auto& table = quorvel::section::sectionColumns();
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (table[k].name == name) {
      return k;
    }
  }
  return table.size();
}

// The result carries its values in the text list or in the number list according to the column's
// kind, and both are empty for a column not given. None is dealt with first, so the fallback 0
// handed to perConductor is not reached.
quorvel::python::GivenColumn givenColumn(const quorvel::section::SectionColumn& column, const py::object& values,
                                         std::size_t count) {
  if (values.is_none()) {
    return {};
  }
  const std::string name(column.name);
  if (column.kind == quorvel::section::ColumnKind::Text) {
    return {perConductorText(values, name.c_str(), count), {}};
  }
  return {{}, perConductor(values, name.c_str(), count, 0)};
}

// A setting's number; anything else is refused as a wrong type is.
double settingOf(const std::string& keyword, const py::handle& value) {
  // pybind11's cast_error would surface in Python as a RuntimeError, while a wrong kind of
  // argument is expected to be a TypeError.
  try {
    return value.cast<double>();
  } catch (const py::cast_error&) {
    throw py::type_error("Section() argument '" + keyword + "' must be a number");
  }
}

using ColumnObjects = std::array<py::object, quorvel::section::kSectionColumnCount>;

// The settings a Section takes beside its columns.
struct SectionSettings {
  // What a Section has when the keywords are left out; readKeywords overwrites those that are
  // given.
  double radius = quorvel::python::defaultRadiusM();
  quorvel::EarthReturn earth;
};

// x and y, the columns that may come first by position.
ColumnObjects positionalColumns(const py::args& args) {
  // The entries start as null handles, which mean not given. That differs from Python's None,
  // which a caller may pass on purpose; readKeywords tells a repeated column by it.
  ColumnObjects values;
  const std::array<std::size_t, 2> positional{columnIndex("x"), columnIndex("y")};
  if (args.size() > positional.size()) {
    throw py::type_error("Section() takes at most 2 positional arguments (x, y)");
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    // The argument is borrowed from the args tuple, so it is kept with a reference of its own.
    values[positional[i]] = py::reinterpret_borrow<py::object>(args[i]);
  }
  return values;
}

// Every keyword: a column (given once) or a setting.
SectionSettings readKeywords(const py::kwargs& kwargs, ColumnObjects& values) {
  const auto& table = quorvel::section::sectionColumns();
  SectionSettings settings;
  // Python itself refuses the same keyword twice; what can still collide is a positional x or y
  // with its keyword, or name with names, which keywordOf sends to one column.
  for (const auto& [key, value] : kwargs) {
    const std::string keyword = utf8Text(py::str(key), "a keyword");
    const std::size_t k = columnIndex(keywordOf(keyword));
    if (k < table.size()) {
      // Tests the handle for null, not the value for truth, so a column already given as None, 0
      // or an empty list counts as given: Section([0], x=[1]) raises here.
      if (values[k]) {
        throw py::type_error("Section() got multiple values for argument '" + std::string(table[k].name) + "'");
      }
      values[k] = py::reinterpret_borrow<py::object>(value);
    } else if (keyword == kRadius) {
      settings.radius = settingOf(keyword, value);
    } else if (keyword == kEarthResistivity) {
      settings.earth.resistivityOhmM = settingOf(keyword, value);
    } else if (keyword == kFrequency) {
      settings.earth.frequencyHz = settingOf(keyword, value);
    } else {
      throw py::type_error("Section() got an unexpected keyword argument '" + keyword + "'");
    }
  }
  return settings;
}

// A column not given is None, unless the Section cannot be without it.
void refuseOrLeaveOutMissing(ColumnObjects& values) {
  // Must run after the positional arguments and the keywords are both in. From here on no entry is
  // null, so the later steps may ask is_none() of any of them.
  const auto& table = quorvel::section::sectionColumns();
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (!values[k]) {
      if (table[k].required) {
        throw py::type_error("Section() missing required argument '" + std::string(table[k].name) + "'");
      }
      values[k] = py::none();
    }
  }
}

// The conductors of the columns, as many as x has values, and the phrase
// that names each one with a name.
SectionValue sectionOfColumns(const ColumnObjects& values, const SectionSettings& settings) {
  const auto& table = quorvel::section::sectionColumns();
  // x sets how many conductors there are. A bare number has no dimensions but a size of 1, so it
  // makes one conductor; more than one dimension is refused here, before the size could be taken
  // for a count.
  const Doubles xs = Doubles::ensure(values[columnIndex("x")]);
  if (!xs || xs.ndim() > 1) {
    throw py::value_error("x: expected a sequence of numbers");
  }
  const auto n = static_cast<std::size_t>(xs.size());
  std::array<quorvel::python::GivenColumn, quorvel::section::kSectionColumnCount> given;
  // The columns are read against x's count, x itself a second time among them. Another length is
  // refused: two values of y next to three of x give "y: 2 values for 3 conductors".
  for (std::size_t k = 0; k < table.size(); ++k) {
    given[k] = givenColumn(table[k], values[k], n);
  }
  std::vector<Conductor> conductors = quorvel::python::conductorsOfColumns(given, n);
  // Made while the conductors are still here, since the return moves them away. A conductor
  // without a name leaves its phrase empty, and runConductorsOf then calls it by its number.
  std::vector<ConductorSource> sources(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!conductors[i].name.empty()) {
      sources[i].phrase = quorvel::section::conductorPhrase(conductors[i], "");
    }
  }
  return {std::move(conductors), std::move(sources), settings.radius, settings.earth};
}

// Section(x, y, **columns): x and y may come first by position, every
// other column and setting by its keyword.
SectionValue makeSection(const py::args& args, const py::kwargs& kwargs) {
  // The order matters: the positional columns go in first so that a keyword can be seen to repeat
  // one, and the missing ones are looked for last, when both sources have been read.
  ColumnObjects values = positionalColumns(args);
  const SectionSettings settings = readKeywords(kwargs, values);
  refuseOrLeaveOutMissing(values);
  return sectionOfColumns(values, settings);
}

// The arrays of one call, laid one after the other in one block of
// memory, left as they are until the solve writes each element once. The
// block goes back when the last of them is gone. It holds `doubles` arrays
// of doubles, `complexes` of complex numbers and one of bytes (the status).
class ResultArrays {
 public:
  // The block is sized in advance for the arrays announced, each rounded up on its own. For 100
  // points an array of doubles takes 800 bytes, rounded to 832; one of complex numbers 1600,
  // already a multiple of 64; and the status 100, rounded to 128.
  ResultArrays(std::size_t count, std::size_t doubles, std::size_t complexes) : count_(count) {
    const std::size_t bytes = doubles * aligned(count * sizeof(double)) +
                              complexes * aligned(count * sizeof(std::complex<double>)) + aligned(count);
    void* block = quorvel::python::takeResultBlock(bytes);
    // The capsule owns the block from here on. The arrays made below hold a reference to it, so
    // keeping a single array of a result alive keeps the memory of the whole result.
    owner_ = py::capsule(block, [](void* given) { quorvel::python::giveBackResultBlock(given); });
    next_ = static_cast<std::byte*>(block);
    end_ = next_ + bytes;
  }

  template <typename T>
  py::array_t<T, py::array::c_style> array(const std::vector<py::ssize_t>& shape) {
    // The elements are not initialised, so a solve has to write all of them. Passing owner_ as the
    // base makes numpy use this memory in place, neither copying nor freeing it.
    T* data = reinterpret_cast<T*>(next_);
    // An array more than the block was taken for is the caller's slip.
    if (aligned(count_ * sizeof(T)) > static_cast<std::size_t>(end_ - next_)) {
      throw std::logic_error("the result's arrays outgrow their block");
    }
    next_ += aligned(count_ * sizeof(T));
    return py::array_t<T, py::array::c_style>(shape, data, owner_);
  }

 private:
  // Rounds up to a multiple of 64 so that the next array begins at such a multiple from the
  // block's start: 1 gives 64, 64 stays 64, 65 gives 128, and 0 stays 0 for a call with no points.
  static std::size_t aligned(std::size_t bytes) { return (bytes + 63) / 64 * 64; }

  std::size_t count_;
  py::capsule owner_;
  // next_ moves forward past the arrays handed out; end_ stays fixed and bounds it.
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
};

// Where point i of an array of `shape` (C order) is: "x", "x[3]", "x[1, 2]".
std::string positionText(const char* name, std::size_t i, const std::vector<py::ssize_t>& shape) {
  std::vector<std::size_t> index(shape.size());
  // Works from the last axis back, which varies fastest in C order. In shape (2, 3), i = 5 gives 5
  // % 3 = 2 and 5 / 3 = 1, then 1 % 2 = 1: "x[1, 2]". No extent can be 0 here, as refuseNonFinite
  // passes the index of an element that exists.
  for (std::size_t d = shape.size(); d-- > 0;) {
    const auto extent = static_cast<std::size_t>(shape[d]);
    index[d] = i % extent;
    i /= extent;
  }
  std::string text = name;
  for (std::size_t d = 0; d < index.size(); ++d) {
    text += (d == 0 ? "[" : ", ") + std::to_string(index[d]);
  }
  // A lone number has no axes, so its name stands without brackets.
  return index.empty() ? text : text + "]";
}

// A coordinate that is NaN or infinite (a None among the numbers reads as
// NaN) is refused, with its place, rather than solved into NaN fields.
void refuseNonFinite(const Doubles& values, const char* name, const std::vector<py::ssize_t>& shape) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(values.size()); ++i) {
    if (!std::isfinite(values.data()[i])) {
      throw py::value_error(positionText(name, i, shape) + ": " +
                            py::repr(py::float_(values.data()[i])).cast<std::string>() +
                            " is not a finite coordinate (metres)");
    }
  }
}

// The points x and y broadcast against each other, in C order.
struct BroadcastPoints {
  // The arrays are owned here, so the raw pointers that callers take from them are good while this
  // struct is alive.
  Doubles xs;
  Doubles ys;
  std::vector<py::ssize_t> shape;
};

BroadcastPoints broadcastPoints(const py::object& x, const py::object& y) {
  // Caught first because asarray with float64 turns None into NaN, which would then be reported as
  // a bad coordinate. When both are None the message names x.
  if (x.is_none() || y.is_none()) {
    throw py::value_error(std::string(x.is_none() ? "x" : "y") + ": expected numbers, not None");
  }
  // numpy does the broadcasting: x of 601 values with y = 1.0 becomes two arrays of shape (601,),
  // and shapes that do not fit raise numpy's own ValueError.
  const py::module_ numpy = py::module_::import("numpy");
  const py::tuple both =
      numpy.attr("broadcast_arrays")(numpy.attr("asarray")(x, "float64"), numpy.attr("asarray")(y, "float64"));
  // The shape is read before ascontiguousarray, which returns at least one dimension. Taken
  // afterwards, two plain numbers would give results of shape (1,) instead of ().
  const py::array xBroadcast = both[0];
  std::vector<py::ssize_t> shape(xBroadcast.shape(), xBroadcast.shape() + xBroadcast.ndim());
  // Views of the points in C order, copies only where they are not already.
  const Doubles xs = numpy.attr("ascontiguousarray")(both[0]);
  const Doubles ys = numpy.attr("ascontiguousarray")(both[1]);
  refuseNonFinite(xs, "x", shape);
  refuseNonFinite(ys, "y", shape);
  return {xs, ys, std::move(shape)};
}

// The quantities' arrays of `f`, one per quantity the module shows, made
// in `result` and handed to `arrays` to be filled.
void addQuantityArrays(Fields& f, ResultArrays& result, const std::vector<py::ssize_t>& shape,
                       quorvel::python::FieldArrays& arrays) {
  // The number of arrays made here has to equal moduleQuantityCount(), by which fieldsAt sized the
  // block.
  for (std::size_t q = 0; q < quorvel::profile::kQuantityCount; ++q) {
    if (quorvel::python::inModule(quorvel::profile::kQuantities[q])) {
      Doubles values = result.array<double>(shape);
      // Taken before the move, which passes on the handle alone: the pointer still leads to the
      // same elements in f.
      arrays.quantities[q] = values.mutable_data();
      f.quantities[q] = std::move(values);
    }
  }
}

Fields fieldsAt(const SectionValue& section, const py::object& x, const py::object& y, unsigned threads) {
  const BroadcastPoints points = broadcastPoints(x, y);
  const std::vector<py::ssize_t>& shape = points.shape;
  const auto count = static_cast<std::size_t>(points.xs.size());
  // The four complex arrays are bx, by, ex and ey. A phasor added to Fields needs this number
  // raised too, or ResultArrays throws when its block runs out.
  ResultArrays result(count, quorvel::python::moduleQuantityCount(), 4);
  Fields f{{},
           result.array<std::complex<double>>(shape),
           result.array<std::complex<double>>(shape),
           result.array<std::complex<double>>(shape),
           result.array<std::complex<double>>(shape),
           result.array<std::int8_t>(shape)};
  quorvel::python::FieldArrays arrays;
  arrays.count = count;
  // From here the solve sees plain pointers. points and f own the memory behind them, and both
  // outlive the call below.
  arrays.x = points.xs.data();
  arrays.y = points.ys.data();
  addQuantityArrays(f, result, shape, arrays);
  arrays.bx = f.bx.mutable_data();
  arrays.by = f.by.mutable_data();
  arrays.ex = f.ex.mutable_data();
  arrays.ey = f.ey.mutable_data();
  arrays.status = f.status.mutable_data();
  // One conductor with a voltage is enough for an electric field; a set all at 0 kV has the
  // magnetic field alone.
  arrays.electric = std::any_of(section.conductors().begin(), section.conductors().end(),
                                [](const quorvel::Conductor& c) { return c.kvLineToLine != 0; });
  {
    // The pointers and the prepared section are all the solve needs, so other Python threads may
    // run meanwhile. No Python object may be created, copied or released in this block; the lock
    // is taken back at its end, also when an exception leaves it.
    const py::gil_scoped_release unlocked;
    quorvel::python::solveFields(section.prepared(), arrays, threads);
  }
  return f;
}

// The corona's quantities at the points: an array per corona row of the
// quantity table.
struct Corona {
  // As in Fields, the rows that are not the corona's stay unset and get no attribute. The shape is
  // stored on its own, since there is no status array to read it from.
  std::array<py::object, quorvel::profile::kQuantityCount> quantities;
  py::tuple shape;
};

// The energised conductors' corona at an altitude and a radio frequency,
// as quorvel-profile --corona works it out: refused as the options are,
// the ranges the formulas were fitted on warned of.
quorvel::profile::CoronaLine coronaLineOf(const SectionValue& section, double altitude, double riFrequency) {
  using namespace quorvel::profile;
  // Written as a negated range because NaN fails both comparisons: it is refused here, where a
  // test for too low or too high would let it pass.
  if (!(altitude >= kLowestAltitudeM && altitude <= kHighestAltitudeM)) {
    throw py::value_error("altitude: expected an altitude from -500 m to 6000 m above sea level");
  }
  // The same form refuses NaN. The upper limit itself is allowed, 0 is not.
  if (!(riFrequency > 0 && riFrequency <= kHighestRadioFrequencyMHz)) {
    throw py::value_error("ri_frequency: expected a frequency in MHz above 0 and at most 30 (0.5, 1)");
  }
  CoronaLine line = coronaLine(section.conductors(), section.prepared(), CoronaSettings{altitude, riFrequency});
  // Raised as an error, so a section without voltages does not come back as arrays full of NaN.
  if (line.phases.empty()) {
    throw py::value_error("corona: no conductor has a voltage: there is no corona to work out");
  }
  for (const std::string& warning : coronaRangeWarnings(line, section.conductors())) {
    // The text after the first ": " is what is shown, so "a: b" warns with "b". A nonzero return
    // means that a filter has turned the warning into an exception, which is already set and only
    // has to be passed on.
    if (PyErr_WarnEx(PyExc_UserWarning, warning.substr(warning.find(": ") + 2).c_str(), 1) != 0) {
      throw py::error_already_set();
    }
  }
  return line;
}

Corona coronaAt(const SectionValue& section, const py::object& x, const py::object& y, double altitude,
                double riFrequency) {
  // The settings are refused before the points are looked at, and the warnings come out before the
  // solve starts.
  const quorvel::profile::CoronaLine line = coronaLineOf(section, altitude, riFrequency);
  const BroadcastPoints points = broadcastPoints(x, y);
  quorvel::python::CoronaArrays arrays;
  arrays.count = static_cast<std::size_t>(points.xs.size());
  arrays.x = points.xs.data();
  arrays.y = points.ys.data();
  Corona corona;
  // The cast of the vector gives a list; assigning it to a py::tuple converts it.
  corona.shape = py::cast(points.shape);
  for (std::size_t q = 0; q < quorvel::profile::kQuantityCount; ++q) {
    if (quorvel::profile::kQuantities[q].corona) {
      // numpy allocates each of these itself, unlike the arrays of Fields, so one kept alone does
      // not hold the others' memory.
      Doubles values(points.shape);
      arrays.quantities[q] = values.mutable_data();
      corona.quantities[q] = std::move(values);
    }
  }
  {
    // The lock is released around plain pointers again; points and corona keep the arrays alive
    // until it is back.
    const py::gil_scoped_release unlocked;
    quorvel::python::solveCorona(section.prepared(), line, arrays);
  }
  return corona;
}

py::list conductorNames(const SectionValue& section) {
  py::list names;
  for (std::size_t i = 0; i < section.size(); ++i) {
    const std::string& name = section.conductors()[i].name;
    // Numbers count from 1, so an unnamed first conductor is listed as "1", whereas the name
    // column gives its empty text.
    names.append(name.empty() ? std::to_string(i + 1) : name);
  }
  return names;
}

// The conductors' values of one column: texts as a list, a count as
// integers, yes or no as booleans, every other as floats. With `blankInduced`,
// the values an induced wire's file row leaves blank are NaN, so that the
// section they make induces them again.
py::object columnValues(const quorvel::section::SectionColumn& column, const SectionValue& section,
                        bool blankInduced = false) {
  using quorvel::section::ColumnKind;
  const std::vector<Conductor>& conductors = section.conductors();
  // A text column reaches its value through a pointer to member, the other kinds through number(),
  // so a new column of a known kind needs no change here.
  if (column.kind == ColumnKind::Text) {
    py::list texts;
    for (const Conductor& c : conductors) {
      texts.append(c.*column.text);
    }
    return texts;
  }
  const auto size = static_cast<py::ssize_t>(conductors.size());
  // number() gives a floating value for these kinds too; counts are cast back so that Python sees
  // integers.
  if (column.kind == ColumnKind::Count) {
    py::array_t<std::int64_t> counts(size);
    for (std::size_t i = 0; i < conductors.size(); ++i) {
      counts.mutable_data()[i] = static_cast<std::int64_t>(column.number(conductors[i]));
    }
    return counts;
  }
  if (column.kind == ColumnKind::YesNo) {
    py::array_t<bool> flags(size);
    for (std::size_t i = 0; i < conductors.size(); ++i) {
      flags.mutable_data()[i] = column.number(conductors[i]) != 0;
    }
    return flags;
  }
  Doubles numbers(size);
  // Both conditions matter: the column has to be one that is left to induce, and the conductor one
  // whose current was induced. The properties leave blankInduced false and show the solved
  // currents; columns() sets it, since a number passed back to the constructor would be taken as
  // given and no longer follow the other conductors.
  const bool blanks = blankInduced && quorvel::section::isLeftToInduce(column);
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    numbers.mutable_data()[i] = blanks && conductors[i].induced ? std::nan("") : column.number(conductors[i]);
  }
  return numbers;
}

// The magnitudes (V/km) or the angles (degrees) of the voltages induced
// along the conductors that carry no current; NaN for the others.
Doubles inducedVolts(const SectionValue& section, bool angles) {
  const auto& volts = section.inducedVoltsPerKm();
  Doubles values(static_cast<py::ssize_t>(volts.size()));
  for (std::size_t i = 0; i < volts.size(); ++i) {
    // A zero has no direction, and std::arg of one depends on the signs of its parts: -0.0 + 0i
    // would give 180 degrees. The angle is set to 0 instead.
    const bool zero = volts[i] && *volts[i] == 0.0;
    // A missing value marks a conductor that carries a current, and comes out as NaN whichever of
    // the two is asked for. Otherwise 0 + 1i, for instance, has magnitude 1 and angle pi/2 *
    // 180/pi = 90.
    values.mutable_data()[i] = !volts[i] ? std::nan("")
                               : angles  ? (zero ? 0 : std::arg(*volts[i]) * (180 / std::numbers::pi))
                                         : std::abs(*volts[i]);
  }
  return values;
}

// The constructor's keywords and their values that make this section again.
py::dict sectionColumns(const SectionValue& section) {
  py::dict columns;
  // Runs over the whole table, x and y included, and the three settings follow, so the keys are
  // ones that readKeywords accepts. Dropping a setting here would make Section(**s.columns()) fall
  // back on its default without a word.
  for (const quorvel::section::SectionColumn& column : quorvel::section::sectionColumns()) {
    columns[py::str(std::string(column.name))] = columnValues(column, section, true);
  }
  columns[kRadius] = section.radiusM();
  columns[kEarthResistivity] = section.earth().resistivityOhmM;
  columns[kFrequency] = section.earth().frequencyHz;
  return columns;
}

constexpr const char* kSectionDocHead = "A cross-section of parallel conductors, checked and prepared once.";

constexpr const char* kSectionDocTail = R"(
The keywords are a section file's columns, with its rules and defaults
(names is taken for name), lengths in metres, the resistance in ohm/km.
Every one takes one value each or one value for all. A grounded wire
(kv 0) with a resistance whose amps is not given, or NaN, carries the
current the others induce in it, solved through an earth of
earth_resistivity ohm-m (1 to 100000) at frequency Hz (10 to 1000), as
quorvel-profile solves it; so does a cable's sheath (sheath_of the name
of its core) bonded both-ends. An open conductor, or a sheath bonded
single-point or cross-bonded, carries none: induced_V_km and its angle
give the voltage induced along it. No two conductors share a name, and none
begins with =, +, - or @. radius is that of a conductor without a diameter, metres.

Raises ValueError, with quorvel-profile's message, for a set it refuses
(touching conductors, a missing diameter, a value not finite, ...).
section.columns() gives the keywords that make the section again.)";

// The column's default, as the constructor's signature shows it.
std::string defaultText(const quorvel::section::SectionColumn& column) {
  using quorvel::section::ColumnKind;
  if (column.kind == ColumnKind::Text) {
    return "None";
  }
  // The default is read off a default-made Conductor, so the signature follows the struct when a
  // default there changes.
  const double value = column.number(Conductor{});
  return column.kind == ColumnKind::YesNo ? (value != 0 ? "True" : "False") : quorvel::shortest(value);
}

// The Section's docstring: its signature, wrapped as the rest of the text
// is, and a line a keyword, from the columns' table.
std::string sectionDoc() {
  // x and y are written out by hand. A required column is passed over in the signature because it
  // has no default to show, though it still gets its line among the keywords.
  std::vector<std::string> words{"Section(x, y"};
  std::string keywords;
  for (const quorvel::section::SectionColumn& column : quorvel::section::sectionColumns()) {
    if (!column.required) {
      words.push_back(std::string(column.name) + "=" + defaultText(column));
    }
    keywords += std::string(column.name) + ": " + std::string(column.meaning) + ".\n";
  }
  // The radius is held as the profile's float; shown as it was typed.
  std::ostringstream radius;
  // A float 0.01 widened to double is about 0.00999999978, which a form that keeps every digit
  // would spell out; a stream's six significant digits print 0.01.
  radius << static_cast<float>(quorvel::python::defaultRadiusM());
  words.push_back(std::string(kRadius) + "=" + radius.str());
  words.push_back(std::string(kEarthResistivity) + "=" + quorvel::shortest(quorvel::EarthReturn{}.resistivityOhmM));
  words.push_back(std::string(kFrequency) + "=" + quorvel::shortest(quorvel::EarthReturn{}.frequencyHz) + ")");
  std::string signature;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // A word but the last takes its comma before the width is measured, so the comma cannot push a
    // line over the limit.
    const std::string word = words[i] + (i + 1 < words.size() ? "," : "");
    // The sum is the line so far, a space and the word. With 65 characters on the line, a word of
    // 6 makes 72 and stays; one of 7 makes 73 and moves to the next line.
    if (i > 0 && signature.size() - lineStart + 1 + word.size() > 72) {
      signature += "\n       ";
      // The 7 is the width of the indent just added, so the indent counts towards the 72; the two
      // must change together.
      lineStart = signature.size() - 7;
    } else if (i > 0) {
      signature += " ";
    }
    signature += word;
  }
  return std::string(kSectionDocHead) + "\n\n" + signature + "\n\n" + keywords + kSectionDocTail;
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

A Section's keywords are the columns of a section file (the CSV that
quorvel-profile --section reads), with its rules; section.columns() gives
them back. Also: read_section(path) reads a section file,
Section.pole(path) is the eleven-slot pole of the interactive program,
sections add with +. A refused value or file raises ValueError with the
message quorvel-profile prints.

Lines are conductors in three dimensions (towers, sagged spans, buses):
quorvel.Lines(paths, ...) from arrays, read_towers(path) and
read_wires(path) from the files quorvel-profile --towers and --wires read;
Lines.fields(x, y, z) gives their fields, the same quantities and the
phasors bx, by, bz and ex, ey, ez, as a LineFields.

Status codes, one a point in Fields.status: OK (both fields),
INSIDE_CONDUCTOR (within a conductor: every value NaN), NO_ELECTRIC_FIELD
(below the ground, or no conductor has a voltage: the magnetic field
alone, the electric values NaN),
BEYOND_RANGE (a field beyond the double range: every value NaN).)";

constexpr const char* kCoronaDoc =
    R"(The corona's levels at the points (x, y), in metres, y the microphone's and the antenna's height.

As quorvel-profile --corona: the energised conductors' audible noise
(EPRI L5 and L50 in rain, BPA L50, L5 and fair weather, dB(A)) and radio
interference (CIGRE, fair weather, dB above 1 uV/m) from each bundle's
maximum surface gradient. altitude in m above sea level (-500 to 6000),
ri_frequency in MHz. Lines outside 230-1500 kV or bundles of more than 16
raise a UserWarning; a section with no energised conductor a ValueError.)";

constexpr const char* kFieldsDoc = R"(Both fields at the points (x, y), in metres, y above the ground.

x and y are numbers or arrays of any shape, broadcast together; every
array of the result has the broadcast shape. threads=0 uses one thread per
core for large inputs; give a number to use at most that many.)";

// The class's docstring: each quantity's attribute with its row's
// description, then the phasors and the status.
std::string fieldsClassDoc() {
  // Filtered by inModule like the attributes themselves, so the text describes just the ones that
  // exist.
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

// A SectionRefused reaches Python as the ValueError of its message.
void translateRefusals() {
  // pybind11 hands the translator the exception by value.
  py::register_exception_translator([](std::exception_ptr p) {  // NOLINT(performance-unnecessary-value-param)
    // Rethrowing is how the type is found out. An exception that is not a SectionRefused leaves
    // the lambda again and pybind11 offers it to the next translator, so its own mapping of the
    // standard types still works.
    try {
      if (p) {
        std::rethrow_exception(p);
      }
    } catch (const SectionRefused& refused) {
      PyErr_SetString(PyExc_ValueError, refused.what());
    }
  });
}

void bindStatusValues(py::module_& m) {
  // Given as plain ints, which compare directly with the elements of the int8 status array.
  m.attr("OK") = static_cast<int>(PointStatus::Ok);
  m.attr("INSIDE_CONDUCTOR") = static_cast<int>(PointStatus::InsideConductor);
  m.attr("NO_ELECTRIC_FIELD") = static_cast<int>(PointStatus::NoElectricField);
  m.attr("BEYOND_RANGE") = static_cast<int>(PointStatus::BeyondRange);
}

// An attribute per quantity of the table, named as its CSV column.
void bindQuantities(py::class_<Fields>& fields) {
  py::list quantityNames;
  for (std::size_t q = 0; q < quorvel::profile::kQuantityCount; ++q) {
    const quorvel::profile::QuantityRow& entry = quorvel::profile::kQuantities[q];
    if (quorvel::python::inModule(entry)) {
      const std::string name(entry.csvName);
      // The index is captured by value because the getter outlives the loop. It returns the stored
      // array itself, not a copy, so reading an attribute twice gives the same object.
      fields.def_property_readonly(
          name.c_str(), [q](const Fields& f) { return f.quantities[q]; }, std::string(entry.description).c_str());
      quantityNames.append(name);
    }
  }
  fields.attr("quantities") = py::tuple(quantityNames);
}

// An attribute per corona quantity of the table, as Fields has its own.
void bindCorona(py::module_& m) {
  auto corona = py::class_<Corona>(m, "Corona",
                                   "The corona's audible noise and radio interference at an array of points, each "
                                   "attribute an array of the points' shape, NaN where a point has no electric field.");
  py::list names;
  // Rows are chosen by their corona flag, the test coronaAt uses when it fills the arrays; the two
  // must agree, or an attribute would read an unset entry.
  for (std::size_t q = 0; q < quorvel::profile::kQuantityCount; ++q) {
    const quorvel::profile::QuantityRow& entry = quorvel::profile::kQuantities[q];
    if (entry.corona) {
      const std::string name(entry.csvName);
      corona.def_property_readonly(
          name.c_str(), [q](const Corona& c) { return c.quantities[q]; }, std::string(entry.description).c_str());
      names.append(name);
    }
  }
  corona.attr("quantities") = py::tuple(names);
  corona.def_readonly("shape", &Corona::shape, "The points' shape.");
}

void bindFields(py::module_& m) {
  auto fields = py::class_<Fields>(m, "Fields", fieldsClassDoc().c_str());
  bindQuantities(fields);
  // The shape is asked of status rather than stored a second time, and the arrays are handed out
  // as the ones the solve filled.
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
}

// Section.pole(path=None, radius=...): the interactive program's pole.
SectionValue poleSectionOf(const py::object& path, double radius) {
  // A null path asks poleSection for the default table. For a file, text is a local whose address
  // is needed just for the call.
  if (path.is_none()) {
    return quorvel::python::poleSection(nullptr, radius);
  }
  const std::string text = pathText(path);
  return quorvel::python::poleSection(&text, radius);
}

// Section.line_constants(): the constants as complex numpy matrices, per
// km, with the names of their rows and columns.
struct LineConstantsResult {
  py::list names;     // the energised conductors, the phase matrices' rows and columns
  py::list grounded;  // the wires eliminated
  py::list circuits;  // the three-phase circuits, in the order of the sequence matrices
  py::dict circuitsLeftOut;
  // The y members hold None together when the constants have no admittance; the z members are set
  // in any case.
  py::object zPhase, yPhase, zSequence, ySequence, zZeroMutual, yZeroMutual;
  double earthResistivity = 0;
  double frequency = 0;
};

using ComplexArray = py::array_t<std::complex<double>>;

ComplexArray matrixArray(const quorvel::ComplexMatrix& m) {
  const auto n = static_cast<py::ssize_t>(m.order);
  ComplexArray array({n, n});
  // The values go over in the order they are stored, which numpy then reads row by row. values
  // must hold order x order elements, since the array is allocated for just that many.
  std::copy(m.values.begin(), m.values.end(), array.mutable_data());
  return array;
}

// The sequence matrices of every circuit, one 3 x 3 block each.
ComplexArray sequenceArray(const quorvel::LineConstants& constants, bool admittance) {
  ComplexArray array({static_cast<py::ssize_t>(constants.circuits.size()), py::ssize_t{3}, py::ssize_t{3}});
  std::complex<double>* out = array.mutable_data();
  for (const quorvel::ThreePhaseCircuit& circuit : constants.circuits) {
    const quorvel::ComplexMatrix& m = admittance ? circuit.ySequence : circuit.zSequence;
    // std::copy returns the place after the last element written, so circuit i starts at element 9
    // i. A matrix has to hold exactly nine values, or the ones after it would shift. With no
    // circuit the shape is (0, 3, 3) and nothing is copied.
    out = std::copy(m.values.begin(), m.values.end(), out);
  }
  return array;
}

// Each circuit's zero sequence on the diagonal, the zero-sequence mutual
// of each two beside it.
ComplexArray zeroMutualArray(const quorvel::LineConstants& constants, bool admittance) {
  const std::size_t k = constants.circuits.size();
  quorvel::ComplexMatrix m(k);
  for (std::size_t i = 0; i < k; ++i) {
    const quorvel::ThreePhaseCircuit& circuit = constants.circuits[i];
    // Element (0, 0) of a sequence matrix is its zero sequence, as the order is zero, positive,
    // negative.
    m(i, i) = (admittance ? circuit.ySequence : circuit.zSequence)(0, 0);
  }
  for (const quorvel::ZeroSequenceMutual& mutual : constants.mutuals) {
    // One entry of the list fills both sides of the diagonal: first 0 and second 1 set (0, 1), and
    // (1, 0) is copied from it.
    m(mutual.first, mutual.second) = admittance ? mutual.y : mutual.z;
    m(mutual.second, mutual.first) = m(mutual.first, mutual.second);
  }
  return matrixArray(m);
}

LineConstantsResult lineConstantsAt(const SectionValue& section, const py::object& earthResistivity,
                                    const py::object& frequency) {
  // A copy, so the arguments change the earth for this call alone and the section keeps its own.
  // An argument left as None keeps the section's value.
  quorvel::EarthReturn earth = section.earth();
  if (!earthResistivity.is_none()) {
    earth.resistivityOhmM = settingOf("earth_resistivity", earthResistivity);
  }
  if (!frequency.is_none()) {
    earth.frequencyHz = settingOf("frequency", frequency);
  }
  const quorvel::LineConstants constants = quorvel::python::lineConstantsOf(section, earth);
  // Names conductors as Section.names does, by number from 1 where the name is empty, so that the
  // two lists can be matched.
  const auto nameOf = [&](std::size_t i) {
    const std::string& name = section.conductors()[i].name;
    return name.empty() ? std::to_string(i + 1) : name;
  };
  LineConstantsResult result;
  for (const std::size_t i : constants.phases) {
    result.names.append(nameOf(i));
  }
  for (const std::size_t i : constants.grounded) {
    result.grounded.append(nameOf(i));
  }
  for (const quorvel::ThreePhaseCircuit& circuit : constants.circuits) {
    result.circuits.append(circuit.circuit);
  }
  for (const quorvel::CircuitLeftOut& left : constants.circuitsLeftOut) {
    result.circuitsLeftOut[py::str(left.circuit)] = left.reason;
  }
  result.zPhase = matrixArray(constants.zPhase);
  result.zSequence = sequenceArray(constants, false);
  result.zZeroMutual = zeroMutualArray(constants, false);
  // One test decides for all three admittance results: the circuits' ySequence and the mutuals' y
  // are read here only when yPhase has a value.
  const bool admittance = constants.yPhase.has_value();
  result.yPhase = admittance ? py::object(matrixArray(*constants.yPhase)) : py::none();
  result.ySequence = admittance ? py::object(sequenceArray(constants, true)) : py::none();
  result.yZeroMutual = admittance ? py::object(zeroMutualArray(constants, true)) : py::none();
  result.earthResistivity = earth.resistivityOhmM;
  result.frequency = earth.frequencyHz;
  return result;
}

constexpr const char* kLineConstantsDoc =
    R"(The line's constants per km, as quorvel-profile --line-constants gives them.

The series impedance matrix (ohm/km: each conductor's resistance, its
internal and external inductance by its gmr, Carson's earth return in the
modified form at earth_resistivity ohm-m and frequency Hz, by default the
Section's) and the shunt admittance matrix (S/km, j w P^-1 from the
potential coefficients with the images in the ground), each with the
grounded wires (kv 0 with a resistance) eliminated by Kron's reduction:
the phase matrices of the energised conductors remain, a bundle one
phase. Then each three-phase circuit's sequence matrices (0, 1, 2: zero,
positive, negative; phases a, b, c by their angles, a the nearest 0, b 120
degrees behind it, c 120 ahead). Raises ValueError as the program refuses,
for an energised conductor without a resistance or a gmr.)";

void bindLineConstants(py::module_& m) {
  py::class_<LineConstantsResult>(m, "LineConstants", "A line's constants per km (Section.line_constants).")
      .def_readonly("names", &LineConstantsResult::names,
                    "The energised conductors: the rows and columns of z_phase and y_phase.")
      .def_readonly("grounded", &LineConstantsResult::grounded, "The grounded wires eliminated.")
      .def_readonly("circuits", &LineConstantsResult::circuits,
                    "The three-phase circuits, in the order of z_sequence's first axis.")
      .def_readonly("circuits_left_out", &LineConstantsResult::circuitsLeftOut,
                    "The circuits without sequence quantities, each with why ('' the conductors of no circuit).")
      .def_readonly("z_phase", &LineConstantsResult::zPhase, "The series impedance matrix, complex ohm/km.")
      .def_readonly("y_phase", &LineConstantsResult::yPhase,
                    "The shunt admittance matrix, complex S/km; None when a conductor lies below the ground or is "
                    "a cable.")
      .def_readonly("z_sequence", &LineConstantsResult::zSequence,
                    "Each circuit's 3 x 3 sequence impedances (zero, positive, negative), ohm/km.")
      .def_readonly("y_sequence", &LineConstantsResult::ySequence,
                    "Each circuit's 3 x 3 sequence admittances, S/km; None without y_phase.")
      .def_readonly("z_zero_mutual", &LineConstantsResult::zZeroMutual,
                    "The circuits' zero-sequence impedances on the diagonal, the mutual of each two beside it, "
                    "ohm/km.")
      .def_readonly("y_zero_mutual", &LineConstantsResult::yZeroMutual,
                    "The same of the admittances, S/km; None without y_phase.")
      .def_readonly("earth_resistivity", &LineConstantsResult::earthResistivity, "The earth's resistivity, ohm-m.")
      .def_readonly("frequency", &LineConstantsResult::frequency, "The frequency, Hz.")
      .def("__repr__", [](const LineConstantsResult& r) {
        return "<quorvel.LineConstants of " + std::to_string(r.names.size()) + " phases>";
      });
}

// --- Statistics over time: a load file or arrays of currents, at numpy's
// points, through the profile's load series and its table of statistics.

quorvel::profile::AboveLevels aboveLevels(const std::vector<double>& magnetic, const std::vector<double>& electric) {
  quorvel::profile::AboveLevels levels;
  // One loop serves both fields: a tuple points at the given levels and at the two lists of that
  // field to fill. The limit on their number is thus per field, not for the two together.
  for (const auto& [given, values, texts] : {std::tuple{&magnetic, &levels.magnetic, &levels.magneticTexts},
                                             std::tuple{&electric, &levels.electric, &levels.electricTexts}}) {
    if (given->size() > quorvel::profile::kMostAboveLevels) {
      throw py::value_error("above: at most " + std::to_string(quorvel::profile::kMostAboveLevels) +
                            " levels of each field");
    }
    for (const double level : *given) {
      // isfinite catches NaN, which level < 0 alone would let through. 0 is allowed.
      if (!std::isfinite(level) || level < 0) {
        throw py::value_error("above: " + quorvel::shortest(level) + " is not a level not below 0");
      }
      // Values and texts grow in step, so index k means the same level in both. The texts go on to
      // the choice of the result's columns.
      values->push_back(level);
      texts->push_back(quorvel::shortest(level));
    }
  }
  return levels;
}

// A series given as arrays: its columns by name and their hours.
struct SeriesArrays {
  std::vector<double> hours;
  std::vector<std::pair<std::string, std::vector<double>>> columns;
};

SeriesArrays seriesArrays(const py::object& currents, const py::object& times) {
  SeriesArrays series;
  // Ends as the length of the last column in the dict, and serves just the default hours.
  std::size_t steps = 0;
  for (const auto& [key, value] : currents.cast<py::dict>()) {
    // ravel flattens whatever shape the array has, in C order, and asarray takes a plain list as
    // well. The values are copied below, so the series does not depend on the caller's arrays
    // afterwards.
    const Doubles values =
        py::module_::import("numpy").attr("ravel")(py::module_::import("numpy").attr("asarray")(value, "float64"));
    series.columns.emplace_back(key.cast<std::string>(),
                                std::vector<double>(values.data(), values.data() + values.size()));
    steps = series.columns.back().second.size();
  }
  // Without times a step is an hour after the one before: 24 values run from hour 0 to 23. Times
  // given below replace these altogether, with their own count.
  series.hours.resize(steps);
  for (std::size_t i = 0; i < steps; ++i) {
    series.hours[i] = static_cast<double>(i);
  }
  if (!times.is_none()) {
    const Doubles given =
        py::module_::import("numpy").attr("ravel")(py::module_::import("numpy").attr("asarray")(times, "float64"));
    series.hours.assign(given.data(), given.data() + given.size());
  }
  return series;
}

// The load file's path, or none when arrays are given; one of them.
std::optional<std::string> loadFilePath(const py::object& loads, const py::object& currents) {
  // Equal answers mean that both or neither were given, and either is refused.
  if (loads.is_none() == currents.is_none()) {
    throw py::value_error("give either loads (a load file's path) or currents (a dict of arrays)");
  }
  return loads.is_none() ? std::nullopt : std::optional(pathText(loads));
}

quorvel::profile::LoadFields loadFieldsFor(const SectionValue& section, const py::object& loads,
                                           const py::object& currents, const py::object& times,
                                           quorvel::LimitOn limitOn, quorvel::profile::AboveLevels levels) {
  const quorvel::profile::RunConductors conductors = quorvel::python::runConductorsOf(section);
  // A path decides for the file; without one loadFilePath has made sure that currents is not None,
  // so the arrays can be read below without a further check.
  if (const std::optional<std::string> path = loadFilePath(loads, currents)) {
    std::ifstream in(*path);
    if (!in) {
      throw py::value_error(*path + ": cannot be opened");
    }
    return quorvel::profile::readLoadFields(in, *path, conductors, section.earth(), section.radiusM(), limitOn,
                                            std::move(levels));
  }
  SeriesArrays series = seriesArrays(currents, times);
  return quorvel::profile::loadFieldsOf(std::move(series.hours), series.columns, conductors, section.earth(),
                                        section.radiusM(), limitOn, std::move(levels));
}

quorvel::profile::LoadFields lineLoadFieldsFor(const LinesValue& lines, const py::object& loads,
                                               const py::object& currents, const py::object& times,
                                               quorvel::LimitOn limitOn, quorvel::profile::AboveLevels levels) {
  // The counterpart of loadFieldsFor for lines. No earth is passed on, and the lines' own
  // conductors go in beside the run's form of them, since that form has the wires without their
  // paths and sags.
  const quorvel::profile::RunConductors conductors = quorvel::python::runConductorsOf(lines.conductors());
  if (const std::optional<std::string> path = loadFilePath(loads, currents)) {
    std::ifstream in(*path);
    if (!in) {
      throw py::value_error(*path + ": cannot be opened");
    }
    return quorvel::profile::readSpaceLoadFields(in, *path, conductors, lines.conductors(), lines.radiusM(), limitOn,
                                                 std::move(levels));
  }
  SeriesArrays series = seriesArrays(currents, times);
  return quorvel::profile::spaceLoadFieldsOf(std::move(series.hours), series.columns, conductors, lines.conductors(),
                                             lines.radiusM(), limitOn, std::move(levels));
}

// The arrays of statistics as a dict by the profile's CSV names.
py::dict statisticDict(const quorvel::python::StatisticArrays& arrays, const std::vector<py::ssize_t>& shape) {
  py::dict result;
  for (std::size_t c = 0; c < arrays.columns.size(); ++c) {
    // A fresh array per column, in the broadcast shape. Its size equals the vector's, since
    // statisticsOnThreads sizes its arrays by the number of points.
    py::array_t<double> values(shape);
    std::copy(arrays.values[c].begin(), arrays.values[c].end(), values.mutable_data());
    result[py::str(arrays.columns[c].csvName)] = std::move(values);
  }
  return result;
}

quorvel::LimitOn limitOnNamed(const std::string& limitOn) {
  // Checked by hand so that a misspelt word raises instead of falling through to Resultant below.
  if (limitOn != "resultant" && limitOn != "max") {
    throw py::value_error("limit_on: expected resultant or max");
  }
  return limitOn == "max" ? quorvel::LimitOn::Max : quorvel::LimitOn::Resultant;
}

py::dict statisticsOf(const SectionValue& section, const py::object& x, const py::object& y, const py::object& loads,
                      const py::object& currents, const py::object& times, const std::string& limitOn,
                      const std::vector<double>& above, const std::vector<double>& aboveKvM, unsigned threads) {
  const quorvel::LimitOn on = limitOnNamed(limitOn);
  // The registered translator deals with SectionRefused; a ProfileError from the series or the
  // solve is turned into a ValueError here.
  try {
    const quorvel::profile::LoadFields fields =
        loadFieldsFor(section, loads, currents, times, on, aboveLevels(above, aboveKvM));
    const BroadcastPoints points = broadcastPoints(x, y);
    // Declared outside the block so that it outlives it: the vectors are filled without the lock,
    // and the Python dict is built from them after the lock is back.
    quorvel::python::StatisticArrays arrays;
    {
      const py::gil_scoped_release unlocked;
      arrays = quorvel::python::statisticsAt(fields, on, std::span(points.xs.data(), points.xs.size()),
                                             std::span(points.ys.data(), points.ys.size()), threads);
    }
    return statisticDict(arrays, points.shape);
  } catch (const quorvel::ProfileError& refused) {
    throw py::value_error(refused.what());
  }
}

constexpr const char* kStatisticsDoc = R"(Statistics over time of the field at the points, as a dict of arrays.

Give loads, the path of a load file (as quorvel-profile --loads reads it),
or currents, a dict of arrays named as its columns are (a circuit's or a
conductor's name for its RMS current, NAME_phase for the current's angle,
NAME_kv for the voltage), with times, their hours (default 0, 1, 2 ...).
Each step holds until the next; the last as long as the one before. The
keys are the profile's CSV columns: resultant_mG_mean, _median, _p95,
_p99, _max, _max_time (hours; since 1970-01-01 UTC for a file's dates)
and resultant_mG_above_LEVEL for each level of above (mG; above_kv_m for
the electric field), of the maximum with limit_on="max", the electric
field's with voltages. NaN where a point has no field. Raises ValueError
with the program's message for a refused series.)";

// The constructors and methods of Section.
void bindSectionMethods(py::class_<SectionValue>& section) {
  // makeSection takes *args and **kwargs, so pybind11 cannot check the columns or show them in a
  // signature of its own: makeSection does the checking and sectionDoc() writes the signature.
  section.def(py::init(&makeSection))
      .def_static("pole", &poleSectionOf, py::arg("path") = py::none(),
                  py::arg("radius") = quorvel::python::defaultRadiusM(),
                  R"(The eleven slots of the interactive program's pole, as a Section.

path=None gives the default table with the default electric values; a
path reads that pole file onto it (its electric columns too). The
conductors are named pole-1 to pole-11, each at x = -arm. Raises
ValueError with the program's message for a refused file.)")
      .def("fields", &fieldsAt, py::arg("x"), py::arg("y"), py::kw_only(), py::arg("threads") = 0U, kFieldsDoc)
      .def("corona", &coronaAt, py::arg("x"), py::arg("y"), py::kw_only(), py::arg("altitude") = 0.0,
           py::arg("ri_frequency") = 0.5, kCoronaDoc)
      .def("statistics", &statisticsOf, py::arg("x"), py::arg("y"), py::kw_only(), py::arg("loads") = py::none(),
           py::arg("currents") = py::none(), py::arg("times") = py::none(), py::arg("limit_on") = "resultant",
           py::arg("above") = std::vector<double>{}, py::arg("above_kv_m") = std::vector<double>{},
           py::arg("threads") = 0U, kStatisticsDoc)
      .def("columns", &sectionColumns,
           "The constructor's keywords as a dict: Section(**s.columns()) is the same section (an induced wire's "
           "amps and phase NaN, to be induced again).")
      .def("line_constants", &lineConstantsAt, py::kw_only(), py::arg("earth_resistivity") = py::none(),
           py::arg("frequency") = py::none(), kLineConstantsDoc)
      .def("__len__", &SectionValue::size, "The number of conductors.")
      .def(
          "__add__", [](const SectionValue& a, const SectionValue& b) { return a + b; }, py::is_operator(),
          "The conductors of both sections, this one's first.");
}

// The properties of Section: its settings, then a property a column, each
// conductor's values (an induced wire's amps and phase are those solved).
void bindSectionProperties(py::class_<SectionValue>& section) {
  section
      .def_property_readonly("names", &conductorNames,
                             "Each conductor's name, or its number in the set for one without.")
      .def_property_readonly("radius", &SectionValue::radiusM, "The radius of a conductor without a diameter, m.")
      .def_property_readonly(
          "earth_resistivity", [](const SectionValue& s) { return s.earth().resistivityOhmM; },
          "The earth's resistivity that grounded wires' currents are induced through, ohm-m.")
      .def_property_readonly(
          "frequency", [](const SectionValue& s) { return s.earth().frequencyHz; },
          "The frequency that grounded wires' currents are induced at, Hz.")
      .def_property_readonly(
          "induced_V_km", [](const SectionValue& s) { return inducedVolts(s, false); },
          "The voltage induced along each conductor that carries no current (open, or a sheath bonded "
          "single-point or cross-bonded: each minor section's), V/km; NaN for the others.")
      .def_property_readonly(
          "induced_V_km_angle", [](const SectionValue& s) { return inducedVolts(s, true); },
          "The angle of induced_V_km, degrees; NaN for a conductor that carries a current.")
      .def("__repr__", [](const SectionValue& s) {
        return "<quorvel.Section of " + std::to_string(s.size()) + (s.size() == 1 ? " conductor>" : " conductors>");
      });
  // Adds a property for each column, so the table decides what a Section shows. The getter keeps a
  // reference to its row, and name and meaning are passed as C strings; the table therefore has to
  // live as long as the module, with a NUL after both texts.
  for (const quorvel::section::SectionColumn& column : quorvel::section::sectionColumns()) {
    section.def_property_readonly(
        column.name.data(), [&column](const SectionValue& s) { return columnValues(column, s); },
        column.meaning.data());
  }
}

void bindSection(py::module_& m) {
  // Static, so the text stays in place after the function returns.
  static const std::string sectionDocText = sectionDoc();
  py::class_<SectionValue> section(m, "Section", sectionDocText.c_str());
  bindSectionMethods(section);
  bindSectionProperties(section);
}

void bindReadSection(py::module_& m) {
  m.def(
      "read_section",
      [](const py::object& path, double radius, double earthResistivity, double frequency) {
        // A refused file throws here; warnings come back beside a finished section and are raised
        // below.
        quorvel::python::SectionRead read =
            quorvel::python::readSectionFile(pathText(path), radius, {earthResistivity, frequency});
        for (const std::string& warning : read.warnings) {
          // With warnings turned into errors by a filter, the first one ends the call and the
          // section is dropped.
          if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) != 0) {
            throw py::error_already_set();
          }
        }
        // A member of a local is not moved by a plain return, so without std::move the section
        // would be copied.
        return std::move(read.section);
      },
      py::arg("path"), py::arg("radius") = quorvel::python::defaultRadiusM(), py::kw_only(),
      py::arg("earth_resistivity") = quorvel::EarthReturn{}.resistivityOhmM,
      py::arg("frequency") = quorvel::EarthReturn{}.frequencyHz,
      R"(The Section of a section file (the CSV that quorvel-profile --section reads).

A continuously grounded wire of the file (kv 0, a resistance and a gmr,
amps blank) carries the current the others induce in it, solved as
quorvel-profile solves it, through an earth of earth_resistivity ohm-m at
frequency Hz (quorvel-profile's --earth-resistivity and --frequency); the
Section's amps and phase give the induced currents, a sheath's bonded
both-ends among them, and its induced_V_km the voltage along each
conductor that carries none. Raises ValueError with the program's
message, "PATH:LINE: ..." for a refused row; what the program would warn
of (columns it does not know, a likely slip) is a UserWarning.)");
}

// --- Lines in three dimensions.

// The arrays of one call of Lines.fields, each of the points' shape: one
// per quantity of the table that lines have (None for the others), the
// six phasors and the status.
struct LineFields {
  // Entries that lines do not have stay unset and get no attribute: lineFieldsAt and
  // bindLineFields share the inLines test.
  std::array<py::object, quorvel::profile::kQuantityCount> quantities;
  Complexes bx, by, bz, ex, ey, ez;
  Statuses status;
};

// The points x, y and z broadcast against each other, in C order.
struct SpacePoints {
  std::array<Doubles, 3> coordinates;
  std::vector<py::ssize_t> shape;
};

SpacePoints broadcastSpacePoints(const py::object& x, const py::object& y, const py::object& z) {
  const std::array<const py::object*, 3> given{&x, &y, &z};
  const std::array<const char*, 3> names{"x", "y", "z"};
  // None would turn into NaN in asarray, so it is looked for first, and the message names the
  // coordinate.
  for (std::size_t k = 0; k < 3; ++k) {
    if (given[k]->is_none()) {
      throw py::value_error(std::string(names[k]) + ": expected numbers, not None");
    }
  }
  const py::module_ numpy = py::module_::import("numpy");
  const py::tuple all = numpy.attr("broadcast_arrays")(
      numpy.attr("asarray")(x, "float64"), numpy.attr("asarray")(y, "float64"), numpy.attr("asarray")(z, "float64"));
  // As in broadcastPoints, the shape is taken before ascontiguousarray can turn a single number
  // into shape (1,).
  const py::array first = all[0];
  SpacePoints points;
  points.shape.assign(first.shape(), first.shape() + first.ndim());
  for (std::size_t k = 0; k < 3; ++k) {
    // A coordinate that the broadcast repeats is written out in full: z = 1.0 against 601 values
    // of x becomes 601 ones.
    points.coordinates[k] = numpy.attr("ascontiguousarray")(all[k]);
    refuseNonFinite(points.coordinates[k], names[k], points.shape);
  }
  return points;
}

LineFields lineFieldsAt(const LinesValue& lines, const py::object& x, const py::object& y, const py::object& z,
                        unsigned threads) {
  const SpacePoints points = broadcastSpacePoints(x, y, z);
  const std::vector<py::ssize_t>& shape = points.shape;
  const auto count = static_cast<std::size_t>(points.coordinates[0].size());
  // The six complex arrays are the two fields' three components. This number and
  // linesQuantityCount() have to cover the arrays made below, or ResultArrays throws.
  ResultArrays result(count, quorvel::python::linesQuantityCount(), 6);
  LineFields f{{},
               result.array<std::complex<double>>(shape),
               result.array<std::complex<double>>(shape),
               result.array<std::complex<double>>(shape),
               result.array<std::complex<double>>(shape),
               result.array<std::complex<double>>(shape),
               result.array<std::complex<double>>(shape),
               result.array<std::int8_t>(shape)};
  quorvel::python::SpaceArrays arrays;
  arrays.count = count;
  arrays.x = points.coordinates[0].data();
  arrays.y = points.coordinates[1].data();
  arrays.z = points.coordinates[2].data();
  // Does for the inLines rows what addQuantityArrays does for a section's: the pointer is taken
  // first, then the handle moved into f.
  for (std::size_t q = 0; q < quorvel::profile::kQuantityCount; ++q) {
    if (quorvel::python::inLines(quorvel::profile::kQuantities[q])) {
      Doubles values = result.array<double>(shape);
      arrays.quantities[q] = values.mutable_data();
      f.quantities[q] = std::move(values);
    }
  }
  arrays.bx = f.bx.mutable_data();
  arrays.by = f.by.mutable_data();
  arrays.bz = f.bz.mutable_data();
  arrays.ex = f.ex.mutable_data();
  arrays.ey = f.ey.mutable_data();
  arrays.ez = f.ez.mutable_data();
  arrays.status = f.status.mutable_data();
  {
    // The first call solves the charges, which may take seconds.
    const py::gil_scoped_release unlocked;
    // Null when no conductor has a voltage. The object belongs to the record inside lines, which
    // the caller's argument keeps alive through the solve. Waiting for another thread's solve also
    // happens without the lock, so the interpreter stays free. A refusal thrown here takes the
    // lock back while unwinding and reaches Python as a ValueError.
    arrays.electric = lines.electric();
    quorvel::python::solveSpaceFields(lines.prepared(), arrays, threads);
  }
  return f;
}

// A path: an array of points, each x, y, z in metres.
std::vector<quorvel::SpacePoint> pathOf(const py::handle& given, std::size_t index) {
  const std::string name = "paths[" + std::to_string(index) + "]";
  // The dimensions are counted before the width is looked at, because asking a one-dimensional
  // array for shape(1) would itself be an error.
  const Doubles array = Doubles::ensure(given);
  if (!array || array.ndim() != 2 || array.shape(1) != 3) {
    throw py::value_error(name + ": expected an array of points, each x, y, z (shape (n, 3))");
  }
  std::vector<quorvel::SpacePoint> path;
  // An array of shape (0, 3) passes and gives an empty path, for which makeLines counts no spans.
  for (py::ssize_t i = 0; i < array.shape(0); ++i) {
    path.push_back({array.at(i, 0), array.at(i, 1), array.at(i, 2)});
  }
  return path;
}

// The sag of each span: one number for every span of every conductor, one
// per conductor, or a sequence per conductor of one per span.
std::vector<double> sagsOf(const py::handle& sag, std::size_t conductor, std::size_t spans) {
  std::vector<double> sags(spans, 0);
  if (sag.is_none()) {
    return sags;
  }
  const std::string name = "sag[" + std::to_string(conductor) + "]";
  const py::handle own = py::isinstance<py::float_>(sag) || py::isinstance<py::int_>(sag)
                             ? sag
                             : py::handle(py::reinterpret_borrow<py::sequence>(sag)[conductor]);
  const Doubles array = Doubles::ensure(own);
  if (!array) {
    throw py::value_error(name + ": expected numbers");
  }
  // One number for this conductor covers all its spans: 5 with three spans gives 5, 5, 5.
  if (array.ndim() == 0) {
    sags.assign(spans, array.data()[0]);
    return sags;
  }
  // A sequence has to give one value per span, one fewer than the points: two values for a path of
  // four points are refused as "2 values for 3 spans".
  if (array.ndim() != 1 || static_cast<std::size_t>(array.size()) != spans) {
    throw py::value_error(name + ": " + std::to_string(array.size()) + " values for " + std::to_string(spans) +
                          " spans");
  }
  return {array.data(), array.data() + array.size()};
}

bool lineEndsContinue(const std::string& ends) {
  // The texts are matched exactly, and anything else is refused with the word in the message.
  if (ends == "end") {
    return false;
  }
  if (ends == "continue") {
    return true;
  }
  throw py::value_error(R"(line_ends: expected "end" or "continue", not ")" + ends + "\"");
}

py::dict lineStatisticsOf(const LinesValue& lines, const py::object& x, const py::object& y, const py::object& z,
                          const py::object& loads, const py::object& currents, const py::object& times,
                          const std::string& limitOn, const std::vector<double>& above,
                          const std::vector<double>& aboveKvM, unsigned threads) {
  // The same order as statisticsOf: the limit, then the series, then the points, so the first
  // error reported is that of the earliest step.
  const quorvel::LimitOn on = limitOnNamed(limitOn);
  try {
    const quorvel::profile::LoadFields fields =
        lineLoadFieldsFor(lines, loads, currents, times, on, aboveLevels(above, aboveKvM));
    const SpacePoints points = broadcastSpacePoints(x, y, z);
    // The three arrays were broadcast together, so one count holds for them all.
    const auto count = static_cast<std::size_t>(points.coordinates[0].size());
    quorvel::python::StatisticArrays arrays;
    {
      const py::gil_scoped_release unlocked;
      arrays = quorvel::python::spaceStatisticsAt(fields, on, std::span(points.coordinates[0].data(), count),
                                                  std::span(points.coordinates[1].data(), count),
                                                  std::span(points.coordinates[2].data(), count), threads);
    }
    return statisticDict(arrays, points.shape);
  } catch (const quorvel::ProfileError& refused) {
    throw py::value_error(refused.what());
  }
}

constexpr const char* kLineStatisticsDoc =
    R"(Statistics over time of the field at the points, as a dict of arrays.

As Section.statistics, with x, y in plan and z the height: loads, the path
of a load file (as quorvel-profile --loads reads it next to --towers), or
currents, a dict of arrays named by a line (every conductor of it) or a
LINE/CONDUCTOR conductor for its RMS current, NAME_phase for its angle,
NAME_kv for its voltage, with times, their hours. Each NAME_kv column's
electric field is a charge solve of all the conductors of its own (about
a second for a few spans); the electric field's statistics come with
voltages. Raises ValueError with the program's message.)";

// Lines(paths, sag=None, line_ends="end", radius=..., **columns): each
// conductor's path and the electrical columns of a section file by their
// keywords (x and y are the paths').
LinesValue makeLines(const py::sequence& paths, const py::object& sag, const std::string& lineEnds, double radius,
                     const py::kwargs& kwargs) {
  const auto& table = quorvel::section::sectionColumns();
  // The number of paths sets the number of conductors, as x does for a Section.
  const std::size_t n = paths.size();
  ColumnObjects values;
  for (const auto& [key, value] : kwargs) {
    const std::string keyword = utf8Text(py::str(key), "a keyword");
    const std::size_t k = columnIndex(keywordOf(keyword));
    // The table's size means an unknown name and has to be tested first, as table[k] would then
    // lie outside. Section's earth_resistivity and frequency end here too; radius does not, being
    // a named argument of its own.
    if (k >= table.size() || table[k].name == "x" || table[k].name == "y") {
      throw py::type_error("Lines() got an unexpected keyword argument '" + keyword + "'");
    }
    // There are no positional columns here, so the way to reach this is to give both name and
    // names.
    if (values[k]) {
      throw py::type_error("Lines() got multiple values for argument '" + std::string(table[k].name) + "'");
    }
    values[k] = py::reinterpret_borrow<py::object>(value);
  }
  std::array<quorvel::python::GivenColumn, quorvel::section::kSectionColumnCount> given;
  // A column left out is a null handle here, since no pass turns it into None as for a Section; it
  // must be skipped, and keeps its empty GivenColumn.
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (table[k].name == "x" || table[k].name == "y") {
      given[k].numbers.assign(n, 0);  // a section's place, which the paths give instead
    } else if (values[k]) {
      given[k] = givenColumn(table[k], values[k], n);
    }
  }
  // The columns are read in full before the first path, so a bad column is reported ahead of a bad
  // path.
  std::vector<Conductor> wires = quorvel::python::conductorsOfColumns(given, n);
  const bool continues = lineEndsContinue(lineEnds);
  std::vector<quorvel::SpaceConductor> conductors(n);
  for (std::size_t i = 0; i < n; ++i) {
    quorvel::SpaceConductor& c = conductors[i];
    c.wire = std::move(wires[i]);
    // The number becomes the wire's real name here, where a Section leaves the name empty and
    // shows the number in names.
    if (c.wire.name.empty()) {
      c.wire.name = std::to_string(i + 1);
    }
    c.path = pathOf(paths[i], i);
    // Spans lie between neighbouring points, so four points have three. The empty path is set
    // apart because size() - 1 would wrap round to a huge unsigned number.
    c.sagM = sagsOf(sag, i, c.path.empty() ? 0 : c.path.size() - 1);
    c.continuesBefore = continues;
    c.continuesAfter = continues;
  }
  return {std::move(conductors), {}, radius};
}

constexpr const char* kLinesDoc = R"(Conductors in three dimensions, checked and prepared once.

Lines(paths, sag=None, line_ends="end", radius=0.01, **columns)

paths: a sequence, one array of shape (n, 3) per conductor: the points its
  path runs through, x and y in plan, z the height above the ground, in
  metres; its current flows from the first point towards the last.
sag: the vertical dip at mid-span below the chord of each span (metres):
  one number for every span, one per conductor, or per conductor a
  sequence of one per span; a sagged span hangs as a catenary.
line_ends: "end" (each conductor ends at its last point) or "continue"
  (each goes on straight to infinity beyond both ends).
columns: the electrical columns of a section file by their keywords (name,
  circuit, amps, phase, current_phase, kv, diameter, bundle, ...), one value
  each or one for all, with a section file's rules.

Lines.fields(x, y, z) gives both fields at points of any shape,
broadcast together (the electric one where a conductor has a voltage,
its charges solved on the first call). read_towers(path) and read_wires(path) read the files
quorvel-profile --towers and --wires read; lines add with +. Raises
ValueError with quorvel-profile's message for a set it refuses.)";

constexpr const char* kLineFieldsDoc = R"(Both fields at the points (x, y, z), in metres, z above the ground.

x, y and z are numbers or arrays of any shape, broadcast together; every
array of the result has the broadcast shape. threads=0 uses one thread per
core for large inputs; give a number to use at most that many.)";

std::string lineFieldsClassDoc() {
  std::string doc = "The fields of lines at an array of points, each attribute an array of their shape.\n\n";
  // The inLines test again, so the text and the attributes cover the same rows.
  for (const quorvel::profile::QuantityRow& entry : quorvel::profile::pointQuantities()) {
    if (quorvel::python::inLines(entry)) {
      doc += std::string(entry.csvName) + ": " + std::string(entry.description) + "\n";
    }
  }
  return doc + R"(bx, by, bz: the complex RMS phasors of the field's components, mG: x and y
  in plan, z up; resultant_mG == sqrt(|bx|^2 + |by|^2 + |bz|^2).
ex, ey, ez: the electric field's complex RMS phasors, kV/m, the same axes.
status: int8, quorvel.OK, INSIDE_CONDUCTOR, NO_ELECTRIC_FIELD (below the
  ground, or no conductor has a voltage) or BEYOND_RANGE; NaN stands
  where a point has no value.
quantities: the names of the quantities' attributes, in the order of
  quorvel-profile's CSV columns.)";
}

void bindLineFields(py::module_& m) {
  auto fields = py::class_<LineFields>(m, "LineFields", lineFieldsClassDoc().c_str());
  py::list quantityNames;
  for (std::size_t q = 0; q < quorvel::profile::kQuantityCount; ++q) {
    const quorvel::profile::QuantityRow& entry = quorvel::profile::kQuantities[q];
    if (quorvel::python::inLines(entry)) {
      const std::string name(entry.csvName);
      // Captured by value for the same reason as in bindQuantities: the getter is called long
      // after the loop.
      fields.def_property_readonly(
          name.c_str(), [q](const LineFields& f) { return f.quantities[q]; }, std::string(entry.description).c_str());
      quantityNames.append(name);
    }
  }
  fields.attr("quantities") = py::tuple(quantityNames);
  fields.def_readonly("bx", &LineFields::bx, "The field's x component (in plan), complex RMS mG.")
      .def_readonly("by", &LineFields::by, "The field's y component (in plan), complex RMS mG.")
      .def_readonly("bz", &LineFields::bz, "The field's vertical component (upwards), complex RMS mG.")
      .def_readonly("ex", &LineFields::ex, "The electric field's x component (in plan), complex RMS kV/m.")
      .def_readonly("ey", &LineFields::ey, "The electric field's y component (in plan), complex RMS kV/m.")
      .def_readonly("ez", &LineFields::ez, "The electric field's vertical component (upwards), complex RMS kV/m.")
      .def_readonly("status", &LineFields::status, "What is known at each point (quorvel.OK, ...), int8.")
      .def_property_readonly(
          "shape", [](const LineFields& f) { return py::tuple(f.status.attr("shape")); }, "The points' shape.")
      .def("__repr__", [](const LineFields& f) {
        return "<quorvel.LineFields of shape " + py::repr(f.status.attr("shape")).cast<std::string>() + ">";
      });
}

void bindLines(py::module_& m) {
  // paths is the one argument of the constructor that may come by position. The kwargs that
  // makeLines takes at its end collect the columns, so a misspelt option such as lineends also
  // lands there and is refused as an unexpected keyword.
  py::class_<LinesValue>(m, "Lines", kLinesDoc)
      .def(py::init(&makeLines), py::arg("paths"), py::kw_only(), py::arg("sag") = py::none(),
           py::arg("line_ends") = "end", py::arg("radius") = quorvel::python::defaultRadiusM())
      .def("fields", &lineFieldsAt, py::arg("x"), py::arg("y"), py::arg("z"), py::kw_only(), py::arg("threads") = 0U,
           kLineFieldsDoc)
      .def("statistics", &lineStatisticsOf, py::arg("x"), py::arg("y"), py::arg("z"), py::kw_only(),
           py::arg("loads") = py::none(), py::arg("currents") = py::none(), py::arg("times") = py::none(),
           py::arg("limit_on") = "resultant", py::arg("above") = std::vector<double>{},
           py::arg("above_kv_m") = std::vector<double>{}, py::arg("threads") = 0U, kLineStatisticsDoc)
      .def("__len__", &LinesValue::size, "The number of conductors.")
      .def_property_readonly(
          "names",
          [](const LinesValue& lines) {
            py::list names;
            // An unnamed conductor given by arrays already has its number as its name, so nothing
            // is substituted here as conductorNames does.
            for (const quorvel::SpaceConductor& c : lines.conductors()) {
              names.append(c.wire.name);
            }
            return names;
          },
          "Each conductor's name (a tower file's as LINE/CONDUCTOR).")
      .def_property_readonly(
          "pieces", [](const LinesValue& lines) { return lines.prepared().pieces().size(); },
          "The number of straight pieces the conductors are solved as.")
      .def(
          "__add__", [](const LinesValue& a, const LinesValue& b) { return a + b; }, py::is_operator(),
          "The conductors of both, this one's first.")
      .def("__repr__", [](const LinesValue& lines) {
        return "<quorvel.Lines of " + std::to_string(lines.size()) +
               (lines.size() == 1 ? " conductor>" : " conductors>");
      });
  // Binds one reader function under a Python name, so that both share the handling of path and
  // line_ends. The inner lambda copies the function pointer because it lives on in the module; m
  // is taken by reference, as it is used only while bindLines runs.
  const auto reader = [&m](const char* name, LinesValue (*read)(const std::string&, double, bool), const char* doc) {
    m.def(
        name,
        [read](const py::object& path, double radius, const std::string& lineEnds) {
          return read(pathText(path), radius, lineEndsContinue(lineEnds));
        },
        py::arg("path"), py::arg("radius") = quorvel::python::defaultRadiusM(), py::kw_only(),
        py::arg("line_ends") = "end", doc);
  };
  reader("read_towers", &quorvel::python::readTowerFile,
         R"(The Lines of a tower file (the CSV that quorvel-profile --towers reads).

line_ends="continue" takes every conductor on straight beyond its line's
end towers, as --line-ends continue does. Raises ValueError with the
program's message, "PATH:LINE: ..." for a refused row.)");
  reader("read_wires", &quorvel::python::readWireFile,
         R"(The Lines of a wire file (the CSV that quorvel-profile --wires reads).

Raises ValueError with the program's message, "PATH:LINE: ..." for a
refused row.)");
}

}  // namespace

PYBIND11_MODULE(quorvel, m) {
  m.doc() = kModuleDoc;
  translateRefusals();
  bindStatusValues(m);
  // The order serves the generated docstrings: pybind11 writes a signature when a method is bound,
  // and a type not yet registered shows up by its C++ name. So Fields, LineConstants and Corona
  // come before Section, and LineFields before Lines.
  bindFields(m);
  bindLineConstants(m);
  bindCorona(m);
  bindSection(m);
  bindReadSection(m);
  bindLineFields(m);
  bindLines(m);
}
