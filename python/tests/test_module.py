"""Shapes, errors, the pole, references and memory of the module."""

import ast
import gc
import math
import os
import pydoc
import subprocess
import sys
import tracemalloc

import numpy as np
import pytest

import quorvel
from conftest import profile, profile_refusal

# Every array of a result: the quantities, as the module lists them, then
# the phasors and the status.
FIELD_NAMES = [*quorvel.Fields.quantities, "bx", "by", "ex", "ey", "status"]


def three_phase():
    return quorvel.Section(x=[-5, 0, 5], y=12, amps=400, phase=[0, 120, 240], kv=115, diameter=0.0281)


@pytest.mark.parametrize(
    "x, y, shape",
    [
        (0.0, 1.0, ()),
        ([0, 1, 2], 1.0, (3,)),
        (np.zeros((3, 1)), np.arange(4.0), (3, 4)),
        (np.zeros((2, 1, 5)), np.ones((3, 1)), (2, 3, 5)),
        (np.arange(12.0).reshape(3, 4).T, 1, (4, 3)),
        (np.zeros(0), 1.0, (0,)),
    ],
)
def test_the_points_broadcast_and_every_array_has_their_shape(x, y, shape):
    section = three_phase()
    f = section.fields(x, y)
    assert f.shape == shape
    for name in FIELD_NAMES:
        assert getattr(f, name).shape == shape, name
    bx, by = np.broadcast_arrays(np.asarray(x, float), np.asarray(y, float))
    for index in np.ndindex(shape):
        one = section.fields(bx[index], by[index])
        assert one.resultant_mG == f.resultant_mG[index]
        assert one.ey == f.ey[index]


def test_shapes_that_do_not_broadcast_are_refused():
    with pytest.raises(ValueError):
        three_phase().fields(np.zeros(3), np.zeros(4))


def test_points_without_a_value_are_nan_with_their_status():
    f = three_phase().fields([0, -5, 0], [1, 12, -1])
    assert list(f.status) == [quorvel.OK, quorvel.INSIDE_CONDUCTOR, quorvel.NO_ELECTRIC_FIELD]
    assert np.isnan(f.resultant_mG[1]) and np.isnan(f.bx[1]) and np.isnan(f.ex[1])
    assert f.resultant_mG[2] > 0 and np.isnan(f.e_resultant_kV_m[2]) and np.isnan(f.ey[2])


def test_the_pole_is_the_eleven_slots():
    pole = quorvel.Section.pole()
    assert len(pole) == 11
    assert pole.names == [f"pole-{n}" for n in range(1, 12)]
    assert np.all(pole.y > 0) or pole.y[-1] <= 0
    assert len(pole + three_phase()) == 14
    assert (three_phase() + pole).names[:3] == ["1", "2", "3"]


def test_a_pole_file_changes_the_pole(tmp_path):
    path = tmp_path / "p.pole"
    path.write_text("7 0 300 -1 9.5\n")
    changed = quorvel.Section.pole(str(path))
    assert changed.amps[6] == 300 and changed.x[6] == 1 and changed.y[6] == 9.5
    assert quorvel.Section.pole().amps[6] != 300


@pytest.mark.parametrize(
    "text",
    [
        "name,x,y,amps,diameter\nA,0,10,100,0.02\nB,0,10,100,0.02\n",  # two at one place
        "name,x,y,amps,diameter\nA,0,10,lots,0.02\n",  # a bad cell
        "name,x,y,kv\nA,0,10,13.8\n",  # energised overhead without a diameter
        "x\n1\n",  # no y column
    ],
)
def test_a_refused_file_raises_the_profiles_message(tmp_path, text):
    path = tmp_path / "bad.csv"
    path.write_text(text)
    with pytest.raises(ValueError) as raised:
        quorvel.read_section(str(path))
    assert str(raised.value) == profile_refusal("--section", str(path), "--at", "0,1")
    assert str(raised.value).startswith(str(path) + ":")


def test_a_refused_pole_file_raises_the_profiles_message(tmp_path):
    path = tmp_path / "bad.pole"
    path.write_text("1 0 100 2 30\n12 0 1 1 1\n")
    with pytest.raises(ValueError) as raised:
        quorvel.Section.pole(str(path))
    assert str(raised.value) == profile_refusal("--pole", str(path), "--at", "0,1")
    assert str(raised.value).startswith(str(path) + ":2: ")


def test_a_missing_file_is_named_with_the_reason(tmp_path):
    missing = str(tmp_path / "none.csv")
    for read in (quorvel.read_section, quorvel.Section.pole):
        with pytest.raises(ValueError, match="^" + missing + ": cannot be opened: No such file or directory$"):
            read(missing)


@pytest.mark.parametrize(
    "arguments, message",
    [
        (dict(x=[0, 0], y=[10, 10], diameter=0.02),
         "refused conductors: conductor 2 stands at the same place (columns x, y) as conductor 1"),
        (dict(x=[0, 1], y=[10, 10], amps=[1, 2, 3], diameter=0.02), "amps: 3 values for 2 conductors"),
        (dict(x=[0], y=[10], diameter=0.02, bundle=1.5), 'bundle of conductor 1: "1.5" is not a whole number'),
        (dict(x=[], y=[]), "refused conductors"),
        (dict(x=[0], y=[10], amps=float("nan"), diameter=0.02), "refused conductors"),
        # The rules of a section file's cells hold for arrays too, with the
        # file's words after the keyword and the conductor.
        (dict(x=[0], y=[10], diameter=28.1),
         'diameter of conductor 1: "28.1" is 28.1 m, too wide for a conductor (at most 0.2 m): did you mean 28.1mm?'),
        (dict(x=[0], y=[10], diameter=0.02, bundle=2, bundle_diameter=45),
         'bundle_diameter of conductor 1: "45" is 45 m, too wide for a bundle (at most 5 m)'),
        (dict(x=[0], y=[10], diameter=0.02, bundle=101, bundle_diameter=0.5),
         'bundle of conductor 1: "101" is not a whole number of subconductors from 1 to 100'),
        (dict(x=[0], y=[10], diameter=0.02, names=["a\x1b"]), 'name of conductor 1: "a\\x1b" is not printable UTF-8 text'),
        (dict(x=[0], y=[10], diameter=0.02, circuit="\u202e"), "circuit of conductor 1: "),
        # The file's rules of names and of the earth hold for arrays too.
        (dict(x=[0, 3], y=[10, 10], diameter=0.02, names=["A", "A"]),
         'refused conductors: conductor "A" has the name of conductor "A": outputs name every conductor'),
        (dict(x=[0, 3], y=[10, 10], diameter=0.02, names=["2", ""]),
         'refused conductors: conductor 2 has the name of conductor "2"'),
        (dict(x=[0], y=[10], diameter=0.02, names=["=SUM(1)"]), 'name of conductor 1: "=SUM(1)" begins with ='),
        (dict(x=[0], y=[10], diameter=0.02, frequency=1e300),
         "frequency: expected a frequency from 10 to 1000 Hz, the range of the earth-return form"),
        (dict(x=[0], y=[10], diameter=0.02, earth_resistivity=1e-300),
         "earth_resistivity: expected a resistivity from 1 to 100000 ohm-m, the range of the earth-return form"),
    ],
)
def test_refused_arguments_raise_value_error(arguments, message):
    with pytest.raises(ValueError) as raised:
        quorvel.Section(**arguments)
    assert str(raised.value).startswith(message)


def test_named_conductors_are_named_in_messages():
    with pytest.raises(ValueError, match='"east"'):
        quorvel.Section(x=[0, 0.005], y=[10, 10], diameter=0.02, names=["west", "east"])


def test_calls_keep_no_reference_to_their_arguments_or_results():
    section = three_phase()
    x = np.linspace(-10, 10, 50)
    y = np.ones((3, 1))
    before = [sys.getrefcount(o) for o in (section, x, y)]
    for _ in range(20):
        f = section.fields(x, y)
        arrays = [getattr(f, name) for name in FIELD_NAMES]
        del f
        # Each result is held by the list alone, as a numpy array of our own is.
        plain = [np.zeros(1) for _ in FIELD_NAMES]
        assert [sys.getrefcount(a) for a in arrays] == [sys.getrefcount(a) for a in plain]
    assert [sys.getrefcount(o) for o in (section, x, y)] == before


def test_repeated_calls_do_not_grow_memory():
    section = three_phase() + quorvel.Section.pole()
    x = np.linspace(-30, 30, 2000)

    def work():
        f = section.fields(x, 1.0)
        assert f.resultant_mG.size == 2000
        try:
            quorvel.Section(x=[0, 0], y=[1, 1], diameter=0.01)
        except ValueError:
            pass
        _ = three_phase() + quorvel.Section.pole()

    for _ in range(50):
        work()
    gc.collect()
    tracemalloc.start()
    start = tracemalloc.get_traced_memory()[0]
    for _ in range(500):
        work()
    gc.collect()
    grown = tracemalloc.get_traced_memory()[0] - start
    tracemalloc.stop()
    # One call's arrays are some 300 kB; a leak of a part of them a call
    # would be tens of megabytes here.
    assert grown < 64 * 1024


def test_help_and_the_stub_cover_every_public_name():
    public = sorted(n for n in dir(quorvel) if not n.startswith("_"))
    assert public == ["BEYOND_RANGE", "Corona", "Fields", "INSIDE_CONDUCTOR", "LineConstants", "LineFields", "Lines",
                      "NO_ELECTRIC_FIELD", "OK", "Section", "read_section", "read_towers", "read_wires"]
    text = pydoc.render_doc(quorvel, renderer=pydoc.plaintext)
    for phrase in ("Section.fields(x, y)", "read_section(path", "pole(path", "ValueError", "Lines.fields(x, y, z)",
                   "read_towers(path", "read_wires(path"):
        assert phrase in text
    for cls in (quorvel.Section, quorvel.Fields, quorvel.LineConstants, quorvel.Lines, quorvel.LineFields, quorvel.Corona):
        for name in dir(cls):
            if not name.startswith("_"):
                assert getattr(cls, name).__doc__, f"{cls.__name__}.{name}"
    stub = ast.parse(open(os.path.join(os.path.dirname(quorvel.__file__), "quorvel.pyi")).read())
    stubbed = {n.targets[0].id if isinstance(n, ast.Assign) else getattr(n, "name", None)
               for n in stub.body} | {n.target.id for n in stub.body if isinstance(n, ast.AnnAssign)}
    assert set(public) <= stubbed
    # Each class's members in its own class of the stub.
    members = {c.name: {n.name if hasattr(n, "name") else n.target.id
                        for n in c.body if hasattr(n, "name") or isinstance(n, ast.AnnAssign)}
               for c in stub.body if isinstance(c, ast.ClassDef)}
    for cls in (quorvel.Section, quorvel.Fields, quorvel.LineConstants, quorvel.Lines, quorvel.LineFields, quorvel.Corona):
        missing = {n for n in dir(cls) if not n.startswith("_")} - members.get(cls.__name__, set())
        assert not missing, f"{cls.__name__}: {sorted(missing)}"


def test_a_result_keeps_its_values_while_later_calls_reuse_memory():
    section = three_phase()
    x = np.linspace(-30, 30, 5000)
    kept = [section.fields(x, height) for height in (1.0, 2.0)]
    copies = [{name: np.copy(getattr(f, name)) for name in FIELD_NAMES} for f in kept]
    for height in (3.0, 4.0, 5.0, 1.5):
        # A result dropped gives its memory to the next call, never a live one.
        f = section.fields(x, height)
        del f
        for result, copy in zip(kept, copies):
            for name in FIELD_NAMES:
                np.testing.assert_array_equal(getattr(result, name), copy[name])
    again = section.fields(x, 1.0)
    for name in FIELD_NAMES:
        np.testing.assert_array_equal(getattr(again, name), copies[0][name])


def test_a_magnetic_study_needs_no_diameter(tmp_path):
    path = tmp_path / "magnetic.csv"
    path.write_text("x,y,amps,phase\n-5,10,1000,0\n0,10,1000,-120\n5,10,1000,120\n")
    rows = profile("--section", str(path), "--at", "0,1", "--csv")
    assert rows[0]["e_resultant_kV_m"] == "" and rows[0]["status"] == "ok"
    from_arrays = quorvel.Section(x=[-5, 0, 5], y=[10, 10, 10], amps=[1000] * 3, phase=[0, -120, 120])
    for section in (from_arrays, quorvel.read_section(str(path))):
        fields = section.fields(0, 1)
        assert float(fields.resultant_mG) == float(rows[0]["resultant_mG"])
        # No voltage: no electric field, rather than one of 0 kV/m.
        assert math.isnan(fields.e_resultant_kV_m) and fields.status == quorvel.NO_ELECTRIC_FIELD


def test_a_file_of_too_many_rows_is_refused_having_read_only_that_far(tmp_path):
    # Through a pipe, the rows the reader took are the rows written before
    # it closed the pipe: a reader of the whole file would take them all.
    # The writer is a process of its own, as the reader holds the GIL.
    rows = 200_000
    pipe = tmp_path / "rows.csv"
    os.mkfifo(pipe)
    writer_code = (
        "import sys\n"
        "written = 0\n"
        "try:\n"
        "    with open(sys.argv[1], 'w', buffering=1) as out:\n"
        "        out.write('name,x,y,amps,phase\\n')\n"
        f"        for i in range(1, {rows} + 1):\n"
        "            out.write(f'C{i},{i},10,100,0\\n')\n"
        "            written = i\n"
        "except BrokenPipeError:\n"
        "    pass\n"
        "print(written)\n"
    )
    writer = subprocess.Popen([sys.executable, "-c", writer_code, str(pipe)], stdout=subprocess.PIPE, text=True)
    try:
        with pytest.raises(ValueError) as raised:
            quorvel.read_section(str(pipe))
    finally:
        written = int(writer.communicate(timeout=60)[0])
    assert str(raised.value) == f"{pipe}:5002: more than 5000 conductors"
    assert 5001 <= written < 50_000
