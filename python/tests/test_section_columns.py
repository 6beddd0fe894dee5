"""The Section's keywords and properties are the section file's columns."""

import math

import numpy as np
import pytest

import quorvel
from conftest import profile, profile_refusal
from test_against_profile import POINTS, assert_rows_equal, at_options

# Every column of the file: shield wires whose currents are induced, a
# neutral whose current is given, bundles, circuits and a shielded cable.
LINE = """name,circuit,x,y,amps,phase,current_phase,kv,diameter,bundle,bundle_diameter,shielded,resistance_ohm_km,gmr
A,west,-6,15,500,0,,230,0.0281,2,0.45,,,
B,west,0,15.5,-480,120,150,230,0.0281,2,0.45,,,
C,west,6,15,510,240.5,,230,0.0281,2,0.45,,,
SW1,,-4,22,,,,0,0.0127,,,,1.5,0.005
SW2,,4,22,,,,0,0.0127,,,,1.5,0.005
N,,0,8,12,30,,0,0.012,,,,0.9,0.004
,dist,2,-1.2,300,90,,13.8,0.05,1,,yes,,
"""

# The same conductors as arrays, a keyword a column.
ARRAYS = dict(
    name=["A", "B", "C", "SW1", "SW2", "N", ""],
    circuit=["west", "west", "west", "", "", "", "dist"],
    x=[-6, 0, 6, -4, 4, 0, 2],
    y=[15, 15.5, 15, 22, 22, 8, -1.2],
    amps=[500, -480, 510, math.nan, math.nan, 12, 300],
    phase=[0, 120, 240.5, math.nan, math.nan, 30, 90],
    current_phase=[math.nan, 150, math.nan, math.nan, math.nan, math.nan, math.nan],
    kv=[230, 230, 230, 0, 0, 0, 13.8],
    diameter=[0.0281, 0.0281, 0.0281, 0.0127, 0.0127, 0.012, 0.05],
    bundle=[2, 2, 2, 1, 1, 1, 1],
    bundle_diameter=[0.45, 0.45, 0.45, 0, 0, 0, 0],
    shielded=[False] * 6 + [True],
    resistance=[0, 0, 0, 1.5, 1.5, 0.9, 0],
    gmr=[0, 0, 0, 0.005, 0.005, 0.004, 0],
)

EARTHS = [(), ("--earth-resistivity", "1000", "--frequency", "50")]


def earth_keywords(earth):
    return dict(earth_resistivity=float(earth[1]), frequency=float(earth[3])) if earth else {}


@pytest.fixture
def line_file(tmp_path):
    path = tmp_path / "line.csv"
    path.write_text(LINE)
    return str(path)


def column_names(section):
    return [key for key in section.columns() if key not in ("radius", "earth_resistivity", "frequency")]


def assert_same_section(a, b):
    for name in column_names(a) + ["names", "radius", "earth_resistivity", "frequency"]:
        ours, theirs = getattr(a, name), getattr(b, name)
        if isinstance(ours, np.ndarray):
            assert ours.dtype == theirs.dtype, name
            np.testing.assert_array_equal(ours, theirs, err_msg=name)
        else:
            assert ours == theirs, name
    x, y = np.array(POINTS, dtype=float).T
    fa, fb = a.fields(x, y), b.fields(x, y)
    for name in ("bx", "by", "ex", "ey", "status"):
        np.testing.assert_array_equal(getattr(fa, name), getattr(fb, name), err_msg=name)


def test_the_keywords_and_properties_are_the_files_columns(line_file):
    header = LINE.splitlines()[0].split(",")
    keywords = ["resistance" if h == "resistance_ohm_km" else h for h in header]
    section = quorvel.read_section(line_file)
    # The sheaths' and open conductors' columns, which a file without them
    # leaves out, come last.
    keywords += ["sheath_of", "bonding", "open"]
    assert column_names(section) == keywords
    assert list(section.columns()) == keywords + ["radius", "earth_resistivity", "frequency"]
    assert section.name == ARRAYS["name"]
    assert section.circuit == ARRAYS["circuit"]
    for name in ("x", "y", "kv", "diameter", "bundle_diameter", "resistance", "gmr"):
        np.testing.assert_array_equal(getattr(section, name), ARRAYS[name], err_msg=name)
    np.testing.assert_array_equal(section.bundle, ARRAYS["bundle"])
    assert section.bundle.dtype == np.int64
    np.testing.assert_array_equal(section.shielded, ARRAYS["shielded"])
    assert section.shielded.dtype == np.bool_
    # The induced wires' currents are those solved; the others as given.
    assert np.all(section.amps[3:5] > 0)
    np.testing.assert_array_equal(section.amps[[0, 1, 2, 5, 6]], [500, -480, 510, 12, 300])
    assert section.names == ["A", "B", "C", "SW1", "SW2", "N", "7"]


@pytest.mark.parametrize(
    "make, induced",
    [
        (lambda path: quorvel.read_section(path), [3, 4]),
        (lambda path: quorvel.read_section(path, earth_resistivity=30, frequency=50), [3, 4]),
        (lambda path: quorvel.Section(**ARRAYS, radius=0.02), [3, 4]),
        (lambda path: quorvel.Section.pole(), []),
        (lambda path: quorvel.read_section(path) + quorvel.Section.pole(), [3, 4]),
    ],
    ids=["file", "file-over-another-earth", "arrays", "pole", "file-and-pole"],
)
def test_the_columns_make_an_equal_section(line_file, make, induced):
    section = make(line_file)
    again = quorvel.Section(**section.columns())
    assert_same_section(section, again)
    # The induced wires' currents and phases are blank, NaN, to be induced
    # again rather than taken at their solved values.
    columns = section.columns()
    for name in ("amps", "phase"):
        assert list(np.flatnonzero(np.isnan(columns[name]))) == induced, name
    assert_same_section(again, quorvel.Section(**again.columns()))


@pytest.mark.parametrize("earth", EARTHS)
def test_arrays_with_resistances_induce_the_files_currents(line_file, earth):
    rows = profile("--section", line_file, *earth, "--csv", *at_options(POINTS))
    x, y = np.array(POINTS, dtype=float).T
    arrays = quorvel.Section(**ARRAYS, **earth_keywords(earth))
    assert_rows_equal(arrays.fields(x, y), rows)
    np.testing.assert_array_equal(arrays.amps, quorvel.read_section(line_file, **earth_keywords(earth)).amps)
    # Left out, amps is blank for every conductor, as a file without the
    # column: each grounded wire with a resistance is induced, the neutral too.
    without = {key: value for key, value in ARRAYS.items() if key != "amps"}
    alone = quorvel.Section(**without, **earth_keywords(earth))
    assert list(np.flatnonzero(np.isnan(alone.columns()["amps"]))) == [3, 4, 5]


def test_the_earth_defaults_are_the_command_lines(line_file):
    section = quorvel.Section(**ARRAYS)
    assert (section.earth_resistivity, section.frequency) == (100, 60)
    rows = profile("--section", line_file, "--earth-resistivity", "100", "--frequency", "60", "--csv",
                   *at_options(POINTS))
    x, y = np.array(POINTS, dtype=float).T
    assert_rows_equal(section.fields(x, y), rows)


# A value refused in a file and the same value in an array are refused in
# the same words, after the file's "column NAME: " and the module's
# "NAME of conductor N: ".
@pytest.mark.parametrize(
    "column, header, value",
    [
        ("kv", "kv", -3),
        ("bundle", "bundle", 1.5),
        ("bundle", "bundle", 101),
        ("diameter", "diameter", 28.1),
        ("bundle_diameter", "bundle_diameter", 45),
        ("gmr", "gmr", -0.01),
        ("resistance", "resistance_ohm_km", -2),
        ("gmr", "gmr", 1e-7),
        ("gmr", "gmr", 5e-324),
        ("gmr", "gmr", 5),
        ("name", "name", "=SUM(1)"),
        ("name", "name", "@A"),
        ("name", "name", "a\x1b"),
        ("shielded", "shielded", 2),
    ],
)
def test_arrays_and_cells_keep_the_same_rules(tmp_path, column, header, value):
    cell = value if isinstance(value, str) else repr(value)
    path = tmp_path / "bad.csv"
    fixed = "x,y" + ("" if column == "diameter" else ",diameter")
    path.write_text(f"{fixed},{header}\n0,10{'' if column == 'diameter' else ',0.02'},{cell}\n")
    refusal = profile_refusal("--section", str(path), "--at", "0,1")
    prefix = f"{path}:2: column {column}: "
    assert refusal.startswith(prefix), refusal
    arguments = dict(x=[0], y=[10], diameter=0.02)
    arguments[column] = [value]
    with pytest.raises(ValueError) as raised:
        quorvel.Section(**arguments)
    assert str(raised.value) == f"{column} of conductor 1: " + refusal[len(prefix):]


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: quorvel.Section([0], [1], [2]), "at most 2 positional arguments"),
        (lambda: quorvel.Section(x=[0]), "missing required argument 'y'"),
        (lambda: quorvel.Section(x=[0], y=[1], colour=[1]), "unexpected keyword argument 'colour'"),
        (lambda: quorvel.Section([0], [1], x=[0]), "multiple values for argument 'x'"),
        (lambda: quorvel.Section(x=[0], y=[1], name=["a"], names=["a"]), "multiple values for argument 'name'"),
        (lambda: quorvel.Section(x=[0], y=[1], radius="wide"), "argument 'radius' must be a number"),
    ],
)
def test_arguments_that_are_no_column_are_type_errors(call, message):
    with pytest.raises(TypeError, match=message):
        call()


def test_the_docstring_lists_every_column():
    doc = quorvel.Section.__doc__
    for name in column_names(quorvel.Section.pole()):
        assert f"\n{name}: " in doc, name
        assert getattr(quorvel.Section, name).__doc__
