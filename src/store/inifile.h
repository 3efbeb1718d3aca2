#pragma once
// IniFile: the lines of one INI settings file, read and changed the way the Windows profile
// functions do: section and key names compared without regard to case, the first match wins,
// values trimmed on reading and otherwise returned as written, every other line (comments, other
// sections and keys, blank lines) kept in place when a key is written.
//
// Encoding: the files are code page 1250, as the settings files of earlier installations are.
// A file whose text 1250 cannot hold exactly (say a folder name in another script) is written
// as UTF-8 with a byte-order mark instead, which the reader recognises, so nothing is altered.
//
// Line breaks: a value or name holding CR or LF would start a new key or section when the file
// is read again; each CR, LF or NUL is written as one blank instead. Lines end in CR LF.
//
// It does no locking: Settings serialises writers.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace store {

class IniFile {
public:
    // The file's lines; an absent or unreadable file gives an empty one.
    static IniFile load(const QString& path);
    static IniFile fromBytes(const QByteArray& bytes);

    // The trimmed value of the key, or nullopt when the section or the key is absent.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Sets the key, adding the section at the end of the file and the key at the end of its
    // section when they are missing.
    void setValue(const QString& section, const QString& key, const QString& value);
    // Section names in file order.
    QStringList sections() const;

    QByteArray toBytes() const;
    // Replaces the file atomically; false when it cannot be written.
    bool save(const QString& path) const;

    // The text with every CR, LF and NUL replaced by a blank.
    static QString singleLine(const QString& text);

private:
    // Index of the first header line of the section, or -1.
    qsizetype findSection(const QString& section) const;
    static std::optional<QString> sectionName(const QString& line);
    static bool isComment(const QString& line);

    QStringList m_lines;
};

} // namespace store
