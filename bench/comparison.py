"""How two builds compare on one benchmark, from rounds of turns.

Each round runs the benchmark in the order A, B, B, A, so that load which
rises or falls steadily through the round weighs on A and B alike; the
round's ratio is B's two times over A's two. The estimate is the median of
the rounds' ratios, and its interval comes from their order statistics
(the interval of the sign test): it assumes nothing of how the ratios are
spread, only that the rounds are independent, and a round disturbed by
load moves it no more than any other round does.
"""

from math import comb


def round_ratio(a1, b1, b2, a2):
    """The ratio B/A of one round of turns A, B, B, A (times)."""
    return (b1 + b2) / (a1 + a2)


def _below(k, n):
    """P(X < k) for X binomial with n trials of one half."""
    return sum(comb(n, i) for i in range(k)) / 2**n


def median_interval(values, confidence):
    """(median, low, high): low and high hold the median of the
    distribution the values are drawn from with at least `confidence`.
    Without enough values for that confidence, low and high are None."""
    v = sorted(values)
    n = len(v)
    if n == 0:
        raise ValueError("no values")
    median = v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2
    # [v(k), v(n+1-k)] (from 1) misses the median with probability 2 P(X < k)
    tail = (1 - confidence) / 2
    k = 0
    while k < n // 2 and _below(k + 1, n) <= tail:
        k += 1
    if k == 0:
        return median, None, None
    return median, v[k - 1], v[n - k]


def verdict(low, high):
    """What the interval says of B against A."""
    if low is None:
        return "too few rounds"
    if low > 1:
        return "slower"
    if high < 1:
        return "faster"
    return "no difference"


def simultaneous(confidence, count):
    """The confidence each of `count` intervals needs so that all of them
    hold together with `confidence` (Bonferroni)."""
    return 1 - (1 - confidence) / max(count, 1)
