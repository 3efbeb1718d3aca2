"""Changes a dBASE table with python3-dbf, as another program on the same folder would:
oracle_modify.py <path> update|append|delete|pack. The table's second field is a text field;
update writes "py" into it in the first record, append adds a record with "py" and the first
field left empty, delete marks the first record deleted, pack deletes it and packs the table."""
import sys

try:
    import dbf
except ImportError as e:  # the test skips with this message
    print("missing module: %s" % e.name)
    sys.exit(3)

path, operation = sys.argv[1], sys.argv[2]
table = dbf.Table(path)
table.open(dbf.READ_WRITE)
text = table.field_names[1]
if operation == "update":
    with table[0] as record:
        setattr(record, text, "py")
elif operation == "append":
    table.append({text: "py"})
elif operation in ("delete", "pack"):
    dbf.delete(table[0])
    if operation == "pack":
        table.pack()
else:
    sys.exit("unknown operation " + operation)
table.close()
