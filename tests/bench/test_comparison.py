"""The statistics of bench/compare."""

import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from comparison import median_interval, round_ratio, simultaneous, verdict  # noqa: E402


class MedianInterval(unittest.TestCase):
    def test_order_statistics_of_the_sign_test(self):
        # (n, confidence) -> 1-based ranks (k, n + 1 - k), from binomial tables
        cases = [(20, 0.95, 6), (30, 0.95, 10), (12, 1 - 0.05 / 60, 1), (24, 1 - 0.05 / 60, 4), (11, 1 - 0.05 / 60, 0)]
        for n, confidence, k in cases:
            values = [float(i) for i in range(1, n + 1)]
            random.Random(n).shuffle(values)
            median, low, high = median_interval(values, confidence)
            with self.subTest(n=n, confidence=confidence):
                self.assertEqual(median, (n + 1) / 2)
                if k == 0:
                    self.assertIsNone(low)
                else:
                    self.assertEqual((low, high), (float(k), float(n + 1 - k)))

    def test_holds_the_median_as_often_as_it_says(self):
        rng = random.Random(1)
        trials, missed = 4000, 0
        for _ in range(trials):
            _, low, high = median_interval([rng.lognormvariate(0, 0.05) for _ in range(20)], 0.95)
            missed += not low <= 1 <= high
        self.assertLess(missed / trials, 0.05)
        self.assertGreater(missed / trials, 0.02)  # not so wide that it says nothing


class Verdict(unittest.TestCase):
    def test_a_tenth_slower_is_found_and_noise_is_not(self):
        rng = random.Random(2)
        each = simultaneous(0.95, 60)
        noise = [rng.gauss(1, 0.01) for _ in range(12)]
        self.assertEqual(verdict(*median_interval(noise, each)[1:]), "no difference")
        self.assertEqual(verdict(*median_interval([v * 1.1 for v in noise], each)[1:]), "slower")
        self.assertEqual(verdict(*median_interval([v / 1.1 for v in noise], each)[1:]), "faster")
        self.assertEqual(verdict(None, None), "too few rounds")

    def test_a_round_weighs_both_turns_of_each(self):
        self.assertEqual(round_ratio(1.0, 1.5, 2.5, 3.0), 1.0)  # B's turns in the middle of a rising load


if __name__ == "__main__":
    unittest.main()
