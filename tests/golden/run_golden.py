#!/usr/bin/env python3
"""Byte-for-byte pin of what the examples produce.

Each case runs kelvaran-cli --speed max on a script in a scratch folder and
collects what it leaves: the console output, the log, every pcapng capture
and every saved document. The files are compared with the ones stored under
tests/golden/expected/<case>/.

    run_golden.py CLI SOURCE_DIR            compare (the ctest "golden")
    run_golden.py CLI SOURCE_DIR --update   write the expected files anew

Cases:
  make-<lab>   examples/make-<lab>.cli builds examples/<lab>.ntw from nothing
  <lab>        examples/<lab>.cli on a copy of examples/<lab>.ntw, recording
               every cable from the moment the lab is open, then saving it
  <name>       tests/golden/scripts/<name>.cli (stepping, the sniffer, route
               tables), run beside copies of every examples/*.ntw
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile


def lab_script(text, lab):
    """The lab's own script with a capture of every cable and a save."""
    out, recording = [], False
    for line in text.splitlines():
        out.append(line)
        if not recording and line.split()[:1] == ["open"]:
            out.append("capture all %s.pcapng" % lab)
            recording = True
    if recording:
        out.append("capture all stop")
    out.append("save %s-saved.ntw" % lab)
    return "\n".join(out) + "\n"


def run_case(cli, work, script_text):
    with open(os.path.join(work, "script.cli"), "w") as f:
        f.write(script_text)
    done = subprocess.run([cli, "--speed", "max", "--script", "script.cli", "--log", "run.log"],
                          cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    with open(os.path.join(work, "console.txt"), "wb") as f:
        f.write(done.stdout)
        f.write(b"exit status %d\n" % done.returncode)
    os.remove(os.path.join(work, "script.cli"))


def cases(source):
    examples = os.path.join(source, "examples")
    scripts = os.path.join(source, "tests", "golden", "scripts")
    labs = sorted(n[:-4] for n in os.listdir(examples) if n.endswith(".cli") and not n.startswith("make-"))
    for lab in labs:
        make = os.path.join(examples, "make-%s.cli" % lab)
        if os.path.exists(make):
            yield "make-" + lab, open(make).read(), []
        copies = [os.path.join(examples, lab + ".ntw")]
        yield lab, lab_script(open(os.path.join(examples, lab + ".cli")).read(), lab), copies
    all_labs = [os.path.join(examples, n) for n in sorted(os.listdir(examples)) if n.endswith(".ntw")]
    for name in sorted(os.listdir(scripts)):
        if name.endswith(".cli"):
            yield name[:-4], open(os.path.join(scripts, name)).read(), all_labs


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    cli, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    update = "--update" in sys.argv[3:]
    expected_root = os.path.join(source, "tests", "golden", "expected")
    failures = []
    for name, text, copies in cases(source):
        with tempfile.TemporaryDirectory() as work:
            for c in copies:
                shutil.copy(c, work)
            copied = {os.path.basename(c) for c in copies}
            run_case(cli, work, text)
            produced = sorted(n for n in os.listdir(work) if n not in copied)
            expected = os.path.join(expected_root, name)
            if update:
                shutil.rmtree(expected, ignore_errors=True)
                os.makedirs(expected)
                for n in produced:
                    shutil.copy(os.path.join(work, n), expected)
                print("wrote", name, " ".join(produced))
                continue
            stored = sorted(os.listdir(expected)) if os.path.isdir(expected) else []
            if stored != produced:
                failures.append("%s: files %s, expected %s" % (name, produced, stored))
                continue
            for n in produced:
                if not filecmp.cmp(os.path.join(work, n), os.path.join(expected, n), shallow=False):
                    failures.append("%s: %s differs" % (name, n))
                    if n.endswith((".txt", ".log")):
                        subprocess.run(["diff", os.path.join(expected, n), os.path.join(work, n)])
            print("ok" if not any(f.startswith(name + ":") for f in failures) else "FAILED", name)
    for f in failures:
        print("FAIL", f)
    if failures:
        print("(if the change is intended: %s %s %s --update)" % (sys.argv[0], sys.argv[1], sys.argv[2]))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
