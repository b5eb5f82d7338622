#!/usr/bin/env python3
"""The transcript of every scenario of the repository (each file, each table's row) that runs to
a transcript validates against docs/transcript.schema.json with a real JSON Schema validator,
and the scenario's expectation against the expectation's form there.

usage: transcript_schema_check.py DOCS_DIR UNCOOL_PC SCENARIO_DIR
Exit status 0 when all hold, 1 when one does not, 77 (skipped) without python3-jsonschema."""

import json
import pathlib
import sys
import tempfile

from schemas import TRANSCRIPT, Schemas, repository_scenarios, run


def expectation_of(path):
    """The scenario's expectation: its "expect" field or the file beside it; None if neither."""
    try:
        scenario = json.loads(path.read_bytes().decode("utf-8-sig"))
    except ValueError:
        scenario = None
    if isinstance(scenario, dict) and "expect" in scenario:
        return scenario["expect"]
    stem = path.name.removesuffix(".json").removesuffix(".scenario")
    beside = path.with_name(stem + ".expect.json")
    return json.loads(beside.read_text(encoding="utf-8")) if beside.exists() else None


def undescribed(schema, where):
    """The fields of the schema, at every depth, that have no description."""
    if not isinstance(schema, dict):
        return
    if "description" not in schema and "$ref" not in schema:  # a reference tells its own
        yield where
    for key, part in schema.get("properties", {}).items():
        yield from undescribed(part, f"{where}/{key}")
    for key, part in schema.get("patternProperties", {}).items():
        yield from undescribed(part, f"{where}/{key}")
    for i, part in enumerate(schema.get("prefixItems", [])):
        yield from undescribed(part, f"{where}/{i}")
    for keyword in ("items", "additionalProperties"):
        yield from undescribed(schema.get(keyword), f"{where}/{keyword}")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    schemas = Schemas(sys.argv[1])
    expectation = schemas.validator(TRANSCRIPT, "/$defs/expectation")
    uncool_pc = sys.argv[2]
    root = pathlib.Path(sys.argv[3])

    faults = [f"{where}: no description"
              for where in undescribed(schemas.documents[TRANSCRIPT], "(the transcript)")]
    for name, part in schemas.documents[TRANSCRIPT]["$defs"].items():
        faults += [f"{where}: no description" for where in undescribed(part, name)]
    transcripts = 0
    with tempfile.TemporaryDirectory(prefix="uncool-transcript-") as scratch:
        for name, path in repository_scenarios(root, pathlib.Path(scratch)):
            expected = expectation_of(path)
            if expected is not None:
                for error in expectation.iter_errors(expected):
                    where = "/".join(str(part) for part in error.absolute_path)
                    faults.append(f"{name}: its expectation: {where}: {error.message}")
            outcome = run(uncool_pc, [path.name], cwd=path.parent)
            # 0: the run completed; 3: it waits for ever, and the transcript tells so.
            if outcome.returncode not in (0, 3):
                continue
            transcripts += 1
            for error in schemas.transcript.iter_errors(json.loads(outcome.stdout)):
                where = "/".join(str(part) for part in error.absolute_path) or "(the transcript)"
                faults.append(f"{name}: {where}: {error.message[:300]}")
    for fault in faults:
        print(fault)
    print(f"{transcripts} transcripts validated, {len(faults)} faults")
    return 1 if faults or transcripts == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
