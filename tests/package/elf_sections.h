#pragma once

#include <elf.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

// The names of the sections of a 64-bit ELF file (empty when it is none),
// to tell a stripped program from one that keeps its symbols and its
// debugging information.

namespace quorvel::package {

inline std::set<std::string> elfSectionNames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Elf64_Ehdr header{};
  if (bytes.size() < sizeof header) {
    return {};
  }
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_shentsize != sizeof(Elf64_Shdr)) {
    return {};
  }
  const auto sectionAt = [&](std::size_t index) {
    Elf64_Shdr section{};
    const std::size_t at = header.e_shoff + index * sizeof section;
    if (at + sizeof section <= bytes.size()) {
      std::memcpy(&section, bytes.data() + at, sizeof section);
    }
    return section;
  };
  const Elf64_Shdr names = sectionAt(header.e_shstrndx);
  std::set<std::string> found;
  for (std::size_t index = 0; index < header.e_shnum; ++index) {
    const std::size_t at = names.sh_offset + sectionAt(index).sh_name;
    if (at < bytes.size() && at < names.sh_offset + names.sh_size) {
      found.insert(std::string(bytes.data() + at, strnlen(bytes.data() + at, bytes.size() - at)));
    }
  }
  return found;
}

}  // namespace quorvel::package
