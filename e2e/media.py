"""The media a session imports, made at run time by ffmpeg: a 10 s 1080p30 H.264 film with AAC
sound, a 1920 × 1080 PNG and a 5 s WAV."""
import os
import subprocess

FFMPEG = "/usr/bin/ffmpeg"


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
