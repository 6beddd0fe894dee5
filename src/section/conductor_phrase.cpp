/*
 * Builds the words by which a message names a conductor; a nameless one is told only by its place,
 * which then has to be given.
 */
#include "section/conductor_phrase.h"

#include "values/escaped_text.h"

namespace quorvel::section {

std::string conductorPhrase(const Conductor& conductor, std::string_view where) {
  if (conductor.name.empty()) {
    return "the conductor of " + std::string(where);
  }
  std::string phrase = "conductor " + quotedText(conductor.name);
  if (!where.empty()) {
    phrase += " (" + std::string(where) + ")";
  }
  return phrase;
}

}  // namespace quorvel::section
