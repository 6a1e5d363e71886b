"""The loudness step every recording goes through before it is encoded.

EBU R128 integrated loudness of -16 LUFS and true peak, measured with
libebur128 (the library the content checker measures the shipped files with,
through ctypes), the peak held under -2 dBTP by a gentle look-ahead limiter so
that the lossy encoding keeps it under -1 dBTP, and silence trimmed to a short
lead-in and tail.
"""
import ctypes
import ctypes.util

import numpy as np
from scipy.signal import resample_poly

TARGET_LUFS = -16.0
PEAK_CEILING_DBTP = -2.0   # before encoding; the files must stay under -1 dBTP
SILENCE_DBFS = -50.0       # a 10 ms frame quieter than this is silence
LEAD_S = 0.06              # silence kept before the first sound (at most 150 ms allowed)
TAIL_S = 0.15              # and after the last (at most 250 ms allowed)
MIN_MEASURE_S = 0.4        # one BS.1770 gating block


def db(x):
    return 20.0 * np.log10(max(float(x), 1e-12))


_EBUR128_MODE_I = (1 << 0) | (1 << 2)
_EBUR128_MODE_TRUE_PEAK = (1 << 5) | (1 << 4) | (1 << 0)
_lib = None


def _ebur128():
    global _lib
    if _lib is None:
        name = ctypes.util.find_library("ebur128")
        if not name:
            raise RuntimeError("libebur128 is missing: apt-get install libebur128-1 (install-tools.sh)")
        _lib = ctypes.CDLL(name)
        _lib.ebur128_init.restype = ctypes.c_void_p
        _lib.ebur128_init.argtypes = [ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        _lib.ebur128_add_frames_double.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_double), ctypes.c_size_t]
        _lib.ebur128_loudness_global.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_double)]
        _lib.ebur128_true_peak.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(ctypes.c_double)]
        _lib.ebur128_destroy.argtypes = [ctypes.POINTER(ctypes.c_void_p)]
    return _lib


def _meter(x, rate):
    """(integrated loudness LUFS, true peak linear) of mono samples."""
    lib = _ebur128()
    x = np.ascontiguousarray(x, dtype=np.float64)
    state = ctypes.c_void_p(lib.ebur128_init(1, rate, _EBUR128_MODE_I | _EBUR128_MODE_TRUE_PEAK))
    lib.ebur128_add_frames_double(state, x.ctypes.data_as(ctypes.POINTER(ctypes.c_double)), len(x))
    lufs, peak = ctypes.c_double(), ctypes.c_double()
    lib.ebur128_loudness_global(state, ctypes.byref(lufs))
    lib.ebur128_true_peak(state, 0, ctypes.byref(peak))
    lib.ebur128_destroy(ctypes.byref(state))
    return lufs.value, peak.value


def true_peak(x, rate=22050):
    """The true peak (libebur128's oversampling), as a linear value."""
    return _meter(x, rate)[1] if len(x) else 0.0


def loudness(x, rate):
    if len(x) < int(MIN_MEASURE_S * rate):  # too short for one block: measure it looped
        x = np.tile(x, int(np.ceil(MIN_MEASURE_S * rate / max(len(x), 1))) + 1)
    return _meter(x, rate)[0]


def frames_db(x, rate, frame_s=0.01):
    n = max(1, int(rate * frame_s))
    count = len(x) // n
    if count == 0:
        return np.array([db(np.sqrt(np.mean(x ** 2))) if len(x) else -200.0])
    f = x[: count * n].reshape(count, n)
    return 20.0 * np.log10(np.maximum(np.sqrt(np.mean(f ** 2, axis=1)), 1e-12))


def sound_span(x, rate, frame_s=0.01, floor_db=None):
    """(first, last) sample of sound: from the first to the end of the last frame above SILENCE_DBFS
    (and, given floor_db, above the loudest frame less floor_db)."""
    levels = frames_db(x, rate, frame_s)
    threshold = SILENCE_DBFS if floor_db is None else max(SILENCE_DBFS, float(levels.max()) - floor_db)
    loud = np.nonzero(levels > threshold)[0]
    if len(loud) == 0:
        return 0, 0
    n = max(1, int(rate * frame_s))
    return int(loud[0]) * n, min(len(x), (int(loud[-1]) + 1) * n)


def first_island(x, rate, gap_s=0.2, below_peak_db=35.0, frame_s=0.01):
    """x up to the end of its first stretch of sound: a word alone sometimes comes with a
    murmur after it (the voice running on past the word), kept apart by a pause. Sound is a
    frame within below_peak_db of the loudest frame; a pause is gap_s without sound."""
    levels = frames_db(x, rate, frame_s)
    loud = levels > max(SILENCE_DBFS, float(levels.max()) - below_peak_db)
    n = max(1, int(rate * frame_s))
    idx = np.nonzero(loud)[0]
    if len(idx) == 0:
        return x
    gap = int(round(gap_s / frame_s))
    end = idx[0]
    for i in idx[1:]:
        if i - end > gap:
            break
        end = i
    return x[: min(len(x), (end + 1) * n)]


def limit(x, rate, ceiling):
    """Gain rides down, never up, so that no oversampled peak passes the ceiling.
    5 ms look-ahead and attack, 50 ms release: speech peaks are short."""
    up = np.abs(resample_poly(x, 4, 1))
    env = up[: len(x) * 4].reshape(len(x), 4).max(axis=1) if len(up) >= len(x) * 4 else np.abs(x)
    need = np.minimum(1.0, ceiling / np.maximum(env, 1e-12))
    look = max(1, int(0.005 * rate))
    # the smallest gain needed anywhere in the next `look` samples, held through them
    padded = np.concatenate([need, np.ones(look)])
    ahead = np.minimum.reduce([padded[i: i + len(need)] for i in range(look)])
    gain = np.empty_like(ahead)
    release = np.exp(-1.0 / (0.05 * rate))
    g = 1.0
    for i, target in enumerate(ahead):
        g = target if target < g else target + (g - target) * release
        gain[i] = g
    # smooth the attack edges so that the ride makes no click
    kernel = np.ones(look) / look
    smooth = np.convolve(np.concatenate([np.ones(look - 1) * gain[0], gain]), kernel, mode="valid")
    return x * np.minimum(smooth, gain)


def level(x, rate, target=TARGET_LUFS, ceiling_dbtp=PEAK_CEILING_DBTP, floor_db=None):
    """Trimmed, padded, at the target loudness with its true peak under the ceiling. Given
    floor_db, the trim also takes frames more than floor_db under the loudest as silence
    (the voice's noise floor)."""
    x = np.asarray(x, dtype=np.float64)
    if len(x) and np.max(np.abs(x)) > 0:
        x = x * (10 ** ((target - loudness(x, rate)) / 20))
    first, last = sound_span(x, rate, floor_db=floor_db)
    core = x[first:last]
    # at least one measuring block long: a short word gets more of its allowed silence
    short = max(0, int((MIN_MEASURE_S + 0.05) * rate) - len(core) - int((LEAD_S + TAIL_S) * rate))
    tail = int(TAIL_S * rate) + min(short, int(0.08 * rate))
    lead = int(LEAD_S * rate) + min(max(0, short - (tail - int(TAIL_S * rate))), int(0.07 * rate))
    x = np.concatenate([np.zeros(lead), core, np.zeros(tail)])
    ceiling = 10 ** (ceiling_dbtp / 20)
    for _ in range(16):  # the limiter takes some loudness, the gain gives it back
        if true_peak(x, rate) > ceiling:
            x = limit(x, rate, ceiling * 0.98)
        gain_db = target - loudness(x, rate)
        if abs(gain_db) < 0.05 and true_peak(x, rate) <= ceiling:
            break
        x = x * (10 ** (gain_db / 20))
    if true_peak(x, rate) > ceiling:
        x = limit(x, rate, ceiling * 0.98)
    return x


def measure(x, rate):
    """(loudness LUFS, true peak dBTP, leading silence s, trailing silence s)."""
    x = np.asarray(x, dtype=np.float64)
    first, last = sound_span(x, rate)
    lufs, peak = _meter(x, rate)
    return lufs, db(peak), first / rate, (len(x) - last) / rate
