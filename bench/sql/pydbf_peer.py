"""The peer of the SQL benchmark's whole-table reads: python3-dbf reading every record of a table
with all its values, and reading them sorted, as SELECT * and SELECT * ... ORDER BY do.

    pydbf_peer.py FOLDER RUNS

Prints one line per statement: its name and the median CPU seconds of RUNS runs (process time
of the reading and sorting alone, the interpreter's start-up left out).
"""
import statistics
import sys
import time

import dbf

STATEMENTS = [
    # name as the benchmark names it, table, sort fields (none: table order)
    ("select_star_contract", "Contract.DBF", []),
    ("select_star_parcele", "Parcele.DBF", []),
    ("order_by_nume1", "Contract.DBF", ["nume1"]),
    ("order_by_tarla_parcnr", "Parcele.DBF", ["tarladen", "parcnr"]),
]


def run(path, keys):
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    try:
        rows = [tuple(record) for record in table if not dbf.is_deleted(record)]
        if keys:
            at = [table.field_names.index(k) for k in keys]
            rows.sort(key=lambda row: tuple(row[i] for i in at))
        return len(rows)
    finally:
        table.close()


def main():
    folder, runs = sys.argv[1], int(sys.argv[2])
    for name, file, keys in STATEMENTS:
        times = []
        for _ in range(runs):
            start = time.process_time()
            run(folder + "/" + file, keys)
            times.append(time.process_time() - start)
        print(name, statistics.median(times), flush=True)


if __name__ == "__main__":
    main()
