"""Reads the city hotel.txt quit with, as Python's plistlib reads the save:
the doctor lives in the cottage on (1, -2) and works at the shelter on
(0, -2), every hotel room is free, and the guest list's narrator is marked
as seen. Exits 1 naming what differs."""

import plistlib
import sys

KEY = 0x5A3C9E17


def main(path):
    data = open(path, "rb").read()
    save = plistlib.loads(bytes(b ^ ((KEY + i) & 0xFF) for i, b in enumerate(data)))
    faults = []
    doctors = [h for h in save.get("allHuman", []) if h.get("name") == "Orla Fenwick"]
    if len(doctors) != 1:
        faults.append("%d clones named Orla Fenwick" % len(doctors))
    else:
        doctor = doctors[0]
        if doctor.get("residence") != {"x": 1.0, "y": -2.0}:
            faults.append("the doctor lives at %r" % doctor.get("residence"))
        if doctor.get("workPlace") != {"x": 0.0, "y": -2.0}:
            faults.append("the doctor works at %r" % doctor.get("workPlace"))
    rooms = save.get("vacationSys", {}).get("roomdict", {})
    if rooms:
        faults.append("rooms still taken: %s" % sorted(rooms))
    if save.get("miscSaveDictionary", {}).get("FirstTimeGuestListOpen") != 1:
        faults.append("the narrator is not marked as seen")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
