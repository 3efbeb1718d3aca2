#include "sql/sqlcursor.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace store::sql {

namespace {

bool isAscii(std::string_view s) {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, s.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0)
            return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

constexpr std::uint32_t ChunkBytes = 256 * 1024;
// A chunk holding a few fields of each record: only those bytes are copied, under one lock.
constexpr std::uint32_t SomeFieldsChunkBytes = 1024 * 1024;
} // namespace

bool ModuleState::lookupsExpected(const VirtualTable& table, int column) const {
    if (expectedLookups.empty())
        return false;
    std::string name = table.name;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return expectedLookups.contains({name, table.fields[std::size_t(column)].name});
}

void ModuleState::endStatement() {
    ++statement;
    for (VirtualTable* t : tables) {
        t->file.reset();
        t->stamp.reset();
        t->lookups.clear();
    }
}

std::shared_ptr<dbf::Table> VirtualTable::openFile() {
    if (!file || fileStatement != state->statement) {
        lookups.clear();
        stamp.reset();
        if (inTransaction && held) {
            file = held;
        } else {
            file = std::make_shared<dbf::Table>(path, dbf::OpenMode::Read);
            requireDeclaredFields(*file);
        }
        fileStatement = state->statement;
    }
    return file;
}

const dbf::ChangeStamp& VirtualTable::stampNow() {
    // The statement's file was opened before it read anything: its stamp at opening is the one
    // to hold what the statement reads against. A transaction's file may be older.
    if (!stamp)
        stamp = inTransaction ? openFile()->changeStamp() : openFile()->stampAtOpen();
    return *stamp;
}

void VirtualTable::requireDeclaredFields(const dbf::Table& opened) const {
    // The statement was compiled against `fields`: read or written by position in another
    // layout, every value would land in the wrong field.
    if (opened.fields() != fields)
        throw std::runtime_error(name + ": the fields of the table were changed by another "
                                        "program; nothing was written, run the statement again");
}

Lookups& VirtualTable::lookupsFor(int column, std::uint64_t colUsed) {
    for (auto& l : lookups)
        if (l.column == column && l.colUsed == colUsed)
            return l;
    lookups.push_back({column, colUsed, 0, nullptr});
    return lookups.back();
}

Cursor::Cursor(VirtualTable* t)
    : sqlite3_vtab_cursor{}
    , m_table(t)
    , m_file(t->openFile())
    , m_recordLength(std::max<std::uint32_t>(1, m_file->recordLength())) {}

void Cursor::filter(int idxNum, const char* idxStr, int argc, sqlite3_value** argv) {
    m_plan = idxNum & 0xff;
    m_column = idxNum >> 8;
    m_colUsed = idxStr ? std::strtoull(idxStr, nullptr, 16) : ~0ULL;
    // Bit 63 stands for every column from the 64th on.
    const std::size_t fieldCount = m_table->fields.size();
    m_fieldsToRead.assign(fieldCount, false);
    m_learning = true;
    for (std::size_t c = 0; c < fieldCount; ++c) {
        m_fieldsToRead[c] = ((m_colUsed >> std::min<std::size_t>(c, 63)) & 1U) != 0;
        m_learning = m_learning && m_fieldsToRead[c];
    }
    m_fieldsAsked.assign(m_learning ? fieldCount : 0, false);
    m_chunkFields.clear();
    m_chunkRead = false;
    m_rawWhole = false;
    m_eof = false;
    m_index = nullptr;
    m_entry = nullptr;
    m_matches = nullptr;
    m_row = nullptr;
    m_rowFields = nullptr;
    m_raw = nullptr;
    m_lasting = false;

    if (m_plan == ColumnEquals && argc > 0 &&
        m_table->types[std::size_t(m_column)] == ColumnType::Text &&
        (sqlite3_value_type(argv[0]) == SQLITE_INTEGER ||
         sqlite3_value_type(argv[0]) == SQLITE_FLOAT)) {
        // A text column against a number: whether SQLite compares them as texts or as numbers
        // depends on the other side's affinity, which a virtual table is not told. Scan, and
        // let SQLite judge every row.
        m_plan = FullScan;
    }
    if (m_plan == ColumnEquals) {
        m_key =
            argc > 0 ? argumentKey(argv[0], m_table->types[std::size_t(m_column)]) : std::nullopt;
        if (!m_key) {
            m_eof = true;
            return;
        }
        m_storedKey = storedTextKey();
        // One lookup is served by a scan; a second one means the statement repeats it, so the
        // whole column is indexed once and every further lookup costs a hash probe.
        Lookups& shared = m_table->lookupsFor(m_column, m_colUsed);
        if (!shared.index && ++shared.count >= 2)
            shared.index = buildIndex();
        m_index = shared.index;
        if (m_index) {
            m_matches = m_index->find(*m_key);
            m_matchPos = 0;
            enterMatch();
            return;
        }
        // The first lookup of the statement: through the index the connection keeps, when
        // there is one or the column was looked up before. A transaction may use it until it
        // changes the table: the file is then all there is to read.
        if ((!m_table->inTransaction || m_table->changes.empty()) && lookUpLasting())
            return;
    }

    // Fresh view of the file: rows other installations wrote since the last filter are seen.
    if (m_table->inTransaction) {
        m_overlay = true;
        m_fileRows = m_table->changes.baseCount();
        m_limit = m_table->changes.rowLimit();
    } else {
        m_overlay = false;
        m_fileRows = m_file->recordCount();
        m_limit = m_fileRows;
        m_table->lastCount = m_fileRows;
    }
    m_chunkCount = 0;

    if (m_plan == RowidLookup) {
        sqlite3_value* v = argc > 0 ? argv[0] : nullptr;
        const int t = v ? sqlite3_value_numeric_type(v) : SQLITE_NULL;
        const double d = t == SQLITE_FLOAT ? sqlite3_value_double(v) : 0;
        if (t == SQLITE_INTEGER)
            m_rowid = sqlite3_value_int64(v);
        else if (t == SQLITE_FLOAT && d == double(std::int64_t(d)))
            m_rowid = std::int64_t(d);
        else
            m_eof = true;
        if (!m_eof && !load(m_rowid, false))
            m_eof = true;
        return;
    }
    m_rowid = -1;
    advanceScan();
}

void Cursor::next() {
    if (m_plan == RowidLookup) {
        m_eof = true;
    } else if (m_lasting) {
        advanceLasting();
    } else if (m_index && m_plan == ColumnEquals) {
        ++m_matchPos;
        enterMatch();
    } else {
        advanceScan();
    }
}

void Cursor::column(sqlite3_context* ctx, int column) {
    // An UPDATE asks for the fields it does not set this way: leaving them without a value
    // tells it they stay, so only the fields the statement sets are written.
    if (sqlite3_vtab_nochange(ctx))
        return;
    const ColumnType type = m_table->types[std::size_t(column)];
    if (m_raw && !m_entry && !m_row) {
        const char* record = recordWith(column);
        if (type == ColumnType::Text) {
            // ASCII reads the same in every code page: the stored bytes go to SQLite (which
            // copies them) as they are. Other text is decoded into the cursor's scratch text,
            // whose storage is reused from value to value.
            const std::string_view stored = m_file->storedText(record, column);
            if (isAscii(stored)) {
                m_text.assign(stored);
                resultText(ctx, m_text);
                return;
            }
            m_file->decodeInto(record, column, m_scratch);
            resultValue(ctx, m_scratch, type);
            return;
        }
        // Numbers, dates and logicals in a value of their own, which keeps the text's storage.
        m_file->decodeInto(record, column, m_number);
        resultValue(ctx, m_number, type);
        return;
    }
    resultValue(ctx, value(column), type);
}

bool Cursor::load(std::int64_t rowid, bool sequential) {
    m_raw = nullptr;
    m_rawWhole = false;
    m_row = nullptr;
    m_rowFields = nullptr;
    m_entry = nullptr;
    if (rowid < 0 || rowid >= m_limit)
        return false;
    if (rowid >= std::int64_t(m_fileRows)) {
        m_row = m_table->changes.appended(rowid);
        return m_row != nullptr;
    }
    const auto index = std::uint32_t(rowid);
    if (m_overlay) {
        bool deleted = false;
        m_row = m_table->changes.changed(index, deleted, m_rowFields);
        if (deleted)
            return false;
        if (m_row && m_rowFields->empty())
            return true;
        // Some fields changed: the others are read from the record.
    }
    if (index < m_chunkFirst || index >= m_chunkFirst + m_chunkCount) {
        if (sequential && m_learning && m_chunkRead) {
            m_fieldsToRead = m_fieldsAsked;
            m_learning = false;
        }
        const bool someFields = sequential && !m_learning;
        const std::uint32_t wanted =
            sequential ? std::max<std::uint32_t>(
                             1, (someFields ? SomeFieldsChunkBytes : ChunkBytes) / m_recordLength)
                       : 1;
        m_chunkFirst = index;
        const std::uint32_t count = std::min(wanted, m_fileRows - index);
        if (someFields) {
            m_chunkCount = m_file->readRawFields(index, count, m_fieldsToRead, m_chunk);
            m_chunkFields = m_fieldsToRead;
        } else {
            m_chunkCount = m_file->readRaw(index, count, m_chunk);
            m_chunkFields.clear();
        }
        m_chunkRead = m_chunkRead || sequential;
        if (m_chunkCount == 0)
            return false;
    }
    m_raw = m_chunk.data() + std::size_t(index - m_chunkFirst) * m_recordLength;
    if (dbf::Table::isDeleted(m_raw)) {
        m_raw = nullptr;
        m_row = nullptr;
        m_rowFields = nullptr;
        return false;
    }
    return true;
}

bool Cursor::inRecord(int column) const {
    return m_raw && !m_entry &&
           !(m_row &&
             (!m_rowFields || m_rowFields->empty() || (*m_rowFields)[std::size_t(column)]));
}

dbf::Value Cursor::value(int column) {
    if (m_entry) {
        const int slot = m_index->slotOf(column);
        if (slot >= 0)
            return m_entry->values[std::size_t(slot)];
        // A column the planner did not announce: read the record itself.
        const HashIndex::Entry* entry = m_entry;
        const bool found = load(entry->rowid, false);
        m_entry = entry;
        if (!found)
            return {};
    }
    if (m_row && (!m_rowFields || m_rowFields->empty() || (*m_rowFields)[std::size_t(column)]))
        return (*m_row)[std::size_t(column)];
    if (m_raw)
        return m_file->decode(recordWith(column), column);
    return {};
}

const char* Cursor::recordWith(int column) {
    const auto c = std::size_t(column);
    if (m_learning)
        m_fieldsAsked[c] = true;
    if (m_rawWhole || m_chunkFields.empty() || m_chunkFields[c])
        return m_raw;
    const auto index = std::uint32_t(m_chunkFirst + (m_raw - m_chunk.data()) / m_recordLength);
    m_file->rereadWhole(index, m_raw, m_chunkFields, m_whole);
    m_fieldsToRead[c] = true;
    m_chunkCount = 0; // the next record comes with a chunk that holds this field
    m_raw = m_whole.data();
    m_rawWhole = true;
    return m_raw;
}

std::optional<std::string> Cursor::storedTextKey() const {
    const auto& field = m_table->fields[std::size_t(m_column)];
    if (field.type != dbf::FieldType::Character || m_key->empty() || (*m_key)[0] != 't')
        return std::nullopt;
    const std::string_view text = std::string_view(*m_key).substr(1);
    auto bytes = dbf::codepage::encode(m_table->codePage, text);
    // Only where the stored bytes read back as the text itself (a comma-below letter is stored
    // as the cedilla one, which is another text): SQLite checks every row it is given again,
    // and this keeps out the rows it would drop.
    std::string back;
    if (bytes)
        dbf::codepage::decodeAppend(m_table->codePage, *bytes, back);
    if (!bytes || back != text)
        return std::nullopt;
    return bytes;
}

bool Cursor::matches() {
    // A text in the file compares as the bytes it is stored in, without decoding it.
    if (m_storedKey && inRecord(m_column))
        return m_file->storedText(recordWith(m_column), m_column) == *m_storedKey;
    const dbf::Value v = value(m_column);
    // Texts compare without building their key (the common filtered scan).
    if (const auto* s = std::get_if<std::string>(&v))
        return m_key->size() == s->size() + 1 && (*m_key)[0] == 't' &&
               m_key->compare(1, std::string::npos, *s) == 0;
    return storedKey(v, m_table->types[std::size_t(m_column)]) == m_key;
}

void Cursor::advanceScan() {
    while (++m_rowid < m_limit) {
        if (load(m_rowid, true) && (m_plan != ColumnEquals || matches()))
            return;
    }
    m_eof = true;
}

std::shared_ptr<HashIndex> Cursor::buildIndex() {
    if (m_table->inTransaction) {
        m_overlay = true;
        m_fileRows = m_table->changes.baseCount();
        m_limit = m_table->changes.rowLimit();
    } else {
        m_overlay = false;
        m_fileRows = m_file->recordCount();
        m_limit = m_fileRows;
    }
    m_chunkCount = 0;
    std::vector<int> copied;
    const int n = int(m_table->fields.size());
    for (int c = 0; c < n; ++c)
        if ((m_colUsed >> std::min(c, 63)) & 1U)
            copied.push_back(c);
    auto index = std::make_shared<HashIndex>(copied);
    const ColumnType type = m_table->types[std::size_t(m_column)];
    for (std::int64_t rowid = 0; rowid < m_limit; ++rowid) {
        if (!load(rowid, true))
            continue;
        const auto key = storedKey(value(m_column), type);
        if (!key)
            continue;
        Row values;
        values.reserve(copied.size());
        for (const int c : copied)
            values.push_back(value(c));
        index->add(*key, rowid, std::move(values));
    }
    m_raw = nullptr;
    m_row = nullptr;
    m_rowFields = nullptr;
    return index;
}

bool Cursor::lookUpLasting() {
    const dbf::ChangeStamp& now = m_table->stampNow();
    if (now.records > LookupIndexes::kMaxRecords)
        return false;
    LookupIndexes& indexes = m_table->lasting;
    indexes.validate(now);
    if (m_table->inTransaction) {
        // Read through the change set as a scan does (empty when the lookup starts).
        if (m_table->changes.baseCount() != now.records)
            return false;
        m_overlay = true;
        m_fileRows = m_table->changes.baseCount();
        m_limit = m_table->changes.rowLimit();
    } else {
        m_overlay = false;
        m_fileRows = now.records;
        m_limit = m_fileRows;
        m_table->lastCount = m_fileRows;
    }
    const LookupIndex* index = indexes.find(m_column);
    m_chunkCount = 0;
    if (!index) {
        // Built at the second lookup of a column, or at the first one of a column whose lookups
        // were said to repeat.
        if (!indexes.wanted(m_column) && !m_table->state->lookupsExpected(*m_table, m_column))
            return false;
        // Built from a scan that starts after the stamp was read: a write meanwhile leaves the
        // index standing for the older stamp, which the next statement finds changed. Kept only
        // whole: a record that cannot be read fails the statement and leaves no index.
        LookupIndex built;
        const ColumnType type = m_table->types[std::size_t(m_column)];
        for (std::int64_t rowid = 0; rowid < m_limit; ++rowid) {
            if (!load(rowid, true))
                continue;
            if (const auto key = storedKey(value(m_column), type))
                built.add(*key, std::uint32_t(rowid));
        }
        m_chunkCount = 0;
        index = &indexes.keep(m_column, std::move(built));
    }
    m_lastingRows = index->find(*m_key);
    // Many rows are read faster by a scan than one by one.
    if (m_lastingRows.size() > std::max<std::size_t>(16, m_fileRows / 16))
        return false;
    m_lasting = true;
    m_matchPos = 0;
    advanceLasting();
    return true;
}

void Cursor::advanceLasting() {
    // Each row is read again and checked: deleted or changed since the index was built, it is
    // not a match.
    while (m_matchPos < m_lastingRows.size()) {
        const std::uint32_t row = m_lastingRows[m_matchPos++];
        if (load(row, false) && matches()) {
            m_rowid = row;
            return;
        }
    }
    m_raw = nullptr;
    m_eof = true;
}

void Cursor::enterMatch() {
    m_raw = nullptr;
    m_row = nullptr;
    m_rowFields = nullptr;
    if (!m_matches || m_matchPos >= m_matches->size()) {
        m_entry = nullptr;
        m_eof = true;
        return;
    }
    m_entry = &m_index->entry((*m_matches)[m_matchPos]);
    m_rowid = m_entry->rowid;
}

} // namespace store::sql
