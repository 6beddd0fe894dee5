#!/usr/bin/env python3
"""Times the quorvel module on a million points of a 26-conductor section,
both fields, against the C++ engine on the same points (the benchmark
BM_SectionMillionPoints of quorvel_bench), and prints the ratio.

    PYTHONPATH=build/python python3 python/bench/fields_bench.py build
"""

import json
import math
import subprocess
import sys
import time

import numpy as np

import quorvel


def lattice(n):
    """The benchmarks' section: n conductors on a lattice 60 m wide from 8 m up."""
    columns = math.ceil(math.sqrt(n))
    i = np.arange(n)
    bundle = np.where(i % 3 == 0, 2, 1)
    return quorvel.Section(
        x=-30 + 60.0 * (i % columns) / columns,
        y=8 + 40.0 * (i // columns) / columns,
        amps=500 + i % 7 * 100,
        phase=(i % 3) * 120.0,
        kv=np.where(i % 5 == 0, 0, 230),
        diameter=0.02,
        bundle=bundle,
        bundle_diameter=np.where(bundle > 1, 0.1, 0),
    )


def module_seconds(section, threads, repeats=5):
    side = 1000
    x = -50 + 100.0 * np.arange(side) / (side - 1)
    y = (30.0 * np.arange(side) / (side - 1))[:, np.newaxis]
    best = math.inf
    for _ in range(repeats):
        start = time.perf_counter()
        fields = section.fields(x, y, threads=threads)
        best = min(best, time.perf_counter() - start)
    assert fields.shape == (side, side)
    return best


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
    section = lattice(26)
    engine = engine_seconds(build)
    one = module_seconds(section, threads=1)
    every = module_seconds(section, threads=0)
    ratio = one / engine
    print("A million points of a 26-conductor section, both fields")
    print(f"  C++ engine, one thread      {engine * 1e3:8.1f} ms")
    print(f"  quorvel module, one thread  {one * 1e3:8.1f} ms   ratio {ratio:.2f}  (<= 1.5: {'ok' if ratio <= 1.5 else 'MISSED'})")
    print(f"  quorvel module, every core  {every * 1e3:8.1f} ms")
    return 0 if ratio <= 1.5 else 1


if __name__ == "__main__":
    sys.exit(main())
