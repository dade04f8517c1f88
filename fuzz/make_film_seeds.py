#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes film_fuzzer's seeds into a folder: tiny films made with ffmpeg's
lavfi sources, one per container the reader meets (and a few it must refuse:
audio alone, a stream without timestamps), each also cut short and with
bytes overwritten, so that the fuzzer starts inside the demuxers' error paths.

    fuzz/make_film_seeds.py FOLDER
"""

import pathlib
import random
import subprocess
import sys

VIDEO = "testsrc2=s=64x36:r=25:d=0.4,noise=alls=20:allf=t+u"
AUDIO = "sine=f=440:d=0.4:r=48000"
X264 = ["-c:v", "libx264", "-preset", "ultrafast", "-threads", "1"]

# name, ffmpeg arguments after the inputs (None: the audio input alone)
FILMS = [
    ("film.mp4", X264 + ["-c:a", "aac", "-b:a", "32k"]),
    ("film.mkv", X264 + ["-c:a", "aac", "-b:a", "32k"]),
    ("film.webm", ["-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "50k",
                   "-c:a", "libopus", "-b:a", "24k"]),
    ("film.avi", ["-c:v", "mpeg4", "-q:v", "10", "-c:a", "libmp3lame", "-b:a", "32k"]),
    ("film.ts", X264 + ["-c:a", "aac", "-b:a", "32k"]),
    ("film.flv", X264 + ["-c:a", "aac", "-b:a", "32k"]),
    ("streamed.mkv", X264 + ["-an", "-f", "matroska"]),
    ("raw.h264", X264 + ["-an", "-f", "h264"]),
    ("audio.m4a", None),
]


def make(folder, name, args):
    out = folder / name
    inputs = ["-f", "lavfi", "-i", AUDIO] if args is None else \
        ["-f", "lavfi", "-i", VIDEO, "-f", "lavfi", "-i", AUDIO]
    tail = ["-c:a", "aac", "-b:a", "32k", str(out)] if args is None else args + [str(out)]
    if name == "streamed.mkv":  # written to a pipe: no length, no index
        with open(out, "wb") as pipe:
            subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y"] + inputs + tail[:-1] + ["pipe:1"],
                           stdout=pipe, check=True)
    else:
        subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y"] + inputs + tail, check=True)
    return out.read_bytes()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    rng = random.Random(2026)
    for name, args in FILMS:
        data = make(folder, name, args)
        (folder / ("cut-" + name)).write_bytes(data[: len(data) // 2])
        garbled = bytearray(data)
        for _ in range(16):
            garbled[rng.randrange(len(garbled))] = rng.randrange(256)
        (folder / ("garbled-" + name)).write_bytes(bytes(garbled))


if __name__ == "__main__":
    main()
