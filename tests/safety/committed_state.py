"""Reads restored copies of the generation table with python3-dbf and python3-dbfread.

For every path given prints, tab-separated, one line per reader:
  <reader> <path> <records> <generations> <in-order>
generations: the distinct GEN values of the live records, sorted, joined by ","; in-order: "yes"
when the ROW field of record i is i for every record. With --check it only imports both modules.
"""
import sys

try:
    import dbf
    import dbfread
except ImportError as e:  # the test skips with this message
    print("missing module: %s" % e.name)
    sys.exit(3)


def report(reader, path, rows):
    gens = sorted({int(gen) for gen, _ in rows})
    in_order = all(int(row) == i for i, (_, row) in enumerate(rows))
    print("\t".join([reader, path, str(len(rows)), ",".join(map(str, gens)),
                     "yes" if in_order else "no"]))


def with_dbf(path):
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    rows = [(r["gen"], r["row"]) for r in table if not dbf.is_deleted(r)]
    table.close()
    report("dbf", path, rows)


def with_dbfread(path):
    rows = [(r["GEN"], r["ROW"]) for r in dbfread.DBF(path)]
    report("dbfread", path, rows)


if __name__ == "__main__":
    if sys.argv[1] == "--check":
        print("ok")
        sys.exit(0)
    for p in sys.argv[1:]:
        with_dbf(p)
        with_dbfread(p)
