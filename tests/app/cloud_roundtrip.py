"""The cloud road played on the app against the real game server.

Starts glimmerfolk-server on a free loopback port with a data directory of
its own, plays cloud_first_login.txt (a new account, a city built, saved to
the server on the way to the background) in one data folder and
cloud_restore.txt (the same account on a fresh folder: the city comes back)
in another, and stops the server by its pid.

    python3 cloud_roundtrip.py APP SERVER RESOURCES SCRIPTS_DIR WORK_DIR
"""

import os
import plistlib
import shutil
import signal
import subprocess
import sys
import time


def unscramble(data, key=0x5A3C9E17):
    return bytes(b ^ ((key + i) & 0xFF) for i, b in enumerate(data))


def main():
    app, server, resources, scripts, work = sys.argv[1:6]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    port_file = os.path.join(work, "port")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    proc = subprocess.Popen([server, "--port", "0", "--port-file", port_file,
                             "--data-dir", os.path.join(work, "server-data"), "--fast-password-hash"])
    try:
        deadline = time.time() + 30
        while not (os.path.exists(port_file) and open(port_file).read().strip()):
            if time.time() > deadline or proc.poll() is not None:
                sys.exit("the server did not start")
            time.sleep(0.05)
        url = "http://127.0.0.1:" + open(port_file).read().strip()

        def play(script, folder):
            data = os.path.join(work, folder)
            os.makedirs(data)
            run = subprocess.run([app, "--headless", "--tutorial-done", "--resources", resources, "--data-dir", data,
                                  "--clock", "1773489600", "--seed", "7", "--server", url,
                                  "--script", os.path.join(scripts, script)],
                                 cwd=work, env=env, timeout=240)
            if run.returncode != 0:
                sys.exit(f"{script} ended with status {run.returncode}")
            return data

        first = play("cloud_first_login.txt", "computer-a")
        restored = play("cloud_restore.txt", "computer-b")
        # The restored city is the account's own.
        with open(os.path.join(restored, "SharedData.plist"), "rb") as f:
            city = plistlib.loads(unscramble(f.read()))
        if city.get("owner") != "cloud-alice":
            sys.exit("the restored city belongs to " + str(city.get("owner")))
        if not os.path.exists(os.path.join(first, "SharedData.plist")):
            sys.exit("the first computer kept no city")
        print("cloud round trip: the city came back on a fresh folder")
    finally:
        os.kill(proc.pid, signal.SIGTERM)
        proc.wait(timeout=30)


if __name__ == "__main__":
    main()
