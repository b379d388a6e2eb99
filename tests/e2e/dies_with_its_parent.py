#!/usr/bin/python3
"""Runs the program that WAR_CHROMIUM names, with this script's arguments,
asking the kernel to kill it when its parent dies: chromedriver starts the
browser through this, so that the browser dies with the tests, however
they end, even by SIGKILL (the driver does, see harness.dies_with_the_tests),
and its own processes with it."""

import ctypes
import os
import signal
import sys

PR_SET_PDEATHSIG = 1

parent = os.getppid()
ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
if os.getppid() != parent:
    sys.exit(1)  # the parent died before the request
program = os.environ["WAR_CHROMIUM"]
os.execv(program, [program, *sys.argv[1:]])
