"""Cable sheaths and open conductors: the module's figures are quorvel-profile's."""

import cmath
import math

import numpy as np
import pytest

import quorvel
from conftest import profile, profile_refusal

# Three cables in trefoil (side 0.1 m), their sheaths of 80 mm mean
# diameter, and a fence wire beside them.
SIDE = 0.1
TOP = -1.1 + SIDE * math.sqrt(3) / 2
COLUMNS = dict(
    name=["A", "B", "C", "SA", "SB", "SC", "fence"],
    x=[-SIDE / 2, SIDE / 2, 0] * 2 + [4],
    y=[-1.1, -1.1, TOP] * 2 + [1.2],
    amps=[700, 700, 700, math.nan, math.nan, math.nan, 0],
    phase=[0, -120, 120, math.nan, math.nan, math.nan, 0],
    kv=[66] * 3 + [0] * 4,
    diameter=[0.03] * 3 + [0.08] * 3 + [0.004],
    resistance=[0] * 3 + [0.15] * 3 + [0],
    sheath_of=["", "", "", "A", "B", "C", ""],
    open=[False] * 6 + [True],
)

FILE_HEADER = "name,x,y,amps,phase,kv,diameter,resistance_ohm_km,sheath_of,bonding,open\n"


def section_text(bonding):
    rows = []
    for i in range(7):
        amps = "" if math.isnan(COLUMNS["amps"][i]) or i == 6 else repr(COLUMNS["amps"][i])
        phase = "" if i >= 3 else repr(COLUMNS["phase"][i])
        resistance = repr(COLUMNS["resistance"][i]) if COLUMNS["resistance"][i] else ""
        rows.append(",".join([COLUMNS["name"][i], repr(COLUMNS["x"][i]), repr(COLUMNS["y"][i]), amps, phase,
                              repr(COLUMNS["kv"][i]), repr(COLUMNS["diameter"][i]), resistance,
                              COLUMNS["sheath_of"][i], bonding if 3 <= i < 6 else "",
                              "yes" if COLUMNS["open"][i] else ""]))
    return FILE_HEADER + "\n".join(rows) + "\n"


def section(bonding):
    return quorvel.Section(bonding=["", "", "", bonding, bonding, bonding, ""], **COLUMNS)


@pytest.mark.parametrize("bonding", ["both-ends", "single-point", "cross-bonded"])
def test_the_sheaths_and_voltages_are_the_profiles(tmp_path, bonding):
    path = tmp_path / "cables.csv"
    path.write_text(section_text(bonding))
    ours = section(bonding)
    rows = profile("--section", str(path), "--conductors", "--csv")
    read = quorvel.read_section(str(path))
    for i, row in enumerate(rows):
        assert row["conductor"] == ours.names[i]
        assert float(row["amps"]) == ours.amps[i] == read.amps[i]
        volts = row.get("induced_V_km", "")
        if volts:
            assert float(volts) == ours.induced_V_km[i] == read.induced_V_km[i]
            assert float(row["induced_V_km_angle"]) == ours.induced_V_km_angle[i]
        else:
            assert math.isnan(ours.induced_V_km[i]) and math.isnan(ours.induced_V_km_angle[i])
    points = profile("--section", str(path), "--csv", "--at", "0,1", "--at", "3,1")
    fields = ours.fields(np.array([0.0, 3.0]), 1.0)
    for i, row in enumerate(points):
        assert float(row["resultant_mG"]) == fields.resultant_mG[i]
    assert list(ours.sheath_of) == COLUMNS["sheath_of"]
    assert ours.bonding[3] == bonding
    assert quorvel.Section(**ours.columns()).amps.tolist() == ours.amps.tolist()


# In trefoil, balanced currents give the closed forms: bonded at both ends,
# Is = -j Xm Ic / (Rs + j Xm); bonded at one point, E = -j Xm Ic per km,
# with Xm = w mu0 / (2 pi) ln(s / r) ohm/km.
def test_trefoil_by_its_closed_forms():
    xm = 2 * math.pi * 60 * 2e-7 * 1000 * math.log(SIDE / 0.04)
    both = section("both-ends")
    single = section("single-point")
    for k in range(3):
        core = cmath.rect(700, math.radians(COLUMNS["phase"][k]))
        sheath = -1j * xm * core / (0.15 + 1j * xm)
        assert both.amps[3 + k] == pytest.approx(abs(sheath), rel=1e-9)
        assert both.phase[3 + k] == pytest.approx(math.degrees(cmath.phase(sheath)), abs=1e-7)
        assert single.amps[3 + k] == 0
        volts = -1j * xm * core
        assert single.induced_V_km[3 + k] == pytest.approx(abs(volts), rel=1e-9)
        assert single.induced_V_km_angle[3 + k] == pytest.approx(math.degrees(cmath.phase(volts)), abs=1e-7)
    assert math.isnan(both.induced_V_km[3]) and both.induced_V_km[6] > 0


def test_a_bad_sheath_is_refused_as_the_profile_refuses_it(tmp_path):
    path = tmp_path / "bad.csv"
    path.write_text(section_text("both-ends").replace(",A,both-ends,", ",X,both-ends,"))
    message = profile_refusal("--section", str(path), "--at", "0,1")
    with pytest.raises(ValueError) as refused:
        quorvel.read_section(str(path))
    assert str(refused.value) == message
    assert "is a sheath (column sheath_of) of no other conductor" in message
    with pytest.raises(ValueError, match="is not a bonding"):
        section("both-end")
