#!/usr/bin/python3
"""LibreOffice headless, started once for a test with a profile folder of its own.

    soffice.py PROFILE ARG...            as a program: soffice's output and exit code
    soffice.run(args, profile, timeout)  from Python: the finished subprocess

An office makes its profile on its first start, and when many start at once on fresh profiles
one of them now and then dies by a signal while doing so (exit 134, an abort), before it has
looked at the file. Such a run is repeated once, on a new empty profile beside the first. Every
other outcome is the test's to judge as it came: a second death, a file the office refuses, a
non-zero exit, a missing result.
"""

import os
import shutil
import subprocess
import sys


def died(code):
    """A death by a signal: negative from Python, 128 + the signal through a shell wrapper."""
    return code < 0 or code >= 128


def run(args, profile, timeout=300):
    office = shutil.which("soffice") or "soffice"
    tries = [profile, profile.rstrip("/") + "-again"]
    for n, folder in enumerate(tries):
        if n:
            shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder, exist_ok=True)
        done = subprocess.run([office, "--headless", "--norestore",
                               "-env:UserInstallation=file://" + os.path.abspath(folder), *args],
                              capture_output=True, timeout=timeout)
        if not died(done.returncode) or n == len(tries) - 1:
            return done
        sys.stderr.write(f"soffice died (exit {done.returncode}) while starting on a fresh "
                         "profile; started once more on another\n")
    return done


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    result = run(sys.argv[2:], sys.argv[1])
    sys.stdout.buffer.write(result.stdout)
    sys.stderr.buffer.write(result.stderr)
    code = result.returncode
    sys.exit(128 - code if code < 0 else code)
