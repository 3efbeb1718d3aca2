#include "store/inifile.h"

#include "dbf/codepage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace store {

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);

// Key and value of a "key=value" line; nullopt for a line without "=".
std::optional<std::pair<QString, QString>> keyLine(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return std::pair{line.left(eq).trimmed(), line.mid(eq + 1).trimmed()};
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile IniFile::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromBytes(file.readAll());
}

IniFile IniFile::fromBytes(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith(Utf8Bom)) {
        // Only the one mark is ours: a U+FEFF after it is text (QString::fromUtf8 would drop
        // it, and the next write would lose it).
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        text = utf8(bytes.mid(Utf8Bom.size()));
    } else {
        const std::string utf8 = dbf::cp1250::decode(std::string_view(bytes.data(), bytes.size()));
        text = QString::fromStdString(utf8);
    }
    IniFile ini;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    ini.m_lines = text.split(u'\n');
    // A final line break does not start another line.
    if (!ini.m_lines.isEmpty() && ini.m_lines.last().isEmpty())
        ini.m_lines.removeLast();
    return ini;
}

bool IniFile::isComment(const QString& line) {
    const QString t = line.trimmed();
    return t.startsWith(u';');
}

std::optional<QString> IniFile::sectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.lastIndexOf(u']');
    return (close > 0 ? t.mid(1, close - 1) : t.mid(1)).trimmed();
}

qsizetype IniFile::findSection(const QString& section) const {
    const QString wanted = singleLine(section).trimmed();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionName(m_lines[i]);
        if (name && sameName(*name, wanted))
            return i;
    }
    return -1;
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const QString& line : m_lines)
        if (const auto name = sectionName(line))
            names << *name;
    return names;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const qsizetype start = findSection(section);
    if (start < 0)
        return std::nullopt;
    const QString wanted = singleLine(key).trimmed();
    for (qsizetype i = start + 1; i < m_lines.size(); ++i) {
        if (sectionName(m_lines[i]))
            break;
        if (isComment(m_lines[i]))
            continue;
        const auto kv = keyLine(m_lines[i]);
        if (kv && sameName(kv->first, wanted))
            return kv->second;
    }
    return std::nullopt;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    const QString sectionText = singleLine(section).trimmed();
    const QString keyText = singleLine(key).trimmed();
    const QString valueText = singleLine(value);
    qsizetype start = findSection(sectionText);
    if (start < 0) {
        // A new section goes at the end, set off by a blank line as the profile functions do.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines << QString();
        m_lines << u'[' + sectionText + u']';
        m_lines << keyText + u'=' + valueText;
        return;
    }
    qsizetype lastContent = start; // the last non-blank line of the section
    for (qsizetype i = start + 1; i < m_lines.size(); ++i) {
        if (sectionName(m_lines[i]))
            break;
        if (!m_lines[i].trimmed().isEmpty())
            lastContent = i;
        if (isComment(m_lines[i]))
            continue;
        const auto kv = keyLine(m_lines[i]);
        if (kv && sameName(kv->first, keyText)) {
            m_lines[i] = kv->first + u'=' + valueText; // keeps the key as the file spells it
            return;
        }
    }
    m_lines.insert(lastContent + 1, keyText + u'=' + valueText);
}

QByteArray IniFile::toBytes() const {
    QString text;
    for (const QString& line : m_lines)
        text += line + QStringLiteral("\r\n");
    const std::string utf8 = text.toStdString();
    // 1250 when it holds the text exactly (encode() folds comma-below letters into cedilla
    // ones, which would change a folder name); UTF-8 with a byte-order mark otherwise.
    if (const auto bytes = dbf::cp1250::encode(utf8); bytes && dbf::cp1250::decode(*bytes) == utf8)
        return QByteArray::fromStdString(*bytes);
    return Utf8Bom + QByteArray::fromStdString(utf8);
}

bool IniFile::save(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toBytes();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString IniFile::singleLine(const QString& text) {
    QString s = text;
    for (QChar& c : s)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    return s;
}

} // namespace store
