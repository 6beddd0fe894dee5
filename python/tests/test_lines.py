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
        "resultant_mG", "resultant_uT", "max_mG", "min_mG", "bx_mG", "by_mG", "bz_mG")


def test_a_point_on_a_conductor_is_said_to_be_inside_it():
    lines, _ = straight_lines()
    f = lines.fields([0.0, 0.0], [0.0, 0.0], [12.0, 1.0])
    assert list(f.status) == [quorvel.INSIDE_CONDUCTOR, quorvel.OK]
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


def test_the_files_read_as_the_profile_reads_them(tmp_path):
    towers = tmp_path / "towers.csv"
    towers.write_text(TOWERS)
    wires = tmp_path / "wires.csv"
    wires.write_text(WIRES)
    lines = quorvel.read_towers(towers) + quorvel.read_wires(str(wires))
    assert len(lines) == 4
    assert lines.names == ["L1/A", "L1/B", "L1/C", "bus"]
    from conftest import profile

    rows = profile("--towers", str(towers), "--wires", str(wires), "--at", "3,100,1", "--at", "20,310,2", "--csv")
    f = lines.fields([3.0, 20.0], [100.0, 310.0], [1.0, 2.0])
    for k, row in enumerate(rows):
        for name in quorvel.LineFields.quantities:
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
