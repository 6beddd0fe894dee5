#pragma once

#include <string>
#include <string_view>

// A picture written to a named file whole or not at all: the text goes to a
// temporary file beside it (NAME.XXXXXX), which is renamed into place once
// it is on disk. Until then the named file keeps what it held, and a file
// that is never committed leaves nothing behind.

namespace quorvel::profile {

class PictureFile {
 public:
  // Creates the temporary file. Throws ProfileError "OPTION NAME: cannot be
  // written: REASON" when it cannot (OPTION: the option that named it).
  PictureFile(const std::string& option, std::string path);
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~PictureFile();

  // Writes the text, puts it on disk and renames it into place. Throws
  // std::runtime_error "cannot write NAME: REASON" when any step fails.
  void commit(std::string_view text);

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};

}  // namespace quorvel::profile
