/*
 * Opens the footprints through the caller's opener, reads them with the section reader and passes
 * its refusals on as ProfileError.
 */
#include "solve/footprint_source.h"

#include "section/footprint_file.h"
#include "section/section_file.h"
#include "values/profile_error.h"

namespace quorvel::profile {

std::vector<Footprint> readFootprintFile(const std::string& name, const FileOpener& open) {
  const OpenedFile opened = open(name);
  if (!opened.stream) {
    throw ProfileError("--footprints " + name + ": cannot be opened: " + opened.reason);
  }
  const std::string shownName = name == "-" ? kStandardInputName : name;
  // A read error is said as such, not as the rows it cut short.
  try {
    std::vector<Footprint> footprints = section::readFootprints(*opened.stream, shownName);
    // Checked even when the rows were accepted, since a read that failed midway can leave a
    // shorter list that looks whole. A failed read goes on to the last throw.
    if (!opened.stream->bad()) {
      return footprints;
    }
  } catch (const section::SectionError& refused) {
    if (!opened.stream->bad()) {
      throw ProfileError(refused.what());
    }
  }
  throw ProfileError("--footprints " + name + ": cannot be read");
}

}  // namespace quorvel::profile
