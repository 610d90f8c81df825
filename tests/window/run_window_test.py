#!/usr/bin/env python3
"""Plays the game in a real window, as a player on a desktop would see it.

Starts a virtual X display (Xvfb) with a window manager (openbox, so that a
minimise is a real iconify), runs the game in its window with SDL's software
renderer and a timed script, minimises and restores the window from outside
when the script says it is ready, and checks what came out:
- the game quit cleanly, with no sanitizer report;
- every screenshot the game took through its renderer shows a picture, not
  a black or empty window;
- the window itself, grabbed from the X server while the city shows, is
  not black either (what the player sees, not only what the game drew);
- the minimise was a real one (the window manager reported it iconic) and
  the game came back from it through the loading screen (the script's
  expect-text lines check that inside the game).

Usage: run_window_test.py --app GLIMMERFOLK --resources DIR --script FILE
                          --work DIR [--timeout SECONDS]
"""

import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import time

from PIL import Image

READY = "ready.png"
CITY = "city.png"
# Screenshots the script takes, each of a screen with a picture on it.
SHOTS = ["logo.png", "terms.png", "language.png", "new-game.png", CITY, "site.png", "reloaded.png", "city-again.png"]
# A screen of one flat colour, or nearly, is a window that did not draw.
MIN_COLOURS = 2
MIN_LIT_SHARE = 0.02
# The first logo shows on the splash's white; a launch that skipped the
# splash (a reload at start-up) shows the loading screen there instead.
LOGO = "logo.png"
MIN_WHITE_SHARE = 0.5


def fail(message):
    print("window test: " + message, file=sys.stderr)
    sys.exit(1)


def need(tool):
    path = shutil.which(tool)
    if not path:
        fail(tool + " not found (scripts/install-deps.sh installs it)")
    return path


def start_display(env):
    """Starts Xvfb on a free display number and returns (process, display)."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen([need("Xvfb"), "-displayfd", str(write_end), "-screen", "0", "800x1000x24",
                             "-nolisten", "tcp", "-noreset"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        xvfb.kill()
        fail("Xvfb did not start")
    return xvfb, ":" + number


def wait_for(predicate, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def game_window(env):
    out = subprocess.run([need("xdotool"), "search", "--name", "^Glimmerfolk$"], env=env,
                         capture_output=True, text=True).stdout.split()
    return out[0] if out else None


def window_state(env, window):
    out = subprocess.run([need("xprop"), "-id", window, "WM_STATE"], env=env, capture_output=True, text=True).stdout
    return "Iconic" if "Iconic" in out else "Normal" if "Normal" in out else out.strip()


def read_xwd(data):
    """An X window dump (xwd's output) of a true-colour window, as a picture."""
    fields = struct.unpack(">25I", data[:100])
    header_size, pixmap_format, width, height = fields[0], fields[2], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    if pixmap_format != 2 or bits_per_pixel != 32 or width == 0 or height == 0:
        fail("unexpected window dump: format %d, %d bits a pixel" % (pixmap_format, bits_per_pixel))
    start = header_size + 12 * ncolors
    if len(data) < start + bytes_per_line * height:
        fail("the window dump is short")
    order = "<" if byte_order == 0 else ">"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    img = Image.new("RGB", (width, height))
    out = []
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        for (value,) in struct.iter_unpack(order + "I", row):
            out.append(tuple(((value & m) >> sh) & 0xFF for m, sh in zip(masks, shifts)))
    img.putdata(out)
    return img


def describe(path):
    """The picture's count of colours and its share of pixels that are not black."""
    with Image.open(path) as img:
        rgb = img.convert("RGB")
        small = rgb.resize((160, 240))
        pixels = list(small.getdata())
    lit = sum(1 for p in pixels if max(p) > 16)
    return len(set(pixels)), lit / len(pixels)


def white_share(path):
    with Image.open(path) as img:
        pixels = list(img.convert("RGB").resize((160, 240)).getdata())
    return sum(1 for p in pixels if min(p) > 235) / len(pixels)


def check_picture(path, label):
    if not os.path.isfile(path):
        fail(label + " was not written")
    colours, lit = describe(path)
    if colours < MIN_COLOURS or lit < MIN_LIT_SHARE:
        fail("%s is blank (%d colours, %.1f%% lit)" % (label, colours, lit * 100))
    return colours, lit


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--timeout", type=float, default=180)
    args = parser.parse_args()

    shutil.rmtree(args.work, ignore_errors=True)
    shots = os.path.join(args.work, "shots")
    data = os.path.join(args.work, "data")
    os.makedirs(shots)
    os.makedirs(data)

    env = dict(os.environ)
    for key in ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY"):
        env.pop(key, None)
    env["SDL_RENDER_DRIVER"] = "software"
    env["SDL_AUDIODRIVER"] = "dummy"
    # Leaks are checked by the headless runs. In a window, the system's own
    # libraries (D-Bus, the display driver SDL loads and unloads) keep
    # allocations to the end that are theirs, not the game's.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
    env["HOME"] = args.work
    env["XDG_CONFIG_HOME"] = os.path.join(args.work, "config")

    children = []

    def stop_all():
        for child in reversed(children):
            if child.poll() is None:
                child.send_signal(signal.SIGTERM)
                try:
                    child.wait(5)
                except subprocess.TimeoutExpired:
                    child.kill()

    try:
        xvfb, display = start_display(env)
        children.append(xvfb)
        env["DISPLAY"] = display
        wm = subprocess.Popen([need("openbox")], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        children.append(wm)
        # The window manager owns the screen once it has claimed its selection.
        wait_for(lambda: subprocess.run([need("xprop"), "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                        capture_output=True, text=True).stdout.find("window id") >= 0,
                 20, "the window manager")

        log_path = os.path.join(args.work, "game.log")
        log = open(log_path, "w")
        game = subprocess.Popen([os.path.abspath(args.app), "--resources", os.path.abspath(args.resources),
                                 "--data-dir", data, "--clock", "1773489600", "--seed", "7", "--tutorial-done",
                                 "--script", os.path.abspath(args.script)],
                                cwd=shots, env=env, stdout=log, stderr=subprocess.STDOUT)
        children.append(game)

        ready = os.path.join(shots, READY)
        wait_for(lambda: os.path.isfile(ready) or game.poll() is not None, args.timeout, READY)
        if game.poll() is not None:
            fail("the game ended before the city was ready:\n" + open(log_path).read())
        window = game_window(env)
        if not window:
            fail("no window named Glimmerfolk")

        # What the player sees of the city, from the X server.
        dump = subprocess.run([need("xwd"), "-silent", "-id", window], env=env, check=True,
                              capture_output=True).stdout
        grab = os.path.join(args.work, "window-city.png")
        read_xwd(dump).save(grab)
        colours, lit = check_picture(grab, "the window as the X server shows it")
        print("%-16s %5d colours, %5.1f%% lit" % ("window (X)", colours, lit * 100))

        subprocess.run([need("xdotool"), "windowminimize", "--sync", window], env=env, check=True, timeout=20)
        # The window manager sets the state in its own time: on a busy
        # machine, after xdotool's sync has returned.
        wait_for(lambda: window_state(env, window) == "Iconic", 20,
                 "the window manager to minimise the window")
        time.sleep(1.0)
        subprocess.run([need("xdotool"), "windowmap", "--sync", window], env=env, check=True, timeout=20)
        subprocess.run([need("xdotool"), "windowactivate", "--sync", window], env=env, timeout=20)
        wait_for(lambda: window_state(env, window) == "Normal", 20, "the window to come back from the minimise")

        try:
            status = game.wait(args.timeout)
        except subprocess.TimeoutExpired:
            fail("the game did not quit")
        log.close()
        output = open(log_path).read()
        if status != 0:
            fail("the game exited with status %d:\n%s" % (status, output))
        if "AddressSanitizer" in output or "runtime error" in output or "LeakSanitizer" in output:
            fail("sanitizer report:\n" + output)
        for name in SHOTS:
            colours, lit = check_picture(os.path.join(shots, name), name)
            print("%-16s %5d colours, %5.1f%% lit" % (name, colours, lit * 100))
        white = white_share(os.path.join(shots, LOGO))
        if white < MIN_WHITE_SHARE:
            fail("the first logo is not on the splash's white (%.0f%% white): the splash was skipped" % (white * 100))
    finally:
        stop_all()
    print("window test: passed")


if __name__ == "__main__":
    main()
