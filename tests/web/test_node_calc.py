"""The WebAssembly quembrel-calc under node against the native program."""
import os
import random
import subprocess
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SITE = os.environ.get("QUEMBREL_WEB_SITE", "build/web")
NATIVE = os.environ.get("QUEMBREL_NATIVE_CALC", "build/default/tools/calc_cli/quembrel-calc")


def run(program, args, stdin=b""):
    done = subprocess.run(program + args, input=stdin, capture_output=True, timeout=600,
                          env={**os.environ, "LC_ALL": "C"})
    return done.returncode, done.stdout, done.stderr


def node(args, stdin=b""):
    return run(["node", os.path.join(SITE, "quembrel-calc.mjs")], args, stdin)


def native(args, stdin=b""):
    return run([NATIVE], args, stdin)


def table_rows():
    with open(os.path.join(HERE, "calculation_table.tsv"), encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                fields = line.split("\t")
                yield fields[:6], fields[6:]


def number(rng):
    kind = rng.randrange(10)
    if kind == 0:
        return str(rng.randint(-20, 20))
    if kind == 1:
        return f"{rng.uniform(-1000, 1000):.{rng.randrange(8)}f}"
    if kind == 2:
        return f"{rng.uniform(0.1, 9.9):.3f}e{rng.randint(-60, 60)}"
    if kind == 3:
        return f"{rng.uniform(1, 3.5):.7f}e38"   # around the largest Single
    if kind == 4:
        return rng.choice(["", " 12", "12 ", "abc", "1,5", "+7", "-0", ".5", "5.", "1e", "$10", "1e5000"])
    return f"{rng.uniform(0.5, 500):.{rng.randrange(4)}f}"


def seeded_batch(seed, lines):
    rng = random.Random(seed)
    out = []
    for _ in range(lines):
        kind = rng.randrange(100)
        if kind == 0:
            out.append("")
        elif kind == 1:
            out.append("# a comment")
        elif kind == 2:
            out.append("\t".join(number(rng) for _ in range(rng.choice([1, 5, 7]))))
        else:
            fields = [str(rng.choice([1, 2, 3, 6, 12])) if rng.random() < 0.7 else number(rng)]
            fields += [number(rng) for _ in range(5)]
            out.append("\t".join(fields) + ("\r" if kind == 3 else ""))
    return ("\n".join(out) + "\n").encode()


class NodeEntryAgainstNative(unittest.TestCase):
    def test_calculation_table_single_runs_match_the_table_and_the_native_tool(self):
        rows = list(table_rows())
        self.assertGreater(len(rows), 20)
        for inputs, expected in rows:
            with self.subTest(inputs=inputs):
                got = node(inputs)
                self.assertEqual(got, native(inputs))
                if expected:
                    names = ["Rn", "L1", "C1", "Ff"]
                    units = ["Om", "uH", "uF", "kHz"]
                    text = "".join(f"{n} = {v} {u}\n" for n, v, u in zip(names, expected, units))
                    self.assertEqual(got[1].decode(), text)
                    self.assertEqual(got[0], 1 if "NAN" in expected else 0)
                else:
                    self.assertEqual(got[0], 1)
                    self.assertEqual(got[1], b"")
                    self.assertNotEqual(got[2], b"")

    def test_calculation_table_as_one_batch_matches_byte_for_byte(self):
        batch = "".join("\t".join(inputs) + "\n" for inputs, _ in table_rows()).encode()
        got = node(["--batch"], batch)
        self.assertEqual(got, native(["--batch"], batch))
        self.assertIn(b"6.00\t20000.00\t0.03\t43.64\n", got[1])

    def test_seeded_batch_of_100000_lines_matches_byte_for_byte(self):
        seed = int(os.environ.get("QUEMBREL_WEB_BATCH_SEED", "2311"))
        batch = seeded_batch(seed, 100000)
        got, want = node(["--batch"], batch), native(["--batch"], batch)
        self.assertEqual(got[0], want[0])
        self.assertEqual(got[2], want[2])
        self.assertEqual(len(got[1].splitlines()), len(want[1].splitlines()))
        self.assertTrue(got[1] == want[1], "outputs differ")
        # The batch exercises results, NANs and both kinds of error row.
        self.assertGreater(want[1].count(b"\terror") + want[1].count(b"error\t"), 1000)
        self.assertIn(b"NAN", want[1])
        self.assertIn(b"Expected 6 tab-separated fields", want[1])

    def test_options_that_shape_the_batch_match(self):
        batch = b"m\tfc\tEm1\tEo\tq\tIn\n6\t300\t2\t27\t10\t5\n2\t100\t8\t12\t20\t2,5\n"
        for args in (["--batch", "--header"], ["--batch", "--decimal-separator", ","],
                     ["--batch", "--decimal-separator=,", "--header"]):
            with self.subTest(args=args):
                self.assertEqual(node(args, batch), native(args, batch))

    def test_usage_errors_are_the_native_tools_words(self):
        for args in (["1", "2", "3", "4"], ["--batch", "--decimal-separator", "12"], ["--bogus"],
                     ["--header", "1", "2", "3", "4", "5", "6"]):
            with self.subTest(args=args):
                status, _, err = node(args)
                want_status, _, want_err = native(args)
                self.assertEqual(status, want_status)
                # The first line is the reason; the second names each program's help.
                self.assertEqual(err.splitlines()[0], want_err.splitlines()[0])

    def test_usage_errors_exit_with_status_2(self):
        for args in (["1", "2"], ["--batch", "--decimal-separator", "12"], ["--bogus"]):
            with self.subTest(args=args):
                status, out, err = node(args)
                self.assertEqual(status, 2)
                self.assertEqual(out, b"")
                self.assertIn(b"quembrel-calc:", err)
