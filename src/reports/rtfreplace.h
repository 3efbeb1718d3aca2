#pragma once
// TRTFReplace: fills an RTF model with values and writes the result as a new RTF document, which
// it then asks the platform to open. It knows nothing of contracts or payments: callers add the
// placeholder keys and their values. It only reads the model and writes the destination file.

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {
class Interaction;
}

namespace reports {

class TRTFReplace {
public:
    explicit TRTFReplace(platform::Interaction& interaction)
        : m_interaction(interaction) {}

    // Full path of the model file read.
    QString RTFSursa() const { return m_source; }
    void setRTFSursa(const QString& path) { m_source = path; }
    // Full path of the document written.
    QString RTFDest() const { return m_dest; }
    void setRTFDest(const QString& path) { m_dest = path; }

    // Picks prefix + N + ".rtf" for the first N in 0..99 whose file is absent or could be deleted
    // (it is deleted); false, RTFDest unchanged, when all hundred are held by other programs.
    bool PickNumberedDest(const QString& prefix);
    // Creates RTFDest and copies the model's header into it; false when the model is missing or
    // empty or the destination cannot be created (nothing is then left at RTFDest by an empty
    // model).
    bool BeginDocument();
    // Appends a placeholder key ("[NUME1]") and the text that replaces it.
    void AddReplacement(const QString& key, const QString& value);
    // Appends the model's body `copies` times with every replacement made. Throws store::FileError
    // when RTFDest cannot be opened for appending.
    void WriteBody(int copies);
    // Closes the document's outermost group. Throws store::FileError like WriteBody.
    void EndDocument();
    // Opens RTFDest in its associated program when the file exists; otherwise does nothing.
    void OpenDocument();
    void ClearReplacements();

    // The number of keys added since the last clear.
    int replacementCount() const { return int(m_replacements.size()); }

    // One replacement pass over one line of the model (exposed for tests and the fuzzer).
    QByteArray ReplaceInLine(const QByteArray& line) const;

    // A value as the document holds it: code page 1250, "{" "}" as "(" ")", backslashes and the
    // capital S and T with cedilla escaped; characters 1250 lacks as RTF \u escapes.
    // With `capitals`, letters are raised first (a Romanian letter too, when 1250 holds its
    // capital).
    static QByteArray convertValue(const QString& value, bool capitals = false);

private:
    struct Replacement {
        QByteArray key;      // as added
        QByteArray keyUpper; // a to z raised, for the search
        QByteArray value;    // converted
        QByteArray capitals; // converted, in capitals
    };

    platform::Interaction& m_interaction;
    QString m_source;
    QString m_dest;
    QList<Replacement> m_replacements;
};

} // namespace reports
