#!/usr/bin/env python3
"""Times uncool against the same conversion done by its peers and against cat, on the benchmark's
tables, all in one run.

Every command runs in a working directory of its own, on a name there that leads to the table,
with no terminal (a session of its own) and LC_ALL=C; its output file is removed before each run,
so that making it is part of every command's time. The commands take turns, run after run, so a
machine that slows down or speeds up during the run touches all of them alike. For each table the
script prints each command's median wall time, that time as a multiple of uncool's, and its peak
memory (maximum resident set size, measured by GNU time in runs of its own).

Usage: run_bench.py [--build DIR] [--tables DIR] [--runs N] [--small-runs N]
The tables are made with generate_tables.py when missing. Peers that are not installed are left
out with a note; bench/setup installs them (Debian packages).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

TABLES = [
    # (file, what it is, runs: 'big' or 'small')
    ('small.ltr', 'small table, 274 bytes, 52 pairs', 'small'),
    ('pairs-8m.ltr', '8 MiB, 70% pairs', 'big'),
    ('pairs-64m.ltr', '64 MiB, 70% pairs, 7.2 million lines', 'big'),
    ('long-16m.ltr', '16 MiB of lines of 200 to 2,000 bytes', 'big'),
]

# The one-liners: each swaps the two characters of every line of exactly two characters that
# is not "//", and drops every other line, on tables whose lines end in CR LF.
AWK_PROGRAM = 'BEGIN { FS = "" } length($0) == 3 && $0 != "//\\r" { print $2 $1 "\\r" }'
PERL_PROGRAM = 'print substr($_, 1, 1), substr($_, 0, 1), "\\r\\n" if length == 4 && $_ ne "//\\r\\n"'
PYTHON_PROGRAM = '\n'.join([
    'import sys',
    'out = sys.stdout.buffer',
    'for line in open(sys.argv[1], "rb"):',
    '    if len(line) == 4 and line != b"//\\r\\n":',
    '        out.write(line[1:2] + line[0:1] + b"\\r\\n")',
])
SED_PROGRAM = ['-n', '-E', '-e', '/^\\/\\/\\r$/d', '-e', 's/^(.)(.)\\r$/\\2\\1\\r/p']


def commands(uncool):
    """(name, argv, output file) for each command; "uncool.ltr" is the program's own output,
    any other file takes the command's standard output."""
    python = '/usr/bin/python3' if os.path.exists('/usr/bin/python3') else 'python3'
    return [
        ('uncool', [uncool, 'table.ltr'], 'uncool.ltr'),
        ('mawk', ['mawk', AWK_PROGRAM, 'table.ltr'], 'out'),
        ('gawk', ['gawk', AWK_PROGRAM, 'table.ltr'], 'out'),
        ('perl', ['perl', '-ne', PERL_PROGRAM, 'table.ltr'], 'out'),
        ('python3', [python, '-c', PYTHON_PROGRAM, 'table.ltr'], 'out'),
        ('sed', ['sed'] + SED_PROGRAM + ['table.ltr'], 'out'),
        ('cat', ['cat', 'table.ltr'], 'out'),
    ]


def run_once(argv, directory, output):
    """Runs the command once; gives its wall time in seconds. The output file is made in the
    child, inside the time, for the commands that write to standard output."""
    path = os.path.join(directory, output)
    if os.path.exists(path):
        os.unlink(path)
    to_stdout = output != 'uncool.ltr'

    def in_child():
        if to_stdout:
            fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
            os.dup2(fd, 1)
            os.close(fd)

    start = time.perf_counter()
    process = subprocess.Popen(argv, cwd=directory, stdin=subprocess.DEVNULL,
                               stdout=None if to_stdout else subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True,
                               preexec_fn=in_child, env=ENVIRONMENT)
    status = process.wait()
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit('%s failed with status %d' % (argv[0], status))
    return elapsed


def peak_memory_kib(argv, directory, output):
    """Maximum resident set size of one run, in KiB, as GNU time reports it."""
    report = os.path.join(directory, 'time.txt')
    path = os.path.join(directory, output)
    with open(path if output != 'uncool.ltr' else os.devnull, 'wb') as out:
        subprocess.run(['/usr/bin/time', '-f', '%M', '-o', report] + argv, cwd=directory,
                       stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL,
                       start_new_session=True, env=ENVIRONMENT, check=True)
    with open(report) as text:
        return int(text.read().split()[-1])


ENVIRONMENT = {'PATH': '/usr/bin:/bin', 'LC_ALL': 'C'}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', default=os.path.join(HERE, '..', 'build'))
    parser.add_argument('--tables',
                        default=os.path.join(tempfile.gettempdir(), 'uncool-bench-tables'))
    parser.add_argument('--runs', type=int, default=7, help='runs of each command, big tables')
    parser.add_argument('--small-runs', type=int, default=301,
                        help='runs of each command, small table')
    options = parser.parse_args()

    uncool = os.path.abspath(os.path.join(options.build, 'uncool'))
    if not os.access(uncool, os.X_OK):
        sys.exit('no %s: build it first (cmake --build %s)' % (uncool, options.build))
    if not os.access('/usr/bin/time', os.X_OK):
        sys.exit('GNU time is missing: sh bench/setup')
    if not all(os.path.exists(os.path.join(options.tables, t[0])) for t in TABLES):
        print('making the tables in %s ...' % options.tables, flush=True)
        subprocess.run([sys.executable, os.path.join(HERE, 'generate_tables.py'), options.tables],
                       check=True)

    chosen = []
    for name, argv, output in commands(uncool):
        if shutil.which(argv[0], path=ENVIRONMENT['PATH']) is None and not os.path.isabs(argv[0]):
            print('%s is not installed: left out (sh bench/setup installs it)' % name)
            continue
        chosen.append((name, argv, output))

    work = tempfile.mkdtemp(prefix='uncool-bench-')
    medians = {}
    try:
        for table, about, kind in TABLES:
            runs = options.small_runs if kind == 'small' else options.runs
            directories = {}
            for name, _, _ in chosen:
                directory = os.path.join(work, table, name)
                os.makedirs(directory)
                os.symlink(os.path.abspath(os.path.join(options.tables, table)),
                           os.path.join(directory, 'table.ltr'))
                directories[name] = directory
            # One run of each to warm the caches, whose outputs must all be the same.
            outputs = {}
            for name, argv, output in chosen:
                run_once(argv, directories[name], output)
                with open(os.path.join(directories[name], output), 'rb') as written:
                    outputs[name] = written.read()
            # cat only copies; and uncool reads a line longer than 255 characters in pieces of
            # 255, each tested on its own, where the peers see the whole line.
            if not table.startswith('long'):
                for name in outputs:
                    if name != 'cat' and outputs[name] != outputs['uncool']:
                        print('note: %s writes other bytes than uncool on %s' % (name, table))
            times = {name: [] for name, _, _ in chosen}
            for _ in range(runs):
                for name, argv, output in chosen:
                    times[name].append(run_once(argv, directories[name], output))
            print()
            print('%s (%s), median of %d runs:' % (table, about, runs))
            print('  %-8s %12s %16s %10s' % ('command', 'median s', 'x uncool time', 'peak MiB'))
            own = statistics.median(times['uncool'])
            for name, argv, output in chosen:
                median = statistics.median(times[name])
                medians[(table, name)] = median
                peak = peak_memory_kib(argv, directories[name], output) / 1024
                print('  %-8s %12.4f %16.2f %10.2f' % (name, median, median / own, peak))
            sys.stdout.flush()
        print()
        small, big = medians[('pairs-8m.ltr', 'uncool')], medians[('pairs-64m.ltr', 'uncool')]
        print('uncool, 64 MiB against 8 MiB: %.1f times the time for 8 times the size' %
              (big / small))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
