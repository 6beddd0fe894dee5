#!/usr/bin/env python3
"""Times the quorvel module on a million points of a 26-conductor section,
both fields, against the C++ engine on the same points (the benchmark
BM_SectionMillionPoints of quorvel_bench) and against the same sums written
in plain vectorised numpy, as a user would without the module, and prints
the ratios.

    PYTHONPATH=build/python python3 python/bench/fields_bench.py build
"""

import json
import math
import os
import subprocess
import sys
import time

# numpy on one thread, as the module is timed on one: its BLAS reads these
# as it loads.
for variable in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ.setdefault(variable, "1")

import numpy as np  # noqa: E402

import quorvel  # noqa: E402


def lattice(n):
    """The benchmarks' section: n conductors on a lattice 60 m wide from 8 m up."""
    columns = math.ceil(math.sqrt(n))
    i = np.arange(n)
    bundle = np.where(i % 3 == 0, 2, 1)
    return dict(
        x=-30 + 60.0 * (i % columns) / columns,
        y=8 + 40.0 * (i // columns) / columns,
        amps=500.0 + i % 7 * 100,
        phase=(i % 3) * 120.0,
        kv=np.where(i % 5 == 0, 0.0, 230.0),
        diameter=np.full(n, 0.02),
        bundle=bundle,
        bundle_diameter=np.where(bundle > 1, 0.1, 0),
    )


EPSILON_0 = 8.8541878188e-12


def numpy_fields(c, x, y, block=2000):
    """Both fields' phasors and resultants at the points, in numpy alone.

    The magnetic field of each current is 2 I / d mG at d metres; the
    electric field that of each conductor's charge and its image below the
    ground, the charges solved from Maxwell's potential coefficients. The
    sums over the conductors are products of a (points x conductors) array
    with the conductors' phasors, a block of points at a time so that the
    arrays stay in the cache.
    """
    xc, yc = c["x"], c["y"]
    turn = np.exp(1j * np.radians(c["phase"]))
    twice_current = 2 * c["amps"] * turn
    volts = c["kv"] * 1e3 / np.sqrt(3) * turn
    r = c["diameter"] / 2
    n = c["bundle"]
    a = c["bundle_diameter"] / 2
    radius = np.where(n > 1, (n * r * a ** (n - 1)) ** (1 / n), r)
    dx = xc[:, None] - xc[None, :]
    direct = np.hypot(dx, yc[:, None] - yc[None, :])
    image = np.hypot(dx, yc[:, None] + yc[None, :])
    np.fill_diagonal(direct, 1.0)
    p = np.log(image / direct)
    np.fill_diagonal(p, np.log(2 * yc / radius))
    # The charges over 2 pi epsilon_0, and the field in kV/m.
    charge = np.linalg.solve(p, volts) / 1e3
    x, y = (a.ravel() for a in np.broadcast_arrays(x, y))
    bx, by, ex, ey = (np.empty(x.size, complex) for _ in range(4))
    for start in range(0, x.size, block):
        part = slice(start, start + block)
        dx = x[part, None] - xc
        dy = y[part, None] - yc
        dy_image = y[part, None] + yc
        direct = dx * dx + dy * dy
        image = dx * dx + dy_image * dy_image
        bx[part] = (-dy / direct) @ twice_current
        by[part] = (dx / direct) @ twice_current
        ex[part] = (dx / direct - dx / image) @ charge
        ey[part] = (dy / direct - dy_image / image) @ charge
    resultant = np.sqrt(abs(bx) ** 2 + abs(by) ** 2)
    e_resultant = np.sqrt(abs(ex) ** 2 + abs(ey) ** 2)
    return bx, by, ex, ey, resultant, e_resultant


def grid():
    side = 1000
    x = -50 + 100.0 * np.arange(side) / (side - 1)
    y = (30.0 * np.arange(side) / (side - 1))[:, np.newaxis]
    return x, y


def best_seconds(work, repeats=5):
    best = math.inf
    for _ in range(repeats):
        start = time.perf_counter()
        result = work()
        best = min(best, time.perf_counter() - start)
        del result
    return best


def numpy_seconds(conductors):
    x, y = grid()
    return best_seconds(lambda: numpy_fields(conductors, x, y))


def same_sums(section, conductors):
    """The numpy sums are the module's, to rounding, where both have a value."""
    x, y = grid()
    ours = section.fields(x, y)
    bx, by, ex, ey, resultant, e_resultant = numpy_fields(conductors, x, y)
    ok = (ours.status == quorvel.OK).ravel()
    for theirs, mine in ((bx, ours.bx), (by, ours.by), (ex, ours.ex), (ey, ours.ey),
                         (resultant, ours.resultant_mG), (e_resultant, ours.e_resultant_kV_m)):
        mine = mine.ravel()[ok]
        if not np.allclose(theirs[ok], mine, rtol=1e-9, atol=1e-9 * np.max(np.abs(mine))):
            return False
    return True


def module_seconds(section, threads):
    x, y = grid()
    return best_seconds(lambda: section.fields(x, y, threads=threads))


def engine_seconds(build):
    out = subprocess.run(
        [f"{build}/quorvel_bench", "--benchmark_filter=^BM_SectionMillionPoints$", "--benchmark_format=json",
         "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    runs = json.loads(out)["benchmarks"]
    median = next(r for r in runs if r.get("aggregate_name") == "median")
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[median["time_unit"]]
    return median["real_time"] * scale


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    conductors = lattice(26)
    section = quorvel.Section(**conductors)
    if not same_sums(section, conductors):
        print("the numpy sums differ from the module's")
        return 1
    engine = engine_seconds(build)
    one = module_seconds(section, threads=1)
    every = module_seconds(section, threads=0)
    plain = numpy_seconds(conductors)
    ratio = one / engine
    faster = plain / one
    print("A million points of a 26-conductor section, both fields")
    print(f"  C++ engine, one thread      {engine * 1e3:8.1f} ms")
    print(f"  quorvel module, one thread  {one * 1e3:8.1f} ms   ratio {ratio:.2f}  (<= 1.5: {'ok' if ratio <= 1.5 else 'MISSED'})")
    print(f"  quorvel module, every core  {every * 1e3:8.1f} ms")
    print(f"  numpy, one thread           {plain * 1e3:8.1f} ms   "
          f"module {faster:.2f} times faster  (>= 2: {'ok' if faster >= 2 else 'MISSED'})")
    return 0 if ratio <= 1.5 and faster >= 2 else 1


if __name__ == "__main__":
    sys.exit(main())
