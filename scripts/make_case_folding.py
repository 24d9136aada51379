#!/usr/bin/env python3
"""Writes src/base/case_folding_table.inc, the simple case folding of Unicode, from the
Unicode Character Database's CaseFolding.txt (Debian's unicode-data package)."""
import pathlib
import sys

source = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode/CaseFolding.txt")
target = pathlib.Path(__file__).resolve().parent.parent / "src/base/case_folding_table.inc"

version = ""
pairs = []
for line in source.read_text(encoding="utf-8").splitlines():
    if line.startswith("# CaseFolding-"):
        version = line[2:].strip()
    line = line.split("#", 1)[0].strip()
    if not line:
        continue
    code, status, mapping = (field.strip() for field in line.split(";")[:3])
    # Simple folding is the common mappings and the single-character ones (C and S).
    if status in ("C", "S"):
        pairs.append((int(code, 16), int(mapping, 16)))
pairs.sort()

# Runs of code points one or two apart that move by the same distance, so that a whole
# alphabet (A-Z, or the alternating capitals and small letters of Latin Extended) is a row.
runs = []
for code, folded in pairs:
    delta = folded - code
    if runs:
        first, last, run_delta, stride = runs[-1]
        step = code - last
        if run_delta == delta and (step == stride or (first == last and step in (1, 2))):
            runs[-1] = (first, code, delta, step)
            continue
    runs.append((code, code, delta, 1))

with target.open("w", encoding="utf-8") as out:
    out.write(f"// Made by scripts/make_case_folding.py from {version or source.name}; do not edit.\n")
    out.write("// {first, last, distance to the folded code point, step between code points}\n")
    for first, last, delta, stride in runs:
        out.write(f"{{0x{first:04X}, 0x{last:04X}, {delta}, {stride}}},\n")
print(f"{len(pairs)} mappings in {len(runs)} runs -> {target}")
