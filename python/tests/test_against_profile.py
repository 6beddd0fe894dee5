"""The module's figures are quorvel-profile's, digit for digit."""

import math

import numpy as np
import pytest

import quorvel
from conftest import profile

# Points around the section: in the open, under the conductors, next to
# and inside a bundle, below the ground (the buried cable's side).
POINTS = [(0, 1), (1.5, 1), (-6, 14.9), (-6, 15), (0.3, 15.2), (-40, 0), (2, -0.5), (25.125, 3.75), (0, 21.99)]

STATUS = {
    "ok": quorvel.OK,
    "inside-conductor": quorvel.INSIDE_CONDUCTOR,
    "below-ground": quorvel.NO_ELECTRIC_FIELD,
}

# The module's quantities, each named as the profile's column.
COLUMNS = quorvel.Fields.quantities


def at_options(points):
    options = []
    for x, y in points:
        options += ["--at", f"{x!r},{y!r}"]
    return options


def profile_number(text):
    return math.nan if text in ("", "NaN") else float(text)


def assert_rows_equal(fields, rows):
    assert len(rows) == fields.status.size
    for i, row in enumerate(rows):
        assert fields.status[i] == STATUS[row["status"]], row
        for name in COLUMNS:
            want = profile_number(row[name])
            got = float(getattr(fields, name)[i])
            # The same double, or both without a value.
            assert got == want or (math.isnan(got) and math.isnan(want)), (i, name, got, row[name])


def test_every_quantity_of_the_profiles_csv_is_an_attribute_in_its_order(section_file):
    done = profile("--section", section_file, "--csv", "--at", "0,1", check=False)
    header = done.stdout.splitlines()[0].split(",")
    quantities = [name for name in header if name in COLUMNS]
    assert quantities == list(COLUMNS)
    # What the module does not give: the coordinates, the conductor, the
    # status and the ratios to the run's limits.
    rest = [name for name in header if name not in COLUMNS]
    assert rest[:2] == ["x_m", "y_m"] and rest[-1] == "status"
    assert [name for name in rest[2:-1] if not name.endswith("limit_ratio")] == ["conductor"]
    f = quorvel.read_section(section_file).fields([0.0, 1.0], 1.0)
    for name in COLUMNS:
        assert getattr(f, name).dtype == np.float64, name
        assert getattr(quorvel.Fields, name).__doc__, name


def test_a_section_file_gives_the_profiles_digits(section_file):
    rows = profile("--section", section_file, "--csv", *at_options(POINTS))
    x, y = np.array(POINTS, dtype=float).T
    fields = quorvel.read_section(section_file).fields(x, y)
    assert_rows_equal(fields, rows)
    assert {row["status"] for row in rows} == set(STATUS)


def test_the_same_section_from_arrays_gives_the_same_digits(section_file):
    rows = profile("--section", section_file, "--csv", *at_options(POINTS))
    section = quorvel.Section(
        x=[-6, 0, 6, 0, 2],
        y=[15, 15.5, 15, 22, -1.2],
        amps=[500, 480, 510, 12, 300],
        phase=[0, 120, 240.5, 30, 90],
        kv=[230, 230, 230, 0, 13.8],
        diameter=[0.0281, 0.0281, 0.0281, 0.01, 0.05],
        bundle=[2, 2, 2, 1, 1],
        bundle_diameter=[0.45, 0.45, 0.45, 0, 0],
        names=["A", "B", "C", "sky", ""],
        circuit=["west", "west", "west", "", ""],
        shielded=[False, False, False, False, True],
    )
    x, y = np.array(POINTS, dtype=float).T
    assert_rows_equal(section.fields(x, y), rows)


@pytest.mark.parametrize("pole_text", ["", "7 0 300 -1 9.5\n10 - - 0.5 7.5\n"])
def test_a_section_and_the_pole_give_the_profiles_digits(section_file, tmp_path, pole_text):
    pole = tmp_path / "my.pole"
    pole.write_text(pole_text)
    points = [(0, 1), (3, 1), (-1, 9.5), (10, 2)]
    rows = profile("--section", section_file, "--pole", str(pole), "--csv", *at_options(points))
    section = quorvel.read_section(section_file) + quorvel.Section.pole(str(pole))
    x, y = np.array(points, dtype=float).T
    assert_rows_equal(section.fields(x, y), rows)


def test_the_phasors_make_the_resultants(section_file):
    x = np.linspace(-30, 30, 241)
    f = quorvel.read_section(section_file).fields(x, 1.0)
    assert np.all(f.status == quorvel.OK)
    np.testing.assert_allclose(f.resultant_mG, np.sqrt(abs(f.bx) ** 2 + abs(f.by) ** 2), rtol=1e-14)
    np.testing.assert_allclose(f.e_resultant_kV_m, np.sqrt(abs(f.ex) ** 2 + abs(f.ey) ** 2), rtol=1e-14)
    np.testing.assert_allclose(f.max_mG**2 + f.min_mG**2, f.resultant_mG**2, rtol=1e-12)
    assert np.all(f.min_mG <= f.max_mG)


def test_many_threads_give_the_digits_of_one(section_file):
    section = quorvel.read_section(section_file)
    x, y = np.meshgrid(np.linspace(-40, 40, 401), np.linspace(-2, 30, 161))
    one = section.fields(x, y, threads=1)
    every = section.fields(x, y)
    for name in (*COLUMNS, "bx", "by", "ex", "ey", "status"):
        np.testing.assert_array_equal(getattr(one, name), getattr(every, name))


SHIELDED = """name,circuit,x,y,amps,phase,kv,diameter,bundle,bundle_diameter,resistance_ohm_km,gmr
A,west,-6,15,500,0,230,0.0281,2,0.45,,
B,west,0,15.5,480,120,230,0.0281,2,0.45,,
C,west,6,15,510,240.5,230,0.0281,2,0.45,,
SW1,,-4,22,,,0,0.0127,,,1.5,0.005
SW2,,4,22,,,0,0.0127,,,1.5,0.005
"""

OTHER = """name,x,y,amps,phase,kv,diameter
a,20,9,250,0,69,0.018
b,22,9,250,-120,69,0.018
c,24,9,250,120,69,0.018
"""


@pytest.mark.parametrize("earth", [(), ("--earth-resistivity", "1000", "--frequency", "50")])
def test_induced_currents_in_grounded_wires_are_the_profiles(tmp_path, earth):
    wires = tmp_path / "wires.csv"
    wires.write_text(SHIELDED)
    other = tmp_path / "other.csv"
    other.write_text(OTHER)
    options = dict(earth_resistivity=float(earth[1]), frequency=float(earth[3])) if earth else {}
    x, y = np.array(POINTS, dtype=float).T

    alone = quorvel.read_section(str(wires), **options)
    assert np.all(alone.amps[3:] > 0)
    assert_rows_equal(alone.fields(x, y), profile("--section", str(wires), *earth, "--csv", *at_options(POINTS)))

    # Added to another line, the wires' currents are induced by both.
    both = alone + quorvel.read_section(str(other))
    assert not np.array_equal(both.amps[3:5], alone.amps[3:])
    rows = profile("--section", str(wires), "--section", str(other), *earth, "--csv", *at_options(POINTS))
    assert_rows_equal(both.fields(x, y), rows)


def test_grounded_wires_over_different_earths_do_not_add(tmp_path):
    wires = tmp_path / "wires.csv"
    wires.write_text(SHIELDED)
    with pytest.raises(ValueError, match="different earths"):
        quorvel.read_section(str(wires)) + quorvel.read_section(str(wires), earth_resistivity=10)
    with pytest.raises(ValueError, match="earth_resistivity: expected a resistivity from 1 to 100000 ohm-m"):
        quorvel.read_section(str(wires), earth_resistivity=0)


@pytest.mark.parametrize("altitude, frequency", [(0.0, 0.5), (1500.0, 1.0)])
def test_the_corona_is_the_profiles(section_file, altitude, frequency):
    # The section's 230 kV line is within the fitted voltages: no warning.
    rows = profile("--section", section_file, *at_options(POINTS), "--csv", "--corona",
                   "--altitude", repr(altitude), "--ri-frequency", repr(frequency))
    x = np.array([p[0] for p in POINTS], dtype=float)
    y = np.array([p[1] for p in POINTS], dtype=float)
    corona = quorvel.read_section(section_file).corona(x, y, altitude=altitude, ri_frequency=frequency)
    assert corona.shape == (len(POINTS),)
    assert corona.quantities == ("an_l5_rain_dBA", "an_l50_rain_dBA", "an_bpa_l50_rain_dBA",
                                 "an_bpa_l5_rain_dBA", "an_bpa_fair_dBA", "ri_fair_dB")
    for i, row in enumerate(rows):
        for name in corona.quantities:
            expected = profile_number(row[name])
            got = getattr(corona, name)[i]
            if math.isnan(expected):
                assert math.isnan(got), (name, row)
            else:
                assert got == expected, (name, row)
    # Below the ground and inside a bundle, no level.
    assert math.isnan(corona.an_l5_rain_dBA[POINTS.index((2, -0.5))])
    assert math.isnan(corona.ri_fair_dB[POINTS.index((-6, 15))])
    assert not math.isnan(corona.ri_fair_dB[POINTS.index((0, 1))])


def test_the_corona_is_refused_and_warned_as_the_profile_does():
    magnetic = quorvel.Section(x=[0.0], y=[10.0], amps=[100.0], phase=[0.0])
    with pytest.raises(ValueError, match="no conductor has a voltage"):
        magnetic.corona(0, 1)
    pole = quorvel.Section.pole()
    for keywords in ({"altitude": 7000.0}, {"ri_frequency": 0.0}):
        with pytest.raises(ValueError):
            pole.corona(0, 1, **keywords)
    with pytest.warns(UserWarning, match="^the formulas were fitted on lines of 230 to 1500 kV, not 115 and 12.47 kV"):
        levels = pole.corona(0, 1)
    assert levels.an_l5_rain_dBA.shape == ()
