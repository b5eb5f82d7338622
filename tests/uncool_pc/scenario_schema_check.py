#!/usr/bin/env python3
"""Every scenario that uncool-pc accepts, of the repository and of the fuzz corpora, validates
against docs/scenario.schema.json with a real JSON Schema validator; the schema itself is valid
draft 2020-12, and refuses the invalid scenarios it can see are invalid.

usage: scenario_schema_check.py SCHEMA UNCOOL_PC SCENARIO_DIR CORPUS_DIR...
UNCOOL_PC is started through the words of UNCOOL_TEST_LAUNCHER in the environment, if any (the
emulator of a cross build).
Exit status 0 when all hold, 1 when one does not, 77 (skipped) without python3-jsonschema."""

import copy
import json
import os
import pathlib
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("skipped: no jsonschema module (python3-jsonschema, which tools/setup installs)")
    sys.exit(77)

# Scenarios uncool-pc refuses for a fault the schema states too.
REFUSED_BY_THE_SCHEMA = {
    "invalid/unknown_field.scenario.json",
    "invalid/memory_not_a_number.scenario.json",
    "invalid/character_above_ff.scenario.json",
}


def merge_patch(target, patch):
    """A JSON merge patch, as the table rows patch their base scenario."""
    if not isinstance(patch, dict):
        return copy.deepcopy(patch)
    merged = copy.deepcopy(target) if isinstance(target, dict) else {}
    for key, value in patch.items():
        if value is None:
            merged.pop(key, None)
        else:
            merged[key] = merge_patch(merged.get(key), value)
    return merged


def repository_scenarios(root, scratch):
    """Each scenario file, and each table's row as the scenario the tests check."""
    for path in sorted(root.rglob("*.scenario.json")):
        yield path.relative_to(root).as_posix(), path
    for path in sorted(root.rglob("*.table.json")):
        table = json.loads(path.read_text(encoding="utf-8"))
        for row in table["rows"]:
            scenario = merge_patch(table["scenario"], row.get("scenario", {}))
            expect = dict(table.get("expect", {}))
            expect.update(row.get("expect", {}))
            scenario["expect"] = expect
            name = path.relative_to(root).as_posix() + "#" + row["name"]
            written = scratch / (name.replace("/", "_").replace("#", "_") + ".json")
            written.write_text(json.dumps(scenario), encoding="utf-8")
            yield name, written


def accepted(uncool_pc, path):
    """Whether uncool-pc takes the file as a scenario (status 2: it does not)."""
    launcher = os.environ.get("UNCOOL_TEST_LAUNCHER", "").split()
    run = subprocess.run(launcher + [uncool_pc, str(path)], stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return run.returncode != 2


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    schema = json.loads(pathlib.Path(sys.argv[1]).read_text(encoding="utf-8"))
    uncool_pc = sys.argv[2]
    root = pathlib.Path(sys.argv[3])
    corpora = [pathlib.Path(p) for p in sys.argv[4:]]
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)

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
            if not accepted(uncool_pc, path):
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
