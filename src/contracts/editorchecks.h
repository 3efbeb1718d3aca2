#pragma once
// What the checks of an editor's save handler decided: saved, refused with a hint at a control
// (the editor stays open), or declined by the user at a question (the editor stays open).

#include <QString>

namespace contracts {

struct SaveResult {
    enum class Outcome { Saved, Refused, Declined };
    Outcome outcome = Outcome::Saved;
    QString control; // object name of the control to point at, when refused
    QString message;

    static SaveResult saved() { return {}; }
    static SaveResult refused(const QString& control, const QString& message) {
        return {Outcome::Refused, control, message};
    }
    static SaveResult declined() { return {Outcome::Declined, {}, {}}; }
    bool isSaved() const { return outcome == Outcome::Saved; }
};

// A numeric field's text as its value with "." and at most `decimals` decimals; "0" when empty.
QString normalisedNumber(const QString& text, int decimals);

} // namespace contracts
