#!/usr/bin/env python3
"""Every command line README.md shows runs as written, on an install of this build.

The build is installed into a folder of the test's own, laid out as a
checkout after `scripts/run`: build/install/ with the example model, and a
scripts/run that starts that install's orvex on the example as the real one
does (the real one would build and install into the checkout). Each line runs
through the shell in that folder and must end with status 0. A block that
starts with "$ " is a session at a terminal: it runs in a pseudo-terminal, each
"Command: X" line types X at the prompt, a "Question? (...): X" line types X
once the question shows, and every other line must show in the output, in
order ("..." stands for any text). Lines that build (scripts/test, setup, fuzz,
bench) are not run here: CI runs scripts/test.

Where a private mount namespace is allowed, each line sees a /tmp of its own,
so the pictures the README writes there touch nothing of the machine's.
"""

import argparse
import os
import re
import select
import shutil
import subprocess
import sys
import time

BUILD_SCRIPTS = ("scripts/test", "scripts/setup", "scripts/fuzz", "scripts/bench")
COMMAND_STARTS = ("scripts/", "build/install/")
PROMPT = "Command: "
QUESTION = re.compile(r"^(.*\? \([^)]*\): )(.*)$")
LINE_TIMEOUT = 300

SHIM = """#!/bin/sh
# scripts/run of the README test: orvex of the test's install on the example.
cd "$(dirname "$0")/.." || exit 2
exec build/install/orvex "$@" -- "$PWD/build/install/Examples/Example.kmf"
"""


def fenced_blocks(text):
    """The README's fenced blocks, each a list of lines."""
    blocks, current = [], None
    for line in text.splitlines():
        if line.startswith("```"):
            if current is None:
                current = []
            else:
                blocks.append(current)
                current = None
        elif current is not None:
            current.append(line)
    return blocks


def inline_commands(text):
    """Command lines quoted inline in the README's prose."""
    prose = re.sub(r"```.*?```", "", text, flags=re.S)
    return [span for span in re.findall(r"`([^`\n]+)`", prose) if span.startswith("scripts/")]


def is_build_script(line):
    return line.split()[0] in BUILD_SCRIPTS


def expected_pattern(line):
    return re.compile("^" + ".*".join(re.escape(part) for part in line.split("...")) + "$")


class Checkout:
    """The folder the README's lines run in."""

    def __init__(self, args):
        self.root = os.path.join(args.build, "readme-commands")
        shutil.rmtree(self.root, ignore_errors=True)
        self.install = os.path.join(self.root, "build", "install")
        self.registry = os.path.join(self.root, "registry")
        home = os.path.join(self.root, "home")
        self.private_tmp = os.path.join(self.root, "tmp")
        for folder in (home, self.private_tmp, os.path.join(self.root, "scripts")):
            os.makedirs(folder)
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(HOME=home, ORVEX_REGISTRY_DIR=self.registry,
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        self.must([args.cmake, "--install", args.build, "--prefix", self.install])
        self.must([args.installer, "--registry", self.registry, self.install])
        self.must(["/bin/bash", os.path.join(args.source, "scripts", "make-example"), self.install])
        shim = os.path.join(self.root, "scripts", "run")
        with open(shim, "w") as out:
            out.write(SHIM)
        os.chmod(shim, 0o755)
        self.namespace = (not os.path.realpath(self.root).startswith("/tmp/") and
                          subprocess.run(["unshare", "-rm", "true"], capture_output=True).returncode == 0)

    def must(self, command):
        run = subprocess.run(command, cwd=self.root, env=self.env, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"setting up failed: {command}\n{run.stdout}{run.stderr}")

    def shell(self, line):
        """The argument list that runs the line as the user's shell would."""
        if not self.namespace:
            return ["/bin/bash", "-c", line]
        private = f"mount --bind '{self.private_tmp}' /tmp && cd '{self.root}' && exec /bin/bash -c \"$0\""
        return ["unshare", "-rm", "/bin/sh", "-c", private, line]


def run_line(checkout, line):
    """None when the line ran and ended with status 0, else what went wrong."""
    try:
        run = subprocess.run(checkout.shell(line), cwd=checkout.root, env=checkout.env,
                             stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             timeout=LINE_TIMEOUT)
    except subprocess.TimeoutExpired:
        return f"did not end within {LINE_TIMEOUT} s"
    if run.returncode != 0:
        return f"ended with status {run.returncode}\n{run.stdout}{run.stderr}"
    return None


class Terminal:
    """A program at a pseudo-terminal, as a person starts it."""

    def __init__(self, command, checkout):
        self.master, slave = os.openpty()
        self.process = subprocess.Popen(command, cwd=checkout.root, env=checkout.env,
                                        stdin=slave, stdout=slave, stderr=slave,
                                        start_new_session=True)
        os.close(slave)
        self.seen = ""
        self.read_to = 0

    def read(self, seconds):
        ready, _, _ = select.select([self.master], [], [], seconds)
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        self.seen += data.decode("utf-8", "replace").replace("\r\n", "\n")
        return bool(data)

    def wait_for(self, text):
        deadline = time.monotonic() + LINE_TIMEOUT
        while True:
            at = self.seen.find(text, self.read_to)
            if at >= 0:
                self.read_to = at + len(text)
                return True
            if time.monotonic() > deadline or (not self.read(1.0) and self.process.poll() is not None):
                return False

    def type(self, text):
        os.write(self.master, (text + "\n").encode())

    def finish(self):
        deadline = time.monotonic() + LINE_TIMEOUT
        while self.process.poll() is None and time.monotonic() < deadline:
            self.read(0.5)
        while self.read(0.1):
            pass
        if self.process.poll() is None:
            self.process.kill()
            return None
        os.close(self.master)
        return self.process.returncode


def run_session(checkout, block):
    """None when the typed session went as the README shows it, else what differed."""
    terminal = Terminal(checkout.shell(block[0][2:]), checkout)
    expected = []
    for line in block[1:]:
        question = QUESTION.match(line)
        if line.startswith(PROMPT) or question:
            prompt, typed = (PROMPT, line[len(PROMPT):]) if line.startswith(PROMPT) else question.groups()
            if not terminal.wait_for(prompt):
                terminal.finish()
                return f"no {prompt!r} before {typed!r}\n{terminal.seen}"
            terminal.type(typed)
        else:
            expected.append(line)
    status = terminal.finish()
    if status != 0:
        return f"ended with status {status}\n{terminal.seen}"
    shown = iter(terminal.seen.splitlines())
    for line in expected:
        pattern = expected_pattern(line)
        if not any(pattern.match(output) for output in shown):
            return f"the output has no line {line!r} where the README shows it\n{terminal.seen}"
    return None


def main():
    parser = argparse.ArgumentParser()
    for name in ("source", "build", "cmake", "installer"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    with open(os.path.join(args.source, "README.md"), encoding="utf-8") as readme:
        text = readme.read()

    checkout = Checkout(args)
    faults, ran = [], 0
    for block in fenced_blocks(text):
        if block and block[0].startswith("$ "):
            fault = run_session(checkout, block)
            faults += [f"session {block[0]!r}: {fault}"] if fault else []
            ran += 1
            continue
        if not any(line.startswith(COMMAND_STARTS) for line in block):
            continue  # a picture or an example of output
        for line in block:
            if not line.startswith(COMMAND_STARTS):
                faults.append(f"a command block holds a line that is no command: {line!r}")
            elif not is_build_script(line):
                fault = run_line(checkout, line)
                faults += [f"{line!r}: {fault}"] if fault else []
                ran += 1
    for line in inline_commands(text):
        if not is_build_script(line):
            fault = run_line(checkout, line)
            faults += [f"{line!r}: {fault}"] if fault else []
            ran += 1

    print(f"{ran} command lines of the README ran", "in private /tmp folders" if checkout.namespace else "")
    for fault in faults:
        print("FAILED:", fault, file=sys.stderr)
    if faults:
        return 1
    shutil.rmtree(checkout.root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
