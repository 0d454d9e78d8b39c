#!/usr/bin/env python3
"""Writes the packet-sequence fuzz target's seeds from the wire golden vectors: a join answer,
then snapshots (and a few messages a server should not send) each behind a frame byte, joined
by the target's packet break. Usage: packet_seeds.py <wire vector folder> <seed folder>"""
import pathlib
import sys

BREAK = b"|PAQUETE|"
# Frame bytes: bits 0-1 inputs sent before the packet, bits 2-6 keys W, A, S, D, space.
SEEDS = {
    "host-five-players": ["conn_p0_host_l3", (0x26, "snap_p5_b1_l0"), (0x05, "snap_p2_b3_l3_mixed")],
    "joiner-barrels-lances": ["conn_p1_join_l0", (0x26, "snap_p2_b1_l0"), (0x27, "snap_p2_b3_l3_mixed"),
                              (0x02, "input_k27"), (0x00, "room_0")],
    "joiner-one-other": ["conn_p3_join_l2", (0x09, "snap_p1_b1_l0_name16"), (0x41, "snap_p2_b1_l0_gapjunk"),
                         (0x03, "snap_p1_b0_l0_defaults")],
}


def main():
    wire, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for name, parts in SEEDS.items():
        chunks = [(wire / (parts[0] + ".bin")).read_bytes()]
        chunks += [bytes([frame]) + (wire / (stem + ".bin")).read_bytes() for frame, stem in parts[1:]]
        (out / name).write_bytes(BREAK.join(chunks))


main()
