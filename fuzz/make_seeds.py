#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the hand-made seeds of fuzz/corpus/ (files named seed-*).

Each seed is a short program in engine_fuzzer's input format, encoded the way
FuzzedDataProvider decodes it: strings are read from the front of the input
("\\" doubled, "\\" plus any other byte ends a string), integers and booleans
from the back, one to eight bytes each, most significant first. The step and
text kinds mirror the enums in engine_fuzzer.cpp; keep both in step.

Check a seed with: VELORATA_FUZZ_TRACE=1 build-fuzz/engine_fuzzer fuzz/corpus/seed-NAME
"""

import pathlib
import struct
import sys

# Step kinds, in the order of engine_fuzzer.cpp's enum Step.
SET_TEXT, FORM_CREATE, EDIT1_CHANGE, RADIO_BUTTON_CLICK, COMBOBOX3_CHANGE, \
    CHECKBOX1_CLICK, EDIT3_CHANGE, DOUBLE_RULES, ARITHMETIC, ORDER, STEP_KINDS = range(11)
# Text kinds, as in enum TextKind.
LITERAL, DICTIONARY, REPEATED, OF_DOUBLE, TEXT_KINDS = range(5)
REGISTERS = ["edit1", "edit2", "edit3", "label5", "label9", "label11", "label13"]
MAX_TEXT = 64 * 1024


class Program:
    def __init__(self, separator="."):
        self.front = bytearray()
        self.back = bytearray()  # in the order the decoder takes the bytes
        self.integral(1 if separator == "," else 0, 0, 255, 1)

    def integral(self, value, lo, hi, size):
        span = hi - lo
        assert lo <= value <= hi
        count, offset = 0, 0
        while offset < size * 8 and (span >> offset) > 0:
            count += 1
            offset += 8
        self.back += (value - lo).to_bytes(count, "big") if count else b""

    def boolean(self, b):
        self.integral(1 if b else 0, 0, 255, 1)

    def string(self, text):
        data = text.encode("latin-1") if isinstance(text, str) else bytes(text)
        self.front += data.replace(b"\\", b"\\\\") + b"\\."

    def step(self, kind):
        self.integral(kind, 0, STEP_KINDS - 1, 1)

    # ---- steps

    def set_text(self, register, text):
        self.step(SET_TEXT)
        self.integral(REGISTERS.index(register), 0, len(REGISTERS) - 1, 8)
        self.integral(LITERAL, 0, TEXT_KINDS - 1, 1)
        self.string(text)
        return self

    def set_repeated(self, register, prefix, unit, count, suffix=""):
        self.step(SET_TEXT)
        self.integral(REGISTERS.index(register), 0, len(REGISTERS) - 1, 8)
        self.integral(REPEATED, 0, TEXT_KINDS - 1, 1)
        self.string(prefix)
        self.string(unit)
        self.string(suffix)
        bits = min(16, max(0, (count - 1).bit_length()))
        self.integral(bits, 0, 16, 1)
        self.integral(count, 0, 1 << bits, 4)
        return self

    def form_create(self, radio_button1_checked=True):
        self.step(FORM_CREATE)
        self.boolean(radio_button1_checked)
        return self

    def edit1_change(self, on, disc):
        self.step(EDIT1_CHANGE)
        self.boolean(on)
        self.integral(disc, -1, 4, 4)
        return self

    def radio_button_click(self, button, own_checked, row):
        self.step(RADIO_BUTTON_CLICK)
        self.integral(button, 0, 3, 4)
        self.boolean(own_checked)
        self.integral(row, -2, 20, 4)
        return self

    def combobox3_change(self, on, row):
        self.step(COMBOBOX3_CHANGE)
        self.boolean(on)
        self.integral(row, -2, 20, 4)
        return self

    def checkbox1_click(self, now_checked, row):
        self.step(CHECKBOX1_CLICK)
        self.boolean(now_checked)
        self.integral(row, -2, 20, 4)
        return self

    def edit3_change(self):
        self.step(EDIT3_CHANGE)
        return self

    def double_rules(self, value):
        self.step(DOUBLE_RULES)
        self.integral(struct.unpack("<Q", struct.pack("<d", value))[0], 0, 2**64 - 1, 8)
        return self

    def arithmetic(self, op, a, b):
        self.step(ARITHMETIC)
        self.integral(op, 0, 3, 4)
        for v in (a, b):
            self.integral(struct.unpack("<Q", struct.pack("<d", v))[0], 0, 2**64 - 1, 8)
        return self

    def order(self, a, b, c):
        self.step(ORDER)
        for reg in (a, b, c):
            self.integral(REGISTERS.index(reg), 0, len(REGISTERS) - 1, 8)
        return self

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.back))


def start(separator="."):
    return Program(separator).form_create(True)


SEEDS = {
    "start": start(),
    "start-no-disc-checked": Program().form_create(False),
    "two-hours-80-min-disc": start().combobox3_change(False, 5).set_text("edit1", "120").edit1_change(False, 1),
    "errore-then-larger-disc": start().set_text("edit1", "300").edit1_change(False, 0).radio_button_click(3, True, 0),
    "longest-film-no-audio": start().set_text("edit1", "999").radio_button_click(3, True, 18),
    "one-minute": start().set_text("edit1", "1").edit1_change(False, 0),
    "guarded-lengths": start().set_text("edit1", "").edit1_change(False, 0).set_text("edit1", "05")
    .edit1_change(False, 0).set_text("edit1", "-5").edit1_change(True, 0).set_text("edit1", " 9").edit1_change(False, 2),
    "letters-in-length": start().set_text("edit1", "abc").edit1_change(False, 1),
    "zero-length-radio-button": start().set_text("edit1", "0").radio_button_click(1, True, 0),
    "zero-length-audio-row": start().set_text("edit1", "0").combobox3_change(False, 18),
    "disk-space-sequence": start().checkbox1_click(True, 0).set_text("edit3", "1000").edit3_change()
    .set_text("edit3", "0").edit3_change().set_text("edit3", "05").edit3_change()
    .set_text("edit3", "10000").set_text("edit1", "999").edit1_change(True, 0)
    .checkbox1_click(False, 0),
    "negative-data-rate": start().checkbox1_click(True, 0).set_text("edit3", "-500").edit3_change()
    .combobox3_change(True, 1).checkbox1_click(False, 1).checkbox1_click(True, 1),
    "no-audio-disk-space": start().checkbox1_click(True, 18).set_text("edit3", "1000").edit3_change()
    .combobox3_change(True, 14),
    "emptied-length-disk-space": start().checkbox1_click(True, 0).set_text("edit1", "").edit1_change(True, 0)
    .combobox3_change(True, 1),
    "audio-size-read-back": start().set_text("edit1", "17.06666666666666").combobox3_change(True, 17),
    "comma-separator": start(",").checkbox1_click(True, 0).set_text("edit1", "17,5").edit1_change(True, 0)
    .set_text("edit1", "17.5").edit1_change(True, 0),
    "not-numbers": Program().set_text("edit1", "").set_text("edit1", "0").set_text("edit1", "-5")
    .set_text("edit1", "-0").set_text("edit1", "+5").set_text("edit1", "1e3").set_text("edit1", "inf")
    .set_text("edit1", "1a").set_text("edit1", "5.").set_text("edit1", ".5").set_text("edit1", "1,000")
    .set_text("edit1", "Errore"),
    "odd-bytes": start().set_text("edit1", b"1\x002").set_text("edit3", "\xc3\xa8").set_text("label13", b"\xff\xfe")
    .set_text("edit2", b"5324800\x00").radio_button_click(0, False, -1).edit3_change()
    .order("edit1", "edit3", "label13"),
    "long-digit-strings": start().set_repeated("edit1", "", "9", MAX_TEXT).set_repeated("edit3", "1", "0", 308)
    .set_repeated("label13", "0.", "0", 400, "1").set_repeated("edit2", "", "0", 4000, "1")
    .radio_button_click(0, False, 0).checkbox1_click(True, -1).edit3_change(),
    "huge-values-overflow": start().set_repeated("edit1", "1", "0", 306).edit1_change(False, 0)
    .set_repeated("edit3", "1", "0", 306).checkbox1_click(True, 0).set_text("edit1", "90")
    .set_repeated("label13", "1", "0", 307).combobox3_change(True, -2),
    "tiny-values": start().set_repeated("edit1", "0.", "0", 300, "1").radio_button_click(0, True, 0)
    .set_repeated("label13", "0.", "0", 307, "3").checkbox1_click(True, -1),
    "doubles": Program().double_rules(666.07).double_rules(-24.18).double_rules(0.99).double_rules(-0.0)
    .double_rules(210.9375).double_rules(1.7976931348623157e308).double_rules(5e-324)
    .double_rules(2.2250738585072014e-308).double_rules(1 / 3).double_rules(float("inf")).double_rules(float("nan")),
    "doubles-comma": Program(",").double_rules(-2.5).double_rules(1.5e-7).double_rules(123456789012345678.0),
    "arithmetic": Program().arithmetic(1, 5324800.0, 0.0).arithmetic(1, 5324800.0, -0.0)
    .arithmetic(0, 1.7976931348623157e308, 2.0).arithmetic(3, 1.0, 2.0).arithmetic(2, 6.0, 4.0)
    .arithmetic(1, 1.0, 5e-324),
    "order": start().set_text("edit1", "10").set_text("edit3", "1").order("edit1", "edit3", "label5")
    .set_text("label9", "").order("label9", "label11", "label13"),
}


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).parent / "corpus"
    out.mkdir(parents=True, exist_ok=True)
    for name, program in SEEDS.items():
        (out / f"seed-{name}").write_bytes(program.bytes())
    print(f"{len(SEEDS)} seeds written to {out}")


if __name__ == "__main__":
    main()
