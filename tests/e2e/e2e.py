"""Entry point: e2e.py <voyent-binary> <scenario> <output folder>.
Runs the steps of scenarios/<scenario>.py against the real program."""

import importlib
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)

import driver  # noqa: E402


def main():
    binary, scenario, out_dir = sys.argv[1:4]
    out_dir = os.path.abspath(out_dir)
    module = importlib.import_module("scenarios." + scenario)
    env = dict(os.environ)
    program = driver.Program(os.path.abspath(binary), out_dir, env)
    program.work = os.path.join(out_dir, "work")
    program.data = os.path.join(here, "..", "data")
    program.errors = os.path.join(here, "..", "errors")
    steps = module.steps(program)
    return driver.run(scenario, steps, program, out_dir)


if __name__ == "__main__":
    sys.exit(main())
