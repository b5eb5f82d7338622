#!/usr/bin/env python3
"""The scenario reader and docs/scenario.schema.json give one verdict: scenarios are drawn from
the schema itself, at every field, valid and just invalid (each bound and one past it, whole
numbers written 3, 3.0 and 3e0, each allowed word and near misses, each example and its
mutations, lists at their lengths and one past, objects with every choice of their members), and
the reader must take exactly those the schema takes. What the schema cannot state is left out
and said so in the guide: that read_only names a file of files (each probe of it has the name in
files too), that two names are one file, that a key is given twice.

usage: scenario_schema_agreement.py DOCS_DIR SCENARIO_VERDICTS
SCENARIO_VERDICTS reads scenario texts, one JSON string a line, and answers each with "ok" or
"refused: " and the reader's message.
Exit status 0 when the verdicts agree, 1 when one does not, 77 (skipped) without
python3-jsonschema."""

import itertools
import json
import re
import sys

from schemas import SCENARIO, Schemas, run


class Spelled:
    """A number as the text of the scenario spells it ("3.0", "1e5", "1e400")."""

    def __init__(self, text):
        self.text = text


def text_of(value):
    """A scenario's JSON text, its numbers as spelled."""
    if isinstance(value, Spelled):
        return value.text
    if isinstance(value, dict):
        return "{" + ", ".join(json.dumps(k) + ": " + text_of(v) for k, v in value.items()) + "}"
    if isinstance(value, list):
        return "[" + ", ".join(text_of(v) for v in value) + "]"
    return json.dumps(value)


def spellings(number):
    """A whole number as JSON may write it."""
    forms = [str(number), f"{number}.0", f"{number}e0", f"{number * 10}e-1"]
    digits = str(abs(number))
    if number and len(digits) > 1 and digits.rstrip("0") != digits:
        mantissa = digits.rstrip("0")
        sign = "-" if number < 0 else ""
        forms.append(f"{sign}{mantissa}e{len(digits) - len(mantissa)}")
        forms.append(f"{sign}{mantissa}E+{len(digits) - len(mantissa)}")
    return [Spelled(f) for f in forms]


# Counts that sit at a bound of something: of the machine's counters, of the limits, of the types.
EDGE_COUNTS = ["0", "1", "00", "01", "9", "10", "999999", "1000000", "1000001", "2147483647",
               "2147483648", "4294967295", "4294967296", "4294967297", "99999999999",
               "000000000002147483647", "+1", "-1", " 1", "1 ", "", "1.0", "1e3", "x"]
# Characters a name or a form may trip on.
EDGE_CHARACTERS = ["", "0", "x", "X", " ", ".", ":", "\\", "/", "*", "?", "+", ";", "\u0000",
                   "\u0001", "\u00e9", "\u00ff", "\u0100"]
# What a tester puts where a DOS name goes: each device and its disguises, each fault of a name.
NAME_PROBES = ["NUL", "CON", "AUX", "PRN", "CLOCK$", "LPT1", "LPT3", "LPT4", "COM1", "COM4",
               "COM5", "CON.TXT", "NUL.", "NUL.X.Y", "SUB\\NUL", "SUB\\NUL.LTR", "NUL\\",
               "NUL\\T.LTR", "C:NUL", "A:\\COM1.X", "\\DEV\\NUL", "CONX", "XCON", "NUL1",
               "nul", "T.LTR", "t.ltr", "T", "T.", "T..", ".", "..", "\\", "C:", "D:T", "C:\\",
               "SUB\\", "SUB\\\\T", "SUB/T.LTR", ".LTR", "ABCDEFGH.IJK", "ABCDEFGHI",
               "ABCDEFGH.IJKL", "A B.C D", "T .LTR", "T.LTR ", " T", "T.L T", "\u00e9.LTR",
               "[.LTR", "~1.LTR", "..\\T", "SUB\\..\\T", "SUB\\.\\T", "A:", "B:T.LTR"]


def pointer_part(name):
    return str(name).replace("~", "~0").replace("/", "~1")


class Probes:
    """Values drawn from the schema for each of its fields. A field is a location: a schema's
    file and a JSON pointer into it."""

    def __init__(self, schemas):
        self.schemas = schemas
        self.validators = {}

    def node(self, where):
        document, pointer = where
        node = self.schemas.documents[document]
        for part in pointer.split("/")[1:]:
            part = part.replace("~1", "/").replace("~0", "~")
            node = node[int(part)] if isinstance(node, list) else node[part]
        return node

    def chain(self, where):
        """The location, and what its references lead to, in turn."""
        found = [where]
        while isinstance(self.node(found[-1]), dict) and "$ref" in self.node(found[-1]):
            name, _, pointer = self.node(found[-1])["$ref"].partition("#")
            found.append((name or found[-1][0], pointer))
        return found

    def keywords(self, chain):
        merged = {}
        for where in reversed(chain):
            node = self.node(where)
            if isinstance(node, dict):
                merged.update(node)
        merged.pop("$ref", None)
        return merged

    def child(self, chain, *path):
        """The location of a keyword's part, in the first schema of the chain that has it."""
        for document, pointer in chain:
            node = self.node((document, pointer))
            if isinstance(node, dict) and path[0] in node:
                return document, pointer + "".join("/" + pointer_part(p) for p in path)
        raise KeyError(path)

    def valid(self, where, value):
        """Whether the schema takes the value there (the numbers read as JSON reads them)."""
        if where not in self.validators:
            self.validators[where] = self.schemas.validator(*where)
        return self.validators[where].is_valid(json.loads(text_of(value)))

    def filler(self, where):
        """A value the schema takes there, the first drawn; None if none is."""
        for value in self.values(where, depth=3):
            if self.valid(where, value):
                return value
        return None

    def values(self, where, depth=0):
        """Values for one field: around every bound and form the schema gives it."""
        chain = self.chain(where)
        schema = self.keywords(chain)
        node = self.node(chain[-1])
        if node is True or node is False:
            return [0, "x", None]
        found = [None, True, False, "x", Spelled("1"), Spelled("1.5"), [], {}]
        for keyword in ("default", "const"):
            if keyword in schema:
                found.append(schema[keyword])
        found += list(schema.get("enum", []))
        found += list(schema.get("examples", []))
        for keyword in ("anyOf", "oneOf"):
            for i in range(len(schema.get(keyword, []))):
                found += self.values(self.child(chain, keyword, i), depth + 1)
        types = schema.get("type", [])
        types = [types] if isinstance(types, str) else types
        if "integer" in types:
            found += self.numbers(schema)
        if "string" in types or "pattern" in schema:
            # A form the pattern spells out ("^read:..."), with a count after it.
            found += [word + ":1" for word in re.findall(r"([a-z]+):", schema.get("pattern", ""))]
            found += self.strings(schema, found)
        if depth < 3 and "array" in types:
            found += self.lists(chain, schema, depth)
        if depth < 3 and "object" in types:
            found += self.objects(chain, schema, depth)
        return found

    @staticmethod
    def numbers(schema):
        lowest = schema.get("minimum", -5)
        highest = schema.get("maximum", 2 ** 40)
        found = []
        edges = {lowest - 1, lowest, lowest + 1, highest - 1, highest, highest + 1, 0}
        for number in sorted(edges):
            found += spellings(number)
        found += [Spelled(f"{lowest}.5"), Spelled(f"{highest}.000001"), Spelled("-0"),
                  Spelled("-0.0"), Spelled("1e400"), Spelled("-1e400"),
                  Spelled("18446744073709551615"), Spelled("18446744073709551616")]
        return found

    @staticmethod
    def strings(schema, seeds):
        words = list(dict.fromkeys(s for s in seeds if isinstance(s, str))) or ["x"]
        found = []
        for word in words:
            found += [word.upper(), word.lower(), word[:-1], word[1:], word + word]
            found += [word + c for c in EDGE_CHARACTERS] + [c + word for c in EDGE_CHARACTERS]
            # Each number in it at the edges of every counter.
            for match in re.finditer(r"[0-9]+", word):
                found += [word[:match.start()] + n + word[match.end():] for n in EDGE_COUNTS]
            if ":" in word:
                prefix = word.split(":")[0]
                found += [prefix + ":" + n for n in EDGE_COUNTS]
        for length in (schema.get("minLength"), schema.get("maxLength")):
            if length is not None:
                found += ["a" * max(length - 1, 0), "a" * length, "a" * (length + 1),
                          "\u00e9" * length, "\u00e9" * (length + 1)]
        found += ["", "\u0000", "\u00ff", "\u0100", "\U0001F600"]
        return found

    def lists(self, chain, schema, depth):
        prefix = [self.child(chain, "prefixItems", i)
                  for i in range(len(schema.get("prefixItems", [])))]
        item = self.child(chain, "items") if "items" in schema else None
        fillers = [self.filler(p) for p in prefix]
        rest = self.filler(item) if item and self.node(item) is not False else 0
        least = schema.get("minItems", 0)
        most = schema.get("maxItems")

        def filled(count):
            return [fillers[i] if i < len(fillers) else rest for i in range(count)]

        found = [filled(n) for n in sorted({0, max(least - 1, 0), least, least + 1})]
        if most is not None:
            found += [filled(most), filled(most + 1)]
        length = max(least, len(prefix), 1)
        parts = prefix + ([item] if item else [])
        for position, part in enumerate(parts[:length]):
            for value in self.values(part, depth + 1):
                one = filled(length)
                one[position] = value
                found.append(one)
        return found

    def objects(self, chain, schema, depth):
        properties = {name: self.child(chain, "properties", name)
                      for name in schema.get("properties", {})}
        required = schema.get("required", [])
        fillers = {name: self.filler(where) for name, where in properties.items()}
        base = {name: fillers[name] for name in required}
        found = [dict(base), {}, dict(base, zz=1)]
        for name in required:
            found.append({k: v for k, v in base.items() if k != name})
        # Every choice of the members, where they are few enough: the kinds that exclude each
        # other, the members that are needed.
        if len(properties) <= 8:
            names = list(properties)
            for count in range(len(names) + 1):
                for chosen in itertools.combinations(names, count):
                    found.append({name: fillers[name] for name in chosen})
        for name, where in properties.items():
            for value in self.values(where, depth + 1):
                found.append(dict(base, **{name: value}))
            # A misspelt member; a member named as a path into it.
            for key in (name[:-1], name + "x", name.upper(), name + ".x", name + "[0]"):
                found.append(dict(base, **{key: fillers[name]}))
        for pattern in schema.get("patternProperties", {}):
            heads = re.findall(r"[a-z_0-9]+", pattern)
            separator = "." if pattern.endswith("\\.") else "["
            for head in heads[:3] + heads[-1:]:
                for key in (head + separator, head + separator + "0]", head + separator + "x"):
                    found.append(dict(base, **{key: 0}))
        others = (self.child(chain, "additionalProperties")
                  if "additionalProperties" in schema else None)
        content = self.filler(others) if others and self.node(others) is not False else 0
        if "propertyNames" in schema:
            for name in self.values(self.child(chain, "propertyNames"), depth + 1) + NAME_PROBES:
                if isinstance(name, str):
                    found.append(dict(base, **{name: content}))
        if others and isinstance(self.node(others), dict):
            for value in self.values(others, depth + 1):
                found.append(dict(base, ZZ=value))
        return found


def scenarios(probes, schema):
    """Each scenario: one field drawn at a time; the empty one; one with every field valid."""
    fields = {name: (SCENARIO, "/properties/" + pointer_part(name))
              for name in schema["properties"]}
    yield {}
    yield {name: probes.filler(where) for name, where in fields.items() if name != "read_only"}
    for name, where in fields.items():
        for value in probes.values(where):
            scenario = {name: value}
            # The names read_only gives are files of the disk.
            if name == "read_only" and isinstance(value, list):
                named = [v for v in value if isinstance(v, str)]
                if named:
                    scenario = {"files": {v: "" for v in named}, name: value}
            yield scenario


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    schemas = Schemas(sys.argv[1])
    probes = Probes(schemas)
    texts = list(dict.fromkeys(text_of(s) for s in scenarios(probes, schemas.documents[SCENARIO])))
    answers = run(sys.argv[2], [], given="".join(json.dumps(t) + "\n" for t in texts).encode())
    verdicts = answers.stdout.decode().splitlines()
    if answers.returncode != 0 or len(verdicts) != len(texts):
        print(f"the reader's verdicts: status {answers.returncode}, {len(verdicts)} of "
              f"{len(texts)}: {answers.stderr.decode()}")
        return 1
    faults = 0
    taken = 0
    for text, verdict in zip(texts, verdicts):
        reader_takes = verdict == "ok"
        errors = list(schemas.scenario.iter_errors(json.loads(text)))
        taken += reader_takes
        if reader_takes != (not errors):
            faults += 1
            said = verdict if not reader_takes else "the reader takes it"
            why = "; ".join(e.message[:200] for e in errors) or "the schema takes it"
            print(f"{text[:300]}\n  reader: {said}\n  schema: {why}")
    print(f"{len(texts)} scenarios, {taken} valid, {len(texts) - taken} invalid; "
          f"{faults} verdicts differ")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
