#!/usr/bin/env python3
"""Runs the page's tests: the node entry against the native quembrel-calc and
the page in headless chromium. Ends with 'N passed, N failed'."""
import argparse
import os
import sys
import unittest


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default="build/web")
    parser.add_argument("--native", default="build/default/tools/calc_cli/quembrel-calc")
    parser.add_argument("pattern", nargs="?", default="test_*.py")
    args = parser.parse_args()
    os.environ["QUEMBREL_WEB_SITE"] = os.path.abspath(args.site)
    os.environ["QUEMBREL_NATIVE_CALC"] = os.path.abspath(args.native)
    here = os.path.dirname(os.path.abspath(__file__))
    suite = unittest.defaultTestLoader.discover(here, pattern=args.pattern, top_level_dir=here)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    failed = len(result.failures) + len(result.errors) + len(result.unexpectedSuccesses)
    passed = result.testsRun - failed - len(result.skipped)
    print(f"web: {passed} passed, {failed} failed, {len(result.skipped)} skipped")
    return 0 if failed == 0 and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
