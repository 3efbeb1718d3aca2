#!/usr/bin/python3
"""Regenerates the delivered spreadsheet models of models/ from the descriptions in this folder.

    /usr/bin/python3 models/src/build_models.py [NAME ...]

Each description module (one per model, listed in MODULES) defines MODEL, a layout.Workbook; the
file is written to models/<MODEL.file_name> through a private headless LibreOffice, and for the
models in TWINS also as models/<name>.xlsx.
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


# Lists that can outgrow an .xls sheet (65536 rows) also come as an .xlsx of the same description,
# which the report fills instead when the list is that long.
TWINS = ["apia", "expirate", "filtrare", "filtrare1", "filtrare2", "cenbloc", "borderou"]


def main(argv):
    names = [a.lower() for a in argv[1:]]
    unknown = [n for n in names if n not in MODULES]
    if unknown:
        sys.exit("unknown model(s): " + ", ".join(unknown))
    target = os.path.dirname(HERE)
    with calc_writer.Office() as office:
        for mod in MODULES:
            if names and mod not in names:
                continue
            wb = importlib.import_module(mod).MODEL
            paths = [os.path.join(target, wb.file_name)]
            if mod in TWINS:
                paths.append(os.path.splitext(paths[0])[0] + ".xlsx")
            for path in paths:
                calc_writer.build(office, wb, path)
                print("wrote", os.path.relpath(path, os.path.dirname(target)))


if __name__ == "__main__":
    main(sys.argv)
