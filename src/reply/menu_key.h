#pragma once

namespace quorvel {

// A menu key folded to upper case the way the menus do it: every code above
// the threshold loses 32, so "q" becomes "Q" while "{" becomes "[".
[[nodiscard]] inline char foldMenuKey(char key, unsigned char foldAbove) {
  auto code = static_cast<unsigned char>(key);
  if (code > foldAbove) {
    code = static_cast<unsigned char>(code - 32);
  }
  return static_cast<char>(code);
}

}  // namespace quorvel
