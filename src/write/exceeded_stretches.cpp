/*
 * Groups points into stretches as they arrive: add extends, opens or closes the one open stretch,
 * close files it, and text lists the kept ones, including one still open.
 */
#include "write/exceeded_stretches.h"

#include "values/number_text.h"

namespace quorvel::profile {

void ExceededStretches::add(const AskedLength& x, const AskedLength& y, bool exceeded) {
  if (!exceeded) {
    close();
    return;
  }
  // Value and unit must both match exactly, so 1 m and 1 ft are different heights.
  if (open_ && open_->y.value == y.value && open_->y.unit == y.unit) {
    open_->to = x;
    return;
  }
  close();
  open_ = Stretch{x, x, y};
}

void ExceededStretches::addApart(const AskedLength& x, const AskedLength& y, bool exceeded) {
  if (exceeded) {
    // Closing before and after keeps this point from joining a neighbouring stretch.
    close();
    open_ = Stretch{x, x, y};
    close();
  }
}

void ExceededStretches::close() {
  if (!open_) {
    return;
  }
  if (listed_.size() < kListed) {
    listed_.push_back(*open_);
  }
  // Counted even when not kept: after 25 stretches, 20 are listed and 5 more reported.
  ++closed_;
  open_.reset();
}

std::string ExceededStretches::text(Unit unit) const {
  const std::string unitText = unit == Unit::Feet ? " ft" : " m";
  const auto length = [&](const AskedLength& l) { return fixedOrExponent(l.in(unit), 2) + unitText; };
  std::vector<Stretch> shown = listed_;
  if (open_ && shown.size() < kListed) {
    shown.push_back(*open_);
  }
  std::string text;
  for (const Stretch& s : shown) {
    text += s.from.value == s.to.value && s.from.unit == s.to.unit
                ? "    at x = " + length(s.from) + ", y = "
                : "    from x = " + length(s.from) + " to x = " + length(s.to) + " at y = ";
    text += length(s.y) + "\n";
  }
  if (count() > shown.size()) {
    text += formatted("    and %zu more stretches\n", count() - shown.size());
  }
  return text;
}

}  // namespace quorvel::profile
