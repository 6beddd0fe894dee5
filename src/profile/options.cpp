/*
 * Turns the argument list into a CommandLine, and that into a ProfileRun ready to compute.
 * parseCommandLine keeps values as raw text and checks only which options appear and how they
 * combine, while prepareRun gives that text its meaning. The pole table builds up in layers:
 * defaults, then the pole file, then each --set in order, and the phases are checked on the
 * result. Points come either from --at texts or from profileReplies, and both pass through
 * coordinate() to become singles. Refusals leave as ProfileError.
 */
#include "profile/options.h"

#include <cmath>
#include <cstdio>

#include "pole/pole.h"
#include "pole/pole_error.h"
#include "profile/profile_error.h"
#include "values/plain_value.h"

namespace quorvel::profile {

namespace {

// An empty value is left out together with its space: "--to 5: reason" against "--to: reason".
[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& reason) {
  throw ProfileError(option + (value.empty() ? "" : " " + value) + ": " + reason);
}

// --name VALUE or --name=VALUE; the value is taken as it stands, so
// "--from -30" works.
struct ArgumentReader {
  const std::vector<std::string>& args;
  std::size_t at = 0;

  // An inline value wins even when it is empty, so "--pole=" yields "" and leaves the next
  // argument alone. Otherwise the index moves onto the value, and the parsing loop's own increment
  // then steps past it.
  std::string value(const std::string& option, const std::optional<std::string>& inlineValue) {
    if (inlineValue) {
      return *inlineValue;
    }
    if (at + 1 >= args.size()) {
      refuse(option, "", "needs a value");
    }
    return args[++at];
  }
};

// An empty value fills the slot too, so a second use is refused whatever the first one held.
void setOnce(std::optional<std::string>& slot, const std::string& option, const std::string& value) {
  if (slot) {
    refuse(option, value, "given more than once");
  }
  slot = value;
}

void applySet(ConductorTable& table, const std::string& set) {
  const std::string option = "--set";
  const std::size_t dot = set.find('.');
  const std::size_t equals = set.find('=');
  // The dot must come before the equals sign, so the decimal point in "7=1.5" is not taken for the
  // separator. In "7.amps=50" the dot is at 1 and the equals sign at 6, which gives slot "7", a
  // field of 6 - 1 - 1 = 4 characters, "amps", and the value "50".
  if (dot == std::string::npos || equals == std::string::npos || dot > equals) {
    refuse(option, set, "expected SLOT.FIELD=VALUE, for example 7.amps=50");
  }
  const std::optional<int> slot = slotNumber(set.substr(0, dot));
  if (!slot) {
    refuse(option, set, "the slot must be a number from 1 to 11");
  }
  const std::optional<SlotField> field = slotFieldNamed(set.substr(dot + 1, equals - dot - 1));
  if (!field) {
    refuse(option, set, "the field must be phase, amps, arm or height");
  }
  try {
    setSlotField(table, *slot, *field, set.substr(equals + 1));
  } catch (const PoleError& refused) {
    refuse(option, set, refused.what());
  }
}

ObservationPoint atPoint(const std::string& text) {
  const std::size_t comma = text.find(',');
  // Exactly one comma is accepted, so a decimal comma as in "24,38,1" is refused instead of being
  // split at a guess.
  if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) {
    refuse("--at", text, "expected X,Y, for example 24.38,1 or 80f,6f");
  }
  const std::optional<float> x = coordinate(text.substr(0, comma));
  const std::optional<float> y = coordinate(text.substr(comma + 1));
  if (!x || !y) {
    refuse("--at", text, "X and Y must be lengths (a number, optionally followed by f or m)");
  }
  return {*x, *y};
}

std::string numberIn(double value, char suffix) {
  char text[40];
  // Negative zero compares equal to 0 and is replaced, since it would otherwise print as "-0".
  std::snprintf(text, sizeof text, "%.12g", value == 0 ? 0.0 : value);
  return std::string(text) + suffix;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  ArgumentReader reader{args};
  bool formChosen = false;
  // Repeating the same form is accepted; only two different ones clash. The flag is needed because
  // line.form already holds Table before anything is chosen.
  const auto chooseForm = [&](const std::string& option, OutputForm form) {
    if (formChosen && line.form != form) {
      refuse(option, "", "--csv and --plot cannot be combined");
    }
    formChosen = true;
    line.form = form;
  };
  for (; reader.at < args.size(); ++reader.at) {
    const std::string& arg = args[reader.at];
    std::string option = arg;
    std::optional<std::string> inlineValue;
    if (arg.starts_with("--")) {
      // The split is at the first equals sign, so "--set=7.amps=50" keeps "7.amps=50" whole as its
      // value.
      if (const std::size_t equals = arg.find('='); equals != std::string::npos) {
        option = arg.substr(0, equals);
        inlineValue = arg.substr(equals + 1);
      }
    }
    const auto noValue = [&]() {
      if (inlineValue) {
        refuse(option, "", "takes no value");
      }
    };
    if (option == "--help" || option == "-h") {
      noValue();
      line.help = true;
    } else if (option == "--version") {
      noValue();
      line.version = true;
    } else if (option == "--csv") {
      noValue();
      chooseForm(option, OutputForm::Csv);
    } else if (option == "--plot") {
      noValue();
      chooseForm(option, OutputForm::Plot);
    } else if (option == "--pole") {
      setOnce(line.poleFile, option, reader.value(option, inlineValue));
    } else if (option == "--set") {
      line.sets.push_back(reader.value(option, inlineValue));
    } else if (option == "--at") {
      line.at.push_back(reader.value(option, inlineValue));
    } else if (option == "--from") {
      setOnce(line.from, option, reader.value(option, inlineValue));
    } else if (option == "--to") {
      setOnce(line.to, option, reader.value(option, inlineValue));
    } else if (option == "--step") {
      setOnce(line.step, option, reader.value(option, inlineValue));
    } else if (option == "--height") {
      setOnce(line.height, option, reader.value(option, inlineValue));
    } else if (option == "--limit") {
      line.limit = reader.value(option, inlineValue);
    } else if (arg.starts_with("-")) {
      // A negative number gets here only when no option before it took it as its value.
      refuse(option, "", "unknown option (see --help)");
    } else {
      refuse(arg, "", "unexpected argument (see --help)");
    }
  }
  return line;
}

std::vector<std::string> profileReplies(const std::string& from, const std::string& to, const std::string& step) {
  const std::array<std::pair<std::string, const std::string*>, 3> given{
      {{"--from", &from}, {"--to", &to}, {"--step", &step}}};
  std::array<double, 3> numbers{};
  std::array<char, 3> suffixes{};
  for (std::size_t i = 0; i < given.size(); ++i) {
    const std::string& text = *given[i].second;
    // This check must come before plainValue is dereferenced below, which has no test of its own.
    if (!lengthMeters(text)) {
      refuse(given[i].first, text, "not a length (a number, optionally followed by f or m)");
    }
    std::string_view number = trimmed(text);
    // No suffix counts as meters, so "30" and "30m" agree. The numbers stay in the unit given,
    // without conversion, so the steps are those of the typed decimals.
    suffixes[i] = unitSuffix(number) == 'f' ? 'f' : 'm';
    if (unitSuffix(number) != 0) {
      number.remove_suffix(1);
    }
    numbers[i] = *plainValue(number);
  }
  if (suffixes[0] != suffixes[1] || suffixes[0] != suffixes[2]) {
    refuse("--from", from, "--from, --to and --step must be in the same unit");
  }
  const auto [first, last, delta] = numbers;
  // Written as a negation so that a NaN would be refused as well.
  if (!(delta > 0)) {
    refuse("--step", step, "must be greater than 0");
  }
  if (last < first) {
    refuse("--to", to, "must not be less than --from");
  }
  // A count within a millionth of a step of a whole number takes the end
  // point in, so that -30 to 30 by 0.1 ends on 30.
  const double intervals = std::floor((last - first) / delta + 1E-6);
  // Compared as a double before the cast below, because a huge quotient would not fit the integer
  // type. 999999 intervals, a million points, still pass.
  if (intervals + 1 > static_cast<double>(kMostPoints)) {
    refuse("--step", step, "gives more than " + std::to_string(kMostPoints) + " points");
  }
  std::vector<std::string> replies;
  const auto count = static_cast<std::size_t>(intervals) + 1;
  replies.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Multiplying afresh for each point keeps rounding errors from adding up along the profile.
    // From -0.3 by 0.1, point 3 comes to about 5.6E-17, below the 1E-10 threshold, and is written
    // as 0.
    const double value = first + static_cast<double>(i) * delta;
    // What is left of zero after the sum is binary noise, not a distance.
    replies.push_back(numberIn(std::fabs(value) < delta * 1E-9 ? 0 : value, suffixes[0]));
  }
  return replies;
}

ProfileRun prepareRun(const CommandLine& line, const FileOpener& open) {
  ProfileRun run;
  run.form = line.form;
  LineModel defaults;
  defaults.loadDefaults();
  run.pole = defaults.table;

  if (line.poleFile) {
    const std::unique_ptr<std::istream> in = open(*line.poleFile);
    if (!in) {
      refuse("--pole", *line.poleFile, "cannot be opened");
    }
    try {
      readPoleFile(*in, *line.poleFile, run.pole);
    } catch (const PoleError& refused) {
      throw ProfileError(refused.what());
    }
  }
  for (const std::string& set : line.sets) {
    applySet(run.pole, set);
  }
  // Checked only after the last set, so several sets may pass through a combination of phases that
  // would be refused on its own.
  if (const std::optional<std::string> refusal = phaseRefusal(run.pole)) {
    throw ProfileError("refused table: " + *refusal);
  }

  try {
    run.limit = exposureLimit(line.limit);
  } catch (const ProfileError& refused) {
    refuse("--limit", line.limit, refused.what());
  }

  // Any one of the four options selects a lateral profile, which then requires all four.
  const bool lateral = line.from || line.to || line.step || line.height;
  if (lateral && !line.at.empty()) {
    refuse("--at", line.at.front(), "cannot be combined with --from, --to, --step and --height");
  }
  if (lateral) {
    for (const auto& [name, value] : {std::pair{"--from", &line.from}, std::pair{"--to", &line.to},
                                      std::pair{"--step", &line.step}, std::pair{"--height", &line.height}}) {
      // The pair holds a pointer to the optional, so this tests whether the option was given, not
      // whether its text is empty.
      if (!*value) {
        refuse(name, "", "missing: a lateral profile needs --from, --to, --step and --height");
      }
    }
    const std::optional<float> y = coordinate(*line.height);
    if (!y) {
      refuse("--height", *line.height, "not a length (a number, optionally followed by f or m)");
    }
    for (const std::string& reply : profileReplies(*line.from, *line.to, *line.step)) {
      const std::optional<float> x = coordinate(reply);
      // profileReplies works in double, so a reply can be a valid number there and still not fit a
      // single.
      if (!x) {
        refuse("--from", *line.from, "gives a point beyond the single range");
      }
      run.points.push_back({*x, *y});
    }
  } else {
    for (const std::string& at : line.at) {
      run.points.push_back(atPoint(at));
    }
  }
  if (run.points.empty()) {
    throw ProfileError("no points: give --at X,Y or --from, --to, --step and --height (see --help)");
  }
  return run;
}

}  // namespace quorvel::profile
