"""Reads a dBASE table with python3-dbf and python3-dbfread and prints what each one sees.

Output, one line each, tab-separated, UTF-8:
  <reader> fields NAME:TYPE:WIDTH:DECIMALS ...
  <reader> row <flag> <value> ...      flag ' ' live, '*' deleted; NULL as \\N
python-dbf lists every record in file order; dbfread lists the live records, then the deleted.
With --check it only imports both modules and prints "ok".
"""
import sys

try:
    import dbf
    import dbfread
except ImportError as e:  # the test skips with this message
    print("missing module: %s" % e.name)
    sys.exit(3)

sys.stdout.reconfigure(encoding="utf-8")


def canon(value, kind, decimals):
    if value is None:
        return "\\N"
    if kind == "C":
        return value.rstrip(" ")
    if kind in "NF":
        return "%d" % value if decimals == 0 else "%.*f" % (decimals, value)
    if kind == "D":
        return "%04d%02d%02d" % (value.year, value.month, value.day)
    if kind == "L":
        return "T" if value else "F"
    return repr(value)


def emit(reader, flag, values, layout):
    cells = [canon(v, k, d) for v, (k, d) in zip(values, layout)]
    print("\t".join([reader, "row", flag] + cells))


def with_dbf(path):
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    layout = []
    described = []
    for name in table.field_names:
        code, width, decimals = table.field_info(name)[:3]
        kind = chr(code)
        layout.append((kind, decimals))
        described.append("%s:%s:%d:%d" % (name.upper(), kind, width, decimals))
    print("\t".join(["dbf", "fields"] + described))
    for record in table:
        emit("dbf", "*" if dbf.is_deleted(record) else " ", list(record), layout)
    table.close()


def with_dbfread(path):
    table = dbfread.DBF(path)
    layout = [(f.type, f.decimal_count) for f in table.fields]
    print("\t".join(["dbfread", "fields"] +
                    ["%s:%s:%d:%d" % (f.name, f.type, f.length, f.decimal_count)
                     for f in table.fields]))
    for record in table:
        emit("dbfread", " ", list(record.values()), layout)
    for record in table.deleted:
        emit("dbfread", "*", list(record.values()), layout)


if __name__ == "__main__":
    if sys.argv[1] == "--check":
        print("ok")
    else:
        with_dbf(sys.argv[1])
        with_dbfread(sys.argv[1])
