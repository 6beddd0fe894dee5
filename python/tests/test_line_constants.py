"""Section.line_constants: the matrices the profile's --line-constants writes."""

import numpy as np
import pytest

import quorvel
from conftest import profile, profile_refusal

FEEDER = """name,circuit,x_ft,y_ft,amps,phase,kv,diameter_in,resistance_ohm_mi,gmr_ft
a,feeder,-2.5,28,300,0,12.47,0.721,0.306,0.0244
b,feeder,2.5,28,300,-120,12.47,0.721,0.306,0.0244
c,feeder,5.5,28,300,120,12.47,0.721,0.306,0.0244
n,,0,24,,,0,0.563,0.592,0.00814
a2,tie,30,28,200,120,12.47,0.721,0.306,0.0244
b2,tie,35,28,200,0,12.47,0.721,0.306,0.0244
c2,tie,40,28,200,-120,12.47,0.721,0.306,0.0244
"""


@pytest.fixture
def feeder_file(tmp_path):
    path = tmp_path / "feeder.csv"
    path.write_text(FEEDER)
    return str(path)


def test_the_matrices_are_the_profiles_rows_to_the_last_digit(feeder_file):
    constants = quorvel.read_section(feeder_file).line_constants(earth_resistivity=250)
    assert constants.names == ["a", "b", "c", "a2", "b2", "c2"]
    assert constants.grounded == ["n"]
    assert constants.circuits == ["feeder", "tie"]
    assert constants.z_phase.dtype == np.complex128 and constants.z_phase.shape == (6, 6)
    assert constants.z_sequence.shape == (2, 3, 3)
    rows = profile("--section", feeder_file, "--line-constants", "--csv", "--earth-resistivity", "250")
    sequences = ["0", "1", "2"]
    seen = set()
    for row in rows:
        value = complex(float(row["real"]), float(row["imaginary"]))
        quantity = row["quantity"]
        if quantity in ("z_phase", "y_phase"):
            matrix = constants.z_phase if quantity == "z_phase" else constants.y_phase
            got = matrix[constants.names.index(row["row"]), constants.names.index(row["column"])]
        elif quantity in ("z_sequence", "y_sequence"):
            matrix = constants.z_sequence if quantity == "z_sequence" else constants.y_sequence
            got = matrix[constants.circuits.index(row["circuit"]), sequences.index(row["row"]),
                         sequences.index(row["column"])]
        else:
            matrix = constants.z_zero_mutual if quantity == "z_zero_mutual" else constants.y_zero_mutual
            got = matrix[constants.circuits.index(row["row"]), constants.circuits.index(row["column"])]
        assert got == value, row
        seen.add(quantity)
    assert seen == {"z_phase", "y_phase", "z_sequence", "y_sequence", "z_zero_mutual", "y_zero_mutual"}


def test_the_zero_mutuals_diagonal_is_each_circuits_zero_sequence(feeder_file):
    constants = quorvel.read_section(feeder_file).line_constants()
    for k in range(2):
        assert constants.z_zero_mutual[k, k] == constants.z_sequence[k, 0, 0]
        assert constants.y_zero_mutual[k, k] == constants.y_sequence[k, 0, 0]
    assert constants.z_zero_mutual[0, 1] == constants.z_zero_mutual[1, 0]


def test_the_earth_defaults_to_the_sections_and_may_be_given(feeder_file):
    section = quorvel.read_section(feeder_file, earth_resistivity=30, frequency=50)
    own = section.line_constants()
    assert (own.earth_resistivity, own.frequency) == (30, 50)
    other = section.line_constants(earth_resistivity=1000, frequency=60)
    assert (other.earth_resistivity, other.frequency) == (1000, 60)
    # A deeper earth return: more self reactance.
    assert other.z_phase[0, 0].imag > own.z_phase[0, 0].imag
    with pytest.raises(ValueError, match="earth_resistivity: expected a resistivity from 1 to 100000"):
        section.line_constants(earth_resistivity=0.5)


def test_a_cable_leaves_no_admittance_and_a_circuit_of_two_phases_is_named():
    section = quorvel.Section(
        x=[-1, 0, 1, 5, 6], y=[-1.2, -1.2, -1.2, 10, 10], name=["a", "b", "c", "x1", "x2"],
        circuit=["cable", "cable", "cable", "spur", "spur"], phase=[0, -120, 120, 0, -120], kv=13.8,
        diameter=0.02, shielded=[1, 1, 1, 0, 0], resistance=0.2, gmr=0.008)
    constants = section.line_constants()
    assert constants.y_phase is None and constants.y_sequence is None
    assert constants.circuits == ["cable"]
    assert constants.circuits_left_out == {"spur": "2 energised conductors, not three phases"}


def test_a_refusal_is_the_profiles(feeder_file, tmp_path):
    path = tmp_path / "no-gmr.csv"
    path.write_text(FEEDER.replace("0.721,0.306,0.0244\nb,", "0.721,0.306,\nb,"))
    with pytest.raises(ValueError) as refused:
        quorvel.read_section(str(path)).line_constants()
    message = profile_refusal("--section", str(path), "--line-constants")
    assert str(refused.value) == message
    assert "column gmr" in message
