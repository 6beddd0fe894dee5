// Feeds single-precision bit patterns to the number text and to each of the
// four number masks, and stops on any output whose form or length the
// layout rules do not allow for that value.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../tests/values/number_form_check.h"
#include "values/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size != sizeof(float)) {
    return -1;
  }
  float value = 0;
  std::memcpy(&value, data, sizeof value);

  if (!quorvel::numbercheck::numberTextProblem(value, quorvel::numberText(value)).empty()) {
    __builtin_trap();
  }
  for (const char* mask : {"##.##", "###.##", "####.##", "#########.###"}) {
    if (!quorvel::numbercheck::maskedTextProblem(mask, value, quorvel::maskedText(mask, value)).empty()) {
      __builtin_trap();
    }
  }
  return 0;
}
