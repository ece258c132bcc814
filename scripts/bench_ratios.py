"""Prints the tracked ratios from Google Benchmark JSON results of one run.

With repetitions, each benchmark counts with the median of its repetitions, so that one slow
repetition on a busy machine does not decide a ratio."""
import json
import statistics
import sys
from collections import defaultdict

samples = defaultdict(list)
for path in sys.argv[1:]:
    with open(path) as f:
        for b in json.load(f)["benchmarks"]:
            if b.get("run_type", "iteration") == "iteration":
                samples[b.get("run_name", b["name"])].append(b["real_time"])  # one unit per family
times = {name: statistics.median(values) for name, values in samples.items()}

RATIOS = [
    ("decipher: CompatibleCipher / EVP", "BM_DecipherFileCipher/{n}", "BM_DecipherEvp/{n}", "<= 1.05"),
    ("full load / decipher", "BM_FullLoad/{n}", "BM_DecipherFileCipher/{n}", "<= 1.25"),
    ("full save / encipher", "BM_FullSave/{n}", "BM_EncipherAlone/{n}", "<= 1.25"),
    ("FindText no hit / decipher", "BM_FindTextNoHit/{n}", "BM_DecipherFileCipher/{n}", "<= 0.5"),
    ("strong / compatible encipher", "BM_StrongEncipher/{n}", "BM_CompatibleEncipher/{n}", ""),
    ("strong / compatible decipher", "BM_StrongDecipher/{n}", "BM_CompatibleDecipher/{n}", ""),
    ("strong / compatible enc, keyed", "BM_StrongEncipherWithKey/{n}", "BM_CompatibleEncipher/{n}", ""),
    ("strong / compatible dec, keyed", "BM_StrongDecipherWithKey/{n}", "BM_CompatibleDecipher/{n}", ""),
    ("strong / compatible open", "BM_SessionOpenStrong/{n}", "BM_SessionOpenCompatible/{n}", ""),
    ("strong / compatible save", "BM_SessionSaveStrong/{n}", "BM_SessionSaveCompatible/{n}", ""),
    ("cli ls / full load", "BM_CliList/{n}", "BM_FullLoad/{n}", ""),
    ("cli export json / full load", "BM_CliExportJson/{n}", "BM_FullLoad/{n}", ""),
    ("GUI open / full load", "BM_GuiOpen/{n}", "BM_FullLoad/{n}", "<= 1.5"),
    ("load descending / ascending", "BM_LoadDescending/{n}", "BM_LoadAscending/{n}", "<= 1.5"),
    ("load random / ascending", "BM_LoadRandom/{n}", "BM_LoadAscending/{n}", "<= 1.5"),
]
for label, num, den, target in RATIOS:
    for n in (1000, 10000, 100000):
        a, b = times.get(num.format(n=n)), times.get(den.format(n=n))
        if a and b:
            print(f"{label:32} n={n:<7} {a / b:6.3f}  {target}")
for n in (1000, 10000, 100000):
    t = times.get(f"BM_FullLoad/{n}")
    if t:
        print(f"{'full load per record':32} n={n:<7} {t * 1e3 / n:8.3f} us")
# The strong format's own cost: its open and save without the small-cost key derivation they hold.
derive = times.get("BM_SessionDeriveSmallCost")
for step in ("Open", "Save"):
    strong, compatible = times.get(f"BM_Session{step}Strong/100000"), times.get(f"BM_Session{step}Compatible/100000")
    if derive and strong and compatible:
        print(f"{'strong - key / compatible ' + step.lower():32} n={100000:<7} {(strong - derive) / compatible:6.3f}  <= 1.25")
t = times.get("BM_SessionDeriveDefaultMemory/iterations:3")
if t:
    print(f"{'key derivation, 64 MiB, t=3':32} {t:8.0f} ms")
t = times.get("BM_DeriveKeyCalibrated/iterations:1")
if t:
    print(f"{'calibrated key derivation':32} {t:8.0f} ms  about 1000")
