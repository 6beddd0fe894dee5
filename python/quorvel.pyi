"""Magnetic and electric fields of power-line conductors."""

import os
from typing import Any, ClassVar, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

_Values = Union[float, Sequence[float], npt.ArrayLike]
_Texts = Union[str, Sequence[str], None]
_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]

OK: int
INSIDE_CONDUCTOR: int
NO_ELECTRIC_FIELD: int
BEYOND_RANGE: int

class Fields:
    """The fields at an array of points, each attribute an array of the points' shape."""

    # The quantities' attributes, in the order of quorvel-profile's CSV columns.
    quantities: ClassVar[tuple[str, ...]]

    @property
    def resultant_mG(self) -> npt.NDArray[np.float64]: ...
    @property
    def max_mG(self) -> npt.NDArray[np.float64]: ...
    @property
    def min_mG(self) -> npt.NDArray[np.float64]: ...
    @property
    def resultant_uT(self) -> npt.NDArray[np.float64]: ...
    @property
    def bx(self) -> npt.NDArray[np.complex128]: ...
    @property
    def by(self) -> npt.NDArray[np.complex128]: ...
    @property
    def ex(self) -> npt.NDArray[np.complex128]: ...
    @property
    def ey(self) -> npt.NDArray[np.complex128]: ...
    @property
    def e_resultant_kV_m(self) -> npt.NDArray[np.float64]: ...
    @property
    def e_max_kV_m(self) -> npt.NDArray[np.float64]: ...
    @property
    def e_min_kV_m(self) -> npt.NDArray[np.float64]: ...
    @property
    def status(self) -> npt.NDArray[np.int8]: ...
    @property
    def shape(self) -> tuple[int, ...]: ...

class LineConstants:
    """A line's constants per km (Section.line_constants)."""

    names: list[str]
    grounded: list[str]
    circuits: list[str]
    circuits_left_out: dict[str, str]
    z_phase: npt.NDArray[np.complex128]
    y_phase: Optional[npt.NDArray[np.complex128]]
    z_sequence: npt.NDArray[np.complex128]
    y_sequence: Optional[npt.NDArray[np.complex128]]
    z_zero_mutual: npt.NDArray[np.complex128]
    y_zero_mutual: Optional[npt.NDArray[np.complex128]]
    earth_resistivity: float
    frequency: float


class Corona:
    """The corona's audible noise and radio interference at an array of points, each attribute an array of the points' shape, NaN where a point has no electric field."""

    # The corona quantities' attributes, in the order of quorvel-profile's CSV columns.
    quantities: ClassVar[tuple[str, ...]]

    @property
    def an_l5_rain_dBA(self) -> npt.NDArray[np.float64]: ...
    @property
    def an_l50_rain_dBA(self) -> npt.NDArray[np.float64]: ...
    @property
    def an_bpa_l50_rain_dBA(self) -> npt.NDArray[np.float64]: ...
    @property
    def an_bpa_l5_rain_dBA(self) -> npt.NDArray[np.float64]: ...
    @property
    def an_bpa_fair_dBA(self) -> npt.NDArray[np.float64]: ...
    @property
    def ri_fair_dB(self) -> npt.NDArray[np.float64]: ...
    @property
    def shape(self) -> tuple[int, ...]: ...

class Section:
    """A cross-section of parallel conductors, checked and prepared once."""

    def __init__(
        self,
        x: _Values,
        y: _Values,
        *,
        name: _Texts = None,
        circuit: _Texts = None,
        amps: Optional[_Values] = None,
        phase: Optional[_Values] = None,
        current_phase: Optional[_Values] = None,
        kv: Optional[_Values] = None,
        diameter: Optional[_Values] = None,
        bundle: Optional[_Values] = None,
        bundle_diameter: Optional[_Values] = None,
        shielded: Optional[_Values] = None,
        resistance: Optional[_Values] = None,
        gmr: Optional[_Values] = None,
        sheath_of: _Texts = None,
        bonding: _Texts = None,
        open: Optional[_Values] = None,
        radius: float = ...,
        earth_resistivity: float = ...,
        frequency: float = ...,
        names: _Texts = None,
    ) -> None: ...
    @staticmethod
    def pole(path: Optional[_Path] = None, radius: float = ...) -> Section: ...
    def fields(self, x: npt.ArrayLike, y: npt.ArrayLike, *, threads: int = 0) -> Fields: ...
    def corona(
        self, x: npt.ArrayLike, y: npt.ArrayLike, *, altitude: float = 0.0, ri_frequency: float = 0.5
    ) -> Corona: ...
    def statistics(
        self,
        x: npt.ArrayLike,
        y: npt.ArrayLike,
        *,
        loads: Optional[_Path] = None,
        currents: Optional[dict[str, npt.ArrayLike]] = None,
        times: Optional[npt.ArrayLike] = None,
        limit_on: str = "resultant",
        above: Sequence[float] = (),
        above_kv_m: Sequence[float] = (),
        threads: int = 0,
    ) -> dict[str, npt.NDArray[np.float64]]: ...
    def columns(self) -> dict[str, Any]: ...
    def line_constants(
        self, *, earth_resistivity: Optional[float] = None, frequency: Optional[float] = None
    ) -> LineConstants: ...
    def __len__(self) -> int: ...
    def __add__(self, other: Section) -> Section: ...
    @property
    def names(self) -> list[str]: ...
    @property
    def name(self) -> list[str]: ...
    @property
    def circuit(self) -> list[str]: ...
    @property
    def x(self) -> npt.NDArray[np.float64]: ...
    @property
    def y(self) -> npt.NDArray[np.float64]: ...
    @property
    def amps(self) -> npt.NDArray[np.float64]: ...
    @property
    def phase(self) -> npt.NDArray[np.float64]: ...
    @property
    def current_phase(self) -> npt.NDArray[np.float64]: ...
    @property
    def kv(self) -> npt.NDArray[np.float64]: ...
    @property
    def diameter(self) -> npt.NDArray[np.float64]: ...
    @property
    def bundle(self) -> npt.NDArray[np.int64]: ...
    @property
    def bundle_diameter(self) -> npt.NDArray[np.float64]: ...
    @property
    def shielded(self) -> npt.NDArray[np.bool_]: ...
    @property
    def resistance(self) -> npt.NDArray[np.float64]: ...
    @property
    def gmr(self) -> npt.NDArray[np.float64]: ...
    @property
    def sheath_of(self) -> list[str]: ...
    @property
    def bonding(self) -> list[str]: ...
    @property
    def open(self) -> npt.NDArray[np.bool_]: ...
    @property
    def induced_V_km(self) -> npt.NDArray[np.float64]: ...
    @property
    def induced_V_km_angle(self) -> npt.NDArray[np.float64]: ...
    @property
    def radius(self) -> float: ...
    @property
    def earth_resistivity(self) -> float: ...
    @property
    def frequency(self) -> float: ...

def read_section(
    path: _Path, radius: float = ..., *, earth_resistivity: float = ..., frequency: float = ...
) -> Section: ...

class LineFields:
    """The fields of lines at an array of points, each attribute an array of their shape."""

    # The quantities' attributes, in the order of quorvel-profile's CSV columns.
    quantities: ClassVar[tuple[str, ...]]

    @property
    def resultant_mG(self) -> npt.NDArray[np.float64]: ...
    @property
    def resultant_uT(self) -> npt.NDArray[np.float64]: ...
    @property
    def max_mG(self) -> npt.NDArray[np.float64]: ...
    @property
    def min_mG(self) -> npt.NDArray[np.float64]: ...
    @property
    def bx_mG(self) -> npt.NDArray[np.float64]: ...
    @property
    def by_mG(self) -> npt.NDArray[np.float64]: ...
    @property
    def bz_mG(self) -> npt.NDArray[np.float64]: ...
    @property
    def e_resultant_kV_m(self) -> npt.NDArray[np.float64]: ...
    @property
    def e_max_kV_m(self) -> npt.NDArray[np.float64]: ...
    @property
    def e_min_kV_m(self) -> npt.NDArray[np.float64]: ...
    @property
    def ex_kV_m(self) -> npt.NDArray[np.float64]: ...
    @property
    def ey_kV_m(self) -> npt.NDArray[np.float64]: ...
    @property
    def ez_kV_m(self) -> npt.NDArray[np.float64]: ...
    @property
    def bx(self) -> npt.NDArray[np.complex128]: ...
    @property
    def by(self) -> npt.NDArray[np.complex128]: ...
    @property
    def bz(self) -> npt.NDArray[np.complex128]: ...
    @property
    def ex(self) -> npt.NDArray[np.complex128]: ...
    @property
    def ey(self) -> npt.NDArray[np.complex128]: ...
    @property
    def ez(self) -> npt.NDArray[np.complex128]: ...
    @property
    def status(self) -> npt.NDArray[np.int8]: ...
    @property
    def shape(self) -> tuple[int, ...]: ...

class Lines:
    """Conductors in three dimensions, checked and prepared once."""

    def __init__(
        self,
        paths: Sequence[npt.ArrayLike],
        *,
        sag: Union[float, Sequence[_Values], None] = None,
        line_ends: str = "end",
        radius: float = ...,
        name: _Texts = None,
        names: _Texts = None,
        circuit: _Texts = None,
        amps: Optional[_Values] = None,
        phase: Optional[_Values] = None,
        current_phase: Optional[_Values] = None,
        kv: Optional[_Values] = None,
        diameter: Optional[_Values] = None,
        bundle: Optional[_Values] = None,
        bundle_diameter: Optional[_Values] = None,
        shielded: Optional[_Values] = None,
        resistance: Optional[_Values] = None,
        gmr: Optional[_Values] = None,
    ) -> None: ...
    def fields(self, x: npt.ArrayLike, y: npt.ArrayLike, z: npt.ArrayLike, *, threads: int = 0) -> LineFields: ...
    def statistics(
        self,
        x: npt.ArrayLike,
        y: npt.ArrayLike,
        z: npt.ArrayLike,
        *,
        loads: Optional[_Path] = None,
        currents: Optional[dict[str, npt.ArrayLike]] = None,
        times: Optional[npt.ArrayLike] = None,
        limit_on: str = "resultant",
        above: Sequence[float] = (),
        above_kv_m: Sequence[float] = (),
        threads: int = 0,
    ) -> dict[str, npt.NDArray[np.float64]]: ...
    def __len__(self) -> int: ...
    def __add__(self, other: Lines) -> Lines: ...
    @property
    def names(self) -> list[str]: ...
    @property
    def pieces(self) -> int: ...

def read_towers(path: _Path, radius: float = ..., *, line_ends: str = "end") -> Lines: ...
def read_wires(path: _Path, radius: float = ..., *, line_ends: str = "end") -> Lines: ...
