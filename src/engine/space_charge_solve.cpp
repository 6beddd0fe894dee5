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

// Beyond this many times the longer piece's length a pair's coefficient is
// taken in its far form.
constexpr double kFarLengths = 20;

bool farApart(const ChargePiece& i, const ChargePiece& j) {
  const double dx = i.middleX - j.middleX;
  const double dy = i.middleY - j.middleY;
  const double dz = i.middleZ - j.middleZ;
  const double bound = std::max(i.lengthM, j.lengthM) * kFarLengths;
  return dx * dx + dy * dy + dz * dz >= bound * bound;
}

// The integral of asinh(s / a) over s: s asinh(s / a) - sqrt(s^2 + a^2),
// twice that of 1 / sqrt(s^2 + a^2).
double twiceIntegrated(double s, double a) { return s * std::asinh(s / a) - std::hypot(s, a); }

// On one straight line, piece i from 0 to li and piece j from c to c + lj,
// the distance from the axis a: the exact mean over i of j's potential
// times li (Galerkin's coefficient), less the same taken at the middles
// as the coefficients are (half of li times j's potential at i's middle
// and of lj times i's at j's).
double collinearCorrection(double li, double lj, double c, double a) {
  const double galerkin =
      twiceIntegrated(c + lj, a) - twiceIntegrated(c + lj - li, a) - twiceIntegrated(c, a) + twiceIntegrated(c - li, a);
  const double jAtI = std::asinh((c + lj - li / 2) / a) - std::asinh((c - li / 2) / a);
  const double iAtJ = std::asinh((li - c - lj / 2) / a) + std::asinh((c + lj / 2) / a);
  return galerkin - (li * jAtI + lj * iAtJ) / 2;
}

// The same far apart, to the second order of the lengths over the
// distance d: the mean over a piece of a potential adds L^2 / 24 of its
// second derivative along the piece, which for L' / d gives L L' (L^2
// (3 c^2 - 1)) / (24 d^3), c the cosine between the piece and the line
// between the middles.
double farCorrection(double li, double lj, double ci, double cj, double inverse) {
  return li * lj * inverse * (li * li * (3 * ci * ci - 1) + lj * lj * (3 * cj * cj - 1)) * inverse * inverse / 48;
}

// What takes the middles' coefficients of two pieces of one conductor to
// Galerkin's exact ones for the pieces' own potentials (their images and
// the other conductors' vary slowly over a piece, so their middles'
// coefficients are near enough). Near, the two pieces are taken on one
// straight line along their mean direction (their bend is slight): taken
// at the middles, a pair of unequal neighbours holds neither's mean
// potential, which would leave an error in the charges where the lengths
// change (towards an end in the air). Along a long straight conductor of
// equal pieces the corrections of a row sum to nothing, as both forms hold
// a uniform charge's potential exactly.
double galerkinCorrection(const ChargePiece& i, const ChargePiece& j) {
  if (i.conductor != j.conductor) {
    return 0;
  }
  const double dx = j.middleX - i.middleX;
  const double dy = j.middleY - i.middleY;
  const double dz = j.middleZ - i.middleZ;
  if (farApart(i, j)) {
    const double inverse = 1 / std::sqrt(dx * dx + dy * dy + dz * dz + i.radiusSq);
    const double ci = (dx * i.ux + dy * i.uy + dz * i.uz) * inverse;
    const double cj = (dx * j.ux + dy * j.uy + dz * j.uz) * inverse;
    return farCorrection(i.lengthM, j.lengthM, ci, cj, inverse);
  }
  double ux = i.ux + j.ux;
  double uy = i.uy + j.uy;
  double uz = i.uz + j.uz;
  const double norm = std::sqrt(ux * ux + uy * uy + uz * uz);
  if (!(norm > 1)) {
    return 0;  // turned back on itself: no line to take them on
  }
  const double along = (dx * ux + dy * uy + dz * uz) / norm;
  return collinearCorrection(i.lengthM, j.lengthM, along + (i.lengthM - j.lengthM) / 2, std::sqrt(i.radiusSq));
}

}  // namespace

double pieceOnPiece(const ChargePiece& i, const ChargePiece& j) {
  return potentialLessImage(j, i.middleX, i.middleY, i.middleZ, i.conductor == j.conductor);
}

double semiInfiniteCorrection(double gapM, double lengthM, double radiusM) {
  const double gap = std::max(0.0, gapM);
  return lengthM * std::asinh((gap + lengthM / 2) / radiusM) -
         (twiceIntegrated(gap + lengthM, radiusM) - twiceIntegrated(gap, radiusM));
}

double exactCoefficient(const ChargePiece& i, const ChargePiece& j) {
  return (i.lengthM * pieceOnPiece(i, j) + j.lengthM * pieceOnPiece(j, i)) / 2 + galerkinCorrection(i, j);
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

// The pieces as the product reads them, one array per quantity.
struct PieceArrays {
  std::vector<double> x, y, z, ux, uy, uz, length, lengthSq, radiusSq;
  std::vector<std::size_t> conductor;

  explicit PieceArrays(std::span<const ChargePiece> pieces) {
    for (const ChargePiece& p : pieces) {
      x.push_back(p.middleX);
      y.push_back(p.middleY);
      z.push_back(p.middleZ);
      ux.push_back(p.ux);
      uy.push_back(p.uy);
      uz.push_back(p.uz);
      length.push_back(p.lengthM);
      lengthSq.push_back(p.lengthM * p.lengthM);
      radiusSq.push_back(p.radiusSq);
      conductor.push_back(p.conductor);
    }
  }

  // The far form of the coefficient of i and j: a segment's potential per
  // unit charge per meter far from it is L/d (1 + L^2 (3 c^2 - 1) / (24
  // d^2)), c the cosine between its axis and the line to the point; half
  // of each piece's times the other's length, less the same of the
  // images. On one conductor the surface term is added to d^2, as the
  // exact form adds it.
  [[nodiscard]] double far(std::size_t i, std::size_t j) const {
    const double dx = x[i] - x[j];
    const double dy = y[i] - y[j];
    const double dz = z[i] - z[j];
    const double iz = z[i] + z[j];
    const double plan = dx * dx + dy * dy;
    const double surface = conductor[i] == conductor[j] ? radiusSq[j] : 0;
    const double inverse = 1 / std::sqrt(std::max(plan + dz * dz + surface, 1e-300));
    const double imageInverse = 1 / std::sqrt(plan + iz * iz);
    const double pj = dx * ux[j] + dy * uy[j];
    const double pi = dx * ux[i] + dy * uy[i];
    const double cj = (pj + dz * uz[j]) * inverse;
    const double ci = (pi + dz * uz[i]) * inverse;
    const double imageCj = (pj - iz * uz[j]) * imageInverse;
    const double imageCi = (pi + iz * uz[i]) * imageInverse;
    const double second = (lengthSq[j] * (3 * cj * cj - 1) + lengthSq[i] * (3 * ci * ci - 1)) * inverse * inverse / 48;
    const double imageSecond = (lengthSq[j] * (3 * imageCj * imageCj - 1) + lengthSq[i] * (3 * imageCi * imageCi - 1)) *
                               imageInverse * imageInverse / 48;
    // On one conductor Galerkin's exact mean over a piece adds as much
    // again (galerkinCorrection).
    const double galerkin = conductor[i] == conductor[j] ? second : 0;
    return length[i] * length[j] * (inverse * (1 + second + galerkin) - imageInverse * (1 + imageSecond));
  }
};

// Runs work(t) for t = 0 .. workers - 1, each on its own thread.
template <typename Work>
void onThreads(std::size_t workers, Work work) {
  if (workers == 1) {
    work(0);
    return;
  }
  std::vector<std::thread> running;
  running.reserve(workers);
  for (std::size_t t = 0; t < workers; ++t) {
    running.emplace_back(work, t);
  }
  for (std::thread& t : running) {
    t.join();
  }
}

// S x without S: the far form of every pair once (each pair's term added
// to both its rows), and for the pairs nearer than the far bound the
// exact coefficient less that far form, kept from the start.
class FastProduct {
 public:
  FastProduct(std::span<const ChargePiece> pieces, unsigned threads)
      : pieces_(pieces),
        arrays_(pieces),
        workers_(std::max<std::size_t>(1, std::min<std::size_t>(threads, pieces.size() / 64 + 1))) {
    const std::size_t n = pieces.size();
    near_.resize(n);
    onThreads(workers_, [&](std::size_t t) {
      for (std::size_t i = t; i < n; i += workers_) {
        for (std::size_t j = 0; j < n; ++j) {
          const ChargePiece& a = pieces[i];
          const ChargePiece& b = pieces[j];
          const double dx = a.middleX - b.middleX;
          const double dy = a.middleY - b.middleY;
          const double dz = a.middleZ - b.middleZ;
          const double bound = std::max(a.lengthM, b.lengthM) * kFarLengths;
          if (dx * dx + dy * dy + dz * dz < bound * bound) {
            near_[i].push_back({j, exactCoefficient(a, b) - (i == j ? 0 : arrays_.far(i, j))});
          }
        }
      }
    });
  }

  // y = S x for both halves of x (n each).
  void apply(std::span<const double> x, std::span<double> y) const {
    const std::size_t n = pieces_.size();
    std::vector<std::vector<double>> sums(workers_, std::vector<double>(2 * n, 0.0));
    onThreads(workers_, [&](std::size_t t) {
      std::vector<double>& sum = sums[t];
      // Rows taken from both ends in turn, so that each thread's share of
      // the triangle is alike.
      for (std::size_t k = t; k < n; k += workers_) {
        const std::size_t i = k % 2 == 0 ? k / 2 : n - 1 - k / 2;
        double re = 0;
        double im = 0;
        for (std::size_t j = i + 1; j < n; ++j) {
          const double s = arrays_.far(i, j);
          re += s * x[j];
          im += s * x[n + j];
          sum[j] += s * x[i];
          sum[n + j] += s * x[n + i];
        }
        for (const Near& e : near_[i]) {
          re += e.coefficient * x[e.j];
          im += e.coefficient * x[n + e.j];
        }
        sum[i] += re;
        sum[n + i] += im;
      }
    });
    for (std::size_t k = 0; k < 2 * n; ++k) {
      double total = 0;
      for (const std::vector<double>& sum : sums) {
        total += sum[k];
      }
      y[k] = total;
    }
  }

 private:
  struct Near {
    std::size_t j = 0;
    double coefficient = 0;
  };

  std::span<const ChargePiece> pieces_;
  PieceArrays arrays_;
  std::size_t workers_ = 1;
  std::vector<std::vector<Near>> near_;
};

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
  const FastProduct product(pieces, settings.threads);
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
    product.apply(p, q);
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
