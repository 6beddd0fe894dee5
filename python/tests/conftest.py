"""What the module's tests share: the built quorvel-profile and small section files."""

import csv
import io
import os
import subprocess

import pytest

SECTION = """name,circuit,x,y,amps,phase,kv,diameter,bundle,bundle_diameter,shielded
A,west,-6,15,500,0,230,0.0281,2,0.45,
B,west,0,15.5,480,120,230,0.0281,2,0.45,
C,west,6,15,510,240.5,230,0.0281,2,0.45,
sky,,0,22,12,30,0,0.01,1,,
,,2,-1.2,300,90,13.8,0.05,1,,yes
"""


@pytest.fixture
def section_file(tmp_path):
    path = tmp_path / "line.csv"
    path.write_text(SECTION)
    return str(path)


def profile(*args, check=True):
    """Runs quorvel-profile; its CSV rows as dicts, or its CompletedProcess when check is False."""
    done = subprocess.run([os.environ["QUORVEL_PROFILE"], *args], capture_output=True, text=True)
    if not check:
        return done
    assert done.returncode == 0, done.stderr
    return list(csv.DictReader(io.StringIO(done.stdout)))


def profile_refusal(*args):
    """The message quorvel-profile prints for a refused run, without its name."""
    done = profile(*args, check=False)
    assert done.returncode == 2, done.stdout
    prefix = "quorvel-profile: "
    assert done.stderr.startswith(prefix)
    return done.stderr[len(prefix):].rstrip("\n")
