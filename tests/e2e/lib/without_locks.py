"""Runs a program as on a file system that keeps no locks (an NFS mount without its lock
service): a seccomp filter, installed before the program is started, has the kernel answer
every flock of it with ENOLCK. Exits with 77 where this machine has no such filter."""
import ctypes
import errno
import os
import platform
import struct
import sys

FLOCK = {"x86_64": 73, "aarch64": 32}.get(platform.machine())
if FLOCK is None:
    sys.exit(77)
LOAD_NUMBER, JUMP_IF_EQUAL, RETURN = 0x20, 0x15, 0x06
ALLOW, FAIL_WITH = 0x7FFF0000, 0x00050000
program = b"".join(
    struct.pack("HBBI", *step)
    for step in [
        (LOAD_NUMBER, 0, 0, 0),  # the system call's number
        (JUMP_IF_EQUAL, 0, 1, FLOCK),
        (RETURN, 0, 0, FAIL_WITH | errno.ENOLCK),
        (RETURN, 0, 0, ALLOW),
    ]
)
steps = ctypes.create_string_buffer(program)


class Filter(ctypes.Structure):
    _fields_ = [("len", ctypes.c_ushort), ("filter", ctypes.c_void_p)]


libc = ctypes.CDLL(None, use_errno=True)
NO_NEW_PRIVS, SET_SECCOMP, MODE_FILTER = 38, 22, 2
seccomp = Filter(len(program) // 8, ctypes.cast(steps, ctypes.c_void_p))
if libc.prctl(NO_NEW_PRIVS, 1, 0, 0, 0) != 0 or libc.prctl(
    SET_SECCOMP, MODE_FILTER, ctypes.byref(seccomp)
) != 0:
    sys.exit(77)
os.execv(sys.argv[1], sys.argv[1:])
