"""Writes a small dBASE table with python3-dbf, the way another program on the same folder would:
oracle_write.py <path>. The rows are the ones the engine's test expects to read back."""
import datetime
import sys

import dbf

table = dbf.Table(sys.argv[1], "nume C(20); suma N(10,2); data D", codepage="cp1250",
                  dbf_type="db3")
table.open(dbf.READ_WRITE)
table.append(("Ştefan ăâî ŞŢ", 12.5, datetime.date(2024, 2, 29)))
table.append(("", None, None))
table.append(("Ţară", -123456.78, datetime.date(1999, 12, 31)))
table.append(("x" * 20, 0, datetime.date(1900, 1, 1)))
dbf.delete(table[2])
table.close()
