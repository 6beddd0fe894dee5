#!/usr/bin/env python3
"""Times a year of hourly loads (8,760 steps) of three circuits at the
10,001 points of a lateral profile: quorvel-profile --loads (every point's
mean, median, p95, p99 and maximum, written as CSV) against the same
statistics in vectorised numpy, as a user would write them: the unit fields
of each circuit at every point, their matrix product with the currents, the
resultant of every point at every step, then numpy.percentile. Both on one
CPU; the program on every CPU too. Prints the times, the peak memory of
each and the largest difference of their figures.

    python3 python/bench/loads_bench.py build
"""

import math
import os
import subprocess
import sys
import tempfile
import time
import tracemalloc

for variable in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ.setdefault(variable, "1")

import numpy as np  # noqa: E402

STEPS = 8760
PHASES = (0.0, -120.0, 120.0)


def conductors():
    """Three horizontal circuits side by side, 12 m up and more, 6 m apart."""
    rows = []
    for c in range(3):
        for i in range(3):
            rows.append((f"c{c}p{i}", f"c{c}", -24 + 18.0 * c + 6.0 * i, 12 + 2.0 * c, PHASES[i]))
    return rows


def loads():
    """A daily and a yearly swing and some noise, to a tenth of an ampere."""
    hours = np.arange(STEPS, dtype=float)
    rng = np.random.default_rng(35)
    return np.stack([
        np.round(600 + 250 * np.sin(2 * math.pi * (hours / 24 + c / 3)) + 150 * np.cos(2 * math.pi * hours / STEPS)
                 + 100 * rng.random(STEPS), 1)
        for c in range(3)])


def numpy_statistics(rows, currents, x, y):
    """The statistics of every point's resultant over the steps, in numpy."""
    ux = np.zeros((x.size, 3), dtype=complex)
    uy = np.zeros((x.size, 3), dtype=complex)
    for _, circuit, xc, yc, phase in rows:
        c = int(circuit[1])
        dx, dy = x - xc, y - yc
        d2 = dx * dx + dy * dy
        twice = 2 * np.exp(1j * math.radians(phase))
        ux[:, c] += -twice * dy / d2
        uy[:, c] += twice * dx / d2
    bx = ux @ currents
    by = uy @ currents
    resultant = np.sqrt(np.abs(bx) ** 2 + np.abs(by) ** 2)
    mean = resultant.mean(axis=1)
    percentiles = np.percentile(resultant, [50, 95, 99], axis=1)
    return mean, percentiles, resultant.max(axis=1)


def run_program(build, folder, cpus):
    """quorvel-profile over the profile; its seconds, peak RSS (kB) and CSV."""
    out = os.path.join(folder, "out.csv")
    command = [f"{build}/quorvel-profile", "--section", os.path.join(folder, "line.csv"), "--loads",
               os.path.join(folder, "loads.csv"), "--from", "-500", "--to", "500", "--step", "0.1", "--csv"]
    if cpus:
        command = ["taskset", "-c", cpus] + command
    start = time.perf_counter()
    with open(out, "w") as sink:
        child = subprocess.Popen(command, stdout=sink)
        _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    if status != 0:
        raise SystemExit("quorvel-profile failed")
    return seconds, usage.ru_maxrss, out


def columns_of(path, names):
    with open(path) as f:
        header = f.readline().strip().split(",")
    index = [header.index(n) for n in names]
    table = np.loadtxt(path, delimiter=",", skiprows=1, usecols=index, dtype=float)
    return table.T


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rows = conductors()
    currents = loads()
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "line.csv"), "w") as f:
            f.write("name,circuit,x,y,amps,phase\n")
            for name, circuit, xc, yc, phase in rows:
                f.write(f"{name},{circuit},{xc},{yc},500,{phase}\n")
        with open(os.path.join(folder, "loads.csv"), "w") as f:
            f.write("time,c0,c1,c2\n")
            for h in range(STEPS):
                f.write(f"{h},{currents[0, h]:.1f},{currents[1, h]:.1f},{currents[2, h]:.1f}\n")
        one, one_kb, out = run_program(build, folder, "0")
        every, every_kb, _ = run_program(build, folder, None)
        x = -500 + 0.1 * np.arange(10001)
        y = np.ones_like(x)
        tracemalloc.start()
        start = time.perf_counter()
        mean, percentiles, highest = numpy_statistics(rows, currents, x, y)
        plain = time.perf_counter() - start
        _, numpy_peak = tracemalloc.get_traced_memory()
        tracemalloc.stop()
        got = columns_of(out, ["resultant_mG_mean", "resultant_mG_median", "resultant_mG_p95", "resultant_mG_p99",
                               "resultant_mG_max"])
    expected = [mean, percentiles[0], percentiles[1], percentiles[2], highest]
    differ = max(float(np.max(np.abs(g - e) / np.abs(e))) for g, e in zip(got, expected))
    print("A year of hourly loads (8,760 steps) of three circuits at 10,001 points")
    print(f"  quorvel-profile --loads, one CPU    {one:7.2f} s   peak RSS {one_kb / 1024:7.1f} MiB")
    print(f"  quorvel-profile --loads, every CPU  {every:7.2f} s   peak RSS {every_kb / 1024:7.1f} MiB")
    print(f"  numpy, one thread                   {plain:7.2f} s   peak arrays {numpy_peak / 2**20:7.1f} MiB")
    print(f"  one CPU: {plain / one:.2f} times faster than numpy; largest relative difference {differ:.1e}")
    return 0 if one < plain and differ < 1e-9 else 1


if __name__ == "__main__":
    sys.exit(main())
