"""Arguments the module refuses with a ValueError that says which and why."""

import pathlib

import numpy as np
import pytest

import quorvel


def line():
    return quorvel.Section(x=[-5, 0, 5], y=12, amps=400, phase=[0, 120, 240], kv=115, diameter=0.0281)


@pytest.mark.parametrize("read", [quorvel.read_section, quorvel.Section.pole])
def test_a_path_with_a_nul_is_refused_not_cut(read, section_file):
    # Cut at the NUL, the path would name the file that exists.
    with pytest.raises(ValueError, match=r"^path: holds a NUL character"):
        read(section_file + "\0.bak")


@pytest.mark.parametrize("read", [quorvel.read_section, quorvel.Section.pole])
def test_a_path_that_is_not_valid_text_raises_value_error(read):
    with pytest.raises(ValueError, match=r"^path: is not valid text"):
        read("line-\udcff.csv")


def test_a_path_like_and_bytes_read_the_same_section(section_file):
    expected = quorvel.read_section(section_file).names
    assert quorvel.read_section(pathlib.Path(section_file)).names == expected
    assert quorvel.read_section(section_file.encode()).names == expected


@pytest.mark.parametrize(
    "keywords, message",
    [
        ({"name": ["A", "B\udcff", "C"]}, r"^name\[1\]: is not valid text"),
        ({"circuit": "west\udcff"}, r"^circuit: is not valid text"),
        ({"\udcff": 1}, r"^a keyword: is not valid text"),
        ({"name": b"ABC"}, r"^name: expected text \(str\), not bytes"),
    ],
)
def test_a_name_that_is_not_valid_text_raises_value_error(keywords, message):
    with pytest.raises(ValueError, match=message):
        quorvel.Section(x=[-5, 0, 5], y=12, amps=400, phase=[0, 120, 240], kv=115, diameter=0.0281, **keywords)


@pytest.mark.parametrize(
    "x, y, message",
    [
        (None, 1.0, r"^x: expected numbers, not None$"),
        (0.0, None, r"^y: expected numbers, not None$"),
        ([0.0, None, 2.0], 1.0, r"^x\[1\]: nan is not a finite coordinate"),
        (np.array([0.0, np.nan]), 1.0, r"^x\[1\]: nan is not a finite coordinate"),
        (0.0, [1.0, np.inf], r"^y\[1\]: inf is not a finite coordinate"),
        (np.zeros((2, 3)), np.array([[1.0, 1.0, 1.0], [1.0, 1.0, -np.inf]]), r"^y\[1, 2\]: -inf is not a finite"),
        (float("nan"), 1.0, r"^x: nan is not a finite coordinate"),
    ],
)
def test_fields_refuses_none_and_coordinates_that_are_not_finite(x, y, message):
    with pytest.raises(ValueError, match=message):
        line().fields(x, y)


def test_finite_coordinates_beside_them_are_solved():
    assert np.all(np.isfinite(line().fields([0.0, 10.0], 1.0).resultant_mG))


def test_what_the_program_warns_of_in_a_file_is_a_user_warning(tmp_path):
    path = tmp_path / "with-notes.csv"
    path.write_text("x,y,amps,phase,owner\n0,10,100,0,utility\n")
    ignored = r"with-notes\.csv:1: columns ignored, not known to the program: \"owner\""
    with pytest.warns(UserWarning, match=ignored):
        section = quorvel.read_section(path)
    assert len(section.names) == 1


def test_a_clean_file_reads_without_a_warning(section_file):
    import warnings

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        quorvel.read_section(section_file)
