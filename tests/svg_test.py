#!/usr/bin/python3
"""karvo system --svg read back as XML: one marked group a section, the
critical ones marked, every name and duct written, no two texts over each
other or over a line, in every unit mode; names that XML must escape."""
import subprocess
import sys
import xml.etree.ElementTree as ET

karvo = sys.argv[1]
NS = {"svg": "http://www.w3.org/2000/svg"}
CHAR_PX, FONT_PX = 7.3, 12.0  # the drawing's monospaced measures
failures = []

supply = ("section,from,flow,length,size,shape,fittings\n"
          "main,,,40,16in,,entrance\n"
          "\"b1 <north & \"\"east\"\">\",main,500,20,,,tee-branch;elbow*2\n"
          "run,main,,30,12inx20in,,tee-run\n"
          "b2,run,400,25,,oval,transition\n"
          "b3,run,200,15,,rect,tee-branch:angle=45\n"
          "b4,b3,100,15,,,\n"
          "b5,b3,50,15,,,\n"
          "b6,main,300,15,,,\n")
names = ["main", "b1 <north & \"east\">", "run", "b2", "b3", "b4", "b5", "b6"]


def boxes(root):
    out = []
    for t in root.iter("{http://www.w3.org/2000/svg}text"):
        x, y = float(t.get("x")), float(t.get("y"))
        out.append((x, y - 0.8 * FONT_PX, x + CHAR_PX * len(t.text), y + 0.2 * FONT_PX, t.text))
    return out


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


for mode, target in (("ip", "0.08"), ("si", "0.8"), ("si-m3h", "0.8")):
    r = subprocess.run([karvo, "system", "-", "--units", mode, "--max-friction", target, "--svg", "-"],
                       input=supply, capture_output=True, text=True, check=False)
    if r.returncode != 0:
        failures.append(f"{mode}: status {r.returncode}: {r.stderr}")
        continue
    root = ET.fromstring(r.stdout)
    if root.find("svg:title", NS) is None:
        failures.append(f"{mode}: no title")
    if "<script" in r.stdout or "href" in r.stdout:
        failures.append(f"{mode}: not self-contained")
    groups = root.findall(".//svg:g[@data-section]", NS)
    if [g.get("data-section") for g in groups] != names:
        failures.append(f"{mode}: groups {[g.get('data-section') for g in groups]}")
    critical = [g.get("data-section") for g in groups if g.get("class") == "critical"]
    js = subprocess.run([karvo, "system", "-", "--units", mode, "--max-friction", target, "--format", "csv"],
                        input=supply, capture_output=True, text=True, check=False).stdout.splitlines()
    expected = [row.rsplit(",", 1)[1] == "yes" for row in js[1:]]
    if critical != [n for n, c in zip(names, expected) if c]:
        failures.append(f"{mode}: critical {critical}")
    unit = "in" if mode == "ip" else "mm"
    for g, name in zip(groups, names):
        texts = [t.text for t in g.iter("{http://www.w3.org/2000/svg}text")]
        if not texts or not texts[0].startswith(name + "  ") or f" {unit}" not in texts[0]:
            failures.append(f"{mode}: {name}: its texts {texts}")
    all_boxes = boxes(root)
    for i, a in enumerate(all_boxes):
        for b in all_boxes[i + 1:]:
            if overlaps(a, b):
                failures.append(f"{mode}: {a[4]!r} over {b[4]!r}")
    # No text over a line (the stroke's half-width around it).
    for ln in root.iter("{http://www.w3.org/2000/svg}line"):
        x1, y1, x2, y2 = (float(ln.get(k)) for k in ("x1", "y1", "x2", "y2"))
        half = 2.5
        seg = (min(x1, x2) - half, min(y1, y2) - half, max(x1, x2) + half, max(y1, y2) + half)
        for b in all_boxes:
            if overlaps(seg, b):
                failures.append(f"{mode}: {b[4]!r} over a line {seg}")

for f in failures:
    print(f)
print(f"3 drawings checked, {len(failures)} failures")
sys.exit(1 if failures else 0)
