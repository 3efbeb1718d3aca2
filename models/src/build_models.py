#!/usr/bin/python3
"""Regenerates the delivered spreadsheet models of models/ from the descriptions in this folder.

    /usr/bin/python3 models/src/build_models.py [NAME ...]

Each description module (one per model, listed in MODULES) defines MODEL, a layout.Workbook; the
file is written to models/<MODEL.file_name> through a private headless LibreOffice.
"""

import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import calc_writer  # noqa: E402

MODULES = ["cen1", "tabnom", "expirate", "filtrare", "filtrare1", "filtrare2", "lista", "bordplc",
           "aviz", "apia", "borderou", "bordplati", "cenarend", "cenbloc", "cenplati", "checksup",
           "d112", "detcon", "fisaarend", "importref", "sitplati", "statistica"]


def load_models(names=None):
    out = []
    for mod in MODULES:
        if names and mod not in names:
            continue
        out.append(importlib.import_module(mod).MODEL)
    return out


def main(argv):
    names = [a.lower() for a in argv[1:]]
    unknown = [n for n in names if n not in MODULES]
    if unknown:
        sys.exit("unknown model(s): " + ", ".join(unknown))
    target = os.path.dirname(HERE)
    with calc_writer.Office() as office:
        for wb in load_models(names):
            path = os.path.join(target, wb.file_name)
            calc_writer.build(office, wb, path)
            print("wrote", os.path.relpath(path, os.path.dirname(target)))


if __name__ == "__main__":
    main(sys.argv)
