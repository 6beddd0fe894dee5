/*
 * Encodes a drawing as PNG, PDF or SVG bytes and guards the files they go to: a refusal found
 * beforehand becomes a ProfileError, a failure during the write an OutputError.
 */
#include "write/picture_file.h"

#include <optional>

#include "pictures/cairo_output.h"
#include "pictures/svg_writer.h"
#include "values/profile_error.h"

namespace quorvel::profile {

std::string encodedPicture(const pictures::Drawing& drawing, PictureFormat format, double dpi) {
  switch (format) {
    case PictureFormat::png:
      return pictures::pngImage(drawing, dpi);
    case PictureFormat::pdf:
      return pictures::pdfDocument(drawing);
    // SVG leaves the switch for the return after it, so every path returns a value; dpi matters to
    // PNG alone.
    case PictureFormat::svg:
      break;
  }
  return pictures::svgDocument(drawing);
}

void checkPictureFile(const std::string& option, const std::string& path) {
  if (const std::optional<std::string> reason = writeRefusal(path)) {
    throw ProfileError(option + " " + path + ": cannot be written: " + *reason);
  }
}

void checkPictureFiles(const ProfileRun& run) {
  for (const PictureTarget& target : run.pictures.files) {
    // The first refused target throws, so later ones go unchecked.
    if (target.path != kStandardOutputName) {
      checkPictureFile(target.option, target.path);
    }
  }
}

void writePictureFile(const std::string& path, const std::function<void(FileSink&)>& contents) {
  try {
    // Only FileWriteError is translated below; any other exception passes this handler unchanged.
    writeFileSafely(path, contents);
  } catch (const FileWriteError& failed) {
    throw OutputError("cannot write " + path + ": " + failed.what());
  }
}

}  // namespace quorvel::profile
