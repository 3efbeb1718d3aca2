#pragma once
// TableStamp: what a reader keeps of a table file to tell later, with one header read and no
// scan, whether anyone changed it since (Database::tableStamp). Opaque: two stamps of one table
// are only compared; equal stamps mean no change this program can see. A missing file has the
// null stamp. It says nothing about which rows changed.

#include <QByteArray>

#include <utility>

namespace store {

class TableStamp {
public:
    TableStamp() = default;
    explicit TableStamp(QByteArray bytes)
        : m_bytes(std::move(bytes)) {}

    bool isNull() const { return m_bytes.isEmpty(); }
    bool operator==(const TableStamp&) const = default;

private:
    QByteArray m_bytes;
};

} // namespace store
