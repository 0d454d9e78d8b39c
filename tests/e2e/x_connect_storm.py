#!/usr/bin/env python3
"""Connects to an X display many times from several processes at once, each time completing the
connection set-up and leaving again, and prints how many connections the server refused or
closed. Usage: x_connect_storm.py DISPLAY_NUMBER [processes] [connections each]."""
import multiprocessing
import socket
import struct
import sys

# Connection set-up request: little-endian byte order, protocol 11.0, no authorisation.
SETUP = struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0)


def connect_once(path):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
        try:
            client.connect(path)
            client.sendall(SETUP)
            answer = client.recv(8)
        except OSError:
            return False
        return len(answer) == 8 and answer[0] == 1  # 1: "Success"


def storm(args):
    path, count = args
    return sum(not connect_once(path) for _ in range(count))


def main():
    number = sys.argv[1]
    processes = int(sys.argv[2]) if len(sys.argv) > 2 else 4
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    path = "\0/tmp/.X11-unix/X" + number  # the abstract socket, which clients try first
    with multiprocessing.Pool(processes) as pool:
        print(sum(pool.map(storm, [(path, count)] * processes)))


if __name__ == "__main__":
    main()
