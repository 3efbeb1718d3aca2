/*
 * Answers the editors' questions by their heading and the codes flag: yes, or no with the
 * question's text kept in m_declined.
 */
#include "contracts/importquestions.h"

namespace contracts {

using namespace Qt::Literals::StringLiterals;

platform::Answer ImportQuestions::message(const QString& heading, const QString& text,
                                          platform::Buttons, platform::MessageKind) {
    const bool yes = heading == u"Adaugare parcela"_s || (heading == Heading && !m_bothCodes);
    // m_declined is left as it was, so its text belongs to the last Nu.
    if (yes)
        return platform::Answer::Da;
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty() && lines.last().trimmed().startsWith(u"Continua"_s))
        lines.removeLast();
    m_declined = lines.join(u' ').simplified();
    return platform::Answer::Nu;
}

} // namespace contracts
