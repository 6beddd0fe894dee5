/*
 * Turns the rows of a tower file into one path per conductor, running from tower to tower. Rows
 * are first grouped by line and tower, then each line's towers are sorted by number and checked,
 * and only then are the paths, sags and electrical values put together. The checks must come
 * first, because the building step takes it for granted that every tower carries every conductor
 * of its line. Towers point at rows and do not copy them, so the rows read must outlive the
 * grouping.
 */
#include "section/tower_file.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "values/escaped_text.h"
#include "values/number_text.h"

namespace quorvel::section {

namespace {

// A tower of a line: its place and cross-arm, and its rows, one per
// conductor.
struct Tower {
  // Both the key that joins rows into one tower and the sort key along the line. It is a double,
  // so a tower 3.5 can stand between 3 and 4.
  double number = 0;
  double xM = 0;
  double yM = 0;
  double rotationDeg = 0;
  // Never empty, because a tower is created together with its first row; the messages rely on this
  // when they take rows.front().
  std::vector<const SpaceRow*> rows;
};

// Holds at least one tower once lines() has added the row that created it.
struct Line {
  std::string name;
  std::vector<Tower> towers;
};

// Works on rows already read and keeps references to them and to the file's name, so both must
// outlive it.
class TowerReader {
 public:
  TowerReader(const SpaceRows& read, const std::string& fileName) : read_(read), fileName_(fileName) {}

  [[nodiscard]] SpaceFile conductors() const {
    SpaceFile file;
    file.warnings = read_.warnings;
    for (Line& line : lines()) {
      addLine(line, file);
    }
    return file;
  }

 private:
  // A blank cell gives the fallback, which is how rotation and offset come to 0. The index is not
  // checked, so the role must be in the tower table.
  [[nodiscard]] double number(const SpaceRow& row, SpaceRole role, double fallback = 0) const {
    return row.numbers[spaceColumnIndex(columns_, role)].value_or(fallback);
  }
  [[nodiscard]] const std::string& text(const SpaceRow& row, SpaceRole role) const {
    return row.texts[spaceColumnIndex(columns_, role)];
  }

  // Written with up to 12 significant digits, so tower 3 reads "tower 3".
  [[nodiscard]] std::string towerPhrase(const Tower& tower, const std::string& line) const {
    std::string phrase = "tower ";
    appendSignificant(phrase, tower.number, 12);
    return phrase + " of line " + quotedText(line);
  }

  // The rows gathered into lines (in the order their first rows stand)
  // and towers (in the order of their numbers).
  [[nodiscard]] std::vector<Line> lines() const {
    std::vector<Line> lines;
    for (const SpaceRow& row : read_.rows) {
      const std::string& name = text(row, SpaceRole::Line);
      // Names are compared exactly, so case matters; blanks around them were already dropped when
      // the row was read. Rows of one line need not stand together in the file.
      auto line = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.name == name; });
      if (line == lines.end()) {
        line = lines.insert(lines.end(), Line{name, {}});
      }
      addRow(*line, row);
    }
    for (Line& line : lines) {
      // Sorted as numbers, so 2, 3.5 and 10 come in that order. No two are equal within a line,
      // since addRow joins rows with the same number. The check has to follow the sort, as it
      // takes the front tower for the line's first.
      std::stable_sort(line.towers.begin(), line.towers.end(),
                       [](const Tower& a, const Tower& b) { return a.number < b.number; });
      checkTowers(line);
    }
    return lines;
  }

  // Adds the row to the tower with its number, or starts that tower with the row's place and
  // rotation.
  void addRow(Line& line, const SpaceRow& row) const {
    const double number = this->number(row, SpaceRole::Tower);
    const Tower here{number,
                     this->number(row, SpaceRole::X),
                     this->number(row, SpaceRole::Y),
                     this->number(row, SpaceRole::Rotation),
                     {&row}};
    auto tower =
        std::find_if(line.towers.begin(), line.towers.end(), [&](const Tower& t) { return t.number == number; });
    if (tower == line.towers.end()) {
      line.towers.push_back(here);
      return;
    }
    // Compared exactly, with lengths already in meters. A blank rotation counts as 0, so a tower
    // turned by 30 degrees must say so on each of its rows.
    if (tower->xM != here.xM || tower->yM != here.yM || tower->rotationDeg != here.rotationDeg) {
      refuseSpaceRow(fileName_, row.line,
                     towerPhrase(here, line.name) + " stands elsewhere or turned otherwise on line " +
                         std::to_string(tower->rows.front()->line) + ": a tower's rows give one x, y and rotation");
    }
    const std::string& conductor = text(row, SpaceRole::ConductorName);
    // Refusing repeats here leaves at most one row for a conductor on a tower, so rowOf has a
    // single answer.
    for (const SpaceRow* other : tower->rows) {
      if (text(*other, SpaceRole::ConductorName) == conductor) {
        refuseSpaceRow(fileName_, row.line,
                       towerPhrase(here, line.name) + " carries conductor " + quotedText(conductor) +
                           " twice (also on line " + std::to_string(other->line) + ")");
      }
    }
    tower->rows.push_back(&row);
  }

  // Every tower carries its line's first tower's conductors, each once,
  // and no two towers stand at one place.
  void checkTowers(const Line& line) const {
    const Tower& first = line.towers.front();
    if (line.towers.size() < 2) {
      refuseSpaceRow(fileName_, first.rows.front()->line,
                     "line " + quotedText(line.name) + " has one tower: a line runs from tower to tower");
    }
    for (std::size_t t = 1; t < line.towers.size(); ++t) {
      const Tower& tower = line.towers[t];
      // Compares each tower with those before it, so every pair is tested once and the message
      // stands at the later tower of the two.
      for (std::size_t u = 0; u < t; ++u) {
        if (line.towers[u].xM == tower.xM && line.towers[u].yM == tower.yM) {
          refuseSpaceRow(fileName_, tower.rows.front()->line,
                         towerPhrase(tower, line.name) + " stands at the place of " +
                             towerPhrase(line.towers[u], line.name) + " (line " +
                             std::to_string(line.towers[u].rows.front()->line) + ")");
        }
      }
      // Checked in both directions: this loop finds conductors the first tower lacks, the next one
      // finds those missing from this tower. Together they let addLine use rowOf without a test
      // for null.
      for (const SpaceRow* row : tower.rows) {
        if (rowOf(first, text(*row, SpaceRole::ConductorName)) == nullptr) {
          refuseSpaceRow(fileName_, row->line,
                         "conductor " + quotedText(text(*row, SpaceRole::ConductorName)) + " is unknown to line " +
                             quotedText(line.name) + ": its first tower (line " +
                             std::to_string(first.rows.front()->line) + ") names the line's conductors");
        }
      }
      for (const SpaceRow* row : first.rows) {
        const std::string& conductor = text(*row, SpaceRole::ConductorName);
        if (rowOf(tower, conductor) == nullptr) {
          refuseSpaceRow(fileName_, tower.rows.front()->line,
                         towerPhrase(tower, line.name) + " does not carry conductor " + quotedText(conductor) +
                             " of its line (on its first tower, line " + std::to_string(row->line) + ")");
        }
      }
    }
  }

  // Returns null if the tower does not carry the conductor, which checkTowers uses as its test.
  [[nodiscard]] const SpaceRow* rowOf(const Tower& tower, const std::string& conductor) const {
    for (const SpaceRow* row : tower.rows) {
      if (text(*row, SpaceRole::ConductorName) == conductor) {
        return row;
      }
    }
    return nullptr;
  }

  // The attachment of a row's conductor on its tower: along the
  // cross-arm's bearing, measured clockwise from +y.
  [[nodiscard]] SpacePoint attachment(const Tower& tower, const SpaceRow& row) const {
    // Sine goes with x and cosine with y because the bearing starts at +y. For a tower at (100,
    // 200) with rotation 90 and offset 5, the attachment is at (105, 200), up to rounding.
    const double bearing = tower.rotationDeg * std::numbers::pi / 180;
    const double offset = number(row, SpaceRole::Offset);
    return {tower.xM + offset * std::sin(bearing), tower.yM + offset * std::cos(bearing),
            number(row, SpaceRole::Height)};
  }

  // Adds one conductor for each row of the line's first tower, in that tower's row order, then the
  // line's towers.
  void addLine(const Line& line, SpaceFile& file) const {
    for (const SpaceRow* firstRow : line.towers.front().rows) {
      const std::string& name = text(*firstRow, SpaceRole::ConductorName);
      SpaceConductor conductor;
      // The electrical values come from the row of the lowest-numbered tower, which need not be
      // the conductor's first row in the file.
      conductor.wire = firstRow->electrical;
      // The line's name goes in front so that conductors with the same name on different lines
      // stay apart: "a" on line "L1" becomes "L1/a".
      conductor.wire.name = line.name + "/" + name;
      conductor.wire.circuit = line.name;
      std::vector<int> rowLines;
      std::vector<const SpaceRow*> rows;
      for (const Tower& tower : line.towers) {
        const SpaceRow* row = rowOf(tower, name);
        // The first pass compares the first row with itself, which holds.
        checkSameElectrical(*firstRow, *row, fileName_, "conductor " + quotedText(conductor.wire.name));
        conductor.path.push_back(attachment(tower, *row));
        rows.push_back(row);
        rowLines.push_back(row->line);
      }
      // A second loop, because a span's sag needs the next point, and the pointer into the path
      // stays valid only once the path has stopped growing.
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const SpacePoint* next = i + 1 < rows.size() ? &conductor.path[i + 1] : nullptr;
        const double sag = spanSagOf(*rows[i], columns_, conductor.path[i], next, fileName_);
        // The last row is still passed to spanSagOf, which refuses a sag there, but its 0 is not
        // stored. A path of n points thus has n - 1 sags.
        if (next != nullptr) {
          conductor.sagM.push_back(sag);
        }
      }
      // Conductors and their row lines are added together, so the two lists keep the same index.
      file.conductors.push_back(std::move(conductor));
      file.pointLines.push_back(std::move(rowLines));
    }
    for (const Tower& tower : line.towers) {
      file.towers.push_back({line.name, tower.number, {tower.xM, tower.yM}});
    }
  }

  const SpaceRows& read_;
  const std::string& fileName_;
  std::span<const SpaceColumn> columns_ = towerColumns();
};

}  // namespace

// The rows stay in this local until the conductors are built. The result keeps no pointer to them,
// so they can go when the function returns.
SpaceFile readTowers(std::string_view text, const std::string& fileName) {
  const SpaceRows read = readSpaceRows(text, fileName, towerColumns(), "tower file");
  return TowerReader(read, fileName).conductors();
}

}  // namespace quorvel::section
