#include "write/section_output.h"

#include <optional>
#include <string>

#include "files/safe_write.h"
#include "section/section_writer.h"
#include "values/profile_error.h"

namespace quorvel::profile {

void checkSectionFile(const ProfileRun& run) {
  if (!run.writeSection || *run.writeSection == kStandardOutputName) {
    return;
  }
  if (const std::optional<std::string> reason = writeRefusal(*run.writeSection)) {
    throw ProfileError("--write-section " + *run.writeSection + ": cannot be written: " + *reason);
  }
}

void writeSectionFile(const ProfileRun& run, const TextSink& standardOutput) {
  writeSectionFile(run, run.conductors.set, standardOutput);
}

void writeSectionFile(const ProfileRun& run, std::span<const Conductor> conductors, const TextSink& standardOutput) {
  if (!run.writeSection) {
    return;
  }
  const std::string text =
      section::sectionText(conductors, run.unit == Unit::Feet ? LengthUnit::Feet : LengthUnit::Meters);
  if (*run.writeSection == kStandardOutputName) {
    standardOutput(text);
    return;
  }
  // A folder that is not there or not writable is a refused argument; a
  // write that fails after all (a full disk) is an output error.
  checkSectionFile(run);
  try {
    writeFileSafely(*run.writeSection, [&text](FileSink& sink) { sink.write(text); });
  } catch (const FileWriteError& failed) {
    throw OutputError("--write-section " + *run.writeSection + ": cannot be written: " + failed.what());
  }
}

}  // namespace quorvel::profile
