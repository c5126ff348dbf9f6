#!/usr/bin/env python3
"""Plants small faults, one at a time, builds the tree with each and runs its
tests, then says which faults the tests caught and which survived.

    tools/planted_faults.py [--list FILE] [--scratch DIR | --in-place]
                            [--presets release,asan] [--jobs N] [--only N,N-M]
                            [--changed-since REV] [--most N] [--keep] [--check]

Each fault in the list (tools/planted_faults.txt by default) is one line,

    path/from/the/top: old text ==> new text

which replaces "old text" with "new text" on the one line of the file that
holds it (where several lines hold it, the one that is nothing else; an empty
"new text" deletes it). The comment lines above a fault say what it breaks;
one of them may be "# presets: tsan" (comma-separated), for faults that only
a sanitizer of its own sees (a data race): the faults below it, up to the
next blank line, are built and tested under those presets instead.
A fault that does not apply (the text is gone or ambiguous) or does not build
is reported as such, not as caught.

Each fault is built and tested under every preset named (the release build
with every test, the ASan build without the end-to-end tests, as CI runs
them); it is caught when a test of any of them fails. By default the work is
done in a scratch copy of the tree; --in-place plants into this tree and
uses its build trees as they are (CI, right after its builds and tests),
putting each file back and building again afterwards. --changed-since keeps the faults in files changed since a
commit, and --most picks at most that many of the chosen faults, the same
ones for the same commit.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
TOP = HERE.parent


class Fault:
    def __init__(self, number, line_no, path, old, new, why, presets):
        self.number, self.line_no, self.path, self.old, self.new, self.why = number, line_no, path, old, new, why
        self.presets = presets  # its own, or None for the run's

    def __str__(self):
        return f"#{self.number} {self.path}: {self.old.strip()} ==> {self.new.strip()}"


def read_faults(list_file):
    faults, why, presets = [], "", None
    for line_no, line in enumerate(Path(list_file).read_text().splitlines(), 1):
        if not line.strip():
            why, presets = "", None
        elif m := re.match(r"^#\s*presets:\s*(\S+)\s*$", line):
            presets = m.group(1).split(",")
        elif line.startswith("#"):
            why = line.lstrip("# ").strip()
        else:
            m = re.match(r"^([^:\s]+):\s(.*?) ==>(?: (.*))?$", line)
            if not m:
                sys.exit(f"{list_file}:{line_no}: not 'path: old ==> new'")
            faults.append(Fault(len(faults) + 1, line_no, m.group(1), m.group(2), m.group(3) or "", why, presets))
    return faults


def planted(text, fault):
    """The text with the fault planted, or an explanation why it does not apply."""
    lines = text.split("\n")
    hits = [i for i, l in enumerate(lines) if fault.old in l]
    if len(hits) > 1:
        hits = [i for i in hits if lines[i].strip() == fault.old.strip()]
    if len(hits) != 1:
        return None, "not found" if not hits else "found on several lines"
    i = hits[0]
    lines[i] = lines[i].replace(fault.old, fault.new, 1)
    return "\n".join(lines), None


def sync_tree(scratch):
    """Copies the tree's source files (tracked and new ones, as they are in the
    working tree) into scratch, leaving files that are already equal alone so
    that a second run builds only what changed."""
    names = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=TOP, check=True,
                           capture_output=True).stdout.decode().split("\0")
    for name in filter(None, names):
        src, dst = TOP / name, scratch / name
        if not src.is_file():
            continue
        if dst.is_file() and dst.read_bytes() == src.read_bytes():
            continue
        dst.parent.mkdir(parents=True, exist_ok=True)
        # a fresh time stamp, so that a copy going back to older content is built again
        shutil.copy(src, dst)


def run(cmd, cwd, log):
    with open(log, "w") as out:
        return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def failed_tests(log):
    return re.findall(r"^\s*\d+ - (\S+) \((?:Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Not Run)[^)]*\)",
                      Path(log).read_text(errors="replace"), re.M)


def parse_only(numbers, count):
    if not numbers:
        return set(range(1, count + 1))
    chosen = set()
    for part in numbers.split(","):
        lo, _, hi = part.partition("-")
        chosen.update(range(int(lo), int(hi or lo) + 1))
    return chosen


def changed_files(rev):
    """The files changed since rev; None where rev is not in this clone's history (a shallow clone)."""
    out = subprocess.run(["git", "diff", "--name-only", rev, "--"], cwd=TOP, capture_output=True, text=True)
    return set(out.stdout.split()) if out.returncode == 0 else None


def pick(faults, most):
    """At most `most` faults, the same ones for the same commit."""
    if most is None or len(faults) <= most:
        return faults
    head = subprocess.run(["git", "rev-parse", "HEAD"], cwd=TOP, capture_output=True, text=True).stdout.strip()
    return sorted(random.Random(head).sample(faults, most), key=lambda f: f.number)


# What each preset runs: the ASan build leaves out the end-to-end tests, as CI does.
TEST_ARGS = {"asan": ["-LE", "e2e"]}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--list", default=HERE / "planted_faults.txt", help="the faults (default: %(default)s)")
    p.add_argument("--scratch", help="the scratch copy, kept and reused (default: a fresh temporary folder)")
    p.add_argument("--presets", default="release,asan",
                   help="configure, build and test presets, comma-separated (default: %(default)s)")
    p.add_argument("--in-place", action="store_true", help="plant into this tree and use its build trees")
    p.add_argument("--changed-since", metavar="REV", help="only faults in files changed since REV")
    p.add_argument("--most", type=int, help="at most this many faults, the same ones for the same commit")
    p.add_argument("--jobs", type=int, default=max(2, (os.cpu_count() or 4) // 2))
    p.add_argument("--only", help="fault numbers to plant, such as 1,4-7")
    p.add_argument("--keep", action="store_true", help="keep a temporary scratch copy")
    p.add_argument("--check", action="store_true", help="only say which faults still apply to the tree")
    args = p.parse_args()

    faults = read_faults(args.list)
    chosen = parse_only(args.only, len(faults))
    if args.changed_since:
        changed = changed_files(args.changed_since)
        if changed is None:
            print(f"{args.changed_since} is not in this clone's history: choosing among all faults")
        else:
            chosen = {f.number for f in faults if f.path in changed} & chosen
    chosen = {f.number for f in pick([f for f in faults if f.number in chosen], args.most)}
    if args.check:
        stale = 0
        for fault in faults:
            path = TOP / fault.path
            why_not = planted(path.read_text(), fault)[1] if path.is_file() else "no such file"
            if fault.number in chosen and why_not:
                stale += 1
                print(f"{why_not:>22}  {fault}  (list line {fault.line_no})")
        return 1 if stale else 0
    presets = args.presets.split(",")
    # the run's presets and those that chosen faults name for themselves
    every_preset = list(dict.fromkeys(presets + [p for f in faults if f.number in chosen for p in f.presets or []]))
    if args.in_place:
        scratch = TOP
        logs = Path(tempfile.mkdtemp(prefix="kaldovir-fault-logs-"))
    else:
        scratch = Path(args.scratch or tempfile.mkdtemp(prefix="kaldovir-faults-")).resolve()
        scratch.mkdir(parents=True, exist_ok=True)
        logs = scratch / "fault-logs"
        logs.mkdir(exist_ok=True)
    nice = ["nice", "-n", "10"]  # the machine is shared; the tests run at the caller's priority, as some look at it
    # Every test must run: missing tools fail the baseline instead of hiding faults.
    os.environ["KALDOVIR_REQUIRE_E2E_TOOLS"] = "1"

    def build(preset):
        return nice + ["cmake", "--build", "--preset", preset, "--parallel", str(args.jobs)]

    def test(preset):
        return ["ctest", "--preset", preset, "-j", str(args.jobs), "--timeout", "300", "--stop-on-failure"] + TEST_ARGS.get(preset, [])

    print(f"tree: {scratch}" if args.in_place else f"scratch copy: {scratch}", flush=True)
    if not args.in_place:
        sync_tree(scratch)
        for preset in every_preset:
            if run(["cmake", "--preset", preset, "-DKALDOVIR_BENCHMARKS=OFF"], scratch, logs / f"configure-{preset}.log"):
                sys.exit(f"the unchanged tree does not configure: see {logs}")
    # In place the tree's own tests have just run on these builds.
    for preset in every_preset:
        if run(build(preset), scratch, logs / f"build-{preset}.log") or \
                (not args.in_place and run(test(preset), scratch, logs / f"baseline-{preset}.log")):
            sys.exit(f"the unchanged tree does not build or pass its tests under {preset}: see {logs}")

    def verdict_of(fault):
        """Builds and tests the planted tree under each preset in turn; the first that catches it says."""
        for preset in fault.presets or presets:
            log = logs / f"fault-{fault.number}-{preset}.log"
            if run(build(preset), scratch, log):
                return "does not build", str(log)
            if run(test(preset), scratch, log):
                return "caught", f"{preset}: " + (", ".join(failed_tests(log)) or str(log))
        return "survived", fault.why

    results = {"caught": [], "survived": [], "not applied": [], "does not build": []}
    for fault in faults:
        if fault.number not in chosen:
            continue
        path = scratch / fault.path
        original = path.read_text() if path.is_file() else None
        text, why_not = planted(original, fault) if original is not None else (None, "no such file")
        if text is None:
            verdict, detail = "not applied", why_not
        else:
            try:
                path.write_text(text)
                verdict, detail = verdict_of(fault)
            finally:
                path.write_text(original)
        results[verdict].append(fault)
        print(f"{verdict:>14}  {fault}\n{'':>16}{detail}", flush=True)

    print("\n" + ", ".join(f"{k}: {len(v)}" for k, v in results.items()))
    for fault in results["survived"]:
        print(f"survived: {fault}  ({fault.why})")
    if args.in_place:
        # the build trees follow the tree as it is again
        for preset in every_preset:
            run(build(preset), scratch, logs / f"rebuild-{preset}.log")
        if not args.keep:
            shutil.rmtree(logs)
    elif not args.scratch and not args.keep:
        shutil.rmtree(scratch)
    return 1 if results["survived"] else 0


if __name__ == "__main__":
    sys.exit(main())
