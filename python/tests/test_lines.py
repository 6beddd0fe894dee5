"""Lines in three dimensions: the constructor from arrays, the tower and wire files, the fields."""

import numpy as np
import pytest

import quorvel

# Far beyond the points, so that a line continued beyond both ends is the
# infinite line of a section.
HALF_LENGTH = 5000.0

TOWERS = """line,tower,x,y,rotation,conductor,offset,height,amps,phase,sag
L1,1,0,-300,90,A,-6,20,500,0,7
L1,1,0,-300,90,B,0,20,500,-120,7
L1,1,0,-300,90,C,6,20,500,120,7
L1,2,0,0,90,A,-6,20,,,7
L1,2,0,0,90,B,0,20,,,7
L1,2,0,0,90,C,6,20,,,7
L1,3,0,300,90,A,-6,20,,,
L1,3,0,300,90,B,0,20,,,
L1,3,0,300,90,C,6,20,,,
"""

# The same line at 230 kV with a shield wire, sagging.
ENERGISED_TOWERS = """line,tower,x,y,rotation,conductor,offset,height,amps,phase,kv,diameter_mm,sag
L1,1,0,-300,90,A,-6,20,500,0,230,31.8,7
L1,1,0,-300,90,B,0,20,500,-120,230,31.8,7
L1,1,0,-300,90,C,6,20,500,120,230,31.8,7
L1,1,0,-300,90,S,0,28,0,0,0,12.7,5
L1,2,10,0,80,A,-6,20,,,,,7
L1,2,10,0,80,B,0,20,,,,,7
L1,2,10,0,80,C,6,20,,,,,7
L1,2,10,0,80,S,0,28,,,,,5
L1,3,0,300,90,A,-6,20,,,,,
L1,3,0,300,90,B,0,20,,,,,
L1,3,0,300,90,C,6,20,,,,,
L1,3,0,300,90,S,0,28,,,,,
"""

WIRES = """name,x,y,z,amps,phase
bus,0,300,20,200,0
bus,40,300,20,,
"""


def straight_lines(line_ends="continue"):
    """Three conductors along y at x -5, 0 and 5, 12 m up, and the same as a section."""
    paths = [np.array([[x, -HALF_LENGTH, 12.0], [x, HALF_LENGTH, 12.0]]) for x in (-5.0, 0.0, 5.0)]
    lines = quorvel.Lines(paths, amps=400, phase=[0, 120, 240], line_ends=line_ends)
    section = quorvel.Section(x=[-5, 0, 5], y=12, amps=400, phase=[0, 120, 240])
    return lines, section


def test_a_long_straight_line_has_the_field_of_its_section():
    lines, section = straight_lines()
    across = np.linspace(-40, 40, 33)
    heights = np.array([[0.0], [1.0], [6.5], [20.0]])
    f = lines.fields(across, 17.0, heights)
    g = section.fields(across, heights)
    for name in ("resultant_mG", "resultant_uT", "max_mG", "min_mG"):
        np.testing.assert_allclose(getattr(f, name), getattr(g, name), rtol=1e-9, err_msg=name)
    # x across in both; the section's vertical component is the lines' z.
    np.testing.assert_allclose(np.abs(f.bx), np.abs(g.bx), rtol=1e-9, atol=1e-12)
    np.testing.assert_allclose(np.abs(f.bz), np.abs(g.by), rtol=1e-9, atol=1e-12)
    np.testing.assert_allclose(f.bx_mG, np.abs(f.bx), rtol=1e-15)
    assert np.all(np.abs(f.by) < 1e-9 * f.resultant_mG)
    np.testing.assert_allclose(
        f.resultant_mG, np.sqrt(np.abs(f.bx) ** 2 + np.abs(f.by) ** 2 + np.abs(f.bz) ** 2), rtol=1e-12)


def test_a_line_that_ends_has_less_field_beyond_its_end():
    ended, _ = straight_lines("end")
    continued, _ = straight_lines("continue")
    beyond = HALF_LENGTH + 100
    assert ended.fields(0, beyond, 1).resultant_mG < 0.1 * continued.fields(0, beyond, 1).resultant_mG


@pytest.mark.parametrize(
    "x, y, z, shape",
    [
        (0.0, 1.0, 1.0, ()),
        ([0, 1, 2], 0.0, 1.0, (3,)),
        (np.zeros((3, 1)), np.arange(4.0), 1.0, (3, 4)),
        (np.zeros((2, 1, 1)), np.ones((3, 1)), np.arange(5.0), (2, 3, 5)),
        (np.zeros(0), 1.0, 1.0, (0,)),
    ],
)
def test_the_points_broadcast_and_every_array_has_their_shape(x, y, z, shape):
    lines, _ = straight_lines()
    f = lines.fields(x, y, z)
    assert f.shape == shape
    for name in [*quorvel.LineFields.quantities, "bx", "by", "bz", "status"]:
        assert getattr(f, name).shape == shape, name
    bx, by, bz = np.broadcast_arrays(np.asarray(x, float), np.asarray(y, float), np.asarray(z, float))
    for index in np.ndindex(shape):
        one = lines.fields(bx[index], by[index], bz[index])
        assert one.resultant_mG == f.resultant_mG[index]
        assert one.bz == f.bz[index]


def test_the_quantities_are_those_of_the_profiles_table_for_lines():
    assert quorvel.LineFields.quantities == (
        "resultant_mG", "resultant_uT", "max_mG", "min_mG", "bx_mG", "by_mG", "bz_mG",
        "e_resultant_kV_m", "e_max_kV_m", "e_min_kV_m", "ex_kV_m", "ey_kV_m", "ez_kV_m")


# A three-phase line with a shield wire, 600 m of it straight and level and
# going on beyond both ends: at its middle, the section's line.
ENERGISED = {
    "x": [-5.0, 0.0, 5.0, 0.0],
    "z": [12.0, 12.0, 12.0, 18.0],
    "columns": dict(amps=[400, 400, 400, 0], phase=[0, 120, 240, 0], kv=[115, 115, 115, 0],
                    diameter=[0.0281, 0.0281, 0.0281, 0.01], bundle=[2, 2, 2, 1],
                    bundle_diameter=[0.4, 0.4, 0.4, 0]),
}


def energised_lines(line_ends="continue"):
    paths = [np.array([[x, -300.0, z], [x, 300.0, z]]) for x, z in zip(ENERGISED["x"], ENERGISED["z"])]
    lines = quorvel.Lines(paths, line_ends=line_ends, **ENERGISED["columns"])
    section = quorvel.Section(x=ENERGISED["x"], y=ENERGISED["z"], **ENERGISED["columns"])
    return lines, section


def test_a_long_straight_line_has_the_electric_field_of_its_section():
    lines, section = energised_lines()
    across = np.linspace(-40, 40, 17)
    heights = np.array([[0.0], [1.0], [6.5], [25.0]])
    f = lines.fields(across, 0.0, heights)
    g = section.fields(across, heights)
    assert np.all(f.status == quorvel.OK)
    for name in ("e_resultant_kV_m", "e_max_kV_m", "e_min_kV_m"):
        np.testing.assert_allclose(getattr(f, name), getattr(g, name), rtol=1e-6, err_msg=name)
    # x across in both; the section's vertical component is the lines' z.
    scale = np.max(g.e_resultant_kV_m)
    np.testing.assert_allclose(f.ex, g.ex, rtol=1e-6, atol=1e-6 * scale)
    np.testing.assert_allclose(f.ez, g.ey, rtol=1e-6, atol=1e-6 * scale)
    assert np.all(np.abs(f.ey) < 1e-6 * scale)
    for component in ("ex", "ey", "ez"):
        np.testing.assert_allclose(getattr(f, component + "_kV_m"), np.abs(getattr(f, component)), rtol=1e-14)
    np.testing.assert_allclose(
        f.e_resultant_kV_m, np.sqrt(np.abs(f.ex) ** 2 + np.abs(f.ey) ** 2 + np.abs(f.ez) ** 2), rtol=1e-12)


def test_the_electric_field_is_none_below_the_ground_or_without_a_voltage():
    lines, _ = energised_lines()
    f = lines.fields(3.0, 0.0, [-1.0, 1.0])
    assert list(f.status) == [quorvel.NO_ELECTRIC_FIELD, quorvel.OK]
    assert f.resultant_mG[0] > 0 and f.resultant_mG[1] > 0
    magnetic_only, _ = straight_lines()
    g = magnetic_only.fields(3.0, 0.0, [-1.0, 1.0])
    assert list(g.status) == [quorvel.NO_ELECTRIC_FIELD, quorvel.NO_ELECTRIC_FIELD]
    for f_or_g, points in ((f, [0]), (g, [0, 1])):
        for name in ("e_resultant_kV_m", "ex_kV_m", "ex", "ey", "ez"):
            assert np.all(np.isnan(getattr(f_or_g, name)[points])), name
        assert np.all(np.isfinite(f_or_g.bz[points]))


def test_a_point_within_an_energised_conductor_has_no_value():
    # 2 cm from the middle phase's axis: outside the magnetic radius, within
    # its bundle's subconductors' circle.
    lines, _ = energised_lines()
    f = lines.fields(0.0, 0.0, [12.15, 1.0])
    assert list(f.status) == [quorvel.INSIDE_CONDUCTOR, quorvel.OK]
    assert np.isnan(f.resultant_mG[0]) and np.isnan(f.ez[0])


def test_the_electric_field_broadcasts_as_the_magnetic_one():
    lines, _ = energised_lines("end")
    x, y, z = np.zeros((2, 1, 1)), np.linspace(-100, 100, 3)[:, None], np.arange(1.0, 6.0)
    f = lines.fields(x, y, z)
    assert f.shape == (2, 3, 5)
    for name in ("e_resultant_kV_m", "ez_kV_m", "ex", "ey", "ez"):
        assert getattr(f, name).shape == (2, 3, 5), name
    one = lines.fields(0.0, 100.0, 4.0)
    assert one.ez == f.ez[1, 2, 3]
    assert one.e_resultant_kV_m == f.e_resultant_kV_m[1, 2, 3]
    # A copy of the lines has their charges; one thread gives the same.
    single = lines.fields(x, y, z, threads=1)
    np.testing.assert_array_equal(single.ez, f.ez)


def test_charges_that_cannot_be_solved_are_refused_at_the_first_field_as_the_profile_refuses_them(tmp_path):
    towers = tmp_path / "towers.csv"
    towers.write_text(ENERGISED_TOWERS.replace(",31.8,", ",,"))
    lines = quorvel.read_towers(towers)
    from conftest import profile_refusal

    message = profile_refusal("--towers", str(towers), "--at", "0,0,1")
    assert "electric field" in message and "no diameter" in message
    for _ in range(2):
        with pytest.raises(ValueError) as refused:
            lines.fields(0.0, 0.0, 1.0)
        assert str(refused.value) == message


def test_a_point_on_a_conductor_is_said_to_be_inside_it():
    lines, _ = straight_lines()
    f = lines.fields([0.0, 0.0], [0.0, 0.0], [12.0, 1.0])
    # No conductor has a voltage: the magnetic field alone.
    assert list(f.status) == [quorvel.INSIDE_CONDUCTOR, quorvel.NO_ELECTRIC_FIELD]
    assert np.isnan(f.resultant_mG[0]) and np.isnan(f.bz[0])


def test_reversing_a_conductors_path_reverses_its_phasors():
    path = np.array([[0.0, -50, 10], [0.0, 50, 10]])
    forward = quorvel.Lines([path], amps=300, sag=2.0).fields([3.0, -7.0], 20.0, 1.0)
    backward = quorvel.Lines([path[::-1]], amps=300, sag=2.0).fields([3.0, -7.0], 20.0, 1.0)
    for component in ("bx", "by", "bz"):
        np.testing.assert_allclose(getattr(backward, component), -getattr(forward, component), rtol=1e-12, atol=1e-15)


def test_a_sag_brings_the_field_under_mid_span_up(tmp_path):
    level = quorvel.Lines([np.array([[0.0, -150, 20], [0.0, 150, 20]])], amps=500)
    sagged = quorvel.Lines([np.array([[0.0, -150, 20], [0.0, 150, 20]])], amps=500, sag=[[8.0]])
    assert sagged.pieces > level.pieces
    assert sagged.fields(0, 0, 1).resultant_mG > 1.3 * level.fields(0, 0, 1).resultant_mG


# In the electric field a grounded bus needs its diameter.
GROUNDED_WIRES = WIRES.replace("phase\n", "phase,diameter_mm\n").replace(",0\n", ",0,20\n")


@pytest.mark.parametrize("tower_text, wire_text", [(TOWERS, WIRES), (ENERGISED_TOWERS, GROUNDED_WIRES)])
def test_the_files_read_as_the_profile_reads_them(tmp_path, tower_text, wire_text):
    towers = tmp_path / "towers.csv"
    towers.write_text(tower_text)
    wires = tmp_path / "wires.csv"
    wires.write_text(wire_text)
    lines = quorvel.read_towers(towers) + quorvel.read_wires(str(wires))
    conductors = tower_text.count("L1,1,")
    assert len(lines) == conductors + 1
    assert lines.names == ["L1/A", "L1/B", "L1/C", "L1/S"][:conductors] + ["bus"]
    from conftest import profile

    points = ([3.0, 20.0, 0.0], [100.0, 310.0, 0.0], [1.0, 2.0, 14.5])
    arguments = [f"{x},{y},{z}" for x, y, z in zip(*points)]
    rows = profile("--towers", str(towers), "--wires", str(wires), *[a for at in arguments for a in ("--at", at)],
                   "--csv")
    f = lines.fields(*points)
    energised = tower_text is ENERGISED_TOWERS
    assert list(f.status) == [quorvel.OK if energised else quorvel.NO_ELECTRIC_FIELD] * 3
    for k, row in enumerate(rows):
        for name in quorvel.LineFields.quantities:
            if row.get(name, "") == "":
                assert not energised and name.startswith("e"), name
                assert np.isnan(getattr(f, name)[k]), name
            else:
                assert float(row[name]) == pytest.approx(getattr(f, name)[k], rel=1e-12), name


def test_refusals_say_where(tmp_path):
    towers = tmp_path / "towers.csv"
    towers.write_text(TOWERS.replace("L1,2,0,0,90,B,0,20,,,7\n", ""))
    with pytest.raises(ValueError, match=str(towers) + ":"):
        quorvel.read_towers(towers)
    with pytest.raises(ValueError, match="cannot be opened"):
        quorvel.read_wires(tmp_path / "none.csv")
    with pytest.raises(ValueError, match=r"paths\[0\]: expected an array of points"):
        quorvel.Lines([[1.0, 2.0]])
    with pytest.raises(ValueError, match="line_ends"):
        quorvel.Lines([np.zeros((2, 3)) + [[0, 0, 1], [0, 1, 1]]], line_ends="forever")
    with pytest.raises(TypeError, match="unexpected keyword argument 'x'"):
        quorvel.Lines([np.array([[0.0, 0, 1], [0, 1, 1]])], x=1)
    with pytest.raises(ValueError, match="one point|two points|at least two"):
        quorvel.Lines([np.array([[0.0, 0, 1]])])
