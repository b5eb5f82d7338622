#!/usr/bin/env python3
"""Writes generated scenarios for the benchmark of uncool-pc --check: each converts a table of
random pairs (a few lines to a few thousand) on one of the display adapters, and expects the run to
end with exit code 0. The same seed gives the same scenarios.

Usage: generate_scenarios.py [--count N] [--seed S] FOLDER
"""

import argparse
import json
import os
import random

ADAPTERS = [('vga', 3), ('cga', 3), ('cga', 1), ('ega-colour', 3), ('ega-mono', 7), ('mcga', 3),
            ('mda', 7), ('hercules', 7)]
LETTERS = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'


def scenario(rng):
    lines = rng.choice([4, 40, 400, 2000])
    table = ''.join(rng.choice(LETTERS) + rng.choice(LETTERS) + '\r\n' for _ in range(lines))
    adapter, mode = rng.choice(ADAPTERS)
    return {
        'description': 'generated: %d pairs on %s in mode %d' % (lines, adapter, mode),
        'display': {'adapter': adapter, 'mode': mode},
        'tail': ' T.LTR',
        'files': {'T.LTR': table},
        'expect': {'exit_code': 0},
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--count', type=int, default=1000)
    parser.add_argument('--seed', type=int, default=31)
    parser.add_argument('folder')
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.folder, exist_ok=True)
    for i in range(args.count):
        path = os.path.join(args.folder, 'generated_%04d.scenario.json' % i)
        with open(path, 'w', encoding='ascii') as out:
            json.dump(scenario(rng), out)


if __name__ == '__main__':
    main()
