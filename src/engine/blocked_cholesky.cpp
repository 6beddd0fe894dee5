#include "engine/blocked_cholesky.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace quorvel {

namespace {

// Four doubles at once, at any address: the compiler makes them one AVX2
// register in the functions cloned for it, two SSE2 registers elsewhere.
// Multiplications and additions stay apart (no fused multiply-add), as
// everywhere in the engine.
using Quad = double __attribute__((vector_size(32), aligned(8)));

// The columns of a panel, the rows of a tile of the update, the columns
// of such a tile and the columns of the update that share one pass over
// its rows.
constexpr std::size_t kPanel = 128;
constexpr std::size_t kTileRows = 8;
constexpr std::size_t kTileColumns = 4;
constexpr std::size_t kColumnsAtOnce = 256;
// The rows of the panel solved together, small enough to stay in the
// second level cache.
constexpr std::size_t kStripRows = 256;

struct Matrix {
  double* data;
  std::size_t n;
  [[nodiscard]] double& at(std::size_t row, std::size_t column) const { return data[row + column * n]; }
};

// Factorises the diagonal block of columns first..first+size, already
// updated by every earlier panel, column by column.
bool factoriseDiagonalBlock(Matrix a, std::size_t first, std::size_t size) {
  const std::size_t end = first + size;
  for (std::size_t j = first; j < end; ++j) {
    const double pivot = a.at(j, j);
    if (!(pivot > 0)) {
      return false;
    }
    const double root = std::sqrt(pivot);
    a.at(j, j) = root;
    for (std::size_t i = j + 1; i < end; ++i) {
      a.at(i, j) /= root;
    }
    for (std::size_t c = j + 1; c < end; ++c) {
      const double factor = a.at(c, j);
      for (std::size_t i = c; i < end; ++i) {
        a.at(i, c) -= a.at(i, j) * factor;
      }
    }
  }
  return true;
}

// The rows first..first+count of the panel's columns below its diagonal
// block, each solved against the block: x L11^T = a, column by column.
__attribute__((target_clones("avx2", "default"))) void solvePanelStrip(Matrix a, std::size_t panel, std::size_t size,
                                                                       std::size_t first, std::size_t count) {
  const std::size_t quads = count / 4 * 4;
  for (std::size_t j = 0; j < size; ++j) {
    double* target = &a.at(first, panel + j);
    for (std::size_t p = 0; p < j; ++p) {
      const double factor = a.at(panel + j, panel + p);
      const double* source = &a.at(first, panel + p);
      std::size_t i = 0;
      for (; i < quads; i += 4) {
        Quad t;
        Quad s;
        std::memcpy(&t, target + i, sizeof t);
        std::memcpy(&s, source + i, sizeof s);
        t -= s * factor;
        std::memcpy(target + i, &t, sizeof t);
      }
      for (; i < count; ++i) {
        target[i] -= source[i] * factor;
      }
    }
    const double pivot = a.at(panel + j, panel + j);
    for (std::size_t i = 0; i < count; ++i) {
      target[i] /= pivot;
    }
  }
}

// The panel's rows below its diagonal block (count of them, from row
// `first`) packed for the update's tiles: `rows` in groups of kTileRows,
// each group column after column; `columns` in groups of kTileColumns,
// likewise. Rows beyond the last are zero.
void packPanel(Matrix a, std::size_t panel, std::size_t size, std::size_t first, std::size_t count,
               std::vector<double>& rows, std::vector<double>& columns) {
  const std::size_t rowGroups = (count + kTileRows - 1) / kTileRows;
  const std::size_t columnGroups = (count + kTileColumns - 1) / kTileColumns;
  std::fill(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(rowGroups * kTileRows * size), 0.0);
  std::fill(columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(columnGroups * kTileColumns * size), 0.0);
  for (std::size_t p = 0; p < size; ++p) {
    const double* column = &a.at(first, panel + p);
    for (std::size_t i = 0; i < count; ++i) {
      rows[(i / kTileRows) * kTileRows * size + p * kTileRows + i % kTileRows] = column[i];
      columns[(i / kTileColumns) * kTileColumns * size + p * kTileColumns + i % kTileColumns] = column[i];
    }
  }
}

// A tile's sums: its four columns, each as its low and high four rows.
struct TileSums {
  Quad columns[kTileColumns][2];
};

// The product of a packed group of rows with a packed group of columns
// over the panel's `size` columns. Always inlined, so that it takes the
// instructions of the function it is in and its eight sums stay in
// registers.
[[gnu::always_inline]] inline TileSums multiplyTile(const double* packedRows, const double* packedColumns,
                                                    std::size_t size) {
  Quad low0 = {};
  Quad high0 = {};
  Quad low1 = {};
  Quad high1 = {};
  Quad low2 = {};
  Quad high2 = {};
  Quad low3 = {};
  Quad high3 = {};
  for (std::size_t p = 0; p < size; ++p) {
    Quad low;
    Quad high;
    std::memcpy(&low, packedRows + p * kTileRows, sizeof low);
    std::memcpy(&high, packedRows + p * kTileRows + 4, sizeof high);
    const double* b = packedColumns + p * kTileColumns;
    low0 += low * b[0];
    high0 += high * b[0];
    low1 += low * b[1];
    high1 += high * b[1];
    low2 += low * b[2];
    high2 += high * b[2];
    low3 += low * b[3];
    high3 += high * b[3];
  }
  return {{{low0, high0}, {low1, high1}, {low2, high2}, {low3, high3}}};
}

// Where a tile lies in the trailing matrix: its first row and column
// there, the trailing matrix's order and the end of the columns updated
// in this pass.
struct TilePlace {
  std::size_t row0;
  std::size_t column0;
  std::size_t count;
  std::size_t to;
};

// Takes the sums from the tile's entries of the trailing matrix (which
// starts at row and column `first`): four rows at a time where the whole
// tile lies on or below the diagonal and within the matrix, else entry by
// entry, leaving those above the diagonal.
[[gnu::always_inline]] inline void subtractTile(Matrix a, std::size_t first, const TilePlace& tile,
                                                const TileSums& sums) {
  const bool whole = tile.row0 >= tile.column0 + kTileColumns - 1 && tile.row0 + kTileRows <= tile.count &&
                     tile.column0 + kTileColumns <= tile.to;
  for (std::size_t c = 0; c < kTileColumns; ++c) {
    double* target = &a.at(first + tile.row0, first + tile.column0 + c);
    if (whole) {
      Quad low;
      Quad high;
      std::memcpy(&low, target, sizeof low);
      std::memcpy(&high, target + 4, sizeof high);
      low -= sums.columns[c][0];
      high -= sums.columns[c][1];
      std::memcpy(target, &low, sizeof low);
      std::memcpy(target + 4, &high, sizeof high);
      continue;
    }
    const std::size_t column = tile.column0 + c;
    for (std::size_t r = 0; r < kTileRows; ++r) {
      const std::size_t row = tile.row0 + r;
      if (row < tile.count && column < tile.to && row >= column) {
        target[r] -= sums.columns[c][r / 4][r % 4];
      }
    }
  }
}

// The trailing matrix's lower triangle (rows and columns first..n) less
// the packed panel's product with itself, a tile of kTileRows x
// kTileColumns at a time, kColumnsAtOnce columns to a pass over the rows so
// that their packed columns stay in the second level cache; tiles above
// the diagonal are skipped, so that the strict upper triangle keeps its
// entries.
__attribute__((target_clones("avx2", "default"))) void updateTrailing(Matrix a, std::size_t size, std::size_t first,
                                                                      const std::vector<double>& rows,
                                                                      const std::vector<double>& columns) {
  const std::size_t count = a.n - first;
  const std::size_t rowGroups = (count + kTileRows - 1) / kTileRows;
  for (std::size_t from = 0; from < count; from += kColumnsAtOnce) {
    const std::size_t to = std::min(count, from + kColumnsAtOnce);
    for (std::size_t rg = from / kTileRows; rg < rowGroups; ++rg) {
      const double* packedRows = &rows[rg * kTileRows * size];
      const std::size_t row0 = rg * kTileRows;
      for (std::size_t column0 = from; column0 < to; column0 += kTileColumns) {
        if (row0 + kTileRows <= column0) {
          break;  // this tile and those after it lie above the diagonal
        }
        const double* packedColumns = &columns[column0 / kTileColumns * kTileColumns * size];
        subtractTile(a, first, {row0, column0, count, to}, multiplyTile(packedRows, packedColumns, size));
      }
    }
  }
}

}  // namespace

bool factoriseCholeskyInPlace(std::span<double> matrix, std::size_t n) {
  const Matrix a{matrix.data(), n};
  std::vector<double> rows(((n + kTileRows - 1) / kTileRows) * kTileRows * kPanel);
  std::vector<double> columns(((n + kTileColumns - 1) / kTileColumns) * kTileColumns * kPanel);
  for (std::size_t panel = 0; panel < n; panel += kPanel) {
    const std::size_t size = std::min(kPanel, n - panel);
    if (!factoriseDiagonalBlock(a, panel, size)) {
      return false;
    }
    const std::size_t first = panel + size;
    if (first == n) {
      break;
    }
    for (std::size_t strip = first; strip < n; strip += kStripRows) {
      solvePanelStrip(a, panel, size, strip, std::min(kStripRows, n - strip));
    }
    packPanel(a, panel, size, first, n - first, rows, columns);
    updateTrailing(a, size, first, rows, columns);
  }
  return true;
}

// Each column of L is read once for every right-hand side, while it is
// still in the cache; the sums of a column run four entries at a time.
__attribute__((target_clones("avx2", "default"))) void solveWithCholesky(std::span<const double> factor, std::size_t n,
                                                                         std::span<double> rhs) {
  const std::size_t sides = n == 0 ? 0 : rhs.size() / n;
  // L y = b, column by column.
  for (std::size_t j = 0; j < n; ++j) {
    const double* column = &factor[j * n];
    const std::size_t below = n - j - 1;
    const std::size_t quads = below / 4 * 4;
    for (std::size_t side = 0; side < sides; ++side) {
      double* x = &rhs[side * n];
      x[j] /= column[j];
      const double known = x[j];
      double* rest = x + j + 1;
      const double* l = column + j + 1;
      std::size_t i = 0;
      for (; i < quads; i += 4) {
        Quad t;
        Quad s;
        std::memcpy(&t, rest + i, sizeof t);
        std::memcpy(&s, l + i, sizeof s);
        t -= s * known;
        std::memcpy(rest + i, &t, sizeof t);
      }
      for (; i < below; ++i) {
        rest[i] -= l[i] * known;
      }
    }
  }
  // L^T x = y, from the last row up: row i of L^T is column i of L.
  for (std::size_t i = n; i-- > 0;) {
    const double* column = &factor[i * n];
    const std::size_t below = n - i - 1;
    const std::size_t quads = below / 4 * 4;
    for (std::size_t side = 0; side < sides; ++side) {
      double* x = &rhs[side * n];
      const double* rest = x + i + 1;
      const double* l = column + i + 1;
      Quad sums = {};
      std::size_t k = 0;
      for (; k < quads; k += 4) {
        Quad t;
        Quad s;
        std::memcpy(&t, rest + k, sizeof t);
        std::memcpy(&s, l + k, sizeof s);
        sums += s * t;
      }
      double sum = x[i] - ((sums[0] + sums[1]) + (sums[2] + sums[3]));
      for (; k < below; ++k) {
        sum -= l[k] * rest[k];
      }
      x[i] = sum / column[i];
    }
  }
}

}  // namespace quorvel
