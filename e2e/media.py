"""The media a session imports, made at run time by ffmpeg (a 10 s 1080p30 H.264 film with AAC
sound, a 1920 × 1080 PNG and a 5 s WAV, or a film of one colour), and what ffprobe and ffmpeg say of a written movie: its
streams, a frame as RGB numbers or as a PNG file, and its integrated loudness."""
import json
import os
import re
import subprocess

import numpy

FFMPEG = "/usr/bin/ffmpeg"
FFPROBE = "/usr/bin/ffprobe"


def _ffmpeg(*args):
    subprocess.run([FFMPEG, "-v", "error", "-y", *args], check=True)


def make_media(folder):
    """Writes film.mp4, picture.png and tone.wav into `folder`; returns their paths by name."""
    os.makedirs(folder, exist_ok=True)
    paths = {name: os.path.join(folder, file) for name, file in
             (("film", "film.mp4"), ("picture", "picture.png"), ("tone", "tone.wav"))}
    _ffmpeg("-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=10",
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=10",
            "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
            "-c:a", "aac", "-ac", "2", "-shortest", paths["film"])
    _ffmpeg("-f", "lavfi", "-i", "smptehdbars=size=1920x1080", "-frames:v", "1", paths["picture"])
    _ffmpeg("-f", "lavfi", "-i", "sine=frequency=660:sample_rate=48000:duration=5",
            "-ac", "2", paths["tone"])
    return paths


def make_colour_film(path, colour, seconds):
    """A 1080p30 H.264 film of one colour ("0xRRGGBB") with a tone, `seconds` long."""
    _ffmpeg("-f", "lavfi", "-i", f"color=c={colour}:size=1920x1080:rate=30:duration={seconds}",
            "-f", "lavfi", "-i", f"sine=frequency=440:sample_rate=48000:duration={seconds}",
            "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
            "-c:a", "aac", "-ac", "2", "-shortest", path)


def probe(path):
    """ffprobe's format and streams of the file: {"duration", "video": {...}, "audio": {...}}."""
    out = subprocess.run([FFPROBE, "-v", "error", "-show_format", "-show_streams", "-of", "json",
                          path], capture_output=True, check=True).stdout
    found = json.loads(out)
    streams = {s["codec_type"]: s for s in found.get("streams", [])}
    return {"duration": float(found["format"]["duration"]), "video": streams.get("video"),
            "audio": streams.get("audio")}


def frame_at(path, seconds, width=1920, height=1080):
    """The frame shown at `seconds` as a height × width × 3 array of 8-bit RGB."""
    out = subprocess.run([FFMPEG, "-v", "error", "-ss", f"{seconds:.3f}", "-i", path,
                          "-frames:v", "1", "-vf", f"scale={width}:{height}", "-f", "rawvideo",
                          "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
    return numpy.frombuffer(out, numpy.uint8).reshape(height, width, 3)


def write_frame(path, seconds, target):
    """The frame shown at `seconds` as a PNG file."""
    _ffmpeg("-ss", f"{seconds:.3f}", "-i", path, "-frames:v", "1", target)


def loudness(path, filters=None):
    """ffmpeg's ebur128 integrated loudness in LUFS of the file's sound, after `filters` (an
    ffmpeg audio filter chain) when given."""
    chain = f"{filters},ebur128" if filters else "ebur128"
    err = subprocess.run([FFMPEG, "-nostats", "-i", path, "-af", chain, "-f", "null", "-"],
                         capture_output=True, check=True, text=True).stderr
    values = re.findall(r"I:\s+(-?[\d.]+) LUFS", err)
    if not values:
        raise ValueError(f"ffmpeg's ebur128 gave no integrated loudness for {path}")
    return float(values[-1])
