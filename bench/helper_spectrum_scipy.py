"""Times scipy.signal.welch on the runs bench_spectrum wrote, the peer of EstimateSpectrum.

Arguments: triples M K path, path a file of (2K+1)*M little-endian float32 samples.
Prints one line per triple: M K seconds-per-call (best of several repeats).
The estimate is the one EstimateSpectrum makes: segments of 2M samples M apart, the same
triangular window, no detrending, one-sided density; float32 data stay float32.
"""

import sys
import timeit

import numpy as np
import scipy.signal


def main(args):
    for i in range(0, len(args), 3):
        m, k, path = int(args[i]), int(args[i + 1]), args[i + 2]
        run = np.fromfile(path, dtype="<f4")
        assert run.size == (2 * k + 1) * m
        t = np.arange(2 * m, dtype=np.float32)
        window = (1 - np.abs((t - m) / m)).astype(np.float32)

        def estimate():
            return scipy.signal.welch(run, nperseg=2 * m, noverlap=m, window=window,
                                      detrend=False, return_onesided=True,
                                      scaling="density")

        f, p = estimate()
        assert p.dtype == np.float32 and p.size == m + 1
        number = max(1, int(0.05 / max(timeit.timeit(estimate, number=3) / 3, 1e-7)))
        best = min(timeit.repeat(estimate, number=number, repeat=7)) / number
        print(m, k, repr(best), flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
