#!/usr/bin/env python3
"""Mutation check: plants one-line faults, one at a time, and runs the suite against each.

Each entry of the list (tools/mutations.json) names a file, the exact text of one of its
lines (surrounding whitespace ignored), the text that replaces it and the fault it stands
for. A mutation is applied to a scratch copy of the tree (build/mutate/wN/, each with its
own build directory, kept between runs so that rebuilds stay incremental), built, and the
test binary runs in shards that stop at their first failure. The outcome is:

  killed     a test failed, crashed or the run timed out (the test is named)
  survived   every test passed: a place to look for a missing test
  stale      the line is no longer in the file (or is there more than once): update the list
  unbuilt    the mutant does not compile: the entry needs another replacement

With --generate the mutations are made from the source instead (tools/mutgen.py: operators,
boundaries, constants, dropped calls and returns, negated conditions), over the lines changed
since --changed REV or over the whole of src/, and a seeded sample of them is run. The result
is a kill rate per folder and each survivor's file:line and edit. A survivor judged to behave
exactly like the original is listed with its reason in tools/equivalent-mutants.json; it is
not run and does not count in the rate.

Run it as `./dev mutate`; `./dev mutate --help` lists the options.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import fcntl
import json
import os
import queue
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import mutgen  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
SCRATCH = ROOT / "build" / "mutate"
TEST_BINARY = Path("build/release/tests/forgeyard_tests")  # inside a scratch tree

# Test processes in flight, so that an interrupted run can end them (they run in sessions of
# their own and do not see the terminal's Ctrl-C).
_live: set[subprocess.Popen] = set()
_live_lock = threading.Lock()
_stopping = threading.Event()
# The file a mutant is planted in and its true bytes, so that an interrupted --in-place run
# can put the checkout right.
_planted: dict[Path, bytes] = {}


def end_process(p: subprocess.Popen) -> None:
    if p.poll() is None:
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    p.wait()


@dataclass
class Mutation:
    index: int
    file: str
    line: str
    mutant: str
    fault: str
    lineno: int = 0  # 1-based, once located
    outcome: str = ""
    detail: str = ""
    seconds: float = 0.0
    build_log: str = ""  # the tail of a failed build
    edit: str = ""  # generated mutations: what was changed on the line
    reason: str = ""  # listed equivalents: why the mutant behaves as the original

    def where(self) -> str:
        return f"{self.file}:{self.lineno}" if self.lineno else self.file


def load_list(path: Path) -> list[Mutation]:
    try:
        entries = json.loads(path.read_text())
    except (OSError, json.JSONDecodeError) as e:
        sys.exit(f"mutate: cannot read the mutation list {path}: {e}")
    if not isinstance(entries, list):
        sys.exit(f"mutate: {path} must hold a JSON list of mutations")
    out = []
    for k, e in enumerate(entries):
        missing = [key for key in ("file", "line", "mutant", "fault") if not isinstance(e.get(key), str)]
        if missing:
            sys.exit(f"mutate: entry {k} of {path} lacks the text field(s) {', '.join(missing)}")
        if e["line"].strip() == e["mutant"].strip():
            sys.exit(f"mutate: entry {k} of {path} ({e['file']}) replaces its line with the same text")
        out.append(Mutation(k, e["file"], e["line"].strip(), e["mutant"].strip(), e["fault"]))
    return out


def git(*args: str) -> str:
    r = subprocess.run(["git", *args], cwd=ROOT, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"mutate: git {' '.join(args)} failed: {r.stderr.strip()}")
    return r.stdout


def changed_files(rev: str) -> set[str]:
    r = subprocess.run(["git", "rev-parse", "--verify", "--quiet", rev + "^{commit}"], cwd=ROOT,
                       capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"mutate: --changed {rev}: not a commit in this repository")
    files = set(git("diff", "--name-only", rev, "--").split())
    files |= set(git("ls-files", "--others", "--exclude-standard").split())
    return files


def resolve_base(rev: str) -> str:
    """`--changed auto`: what a submission changed, as a commit to diff against.

    1. $FY_CHANGED_BASE when set (a CI that knows the previous landing passes it);
    2. else the merge base with main (or origin/main) when HEAD is not on it: a branch;
    3. else the first parent of the last merge on HEAD's first-parent line: on main, the lines
       the last landing brought;
    4. else HEAD~10 (or the first commit of a shorter history)."""
    if rev != "auto":
        return rev

    def run(*a: str) -> str:
        r = subprocess.run(["git", *a], cwd=ROOT, capture_output=True, text=True)
        return r.stdout.strip() if r.returncode == 0 else ""

    head = run("rev-parse", "HEAD")
    if os.environ.get("FY_CHANGED_BASE"):
        base, why = os.environ["FY_CHANGED_BASE"], "$FY_CHANGED_BASE"
    else:
        base, why = "", ""
        for ref in ("main", "origin/main"):
            mb = run("merge-base", "HEAD", ref)
            if mb and mb != head:
                base, why = mb, f"the merge base with {ref}"
                break
        if not base:
            last = run("rev-list", "--first-parent", "--merges", "-n", "1", "HEAD")
            if last and run("rev-parse", "--verify", "--quiet", last + "^1"):
                base, why = run("rev-parse", last + "^1"), f"the parent of the last landing {last[:10]}"
        if not base:
            base = run("rev-parse", "--verify", "--quiet", "HEAD~10") or run("rev-list", "--max-parents=0", "HEAD")
            base, why = base.split("\n")[-1], "ten commits back (no landing found)"
    print(f"mutate: --changed auto: {why}, {base[:10]}", flush=True)
    return base


def changed_lines(rev: str) -> dict[str, set[int] | None]:
    """src/ C++ files changed since rev (working tree included) and their new or changed lines
    (1-based); None for an untracked file, every line of which counts. Renames are followed, so a
    moved file counts only the lines that changed on the way."""
    r = subprocess.run(["git", "rev-parse", "--verify", "--quiet", rev + "^{commit}"], cwd=ROOT,
                       capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"mutate: --changed {rev}: not a commit in this repository")
    diff = git("diff", "-U0", "-M", "--no-color", "--no-ext-diff", rev, "--", "src/")
    out: dict[str, set[int] | None] = {}
    current = None
    for line in diff.splitlines():
        if line.startswith("+++ "):
            name = line[4:]
            current = name[2:] if name.startswith("b/") else None
            if current is not None:
                out.setdefault(current, set())
        elif line.startswith("@@") and current is not None:
            m = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", line)
            if m:
                start, count = int(m.group(1)), int(m.group(2) or "1")
                out[current].update(range(start, start + count))
    for name in git("ls-files", "--others", "--exclude-standard", "--", "src/").split():
        out[name] = None
    return {f: lines for f, lines in out.items() if f.endswith(mutgen.SOURCE_SUFFIXES) and lines != set()}


def generated(changed: str | None) -> list[mutgen.Mutant]:
    """Every generated mutant over the changed lines, or over all of src/."""
    if changed:
        targets = changed_lines(resolve_base(changed))
    else:
        targets = {f: None for f in git("ls-files", "--cached", "--others", "--exclude-standard", "--", "src/").split()
                   if f.endswith(mutgen.SOURCE_SUFFIXES)}
    out: list[mutgen.Mutant] = []
    for name in sorted(targets):
        path = ROOT / name
        if not path.is_file():
            continue
        out += mutgen.generate(name, path.read_text(errors="replace"), targets[name])
    return out


def sample(mutants: list[mutgen.Mutant], n: int, seed: int) -> list[mutgen.Mutant]:
    """n sites drawn with the seed, then one mutant of each; the same tree and seed give the same
    sample."""
    sites: dict[tuple, list[mutgen.Mutant]] = {}
    for m in sorted(mutants, key=mutgen.Mutant.key):
        sites.setdefault(m.site(), []).append(m)
    keys = sorted(sites)
    rng = random.Random(seed)
    picked = keys if n <= 0 or n >= len(keys) else rng.sample(keys, n)
    return sorted((rng.choice(sites[k]) for k in picked), key=mutgen.Mutant.key)


def load_equivalents(path: Path) -> dict[tuple[str, str, str], str]:
    """(file name, line, mutant line) -> reason, from the committed list of equivalent mutants. The
    name without its folder: an entry still holds when its file moves."""
    if not path.exists():
        return {}
    try:
        entries = json.loads(path.read_text())
    except (OSError, json.JSONDecodeError) as e:
        sys.exit(f"mutate: cannot read the equivalents list {path}: {e}")
    out = {}
    for k, e in enumerate(entries):
        missing = [key for key in ("file", "line", "mutant", "reason") if not isinstance(e.get(key), str)]
        if missing:
            sys.exit(f"mutate: entry {k} of {path} lacks the text field(s) {', '.join(missing)}")
        out[(Path(e["file"]).name, e["line"].strip(), e["mutant"].strip())] = e["reason"]
    return out


def save_sample(path: Path, mutations: list["Mutation"]) -> None:
    """The drawn sample, so that the same mutants can be run again after the tree has moved on."""
    entries = [{"file": m.file, "line": m.lineno, "original": m.line, "mutant": m.mutant, "fault": m.fault}
               for m in mutations]
    path.write_text(json.dumps(entries, indent=1) + "\n")


def load_sample(path: Path) -> list["Mutation"]:
    """A saved sample (or a generated run's build/mutate/report.json), each mutant found again in
    today's tree: at its line if the text is still there, else at the nearest line of that text;
    a file that moved is found by its name under src/."""
    try:
        entries = json.loads(path.read_text())
    except (OSError, json.JSONDecodeError) as e:
        sys.exit(f"mutate: cannot read the sample {path}: {e}")
    by_name: dict[str, list[str]] = {}
    for f in git("ls-files", "--cached", "--others", "--exclude-standard", "--", "src/").split():
        by_name.setdefault(Path(f).name, []).append(f)
    out = []
    for k, e in enumerate(entries):
        if not all(isinstance(e.get(key), str) for key in ("file", "original", "mutant")):
            sys.exit(f"mutate: entry {k} of {path} lacks file, original or mutant")
        m = Mutation(k, e["file"], e["original"].strip(), e["mutant"].strip(), e.get("fault", ""))
        if not (ROOT / m.file).is_file() and len(by_name.get(Path(m.file).name, [])) == 1:
            m.file = by_name[Path(m.file).name][0]
        try:
            lines = (ROOT / m.file).read_text().split("\n")
        except OSError:
            m.outcome, m.detail = "stale", "the file is gone"
            out.append(m)
            continue
        hits = [i + 1 for i, text in enumerate(lines) if text.strip() == m.line]
        want = int(e.get("line") or 0)
        if not hits:
            m.outcome, m.detail = "stale", "line not found"
        else:
            m.lineno = min(hits, key=lambda n: abs(n - want))
        out.append(m)
    return out


def print_table(reports: list[Path], listed: dict[tuple[str, str, str], str], depth: int) -> int:
    merged: dict[tuple[str, str, str], dict] = {}
    for report in reports:
        try:
            entries = json.loads(report.read_text())
        except (OSError, json.JSONDecodeError) as e:
            sys.exit(f"mutate: cannot read the report {report}: {e}")
        for e in entries:
            key = (Path(e["file"]).name, e.get("original", ""), e.get("mutant", ""))
            if key in merged and e["outcome"] in ("stale", "not run"):
                continue  # a re-run that could not judge it leaves the earlier outcome
            merged[key] = e
    # Rows under today's paths, so that a file moved since the first run keeps one folder.
    by_name: dict[str, list[str]] = {}
    for f in git("ls-files", "--cached", "--others", "--exclude-standard", "--", "src/").split():
        by_name.setdefault(Path(f).name, []).append(f)
    mutations = []
    for k, e in enumerate(merged.values()):
        if not (ROOT / e["file"]).is_file() and len(by_name.get(Path(e["file"]).name, [])) == 1:
            e = dict(e, file=by_name[Path(e["file"]).name][0])
        m = Mutation(k, e["file"], e.get("original", ""), e.get("mutant", ""), e.get("fault", ""), lineno=e["line"])
        m.outcome, m.detail = e["outcome"], e.get("detail", "")
        key = (Path(m.file).name, m.line, m.mutant)
        if m.outcome == "survived" and key in listed:
            m.outcome, m.reason = "equivalent", listed[key]
        mutations.append(m)
    killed = sum(m.outcome == "killed" for m in mutations)
    judged = killed + sum(m.outcome == "survived" for m in mutations)
    if judged:
        print(f"mutate: kill rate {100 * killed / judged:.1f} % ({killed} of {judged}; equivalents and unbuilt "
              f"mutants left out)")
    print("\n".join(rate_table(mutations, depth)))
    for m in mutations:
        if m.outcome == "survived":
            print(f"  {m.where()}  {m.fault}\n      {m.line}  ->  {m.mutant}")
    return 0


def folder_of(file: str, depth: int) -> str:
    parts = file.split("/")
    return "/".join(parts[: min(len(parts) - 1, depth + 1)])


def rate_table(mutations: list[Mutation], depth: int) -> list[str]:
    """Kill rate per folder, equivalents and unbuilt mutants left out of the rate."""
    rows: dict[str, dict[str, int]] = {}
    for m in mutations:
        r = rows.setdefault(folder_of(m.file, depth), {"killed": 0, "survived": 0, "equivalent": 0, "unbuilt": 0})
        if m.outcome in r:
            r[m.outcome] += 1
    total = {k: sum(r[k] for r in rows.values()) for k in ("killed", "survived", "equivalent", "unbuilt")}

    def row(name: str, r: dict[str, int]) -> str:
        judged = r["killed"] + r["survived"]
        rate = f"{100 * r['killed'] / judged:5.1f} %" if judged else "    - "
        return (f"| {name:<24} | {r['killed']:>6} | {r['survived']:>8} | {rate:>7} | {r['equivalent']:>10} "
                f"| {r['unbuilt']:>7} |")

    lines = [f"| {'folder':<24} | killed | survived | rate    | equivalent | unbuilt |",
             f"|{'-' * 26}|--------|----------|---------|------------|---------|"]
    lines += [row(name, rows[name]) for name in sorted(rows)]
    lines.append(row("all", total))
    return lines


def locate(m: Mutation) -> None:
    """Finds the mutation's line in the real tree; marks it stale when it is not there once."""
    path = ROOT / m.file
    try:
        lines = path.read_text().split("\n")
    except OSError:
        m.outcome, m.detail = "stale", "the file is gone"
        return
    hits = [i for i, text in enumerate(lines) if text.strip() == m.line]
    if len(hits) != 1:
        m.outcome = "stale"
        m.detail = "line not found" if not hits else f"line found {len(hits)} times"
        return
    m.lineno = hits[0] + 1


def tree_files() -> list[str]:
    """Tracked and untracked-but-not-ignored files of the working tree, as they stand now."""
    names = git("ls-files", "-z", "--cached", "--others", "--exclude-standard").split("\0")
    return sorted(n for n in set(names) if n and (ROOT / n).is_file())


class Worker:
    """One scratch copy of the tree with its own build directory."""

    def __init__(self, k: int, jobs: int, shards: int, timeout: float, tree: Path | None = None):
        self.k = k
        self.in_place = tree is not None
        self.tree = tree if tree is not None else SCRATCH / f"w{k}"
        self.jobs = jobs
        self.shards = shards
        self.timeout = timeout

    def sync(self, files: dict[str, tuple[bytes, int]]) -> None:
        """Makes the copy the snapshot taken at the start: every copy judges by the same tests,
        however the working tree changes while the first one builds."""
        if self.in_place:
            return
        # Copy only what differs, so unchanged files keep their times and ninja rebuilds little.
        self.tree.mkdir(parents=True, exist_ok=True)
        wanted = set(files)
        for name, (data, mode) in files.items():
            dst = self.tree / name
            if dst.is_file() and dst.read_bytes() == data:
                continue
            dst.parent.mkdir(parents=True, exist_ok=True)
            dst.write_bytes(data)
            os.chmod(dst, mode)
        for dirpath, dirnames, filenames in os.walk(self.tree):
            rel = Path(dirpath).relative_to(self.tree)
            if rel == Path("."):
                dirnames[:] = [d for d in dirnames if d not in ("build", ".git")]
            for f in filenames:
                name = (rel / f).as_posix()
                if name not in wanted:
                    (Path(dirpath) / f).unlink()

    def build(self) -> tuple[bool, str]:
        env = dict(os.environ)
        env.setdefault("CCACHE_BASEDIR", str(ROOT))
        env.setdefault("CCACHE_NOHASHDIR", "1")
        if "CMAKE_CXX_COMPILER_LAUNCHER" not in env and shutil.which("ccache"):
            env["CMAKE_CXX_COMPILER_LAUNCHER"] = "ccache"
        if not (self.tree / "build/release/build.ninja").exists():
            r = subprocess.run(["cmake", "--preset", "release"], cwd=self.tree, env=env, capture_output=True,
                               text=True)
            if r.returncode != 0:
                return False, r.stdout[-3000:] + r.stderr[-3000:]
        r = subprocess.run(["cmake", "--build", "build/release", "-j", str(self.jobs), "--target", "forgeyard_tests"],
                           cwd=self.tree, env=env, capture_output=True, text=True)
        return r.returncode == 0, r.stdout[-3000:] + r.stderr[-3000:]

    def run_tests(self) -> tuple[bool, str]:
        """Runs the suite in shards; the first shard to fail stops the others.

        Returns (passed, what failed)."""
        binary = self.tree / TEST_BINARY
        cwd = binary.parent
        procs = []
        logs = []
        for s in range(self.shards):
            env = dict(os.environ, GTEST_TOTAL_SHARDS=str(self.shards), GTEST_SHARD_INDEX=str(s))
            log = tempfile.TemporaryFile(mode="w+", dir=SCRATCH)
            # break_on_failure ends the shard at its first failed assertion (SIGTRAP).
            p = subprocess.Popen([str(binary), "--gtest_break_on_failure", "--gtest_color=no"], cwd=cwd, env=env,
                                 stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
            with _live_lock:
                _live.add(p)
            procs.append(p)
            logs.append(log)
        deadline = time.monotonic() + self.timeout
        failed = None
        try:
            while True:
                running = [p for p in procs if p.poll() is None]
                bad = [i for i, p in enumerate(procs) if p.returncode not in (None, 0)]
                if bad:
                    failed = (bad[0], describe_exit(procs[bad[0]].returncode))
                    break
                if not running or _stopping.is_set():
                    break
                if time.monotonic() > deadline:
                    failed = (procs.index(running[0]), f"timed out after {self.timeout:.0f} s")
                    break
                time.sleep(0.05)
        finally:
            for p in procs:
                end_process(p)
                with _live_lock:
                    _live.discard(p)
        try:
            if failed is None:
                return True, ""
            shard, how = failed
            logs[shard].seek(0)
            return False, f"{last_test(logs[shard].read())} ({how})"
        finally:
            for log in logs:
                log.close()

    def apply(self, m: Mutation) -> bytes:
        path = self.tree / m.file
        original = path.read_bytes()
        lines = original.decode().split("\n")
        text = lines[m.lineno - 1]
        indent = text[: len(text) - len(text.lstrip())]
        lines[m.lineno - 1] = indent + m.mutant
        _planted[path] = original
        path.write_text("\n".join(lines))
        return original

    def restore(self, m: Mutation, original: bytes) -> None:
        (self.tree / m.file).write_bytes(original)
        _planted.pop(self.tree / m.file, None)

    def judge(self, m: Mutation) -> None:
        start = time.monotonic()
        original = self.apply(m)
        try:
            built, log = self.build()
            if not built:
                m.outcome, m.detail, m.build_log = "unbuilt", first_error(log), log
            else:
                passed, what = self.run_tests()
                m.outcome, m.detail = ("survived", "") if passed else ("killed", what)
        finally:
            self.restore(m, original)
        m.seconds = time.monotonic() - start


def describe_exit(code: int) -> str:
    if code < 0:
        try:
            name = signal.Signals(-code).name
        except ValueError:
            name = f"signal {-code}"
        return "failed" if name == "SIGTRAP" else f"crashed with {name}"
    return f"exit {code}"


def last_test(output: str) -> str:
    """The test that was running when the shard stopped, else the first one reported failed."""
    running = None
    for line in output.splitlines():
        if line.startswith("[ RUN      ] "):
            running = line[13:].strip()
        elif line.startswith(("[       OK ] ", "[  SKIPPED ] ")):
            running = None
        elif line.startswith("[  FAILED  ] ") and running is None:
            running = line[13:].split(",")[0].split(" (")[0].strip()
    return running or "the test binary"


def first_error(log: str) -> str:
    for line in log.splitlines():
        if "error" in line:
            return line.strip()[:200]
    return "build failed"


def main() -> int:
    ap = argparse.ArgumentParser(prog="./dev mutate", description=__doc__.split("\n")[0])
    ap.add_argument("--changed", metavar="REV", help="only mutations in files changed since REV (and untracked)")
    ap.add_argument("--list", type=Path, default=ROOT / "tools/mutations.json", help="mutation list (JSON)")
    ap.add_argument("--only", metavar="TEXT", help="only mutations whose file or fault contains TEXT")
    ap.add_argument("--workers", type=int, default=3, help="scratch copies run in parallel (default 3)")
    ap.add_argument("--jobs", type=int, default=0, help="build jobs per copy (default FY_JOBS / workers)")
    ap.add_argument("--shards", type=int, default=4, help="test processes per mutation (default 4)")
    ap.add_argument("--timeout", type=float, default=180, help="seconds a mutant's test run may take (default 180)")
    ap.add_argument("--check", action="store_true", help="only locate every line and report the stale ones")
    ap.add_argument("-v", "--verbose", action="store_true", help="print build logs of failed builds")
    ap.add_argument("--generate", action="store_true",
                    help="make the mutations from the source (src/, or the lines changed since --changed REV)")
    ap.add_argument("--sample", type=int, default=0, metavar="N",
                    help="with --generate: run N sites drawn at random (default: every one)")
    ap.add_argument("--seed", type=int, default=1, help="with --generate: the sample's seed (default 1)")
    ap.add_argument("--equivalents", type=Path, default=ROOT / "tools/equivalent-mutants.json",
                    help="with --generate: survivors judged equivalent, with reasons (JSON)")
    ap.add_argument("--depth", type=int, default=1, metavar="D",
                    help="with --generate: the rate table's folders, D levels below src/ (default 1)")
    ap.add_argument("--budget", type=float, default=0, metavar="SECONDS",
                    help="stop starting mutants after this long; the rest are reported as not run")
    ap.add_argument("--save-sample", type=Path, metavar="FILE", help="with --generate: write the drawn sample here")
    ap.add_argument("--replay", type=Path, metavar="FILE",
                    help="run a saved sample (or a generated run's report.json) again, in today's tree")
    ap.add_argument("--table", type=Path, nargs="+", metavar="REPORT",
                    help="only print the rate table of a generated run's report.json, with today's equivalents "
                         "list; of several reports, a later one's outcome of the same mutant wins (a re-run of "
                         "the survivors after new tests)")
    ap.add_argument("--in-place", action="store_true",
                    help="plant the mutants in this checkout and build in build/release (for CI, right after "
                         "`./dev test`: no scratch copy to build, no baseline run); each file is put back")
    args = ap.parse_args()

    if args.table:
        return print_table(args.table, load_equivalents(args.equivalents), args.depth)
    equivalent: list[Mutation] = []
    if args.replay:
        args.generate = True
    if args.generate:
        listed = load_equivalents(args.equivalents)
        if args.replay:
            mutations = load_sample(args.replay)
            print(f"mutate: {len(mutations)} mutants from {args.replay}", flush=True)
        else:
            made = generated(args.changed)
            picked = sample(made, args.sample, args.seed)
            sites = len({m.site() for m in made})
            scope = f"the lines changed since {args.changed}" if args.changed else "src/"
            print(f"mutate: {len(made)} mutants at {sites} sites over {scope}; running "
                  f"{len(picked)} (seed {args.seed})", flush=True)
            mutations = [Mutation(k, g.file, g.original, g.mutant, f"{g.kind}: {g.edit}", lineno=g.line, edit=g.edit)
                         for k, g in enumerate(picked)]
            if args.save_sample:
                save_sample(args.save_sample, mutations)
        for m in mutations:
            reason = listed.get((Path(m.file).name, m.line, m.mutant))
            if reason and not m.outcome:
                m.outcome, m.reason = "equivalent", reason
                equivalent.append(m)
        if args.only:
            mutations = [m for m in mutations if args.only in m.file or args.only in m.fault]
        todo = [m for m in mutations if not m.outcome]
        for m in mutations:
            if m.outcome == "stale":
                print(f"STALE     {m.file}: {m.detail}: {m.line}")
        if args.check:
            for m in todo:
                print(f"{m.where()}  {m.fault}\n      {m.line}  ->  {m.mutant}")
            print(f"mutate: {len(todo)} mutation(s) to run, {len(equivalent)} listed as equivalent")
            return 0
        if not todo:
            print("mutate: nothing to run")
            return 0
    else:
        mutations = load_list(args.list)
        if args.changed:
            files = changed_files(args.changed)
            mutations = [m for m in mutations if m.file in files]
        if args.only:
            mutations = [m for m in mutations if args.only in m.file or args.only in m.fault]
        for m in mutations:
            locate(m)
        stale = [m for m in mutations if m.outcome == "stale"]
        todo = [m for m in mutations if not m.outcome]
        for m in stale:
            print(f"STALE     {m.file}: {m.detail}: {m.line}")
        if args.check or not todo:
            print(f"mutate: {len(todo)} mutation(s) to run, {len(stale)} stale")
            return 0

    workers_n = 1 if args.in_place else max(1, min(args.workers, len(todo)))
    jobs = args.jobs or max(1, int(os.environ.get("FY_JOBS", os.cpu_count() or 4)) // workers_n)
    workers = [Worker(k, jobs, max(1, args.shards), args.timeout, ROOT if args.in_place else None)
               for k in range(workers_n)]
    SCRATCH.mkdir(parents=True, exist_ok=True)
    # In place, the checkout is the tree: its own lock and report, beside a scratch-copy run's.
    lock_file = open(SCRATCH / ("lock-in-place" if args.in_place else "lock"), "w")
    try:
        fcntl.flock(lock_file, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        sys.exit(f"mutate: another run is using {SCRATCH.relative_to(ROOT)}/; wait for it to end")
    files = {name: ((ROOT / name).read_bytes(), (ROOT / name).stat().st_mode & 0o7777) for name in tree_files()}
    started = time.monotonic()
    where = "this checkout (build/release)" if args.in_place else \
        f"{workers_n} scratch copies under {SCRATCH.relative_to(ROOT)}/"
    print(f"mutate: {len(todo)} mutation(s) in {where}, {jobs} build job(s) and {args.shards} test shard(s) each",
          flush=True)

    # Every copy builds the unmutated tree first; the suite must pass there before a mutant
    # can be judged by it.
    def prepare(w: Worker) -> tuple[bool, str]:
        w.sync(files)
        ok, log = w.build()
        return ok, log

    # The first copy builds with every job, so that ccache (when there is one) holds the objects
    # before the other copies ask for them.
    first_jobs, workers[0].jobs = workers[0].jobs, jobs * workers_n
    results = [prepare(workers[0])]
    workers[0].jobs = first_jobs
    with concurrent.futures.ThreadPoolExecutor(workers_n) as pool:
        results += list(pool.map(prepare, workers[1:]))
    for w, (ok, log) in zip(workers, results):
        if not ok:
            print(log, file=sys.stderr)
            print(f"mutate: the unmutated tree does not build in {w.tree}", file=sys.stderr)
            return 2
    ok, what = (True, "") if args.in_place else workers[0].run_tests()  # in place: `./dev test` just passed
    if not ok:
        print(f"mutate: the suite fails without any mutation ({what}); fix that first", file=sys.stderr)
        return 2
    print(f"mutate: baseline built and green in {time.monotonic() - started:.0f} s", flush=True)

    pending: queue.Queue[Mutation] = queue.Queue()
    for m in todo:
        pending.put(m)
    lock = threading.Lock()
    done = [0]

    def loop(w: Worker) -> None:
        while not _stopping.is_set():
            if args.budget and time.monotonic() - started > args.budget:
                return
            try:
                m = pending.get_nowait()
            except queue.Empty:
                return
            w.judge(m)
            if _stopping.is_set():
                return
            with lock:
                done[0] += 1
                tag = m.outcome.upper().ljust(9)
                extra = f" by {m.detail}" if m.outcome == "killed" else (f": {m.detail}" if m.detail else "")
                print(f"[{done[0]}/{len(todo)}] {tag} {m.where()}  {m.fault}{extra} ({m.seconds:.0f} s)", flush=True)

    threads = [threading.Thread(target=loop, args=(w,), daemon=True) for w in workers]
    for t in threads:
        t.start()
    for t in threads:
        while t.is_alive():  # joined in slices, so that Ctrl-C reaches this thread
            t.join(0.2)

    total = time.monotonic() - started
    for m in todo:
        if not m.outcome:
            m.outcome, m.detail = "not run", "past the --budget"
    by = {o: [m for m in mutations if m.outcome == o]
          for o in ("killed", "survived", "unbuilt", "stale", "equivalent", "not run")}
    stale_note = f", {len(by['stale'])} stale" if args.generate and by["stale"] else ""
    report = [{"file": m.file, "line": m.lineno, "fault": m.fault, "outcome": m.outcome, "detail": m.detail,
               "seconds": round(m.seconds, 1), **({"original": m.line, "mutant": m.mutant} if args.generate else {}),
               **({"reason": m.reason} if m.reason else {})} for m in mutations]
    report_name = "report-in-place.json" if args.in_place else "report.json"
    (SCRATCH / report_name).write_text(json.dumps(report, indent=1) + "\n")
    summary = (f"{len(by['killed'])} killed, {len(by['survived'])} survived, {len(by['unbuilt'])} unbuilt, "
               + (f"{len(by['equivalent'])} equivalent{stale_note}" if args.generate else f"{len(by['stale'])} stale")
               + (f", {len(by['not run'])} not run" if by["not run"] else ""))
    print(f"\nmutate: {summary}, in {total / 60:.1f} min (report: build/mutate/{report_name})")
    if args.generate:
        judged = len(by["killed"]) + len(by["survived"])
        if judged:
            print(f"mutate: kill rate {100 * len(by['killed']) / judged:.1f} % ({len(by['killed'])} of {judged}; "
                  f"equivalents and unbuilt mutants left out)")
        print("\n".join(rate_table(mutations, args.depth)))
    if by["survived"]:
        print("Survivors (no test noticed these faults):")
        for m in by["survived"]:
            print(f"  {m.where()}  {m.fault}\n      {m.line}  ->  {m.mutant}")
    for m in by["unbuilt"]:
        print(f"Unbuilt: {m.where()}  {m.fault}: {m.detail}")
        if args.verbose:
            print(m.build_log)
    return 0


def interrupted(signum, frame):
    raise KeyboardInterrupt


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGINT, interrupted)  # also when started in the background
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        _stopping.set()
        with _live_lock:
            for proc in list(_live):
                end_process(proc)
        for path, original in list(_planted.items()):
            path.write_bytes(original)
        print("\nmutate: interrupted; the scratch copies are put right at the next run", file=sys.stderr)
        sys.exit(130)
