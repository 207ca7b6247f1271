#!/usr/bin/env python3
"""Writes starting inputs of link_frames_fuzz that read as whole lists of a program's windows:
replies to a list request holding 0, 1, 2, 7 and 40 windows with a few boxes each, some with
empty or long texts, and one input of several such frames in a row. Mutations of these stay
close to lists that decode, so the fuzzer also works on the list reader's success path.
Run from anywhere: python3 fuzz/link_program_seeds.py"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "link_frames_fuzz")


def int_field(value):
    return struct.pack(">i", value)


def program_fields(windows, endpoints):
    # The list's own layout: a count, then each window's handle, caption, class and box count,
    # each box's handle, class and text; then a count of endpoints and their names.
    fields = [int_field(len(windows))]
    for handle, caption, class_name, boxes in windows:
        fields += [int_field(handle), caption, class_name, int_field(len(boxes))]
        for box_handle, box_class, text in boxes:
            fields += [int_field(box_handle), box_class, text]
    fields.append(int_field(len(endpoints)))
    fields += endpoints
    return fields


def frame(fields, request_id, kind=1, op=1):
    body = struct.pack(">BIBH", kind, request_id, op, len(fields))
    for f in fields:
        body += struct.pack(">I", len(f)) + f
    return struct.pack(">I", len(body)) + body


def window(n, boxes):
    return (
        1000 + n,
        b"Window %d" % n,
        b"QuilmMain" if n % 2 == 0 else b"",
        [(2000 + 10 * n + k, [b"Edit", b"Label", b"RichText"][k % 3], b"text %d.%d" % (n, k) * (k % 3)) for k in range(boxes)],
    )


def program(windows, endpoints, request_id):
    return frame(program_fields(windows, endpoints), request_id)


SEEDS = {
    # (first byte: the size of the reads the fuzzer cuts the rest into)
    "program_list_empty": (7, program([], [], 1)),
    "program_list_one_window": (1, program([window(0, 0)], [b"Quilm|Chat"], 2)),
    "program_list_two_windows": (
        3,
        program([window(1, 2), (-5, b"", b"", [(-1, b"", b"")])], [b"Quilm|Chat", b"emblor|Emotions"], 3),
    ),
    "program_list_seven_windows": (12, program([window(n, n) for n in range(7)], [], 4)),
    "program_list_forty_windows": (
        31,
        program([window(n, n % 5) for n in range(40)], [b"Quilm|Chat", b"x" * 300, b""], 5),
    ),
    "program_lists_in_a_row": (
        5,
        b"".join(program([window(n, k) for n in range(k)], [b"a|b"] * k, 10 + k) for k in (0, 1, 3, 2)),
    ),
}

for name, (step, data) in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(bytes([step]) + data)
