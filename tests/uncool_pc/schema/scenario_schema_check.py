#!/usr/bin/env python3
"""Every scenario that uncool-pc accepts, of the repository and of the fuzz corpora, validates
against docs/scenario.schema.json with a real JSON Schema validator; the schemas themselves are
valid draft 2020-12, and the scenario's refuses the invalid scenarios it can see are invalid.

usage: scenario_schema_check.py DOCS_DIR UNCOOL_PC SCENARIO_DIR CORPUS_DIR...
Exit status 0 when all hold, 1 when one does not, 77 (skipped) without python3-jsonschema."""

import json
import pathlib
import sys
import tempfile

from schemas import Schemas, repository_scenarios, run

# Scenarios uncool-pc refuses for a fault the schema states too.
REFUSED_BY_THE_SCHEMA = {
    "invalid/unknown_field.scenario.json",
    "invalid/memory_not_a_number.scenario.json",
    "invalid/character_above_ff.scenario.json",
}


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    validator = Schemas(sys.argv[1]).scenario
    uncool_pc = sys.argv[2]
    root = pathlib.Path(sys.argv[3])
    corpora = [pathlib.Path(p) for p in sys.argv[4:]]

    faults = []
    checked = 0
    with tempfile.TemporaryDirectory(prefix="uncool-schema-") as scratch:
        candidates = list(repository_scenarios(root, pathlib.Path(scratch)))
        for corpus in corpora:
            if corpus.is_dir():
                candidates += [(f"{corpus.name}/{p.name}", p)
                               for p in sorted(corpus.iterdir()) if p.is_file()]
        for name, path in candidates:
            if name in REFUSED_BY_THE_SCHEMA:
                instance = json.loads(path.read_text(encoding="utf-8"))
                if validator.is_valid(instance):
                    faults.append(f"{name}: uncool-pc refuses it, but the schema takes it")
                continue
            # Status 2: uncool-pc does not take the file as a scenario.
            if run(uncool_pc, [str(path)]).returncode == 2:
                continue
            instance = json.loads(path.read_bytes().decode("utf-8-sig"))
            checked += 1
            for error in validator.iter_errors(instance):
                where = "/".join(str(part) for part in error.absolute_path) or "(the scenario)"
                faults.append(f"{name}: {where}: {error.message}")
    for fault in faults:
        print(fault)
    print(f"{checked} scenarios validated, {len(faults)} faults")
    return 1 if faults or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
