#include "engine/space_charge_solve.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/blocked_cholesky.h"
#include "engine/charged_segment.h"
#include "engine/symmetric_solve.h"

namespace quorvel {

namespace {

// The potential of j (length L, from its start along u) at (px, py, pz),
// less that of its image (mirrored in z), the distance from j's axis made
// at least `radiusSq` in quadrature on its own conductor.
double potentialLessImage(const ChargePiece& j, double px, double py, double pz, bool ownConductor) {
  const double dx = px - j.startX;
  const double dy = py - j.startY;
  const double dz = pz - j.startZ;
  const double t = dx * j.ux + dy * j.uy + dz * j.uz;
  const double wx = dx - t * j.ux;
  const double wy = dy - t * j.uy;
  const double wz = dz - t * j.uz;
  double rho2 = wx * wx + wy * wy + wz * wz;
  // On another conductor the axis stands for it, unless the point lies on
  // this one's axis line (two paths meeting at a point).
  if (ownConductor || rho2 < j.radiusSq) {
    rho2 += j.radiusSq;
  }
  const double iz = pz + j.startZ;
  const double imageT = dx * j.ux + dy * j.uy - iz * j.uz;
  const double ix = dx - imageT * j.ux;
  const double iy = dy - imageT * j.uy;
  const double izz = iz + imageT * j.uz;
  const double imageRho2 = ix * ix + iy * iy + izz * izz;
  const double sDirect2 = j.lengthM - t;
  const double sImage2 = j.lengthM - imageT;
  return std::log(axialLogArgument(sDirect2, rho2) * axialLogArgument(-imageT, imageRho2) /
                  (axialLogArgument(-t, rho2) * axialLogArgument(sImage2, imageRho2)));
}

// A segment's potential per unit charge per meter, far from it: L/d (1 +
// L^2 (3 c^2 - 1) / (24 d^2)), c the cosine between its axis and the line
// to the point; with the other piece's, half of each times the other's
// length. `surfaceSq` is added to the square of the distance on one
// conductor, as the exact form adds it.
double farTerm(const ChargePiece& i, const ChargePiece& j, double dx, double dy, double dz, double ujz, double uiz,
               double surfaceSq) {
  const double d2 = dx * dx + dy * dy + dz * dz + surfaceSq;
  const double inverse = 1 / std::sqrt(d2);
  const double inverse2 = inverse * inverse;
  const double cj = (dx * j.ux + dy * j.uy + dz * ujz) * inverse;
  const double ci = (dx * i.ux + dy * i.uy + dz * uiz) * inverse;
  const double second =
      (j.lengthM * j.lengthM * (3 * cj * cj - 1) + i.lengthM * i.lengthM * (3 * ci * ci - 1)) * inverse2 / 48;
  return i.lengthM * j.lengthM * inverse * (1 + second);
}

constexpr double kFarLengths = 40;

}  // namespace

double pieceOnPiece(const ChargePiece& i, const ChargePiece& j) {
  return potentialLessImage(j, i.middleX, i.middleY, i.middleZ, i.conductor == j.conductor);
}

double exactCoefficient(const ChargePiece& i, const ChargePiece& j) {
  return (i.lengthM * pieceOnPiece(i, j) + j.lengthM * pieceOnPiece(j, i)) / 2;
}

double fastCoefficient(const ChargePiece& i, const ChargePiece& j) {
  const double dx = i.middleX - j.middleX;
  const double dy = i.middleY - j.middleY;
  const double dz = i.middleZ - j.middleZ;
  const double longer = std::max(i.lengthM, j.lengthM) * kFarLengths;
  if (dx * dx + dy * dy + dz * dz < longer * longer) {
    return exactCoefficient(i, j);
  }
  // The image of j seen from i: its middle mirrored, its axis's z turned.
  const double imageDz = i.middleZ + j.middleZ;
  const double surfaceSq = i.conductor == j.conductor ? j.radiusSq : 0;
  return farTerm(i, j, dx, dy, dz, j.uz, i.uz, surfaceSq) - farTerm(i, j, dx, dy, imageDz, -j.uz, i.uz, 0);
}

bool solveChargesDense(std::span<const ChargePiece> pieces, std::span<double> rhs) {
  const std::size_t n = pieces.size();
  std::vector<double> matrix(n * n);
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = j; i < n; ++i) {
      const double s = exactCoefficient(pieces[i], pieces[j]);
      matrix[i + j * n] = s;
      matrix[j + i * n] = s;
    }
  }
  return solveSymmetricInPlace(matrix, n, rhs);
}

namespace {

// The block-diagonal preconditioner: each block's Cholesky factor.
struct BlockInverse {
  std::size_t blockSize = 0;
  std::vector<std::vector<double>> factors;

  [[nodiscard]] bool prepare(std::span<const ChargePiece> pieces) {
    const std::size_t n = pieces.size();
    for (std::size_t begin = 0; begin < n; begin += blockSize) {
      const std::size_t m = std::min(blockSize, n - begin);
      std::vector<double> block(m * m);
      for (std::size_t j = 0; j < m; ++j) {
        for (std::size_t i = 0; i < m; ++i) {
          block[i + j * m] = exactCoefficient(pieces[begin + i], pieces[begin + j]);
        }
      }
      if (!factoriseCholeskyInPlace(block, m)) {
        return false;
      }
      factors.push_back(std::move(block));
    }
    return true;
  }

  void apply(std::span<const double> r, std::span<double> z) const {
    std::copy(r.begin(), r.end(), z.begin());
    for (std::size_t b = 0; b < factors.size(); ++b) {
      const std::size_t begin = b * blockSize;
      const std::size_t m = std::min(blockSize, r.size() - begin);
      solveWithCholesky(factors[b], m, z.subspan(begin, m));
    }
  }
};

// y = S x for both halves of x (n each), rows shared among the threads.
void multiply(std::span<const ChargePiece> pieces, std::span<const double> x, std::span<double> y, unsigned threads) {
  const std::size_t n = pieces.size();
  const auto rows = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      double re = 0;
      double im = 0;
      for (std::size_t j = 0; j < n; ++j) {
        const double s = fastCoefficient(pieces[i], pieces[j]);
        re += s * x[j];
        im += s * x[n + j];
      }
      y[i] = re;
      y[n + i] = im;
    }
  };
  const std::size_t workers = std::max<std::size_t>(1, std::min<std::size_t>(threads, n / 64 + 1));
  if (workers == 1) {
    rows(0, n);
    return;
  }
  std::vector<std::thread> running;
  running.reserve(workers);
  for (std::size_t w = 0; w < workers; ++w) {
    running.emplace_back(rows, n * w / workers, n * (w + 1) / workers);
  }
  for (std::thread& t : running) {
    t.join();
  }
}

double dot(std::span<const double> a, std::span<const double> b) {
  double sum = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    sum += a[k] * b[k];
  }
  return sum;
}

}  // namespace

bool solveChargesIteratively(std::span<const ChargePiece> pieces, std::span<double> rhs,
                             const IterativeSettings& settings) {
  const std::size_t n = pieces.size();
  BlockInverse preconditioner{std::max<std::size_t>(1, settings.blockSize), {}};
  if (!preconditioner.prepare(pieces)) {
    return false;
  }
  // Both right-hand sides at once: one pass over the coefficients per
  // step serves both; each keeps its own step lengths.
  std::vector<double> x(2 * n, 0.0);
  std::vector<double> r(rhs.begin(), rhs.end());
  std::vector<double> z(2 * n);
  std::vector<double> p(2 * n);
  std::vector<double> q(2 * n);
  const std::span<double> whole(r);
  double rz[2] = {0, 0};
  double target[2] = {0, 0};
  bool settled[2] = {false, false};
  for (int h = 0; h < 2; ++h) {
    const auto part = std::span<const double>(r).subspan(h * n, n);
    target[h] = settings.relativeResidual * std::sqrt(dot(part, part));
    settled[h] = target[h] == 0;
    preconditioner.apply(part, std::span<double>(z).subspan(h * n, n));
    rz[h] = dot(part, std::span<const double>(z).subspan(h * n, n));
  }
  p = z;
  for (std::size_t step = 0; step < settings.mostIterations && !(settled[0] && settled[1]); ++step) {
    multiply(pieces, p, q, settings.threads);
    for (int h = 0; h < 2; ++h) {
      if (settled[h]) {
        continue;
      }
      const auto ph = std::span<double>(p).subspan(h * n, n);
      const auto qh = std::span<const double>(q).subspan(h * n, n);
      const auto rh = whole.subspan(h * n, n);
      const auto zh = std::span<double>(z).subspan(h * n, n);
      const double alpha = rz[h] / dot(ph, qh);
      for (std::size_t k = 0; k < n; ++k) {
        x[h * n + k] += alpha * ph[k];
        rh[k] -= alpha * qh[k];
      }
      if (!std::isfinite(alpha)) {
        return false;
      }
      if (std::sqrt(dot(rh, rh)) <= target[h]) {
        settled[h] = true;
        continue;
      }
      preconditioner.apply(rh, zh);
      const double next = dot(rh, zh);
      const double beta = next / rz[h];
      rz[h] = next;
      for (std::size_t k = 0; k < n; ++k) {
        ph[k] = zh[k] + beta * ph[k];
      }
    }
  }
  if (!(settled[0] && settled[1])) {
    return false;
  }
  std::copy(x.begin(), x.end(), rhs.begin());
  return true;
}

}  // namespace quorvel
