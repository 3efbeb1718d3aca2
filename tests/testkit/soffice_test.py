#!/usr/bin/python3
"""testkit/soffice.py with a stand-in office on PATH: a death by a signal on a fresh profile is
retried once on another profile, and nothing else is: a refusal comes back at once, and a second
death comes back as it was."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

KIT = pathlib.Path(__file__).resolve().parent / "soffice.py"

# The stand-in logs each start (its profile argument) and exits with the next code of its list.
FAKE = """#!/bin/sh
echo "$3" >> "$LOG"
n=$(wc -l < "$LOG")
code=$(echo "$CODES" | cut -d, -f"$n")
echo "started $n" 
exit "${code:-0}"
"""


class SofficeTest(unittest.TestCase):
    def run_kit(self, codes):
        with tempfile.TemporaryDirectory() as tmp:
            tmp = pathlib.Path(tmp)
            (tmp / "bin").mkdir()
            fake = tmp / "bin" / "soffice"
            fake.write_text(FAKE)
            fake.chmod(0o755)
            env = dict(os.environ, PATH=f"{tmp / 'bin'}:{os.environ['PATH']}",
                       LOG=str(tmp / "log"), CODES=",".join(map(str, codes)))
            r = subprocess.run([sys.executable, str(KIT), str(tmp / "profile"),
                                "--convert-to", "csv", "x.xls"],
                               capture_output=True, text=True, env=env)
            starts = (tmp / "log").read_text().split()
            return r.returncode, starts, r.stderr

    def test_eachOutcome(self):
        cases = [
            # name, exit codes of the successive starts, exit seen, starts
            ("converts at once", [0], 0, 1),
            ("refuses the file: no second start", [1], 1, 1),
            ("aborts once, then converts", [134, 0], 0, 2),
            ("killed once, then converts", [139, 0], 0, 2),
            ("aborts twice: the death is reported", [134, 134], 134, 2),
            ("aborts, then refuses: the refusal is reported", [134, 1], 1, 2),
        ]
        for name, codes, code, count in cases:
            with self.subTest(name):
                seen, starts, err = self.run_kit(codes)
                self.assertEqual(seen, code, err)
                self.assertEqual(len(starts), count)
                self.assertEqual(len(set(starts)), count, "every retry on a profile of its own")
                if count == 2:
                    self.assertIn("soffice died (exit", err)


if __name__ == "__main__":
    unittest.main()
