#!/usr/bin/env python3
"""Writes a kelvaran-cli script that builds a large topology and saves it.

Every fifth device is a switch, the others hosts, on a grid of 100 columns;
each group of four hosts is cabled to the switch before it and each switch
to the next one. Time it with

    bench/make_topology_script.py 10000 big.ntw > big.cli
    /usr/bin/time build/src/kelvaran-cli --speed max --script big.cli
"""
import argparse


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("devices", type=int, nargs="?", default=10000)
    parser.add_argument("file", nargs="?", default="big.ntw", help="the document the script saves")
    parser.add_argument("--no-connect", action="store_true", help="only the adds and the save")
    args = parser.parse_args()

    names = []
    for i in range(args.devices):
        kind = "switch" if i % 5 == 0 else "host"
        print(f"add {kind} {40 * (i % 100)} {40 * (i // 100)}")
        names.append(("Switch_" if kind == "switch" else "Host_") + str(i + 1))
    if not args.no_connect:
        for first in range(0, args.devices, 5):
            for host in names[first + 1 : first + 5]:
                print(f"connect {host} {names[first]}")
            if first + 5 < args.devices:
                print(f"connect {names[first]} {names[first + 5]}")
    print(f"save {args.file}")


if __name__ == "__main__":
    main()
