"""What the schemas' tests share: the published schemas with a real validator (python3-jsonschema),
the scenarios of the repository as the tests check them, and uncool-pc as the tests start it."""

import copy
import json
import os
import pathlib
import subprocess
import sys

try:
    import jsonschema
except ImportError:
    print("skipped: no jsonschema module (python3-jsonschema, which tools/setup installs)")
    sys.exit(77)

SCENARIO = "scenario.schema.json"
TRANSCRIPT = "transcript.schema.json"


class Schemas:
    """Both schemas, each checked as draft 2020-12, the scenario's reference to the transcript's
    resolved as an editor resolves it: the file beside it."""

    def __init__(self, docs):
        docs = pathlib.Path(docs)
        self.documents = {name: json.loads((docs / name).read_text(encoding="utf-8"))
                          for name in (SCENARIO, TRANSCRIPT)}
        for document in self.documents.values():
            jsonschema.Draft202012Validator.check_schema(document)
        self.scenario = self.validator(SCENARIO, "")
        self.transcript = self.validator(TRANSCRIPT, "")

    def validator(self, name, pointer):
        """A validator of the part of a schema at a JSON pointer ("" for the whole)."""
        schema = {"$ref": f"{name}#{pointer}"}
        try:
            import referencing  # the registry of jsonschema 4.18 and later
        except ImportError:
            resolver = jsonschema.RefResolver("", {}, store=self.documents)
            return jsonschema.Draft202012Validator(schema, resolver=resolver)
        registry = referencing.Registry().with_resources(
            (name, referencing.jsonschema.DRAFT202012.create_resource(document))
            for name, document in self.documents.items())
        return jsonschema.Draft202012Validator(schema, registry=registry)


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
    """Each scenario file as (name, path), and each table's row as the scenario the tests check,
    written into scratch."""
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


def run(program, arguments, cwd=None, given=None):
    """A built program, started through the words of UNCOOL_TEST_LAUNCHER (the emulator of a
    cross build), if any; given, the bytes of its standard input."""
    launcher = os.environ.get("UNCOOL_TEST_LAUNCHER", "").split()
    stdin = {"input": given} if given is not None else {"stdin": subprocess.DEVNULL}
    return subprocess.run(launcher + [os.path.abspath(program)] + arguments, cwd=cwd,
                          capture_output=True, check=False, **stdin)
