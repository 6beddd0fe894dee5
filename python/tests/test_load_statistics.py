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


TOWERS = """line,tower,x,y,rotation,conductor,offset,height,amps,phase,diameter_mm,sag
west,1,0,0,90,a,-6,20,500,0,28,6
west,1,0,0,90,b,0,24,500,-120,28,6
west,1,0,0,90,c,6,20,500,120,28,6
west,2,0,250,90,a,-6,20,,,,5
west,2,0,250,90,b,0,24,,,,5
west,2,0,250,90,c,6,20,,,,5
west,3,0,500,90,a,-6,20,,,,
west,3,0,500,90,b,0,24,,,,
west,3,0,500,90,c,6,20,,,,
east,1,30,0,90,a,-5,18,300,0,20,4
east,1,30,0,90,b,0,18,300,120,20,4
east,1,30,0,90,c,5,18,300,-120,20,4
east,2,40,250,80,a,-5,18,,,,
east,2,40,250,80,b,0,18,,,,
east,2,40,250,80,c,5,18,,,,
"""

LINE_LOADS = """time,west,east,east/b,east/b_phase
0,400,300,250,100
1,900,200,260,120
3,650,650,100,140
3.5,120,500,500,110
"""

SPACE_POINTS = [(15, 120, 1), (-20, 250, 1.5), (38, 200, 2)]


@pytest.mark.parametrize("limit_on", ["resultant", "max"])
def test_lines_statistics_are_the_profiles_columns(tmp_path, limit_on):
    towers = tmp_path / "towers.csv"
    towers.write_text(TOWERS)
    loads = tmp_path / "line-loads.csv"
    loads.write_text(LINE_LOADS)
    options = []
    for x, y, z in SPACE_POINTS:
        options += ["--at", f"{x!r},{y!r},{z!r}"]
    rows = profile("--towers", str(towers), "--loads", str(loads), "--csv", "--above", "20", "--limit-on", limit_on,
                   "--limit-on", "p95", *options)
    lines = quorvel.read_towers(str(towers))
    x, y, z = (np.array([p[k] for p in SPACE_POINTS], dtype=float) for k in range(3))
    from_file = lines.statistics(x, y, z, loads=str(loads), limit_on=limit_on, above=[20])
    quantity = "max" if limit_on == "max" else "resultant"
    assert f"{quantity}_mG_p99" in from_file and f"{quantity}_mG_above_20" in from_file
    for i, row in enumerate(rows):
        for name in from_file:
            assert from_file[name][i] == number(row[name]), (i, name)
    from_arrays = lines.statistics(
        x, y, z, limit_on=limit_on, above=[20], times=[0, 1, 3, 3.5],
        currents={"west": [400, 900, 650, 120], "east": [300, 200, 650, 500], "east/b": [250, 260, 100, 500],
                  "east/b_phase": [100, 120, 140, 110]})
    for name in from_file:
        np.testing.assert_array_equal(from_file[name], from_arrays[name], err_msg=name)


SHORT_TOWERS = """line,tower,x,y,rotation,conductor,offset,height,amps,phase,kv,diameter_mm
west,1,0,0,90,a,-6,20,500,0,230,28
west,1,0,0,90,b,0,24,500,-120,230,28
west,1,0,0,90,c,6,20,500,120,230,28
west,2,0,40,90,a,-6,20,,,,
west,2,0,40,90,b,0,24,,,,
west,2,0,40,90,c,6,20,,,,
east,1,30,0,90,a,-5,18,300,0,115,20
east,1,30,0,90,b,0,18,300,120,115,20
east,1,30,0,90,c,5,18,300,-120,115,20
east,2,30,40,90,a,-5,18,,,,
east,2,30,40,90,b,0,18,,,,
east,2,30,40,90,c,5,18,,,,
"""


def test_lines_voltages_over_time_are_the_profiles_columns(tmp_path):
    towers = tmp_path / "towers.csv"
    towers.write_text(SHORT_TOWERS)
    loads = tmp_path / "kv-loads.csv"
    loads.write_text("time,west,west_kv,east/b_kv\n0,400,230,115\n1,900,250,60\n3,650,180,140\n")
    points = [(15, 20, 1), (33, 10, 2)]
    options = []
    for x, y, z in points:
        options += ["--at", f"{x!r},{y!r},{z!r}"]
    rows = profile("--towers", str(towers), "--loads", str(loads), "--csv", "--above", "0.3kV/m", *options)
    lines = quorvel.read_towers(str(towers))
    x, y, z = (np.array([p[k] for p in points], dtype=float) for k in range(3))
    got = lines.statistics(x, y, z, loads=str(loads), above_kv_m=[0.3])
    assert "e_resultant_kV_m_p95" in got and "e_resultant_kV_m_above_0.3" in got
    for i, row in enumerate(rows):
        assert number(row["e_resultant_kV_m_max"]) > 0
        for name in got:
            assert got[name][i] == number(row[name]), (i, name)
