#!/usr/bin/env python3
"""Times uncool-pc --check on the repository's scenarios (tests/scenarios) and 1,000 generated
ones (generate_scenarios.py), on one job (-j 1) against one job for each core (the default), and
prints each one's median wall time and the ratio. The two take turns, run after run, so a machine
that slows down or speeds up during the run touches both alike. Standard output goes to
/dev/null; the check must hold every expectation but those of the repository that name their
scenario relative to its own folder (the count is printed once).

Usage: check_bench.py [--build DIR] [--runs N] [--generated N]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def timed(command):
    start = time.monotonic()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=False)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', default=os.path.join(SOURCE, 'build'))
    parser.add_argument('--runs', type=int, default=11)
    parser.add_argument('--generated', type=int, default=1000)
    args = parser.parse_args()
    uncool_pc = os.path.join(args.build, 'uncool-pc')
    with tempfile.TemporaryDirectory(prefix='uncool-pc-bench-') as folder:
        subprocess.run([sys.executable, os.path.join(HERE, 'generate_scenarios.py'),
                        '--count', str(args.generated), folder], check=True)
        named = [os.path.join(SOURCE, 'tests', 'scenarios'), folder]
        count = subprocess.run([uncool_pc, '--check'] + named, capture_output=True, text=True)
        print(count.stdout.splitlines()[-1])
        one = [uncool_pc, '--check', '-j', '1'] + named
        every = [uncool_pc, '--check'] + named
        timed(one), timed(every)  # the files into the page cache
        ones, everys = [], []
        for _ in range(args.runs):
            ones.append(timed(one))
            everys.append(timed(every))
    cores = len(os.sched_getaffinity(0))
    one_median, every_median = statistics.median(ones), statistics.median(everys)
    print('-j 1:          %.3f s (median of %d)' % (one_median, args.runs))
    print('-j %-3d (cores): %.3f s' % (cores, every_median))
    print('ratio:         %.2f' % (one_median / every_median))


if __name__ == '__main__':
    main()
