"""What the single-engine browser tests share: their failure and the way
they are run from the command line: `test_NAME.py SITE [SHOTS]`."""

import sys


class Failure(Exception):
    pass


def main(run, usage):
    """Runs run(SITE [, SHOTS]) from the command line; a Failure is printed
    and ends the program with exit code 1."""
    if len(sys.argv) < 2:
        sys.exit(usage)
    try:
        run(*sys.argv[1:])
    except Failure as failure:
        print("FAIL:", failure)
        sys.exit(1)
