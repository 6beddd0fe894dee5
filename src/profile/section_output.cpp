/*
 * Writes the run's conductor set as section text to the --write-section file, or does nothing
 * without that option.
 */
#include "profile/section_output.h"

#include "profile/picture_file.h"
#include "section/section_writer.h"

namespace quorvel::profile {

void writeSectionFile(const ProfileRun& run) {
  if (!run.writeSection) {
    return;
  }
  PictureFile file(*run.writeSection, "--write-section");
  file.commit(section::sectionText(run.conductors.set));
}

}  // namespace quorvel::profile
