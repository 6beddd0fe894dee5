"""Section.statistics gives quorvel-profile --loads's figures, from a load
file or from arrays of currents."""

import math

import numpy as np
import pytest

import quorvel
from conftest import profile

LOADS = """time,west,B,west_kv
2026-01-01 00:00,400,450,225
2026-01-01 01:00,700,300,231
2026-01-01 03:00,550,600,229
2026-01-01 03:30,900,100,235
2026-01-01 05:00,300,700,230
"""

POINTS = [(0, 1), (-12, 1), (7.5, 3), (0, 15.5)]


@pytest.fixture
def load_file(tmp_path):
    path = tmp_path / "loads.csv"
    path.write_text(LOADS)
    return str(path)


def at_options(points):
    options = []
    for x, y in points:
        options += ["--at", f"{x!r},{y!r}"]
    return options


def number(text):
    return math.nan if text in ("", "NaN") else float(text)


@pytest.mark.parametrize("limit_on", ["resultant", "max"])
def test_a_load_file_gives_the_profiles_columns(section_file, load_file, limit_on):
    rows = profile("--section", section_file, "--loads", load_file, "--csv", "--above", "30", "--above",
                   "1kV/m", "--limit-on", limit_on, "--limit-on", "p95", *at_options(POINTS))
    section = quorvel.read_section(section_file)
    x = np.array([p[0] for p in POINTS], dtype=float)
    y = np.array([p[1] for p in POINTS], dtype=float)
    got = section.statistics(x, y, loads=load_file, limit_on=limit_on, above=[30], above_kv_m=[1])
    names = [name for name in got if not name.endswith("_max_time")]
    assert f"{'max' if limit_on == 'max' else 'resultant'}_mG_p99" in names
    assert "e_" + ("max" if limit_on == "max" else "resultant") + "_kV_m_mean" in names
    for i, row in enumerate(rows):
        for name in names:
            want = number(row[name])
            assert got[name][i] == want or (math.isnan(want) and math.isnan(got[name][i])), (i, name)


def test_arrays_of_currents_are_the_file(section_file, load_file):
    section = quorvel.read_section(section_file)
    from_file = section.statistics([0, 9], 1, loads=load_file)
    from_arrays = section.statistics(
        [0, 9], 1,
        currents={"west": np.array([400, 700, 550, 900, 300.0]), "B": [450, 300, 600, 100, 700],
                  "west_kv": [225, 231, 229, 235, 230]},
        times=np.array([0, 1, 3, 3.5, 5.0]))
    for name in from_file:
        if name.endswith("_max_time"):
            continue  # the file's dates against plain hours
        np.testing.assert_array_equal(from_file[name], from_arrays[name], err_msg=name)


@pytest.mark.parametrize("currents, message", [
    ({"east": [1.0]}, 'names no circuit or conductor of the section'),
    ({"west": [1.0, 2.0]}, 'has 2 values for 3 times'),
])
def test_bad_arrays_are_refused_with_the_programs_message(section_file, currents, message):
    section = quorvel.read_section(section_file)
    with pytest.raises(ValueError, match=message):
        section.statistics(0, 1, currents=currents, times=[0, 1, 2])
