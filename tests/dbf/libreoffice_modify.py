"""Runs SQL statements on a folder of dBASE tables through LibreOffice's own dBASE driver, in a
headless LibreOffice started for it:
  libreoffice_modify.py <folder> <profile folder> <file of statements, one a line>
Statements that return rows print them, one line each, cells tab-separated.
Exit 3 when LibreOffice's Python bridge (python3-uno) is missing."""
import os
import subprocess
import sys
import time

try:
    import uno
    from com.sun.star.beans import PropertyValue
except ImportError as e:  # the test skips with this message
    print("missing module: %s" % e.name)
    sys.exit(3)

folder, profile = sys.argv[1], sys.argv[2]
with open(sys.argv[3], encoding="utf-8") as f:
    statements = [line.strip() for line in f if line.strip()]
pipe = "terragest%d" % os.getpid()
office = subprocess.Popen(
    ["/usr/bin/soffice", "--headless", "--norestore", "--invisible",
     "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
     "--accept=pipe,name=%s;urp;" % pipe],
    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    context = None
    for _ in range(240):  # LibreOffice takes a few seconds to start
        try:
            context = resolver.resolve(
                "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except Exception:
            time.sleep(0.25)
    if context is None:
        sys.exit("LibreOffice did not start")
    manager = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.sdbc.DriverManager", context)
    connection = manager.getConnectionWithInfo(
        "sdbc:dbase:" + uno.systemPathToFileUrl(folder) + "/",
        (PropertyValue(Name="CharSet", Value="windows-1250"),))
    statement = connection.createStatement()
    for sql in statements:
        if sql.lstrip().upper().startswith("SELECT"):
            rows = statement.executeQuery(sql)
            columns = rows.getMetaData().getColumnCount()
            while rows.next():
                print("\t".join(rows.getString(i) for i in range(1, columns + 1)))
        else:
            statement.executeUpdate(sql)
    connection.close()
    try:
        context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context).terminate()
    except Exception:
        pass  # the bridge closes as LibreOffice ends
finally:
    try:
        office.wait(timeout=30)
    except subprocess.TimeoutExpired:
        office.kill()
