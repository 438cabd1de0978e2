#!/usr/bin/python3
"""Real output of karvo size, batch and system validated against the JSON Schemas
in docs/schema (Debian's python3-jsonschema): every format, unit mode,
shape and optional member the programs write."""
import json
import subprocess
import sys

from jsonschema import Draft202012Validator

karvo, schema_dir = sys.argv[1], sys.argv[2]


def validator(name):
    with open(f"{schema_dir}/{name}", encoding="utf-8") as f:
        schema = json.load(f)
    Draft202012Validator.check_schema(schema)
    return Draft202012Validator(schema)


size_schema = validator("karvo-size-1.json")
design_schema = validator("karvo-design-1.json")
system_schema = validator("karvo-system-1.json")
failures = []


def check(v, doc, what):
    errors = sorted(v.iter_errors(doc), key=str)
    if errors:
        failures.append(f"{what}: {errors[0].message} at {list(errors[0].absolute_path)}")


def run(args, stdin=""):
    r = subprocess.run([karvo, *args], input=stdin, capture_output=True, text=True, check=False)
    if r.returncode not in (0, 1):
        failures.append(f"{args}: status {r.returncode}: {r.stderr}")
    return r.stdout


sizes = [
    ["--flow", "1000", "--friction", "0.1"],
    ["--flow", "5000", "--velocity", "1200", "--material", "galvanized"],
    ["--flow", "50", "--diameter", "120", "--roughness", "0.03"],
    ["--flow", "200000", "--diameter", "4"],
    ["--units", "si", "--flow", "500", "--friction", "1", "--air-temp", "35", "--altitude", "1500"],
    ["--units", "si-m3h", "--flow", "1800", "--diameter", "300", "--friction-model", "colebrook"],
    ["--flow", "300", "--friction", "0.1", "--material", "flex-stretched", "--compression", "15"],
]
designs = [
    ["--flow", "1000", "--max-friction", "0.1"],
    ["--flow", "1000", "--max-friction", "0.1", "--shape", "rect", "--max-height", "8", "--length", "50"],
    ["--flow", "1000", "--max-friction", "0.1", "--shape", "oval", "--max-velocity", "800"],
    ["--flow", "50", "--max-friction", "10"],  # the smallest size: no next smaller
    ["--units", "si", "--flow", "500", "--max-friction", "1", "--shape", "rect", "--length", "30"],
    ["--flow", "300", "--max-friction", "0.1", "--material", "flex-stretched", "--compression", "30"],
]
for args in sizes:
    check(size_schema, json.loads(run(["size", *args, "--format", "json"])), args)
for args in designs:
    check(design_schema, json.loads(run(["size", *args, "--format", "json"])), args)

schedule = ("tag,flow,friction,max_friction,shape,length\n"
            "A,1000,0.1,,,\nB,1000,,0.1,rect,40\nC,20,0.1,,,\nD,3000,,0.1,oval,\n")
for line in run(["batch", "--format", "jsonl"], schedule).splitlines():
    row = json.loads(line)
    if row["result"] is not None:
        check(size_schema, row["result"], f"batch line {row['line']}")
    if row["design"] is not None:
        check(design_schema, row["design"], f"batch line {row['line']} design")

supply = ("section,from,flow,length,size,shape,fittings\n"
          "main,,,40,,,entrance\nb1,main,500,20,,,tee-branch;elbow*2;exit\nrun,main,300,30,12in x 20in,,tee-run\n"
          "b2,run,400,25,,oval,transition;dp=0.05\nb3,run,200,15,,rect,tee-branch:angle=45;C=0.3\n")
systems = [[], ["--units", "si", "--max-friction", "0.8"], ["--units", "si-m3h", "--max-friction", "0.8"],
           ["--friction-model", "colebrook", "--air-temp", "120"], ["--compression", "10", "--material", "flex-stretched"]]
for args in systems:
    if not args or "--max-friction" not in args:
        args = [*args, "--max-friction", "0.08"]
    check(system_schema, json.loads(run(["system", "-", *args, "--format", "json"], supply)), ["system", *args])

# The schemas are not so loose that anything passes.
good = json.loads(run(["size", "--flow", "1000", "--friction", "0.1", "--format", "json"]))
for broken in ({**good, "flow": "1000"}, {**good, "extra": 1}, {k: v for k, v in good.items() if k != "air"}):
    if size_schema.is_valid(broken):
        failures.append("a broken karvo-size/1 object passes")

for f in failures:
    print(f)
print(f"{len(sizes) + len(designs) + len(systems)} outputs and a schedule checked, {len(failures)} failures")
sys.exit(1 if failures else 0)
