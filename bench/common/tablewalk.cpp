/*
 * Walks the table in blocks of up to 4096 records, skips deleted ones and decodes each field,
 * handing the values to DoNotOptimize so that the work is not removed.
 */
#include "benchcommon/tablewalk.h"

#include "dbf/table.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace bench {

void decodeEveryValue(const QString& tableFile) {
    dbf::Table t(tableFile.toStdString());
    std::vector<char> buffer;
    const std::uint32_t n = t.recordCount();
    const int fields = int(t.fields().size());
    for (std::uint32_t first = 0; first < n;) {
        const std::uint32_t got = t.readRaw(first, 4096, buffer);
        for (std::uint32_t r = 0; r < got; ++r) {
            const char* rec = buffer.data() + std::size_t(r) * t.recordLength();
            if (dbf::Table::isDeleted(rec))
                continue;
            for (int i = 0; i < fields; ++i)
                benchmark::DoNotOptimize(t.decode(rec, i));
        }
        // A read that returns nothing would leave first unchanged and loop forever.
        if (got == 0)
            break;
        first += got;
    }
}

} // namespace bench
