"""Sound without a sound card: a sound server of the test's own with a null sink, a recording
of the sink's monitor, and a generated tone to play."""

import array
import json
import math
import os
import shlex
import subprocess
import sys
import wave

import harness

SINK = "klokkavard_test"
RECORD_RATE = 8000


def write_tone(path, seconds=20, rate=22000):
    """A mono 16-bit wave of 440 Hz, longer than the test, so only a stop can silence it."""
    period = rate // 440  # a whole number of samples at this rate
    cycle = array.array("h", (int(12000 * math.sin(2 * math.pi * i / period))
                              for i in range(period)))
    samples = cycle * (seconds * 440)
    if sys.byteorder != "little":
        samples.byteswap()
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(samples.tobytes())


class SoundServer:
    """PulseAudio in user mode with its own runtime folder, a null sink and no clients but
    ours; the environment of its clients points them at it."""

    def __init__(self, desk, out_dir):
        self.desk = desk
        runtime = os.path.join(out_dir, "pulse")
        os.makedirs(runtime, mode=0o700)
        socket = os.path.join(runtime, "native")
        if len(socket.encode()) > 100:
            raise harness.Failure(f"the sound server's socket path is too long: {socket}")
        self.env = {"PULSE_SERVER": "unix:" + socket}
        server_env = {"XDG_RUNTIME_DIR": runtime, "HOME": runtime}
        self.program = desk.start_program(
            [harness.find_tool("pulseaudio"), "--daemonize=no", "-n", "--exit-idle-time=-1",
             "--use-pid-file=no", "--realtime=no", "--high-priority=no",
             "--log-target=stderr", f"--load=module-null-sink sink_name={SINK}",
             f"--load=module-native-protocol-unix auth-anonymous=1 socket={socket}"],
            name="pulseaudio", env=server_env)
        desk.wait_until("the sound server", self._ready, 15, interval=0.2, program=self.program)

    def _ready(self):
        try:
            self.pactl("info")
            return True
        except harness.Failure:
            return False

    def pactl(self, *args):
        env = self.desk.base_env()
        env.update(self.env)
        argv = [harness.find_tool("pactl"), *args]
        result = subprocess.run(argv, env=env, capture_output=True, timeout=10)
        if result.returncode != 0:
            raise harness.Failure(f"{' '.join(argv)}: {result.stderr.decode().strip()}")
        return result.stdout.decode()

    def sink_inputs(self, pid):
        """The server's playback streams of a process: [(index, corked)]."""
        streams = json.loads(self.pactl("--format=json", "list", "sink-inputs") or "[]")
        return [(s["index"], s.get("corked", False)) for s in streams
                if s.get("properties", {}).get("application.process.id") == str(pid)]


class Recording:
    """Records the null sink's monitor, mono 16-bit at RECORD_RATE, into a file."""

    def __init__(self, desk, server, path):
        self.path = path
        command = [harness.find_tool("parec"), "-d", SINK + ".monitor", "--raw",
                   "--format=s16le", "--channels=1", f"--rate={RECORD_RATE}",
                   "--latency-msec=50"]
        open(path, "wb").close()  # there before the recorder is
        # Through a shell: the harness keeps a program's output as its log, mixed with errors.
        self.program = desk.start_program(
            ["/bin/sh", "-c", f"exec {shlex.join(command)} > {shlex.quote(path)}"],
            name="parec", env=server.env)

    def samples(self, start=0):
        """Samples recorded so far, from sample number start."""
        with open(self.path, "rb") as f:
            f.seek(2 * start)
            data = f.read()
        samples = array.array("h", data[:len(data) // 2 * 2])
        if sys.byteorder != "little":
            samples.byteswap()
        return samples

    def count(self):
        return os.path.getsize(self.path) // 2

    def peak(self, start=0):
        return max((abs(s) for s in self.samples(start)), default=0)
