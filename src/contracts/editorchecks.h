#pragma once
// What the checks of an editor's save handler decided: saved, refused with a hint at a field
// (the editor stays open), or declined by the user at a question (the editor stays open).

#include <QString>

namespace contracts {

struct SaveResult {
    enum class Outcome { Saved, Refused, Declined };
    Outcome outcome = Outcome::Saved;
    QString field; // when refused: the field to point at, by its name in store/schema.h
    QString message;

    static SaveResult saved() { return {}; }
    static SaveResult refused(QLatin1StringView field, const QString& message) {
        return {Outcome::Refused, field, message};
    }
    static SaveResult declined() { return {Outcome::Declined, {}, {}}; }
    bool isSaved() const { return outcome == Outcome::Saved; }
};

// A numeric field's text as its value with "." and at most `decimals` decimals; "0" when empty.
QString normalisedNumber(const QString& text, int decimals);

} // namespace contracts
