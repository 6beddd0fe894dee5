#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/prepared_space.h"
#include "engine/prepared_space_electric.h"
#include "engine/space_conductor.h"
#include "section/space_problem.h"

// Lines in three dimensions as the Python module holds them: the
// conductors' paths with their spans' sags, where each came from (a file's
// rows, for messages), and the prepared set of straight pieces, made when
// the lines are, so that a refused set is refused at once. The electric
// field's charges are solved on the first call that needs them (a large
// set takes seconds), once: copies share both prepared sets, which are
// immutable.

namespace quorvel::python {

class LinesValue {
 public:
  // Checks and prepares the conductors, with `radiusM` the radius of one
  // without a diameter. Throws SectionRefused with the profile's message
  // ("FILE:LINE: ..." for a file's conductor).
  LinesValue(std::vector<SpaceConductor> conductors, std::vector<section::SpaceOrigin> origins, double radiusM);

  [[nodiscard]] const std::vector<SpaceConductor>& conductors() const { return conductors_; }
  [[nodiscard]] const PreparedSpace& prepared() const { return *prepared_; }
  [[nodiscard]] double radiusM() const { return radiusM_; }
  [[nodiscard]] std::size_t size() const { return conductors_.size(); }

  // The electric field, its charges solved on the first call (on one
  // thread per usable core where the set is too large to solve dense);
  // null when no conductor has a voltage. Safe to call from several
  // threads at once. Throws SectionRefused ("FILE:LINE: electric field:
  // ...") where the charges cannot be solved, on every call.
  [[nodiscard]] const PreparedSpaceElectric* electric() const;

  // The conductors of both, this one's first, with this one's radius.
  [[nodiscard]] LinesValue operator+(const LinesValue& other) const;

 private:
  std::vector<SpaceConductor> conductors_;
  std::vector<section::SpaceOrigin> origins_;
  double radiusM_;
  std::shared_ptr<const PreparedSpace> prepared_;
  // Made by the first call of electric(); `solved` says it was tried and
  // `refusal` holds the message of a set whose charges cannot be solved.
  struct Electric {
    std::mutex lock;
    bool solved = false;
    std::shared_ptr<const PreparedSpaceElectric> prepared;
    std::string refusal;
  };
  std::shared_ptr<Electric> electric_ = std::make_shared<Electric>();
};

// The conductors of a tower file or a wire file at `path`, each going on
// straight beyond its ends when `continueEnds` (--line-ends continue).
// Throws SectionRefused: "PATH: cannot be opened: REASON" or "PATH:LINE: ...".
[[nodiscard]] LinesValue readTowerFile(const std::string& path, double radiusM, bool continueEnds);
[[nodiscard]] LinesValue readWireFile(const std::string& path, double radiusM, bool continueEnds);

}  // namespace quorvel::python
