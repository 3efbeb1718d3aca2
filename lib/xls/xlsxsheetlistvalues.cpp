#include "xls/xlsxsheetlistvalues.h"

#include <cmath>
#include <limits>

namespace xls {

ListValues::ListValues()
    : m_file(std::tmpfile(), &std::fclose) {}

void ListValues::add(const std::optional<eval::Value>& value) {
    double n = std::numeric_limits<double>::quiet_NaN();
    if (value && value->kind == eval::Value::Kind::Number && !std::isnan(value->number))
        n = value->number;
    else
        m_others.emplace(static_cast<int>(m_count), value);
    m_numbers.push_back(n);
    ++m_count;
    if (m_file && m_numbers.size() == kBlock) {
        m_failed = m_failed ||
                   std::fwrite(m_numbers.data(), sizeof(double), kBlock, m_file.get()) != kBlock;
        m_numbers.clear();
    }
}

bool ListValues::finish() {
    if (m_file && !m_numbers.empty()) {
        m_failed = m_failed || std::fwrite(m_numbers.data(), sizeof(double), m_numbers.size(),
                                           m_file.get()) != m_numbers.size();
        m_numbers = std::vector<double>();
    }
    if (m_file)
        m_failed = m_failed || std::fflush(m_file.get()) != 0;
    return !m_failed;
}

double ListValues::number(int i) const {
    const auto at = static_cast<std::size_t>(i);
    if (!m_file)
        return m_numbers[at];
    const std::size_t start = at / kBlock * kBlock;
    if (start != m_blockStart) {
        m_block.resize(std::min(kBlock, m_count - start));
        m_blockStart = static_cast<std::size_t>(-1);
        const bool read =
            std::fseek(m_file.get(), static_cast<long>(start * sizeof(double)), SEEK_SET) == 0 &&
            std::fread(m_block.data(), sizeof(double), m_block.size(), m_file.get()) ==
                m_block.size();
        if (!read)
            return std::numeric_limits<double>::quiet_NaN(); // finish() said the file was good
        m_blockStart = start;
    }
    return m_block[at - start];
}

bool ListValues::unknown(int i) const {
    const auto it = m_others.find(i);
    return it != m_others.end() && !it->second;
}

eval::Value ListValues::value(int i) const {
    if (const auto it = m_others.find(i); it != m_others.end())
        return it->second.value_or(eval::Value{});
    return eval::Value::ofNumber(number(i));
}

} // namespace xls
