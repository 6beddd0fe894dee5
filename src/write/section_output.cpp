#include "write/section_output.h"

#include "files/safe_write.h"
#include "points/profile_error.h"
#include "section/section_writer.h"

namespace quorvel::profile {

void writeSectionFile(const ProfileRun& run) { writeSectionFile(run, run.conductors.set); }

void writeSectionFile(const ProfileRun& run, std::span<const Conductor> conductors) {
  if (!run.writeSection) {
    return;
  }
  const std::string text = section::sectionText(conductors);
  try {
    writeFileSafely(*run.writeSection, [&text](FileSink& sink) { sink.write(text); });
  } catch (const FileWriteError& failed) {
    throw ProfileError("--write-section " + *run.writeSection + ": cannot be written: " + failed.what());
  }
}

}  // namespace quorvel::profile
