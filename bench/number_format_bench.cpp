// How long one number takes to become text: the number text and one value
// through the report's widest mask, over a spread of everyday values.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "values/number_format.h"

namespace {

constexpr std::array<float, 8> kValues = {0.0F,         120.0F,      -2.438F,  57.29578F,
                                          0.017453292F, 12345678.0F, 999.996F, 0.125F};

void numberTextOfAValue(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quorvel::numberText(kValues[i++ % kValues.size()]));
  }
}
BENCHMARK(numberTextOfAValue);

void maskedValueThroughTheReportMask(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quorvel::maskedText("#########.###", kValues[i++ % kValues.size()]));
  }
}
BENCHMARK(maskedValueThroughTheReportMask);

}  // namespace
