#!/usr/bin/env python3
"""Writes the benchmark's tables into a directory, the same bytes on every run (fixed seed).

  pairs-64m.ltr  64 MiB of CR LF lines: 70% pairs, 10% comments, the rest of other lengths
  pairs-8m.ltr   the same mixture, 8 MiB: time should grow in proportion to the size
  long-16m.ltr   16 MiB of lines of 200 to 2,000 bytes, one line in a hundred a pair
  small.ltr      274 bytes: 52 pairs under a two-line comment

Usage: generate_tables.py DIRECTORY
"""

import os
import random
import sys

MIB = 1 << 20
SEED = 1986
# Printable bytes other than '/', so that only the comments begin with "//".
LETTERS = bytes(b for b in range(0x21, 0x7F) if b != ord('/'))


def mixed_lines(rng):
    """Lines of the everyday table: about 9.3 bytes a line on average."""
    choices = rng.choices
    while True:
        kind = rng.random()
        if kind < 0.70:
            yield bytes(choices(LETTERS, k=2)) + b'\r\n'
        elif kind < 0.80:
            yield b'// ' + bytes(choices(LETTERS, k=rng.randint(3, 37))) + b'\r\n'
        else:
            length = rng.choice([0, 1] + list(range(3, 36)))
            yield bytes(choices(LETTERS, k=length)) + b'\r\n'


def long_lines(rng):
    choices = rng.choices
    while True:
        if rng.random() < 0.01:
            yield bytes(choices(LETTERS, k=2)) + b'\r\n'
        else:
            yield bytes(choices(LETTERS, k=rng.randint(200, 2000))) + b'\r\n'


def write_table(path, lines, size):
    """Whole lines up to `size` bytes, then the last one cut to make the size exact."""
    written = 0
    with open(path, 'wb') as out:
        chunk = []
        for line in lines:
            if written + len(line) >= size:
                rest = size - written
                chunk.append(line[:rest - 2] + b'\r\n' if rest >= 2 else b'\r\n'[:rest])
                written = size
                break
            chunk.append(line)
            written += len(line)
            if len(chunk) >= 65536:
                out.write(b''.join(chunk))
                chunk.clear()
        out.write(b''.join(chunk))


def small_table():
    rng = random.Random(SEED)
    lines = [b'// small table: 52 letter pairs\r\n', b'// a-z and A-Z mapped, shuffled\r\n']
    letters = list(b'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ')
    targets = letters[:]
    rng.shuffle(targets)
    lines += [bytes([a, b]) + b'\r\n' for a, b in zip(letters, targets)]
    table = b''.join(lines)
    assert len(table) == 274, len(table)
    return table


def main():
    arguments = sys.argv[1:]
    # -h and --help ask for the usage, never name a directory ("./--help" does).
    if arguments in (['-h'], ['--help']):
        print(__doc__.strip())
        return
    if len(arguments) != 1:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    directory = arguments[0]
    os.makedirs(directory, exist_ok=True)
    write_table(os.path.join(directory, 'pairs-64m.ltr'), mixed_lines(random.Random(SEED)),
                64 * MIB)
    write_table(os.path.join(directory, 'pairs-8m.ltr'), mixed_lines(random.Random(SEED + 1)),
                8 * MIB)
    write_table(os.path.join(directory, 'long-16m.ltr'), long_lines(random.Random(SEED + 2)),
                16 * MIB)
    with open(os.path.join(directory, 'small.ltr'), 'wb') as out:
        out.write(small_table())


if __name__ == '__main__':
    main()
